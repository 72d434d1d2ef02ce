#pragma once

#include <QMainWindow>

class QLabel;

namespace shell {

// The main window.
class TsrMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TsrMain(QWidget *parent = nullptr);

    // "Потребител: " + the clerk's name in the first panel of the status bar.
    void showUser(const QString &name);

private:
    QLabel *m_userPanel;
};

} // namespace shell
