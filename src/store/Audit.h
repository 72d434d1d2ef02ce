#pragma once

#include "core/Money.h"
#include "store/AuditActor.h"

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QTime>

// The activity log: one row per business event, written inside the event's own
// transaction, so that an event and its entry commit together or not at all. The
// program only ever adds to it: no statement of its own changes or removes a row, and
// wiping data leaves it.
namespace store {

class Database;

// The stored code of each kind of event (the column `Event`): never renumbered.
enum class AuditEvent : int {
    Reception = 1,
    Report = 2,
    Payment = 3,
    Annulment = 4,
    Sale = 5,
    SaleCancel = 6,
    Delivery = 7,
    CashEntry = 8,
    Expense = 9,
    Income = 10,
    Invoice = 11,
    Salary = 12,
    SettingsChange = 13,
    ClerkChange = 14,
    Login = 15,
    FailedLogin = 16,
    Archive = 17,
    Restore = 18,
    Wipe = 19,
};
inline constexpr int kAuditEventCount = 19;

// Its name as the users read it.
QString auditEventName(AuditEvent event);

// What an event changed: each field with its old and new value (null where there was
// none), kept as compact JSON: {"field":[old,new],...}.
class AuditChanges
{
public:
    AuditChanges &set(const QString &field, const QJsonValue &before, const QJsonValue &after);
    AuditChanges &set(const QString &field, core::Money before, core::Money after);
    // Only when the value differs.
    AuditChanges &changed(const QString &field, const QJsonValue &before, const QJsonValue &after);
    AuditChanges &changed(const QString &field, core::Money before, core::Money after);
    // A value the event brought where there was none.
    AuditChanges &added(const QString &field, const QJsonValue &value) { return set(field, QJsonValue(), value); }
    AuditChanges &added(const QString &field, core::Money value);

    // Exact: two decimals, four where the amount has them.
    static QJsonValue json(core::Money amount);
    static QJsonValue json(const QDate &day) { return day.isValid() ? QJsonValue(day.toString(Qt::ISODate)) : QJsonValue(); }
    static QJsonValue json(qint64 number) { return QJsonValue(number); }

    bool isEmpty() const { return m_fields.isEmpty(); }
    QString text() const;

private:
    QJsonObject m_fields;
};

// Adds the event's row under the connection's actor (Database::auditActor()), joining
// the caller's transaction. `number`: the order or document it concerns, 0 for none.
void recordAudit(Database &db, AuditEvent event, qint64 number, const AuditChanges &changes = {});
// The same under a given actor: a login names the clerk before the connection knows him.
void recordAudit(Database &db, const AuditActor &actor, AuditEvent event, qint64 number,
                 const AuditChanges &changes = {});

} // namespace store
