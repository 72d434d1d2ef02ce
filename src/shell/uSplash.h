#pragma once

#include <QWidget>

class QProgressBar;

namespace shell {

// The window shown while the program starts, with how far it has come.
class TfmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit TfmSplash(QWidget *parent = nullptr);
    void advance(int steps = 1);
    int progress() const;

private:
    QProgressBar *m_progress;
};

} // namespace shell
