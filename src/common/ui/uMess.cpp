/*
 * A frameless tool window with one centred, boxed label. setText changes the line and repaints at
 * once without taking user input, so it updates during blocking work.
 */
#include "common/ui/uMess.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace common {

TfmMess::TfmMess(const QString &text, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_text(new QLabel(text))
{
    setObjectName(QStringLiteral("fmMess"));
    m_text->setObjectName(QStringLiteral("Panel1"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setMargin(24);
    m_text->setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
}

void TfmMess::setText(const QString &text)
{
    m_text->setText(text);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace common
