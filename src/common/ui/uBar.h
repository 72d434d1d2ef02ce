#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace common {

// A window without a caption with a label and a progress bar, driven by long work.
class TfrmBar : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmBar(QWidget *parent = nullptr);
    void start(const QString &text, int steps);
    void step(int done);

private:
    QLabel *m_text;
    QProgressBar *m_bar;
};

} // namespace common
