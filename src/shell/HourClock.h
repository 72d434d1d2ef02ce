#pragma once

#include <QObject>
#include <QString>

class QTimer;

namespace core { class Clock; }

namespace shell {

// The clock of the main window: the time of day as text, and a signal at each change of
// the hour (scheduled work hangs on it).
class HourClock : public QObject
{
    Q_OBJECT

public:
    explicit HourClock(const core::Clock &clock, QObject *parent = nullptr);

    void start();
    // Reads the time now; the timer calls it every second.
    void tick();

Q_SIGNALS:
    void timeText(const QString &text);
    void hourChanged(int hour);

private:
    const core::Clock &m_clock;
    QTimer *m_timer;
    QString m_lastText;
    int m_lastHour = -1;
};

} // namespace shell
