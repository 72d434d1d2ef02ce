#pragma once

#include "core/Money.h"
#include "core/Result.h"
#include "finance/LedgerModel.h"
#include "finance/Period.h"

#include <QList>
#include <QString>
#include <optional>

namespace core { class Clock; }
namespace staff { struct Session; }
namespace store {
class Database;
struct TypedEntry;
} // namespace store

namespace finance {

// What makes the expenses or the additional incomes: their tables, the cash row's sign
// and ground. Table names are fixed in the code, never taken from input.
struct TypedLedgerKind
{
    QString entryTable;
    QString typeTable;
    QString groundPrefix; // of the cash row, before the type's name
    int cashSign = 1;
    void (*post)(store::Database &db, const store::TypedEntry &entry);

    static const TypedLedgerKind &expenses();
    static const TypedLedgerKind &incomes();
};

struct EntryType
{
    qint64 id = 0;
    QString name;

    bool operator==(const EntryType &) const = default;
};

struct TypedEntryForm
{
    std::optional<qint64> type;
    std::optional<core::Money> amount;
    QString ground;
};

// The expenses or the additional incomes: their types, their entries by the period, and
// an entry paid from or into the cash box in leva as it is made.
class TypedLedger
{
public:
    TypedLedger(store::Database &db, const core::Clock &clock, const staff::Session &session,
                const TypedLedgerKind &kind);

    static LedgerModel::Columns columns();

    // By name.
    QList<EntryType> types();
    // A name is refused when the ledger has it already, in any letter case. Give the new
    // type's id.
    core::Result<qint64> addType(const QString &name);
    core::Result<void> renameType(qint64 id, const QString &name);

    QList<LedgerRow> page(const Period &period, const std::optional<LedgerRow> &after, int count);
    PageReader reader(const Period &period);

    // Dated today: the cash row in leva (−amount for an expense, +amount for an income)
    // grounded by the type, and the entry; one event. Refused while the cash book's newest
    // row is dated after today.
    core::Result<void> record(const TypedEntryForm &form);

private:
    core::Result<qint64> storeType(std::optional<qint64> id, const QString &name);

    store::Database &m_db;
    const core::Clock &m_clock;
    const staff::Session &m_session;
    const TypedLedgerKind &m_kind;
};

} // namespace finance
