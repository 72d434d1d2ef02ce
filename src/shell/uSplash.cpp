/*
 * A frameless splash window with the title, a version line and a progress bar that start-up code
 * moves forward through advance and reads back through progress.
 */
#include "shell/uSplash.h"

#include "shell/Version.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace shell {

TfmSplash::TfmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_progress(new QProgressBar)
{
    setObjectName(QStringLiteral("fmSplash"));
    auto *title = new QLabel(QStringLiteral("Ведрина"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 3);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    auto *subtitle = new QLabel(QStringLiteral("Сервизи - версия ") + versionText());
    subtitle->setAlignment(Qt::AlignCenter);
    m_progress->setObjectName(QStringLiteral("pbStart"));
    m_progress->setRange(0, 67);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addSpacing(12);
    layout->addWidget(m_progress);
    // Qt style sheets write the namespace separator of a class selector as "--", so this rule
    // matches this class.
    setStyleSheet(QStringLiteral("shell--TfmSplash { background: palette(base); border: 1px solid palette(mid); }"));
    resize(420, 200);
}

// Adds steps and clamps at the bar's maximum, so with value 60, advance(10) leaves 67. Processing
// events while excluding user input lets the splash repaint during blocking start-up work without
// handling clicks or keys.
void TfmSplash::advance(int steps)
{
    m_progress->setValue(qMin(m_progress->maximum(), m_progress->value() + steps));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TfmSplash::progress() const
{
    return m_progress->value();
}

} // namespace shell
