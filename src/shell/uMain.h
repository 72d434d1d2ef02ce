#pragma once

#include <QMainWindow>

class QLabel;

namespace core { class Prompt; }

namespace shell {

// The main window.
class TsrMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TsrMain(core::Prompt &prompt, QWidget *parent = nullptr);

    // "Потребител: " + the clerk's name in the first panel of the status bar.
    void showUser(const QString &name);
    // The caption names the customer's edition in the brand-specific mode.
    void setZorvinaCaption(bool zorvina);

public Q_SLOTS:
    // Another copy of the program was started: this one comes to the front instead.
    void bringToFront();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    core::Prompt &m_prompt;
    QLabel *m_userPanel;
};

} // namespace shell
