#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace core {

// Where "today" and "now" come from, so that tests can set the day.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
    // Whole seconds: times of day are stored and compared without milliseconds.
    QTime timeOfDay() const
    {
        const QTime t = now().time();
        return QTime(t.hour(), t.minute(), t.second());
    }
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime now) : m_now(std::move(now)) {}
    QDateTime now() const override { return m_now; }
    void set(QDateTime now) { m_now = std::move(now); }

private:
    QDateTime m_now;
};

} // namespace core
