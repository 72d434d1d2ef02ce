/*
 * Turns event kinds into the names users read, collects what an event changed as JSON, and writes
 * one activity-log row per call. AuditChanges keeps field pairs. Amounts become exact decimal text
 * first, so the `changed` overloads compare that text. recordAudit stamps the row with the actor's
 * clock and identity and joins whatever transaction the caller has open.
 */
#include "store/Audit.h"

#include "core/Clock.h"
#include "core/Decimal.h"
#include "store/Database.h"
#include "store/Query.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace store {

QString auditEventName(AuditEvent event)
{
    switch (event) {
    case AuditEvent::Reception: return QStringLiteral("Приемане");
    case AuditEvent::Report: return QStringLiteral("Отчет");
    case AuditEvent::Payment: return QStringLiteral("Плащане");
    case AuditEvent::Annulment: return QStringLiteral("Анулиране");
    case AuditEvent::Sale: return QStringLiteral("Продажба");
    case AuditEvent::SaleCancel: return QStringLiteral("Отказ от продажба");
    case AuditEvent::Delivery: return QStringLiteral("Доставка");
    case AuditEvent::CashEntry: return QStringLiteral("Каса");
    case AuditEvent::Expense: return QStringLiteral("Разход");
    case AuditEvent::Income: return QStringLiteral("Приход");
    case AuditEvent::Invoice: return QStringLiteral("Фактура");
    case AuditEvent::Salary: return QStringLiteral("Заплата");
    case AuditEvent::SettingsChange: return QStringLiteral("Промяна на настройки");
    case AuditEvent::ClerkChange: return QStringLiteral("Промяна на служител");
    case AuditEvent::Login: return QStringLiteral("Вход");
    case AuditEvent::FailedLogin: return QStringLiteral("Неуспешен вход");
    case AuditEvent::Archive: return QStringLiteral("Архив");
    case AuditEvent::Restore: return QStringLiteral("Възстановяване");
    case AuditEvent::Wipe: return QStringLiteral("Изтриване на данни");
    }
    // Reached only for a value outside the enum, such as a stored code cast back; it shows as the
    // bare number, 20 as "20".
    return QString::number(int(event));
}

QJsonValue AuditChanges::json(core::Money amount)
{
    // The count is read at four decimals and shown with two when its last two digits are zero:
    // 125000 units take two decimals, 123456 take four.
    return core::decimal::format(amount.units(), 4, amount.units() % 100 == 0 ? 2 : 4, u'.');
}

AuditChanges &AuditChanges::set(const QString &field, const QJsonValue &before, const QJsonValue &after)
{
    // Insert replaces an earlier pair for the same field, so the last call for a field wins.
    m_fields.insert(field, QJsonArray{before, after});
    return *this;
}

AuditChanges &AuditChanges::set(const QString &field, core::Money before, core::Money after)
{
    return set(field, json(before), json(after));
}

AuditChanges &AuditChanges::changed(const QString &field, const QJsonValue &before, const QJsonValue &after)
{
    // Equal values add nothing and leave any earlier entry for that field in place.
    return before == after ? *this : set(field, before, after);
}

AuditChanges &AuditChanges::changed(const QString &field, core::Money before, core::Money after)
{
    return changed(field, json(before), json(after));
}

AuditChanges &AuditChanges::added(const QString &field, core::Money value)
{
    return added(field, json(value));
}

QString AuditChanges::text() const
{
    // With no fields this still gives "{}".
    return QString::fromUtf8(QJsonDocument(m_fields).toJson(QJsonDocument::Compact));
}

void recordAudit(Database &db, AuditEvent event, qint64 number, const AuditChanges &changes)
{
    recordAudit(db, db.auditActor(), event, number, changes);
}

void recordAudit(Database &db, const AuditActor &actor, AuditEvent event, qint64 number, const AuditChanges &changes)
{
    // The actor's clock, when set, decides the stored day and time instead of the system's.
    const QDateTime now = actor.clock ? actor.clock->now() : QDateTime::currentDateTime();
    const QTime time = now.time();
    // The time is rebuilt from hours, minutes and seconds, which drops the milliseconds. The event
    // goes in as its stored code, and the changes text is written even when empty.
    Query(db, QStringLiteral("insert into audit (Data, Chas, Workstation, ClerkID, Clerk, Event, Number, Changes) "
                             "values (:day, :time, :workstation, :clerkId, :clerk, :event, :number, :changes)"))
        .bind(QStringLiteral(":day"), now.date())
        .bind(QStringLiteral(":time"), QTime(time.hour(), time.minute(), time.second()))
        .bind(QStringLiteral(":workstation"), actor.workstation)
        .bind(QStringLiteral(":clerkId"), actor.clerkId)
        .bind(QStringLiteral(":clerk"), actor.clerkName)
        .bind(QStringLiteral(":event"), int(event))
        .bind(QStringLiteral(":number"), number)
        .bind(QStringLiteral(":changes"), changes.text())
        .exec();
}

} // namespace store
