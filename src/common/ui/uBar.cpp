/*
 * A frameless tool window with a label over a progress bar: start sets the text and range, then
 * step moves the bar.
 */
#include "common/ui/uBar.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace common {

TfrmBar::TfrmBar(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_text(new QLabel)
    , m_bar(new QProgressBar)
{
    setObjectName(QStringLiteral("frmBar"));
    m_text->setObjectName(QStringLiteral("Label1"));
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    resize(360, sizeHint().height());
}

void TfrmBar::start(const QString &text, int steps)
{
    m_text->setText(text);
    m_bar->setRange(0, steps);
    m_bar->setValue(0);
    // Repaints at once while the caller's long work blocks the loop; user input stays queued, so
    // no click runs mid-work.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmBar::step(int done)
{
    m_bar->setValue(done);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace common
