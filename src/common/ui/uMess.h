#pragma once

#include <QWidget>

class QLabel;

namespace common {

// "Please wait": a window without a caption showing one line while work goes on.
class TfmMess : public QWidget
{
    Q_OBJECT

public:
    explicit TfmMess(const QString &text, QWidget *parent = nullptr);
    void setText(const QString &text);

private:
    QLabel *m_text;
};

} // namespace common
