#include "shell/HourClock.h"

#include "core/Clock.h"

#include <QTimer>

namespace shell {

HourClock::HourClock(const core::Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &HourClock::tick);
}

void HourClock::start()
{
    tick();
    m_timer->start();
}

void HourClock::tick()
{
    const QTime now = m_clock.timeOfDay();
    const QString text = now.toString(QStringLiteral("HH:mm"));
    if (text != m_lastText) {
        m_lastText = text;
        Q_EMIT timeText(text);
    }
    // The first reading only sets the hour; a change is signalled from then on.
    if (m_lastHour >= 0 && now.hour() != m_lastHour)
        Q_EMIT hourChanged(now.hour());
    m_lastHour = now.hour();
}

} // namespace shell
