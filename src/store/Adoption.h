#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <string_view>

namespace store {

class Database;

// What the staff rows of an older database need from the staff rules, which the store
// does not know: handed in by whoever opens the database.
struct StaffRules
{
    std::function<bool(const QString &stored)> isPasswordHash;
    std::function<QString(const QString &typed)> hashPassword;
    // The rights string of a clerk from its id and level (`Nivo`, possibly null).
    std::function<QString(qint64 id, const QVariant &level)> presetRights;

    bool known() const { return isPasswordHash && hashPassword && presetRights; }
};

// What bringing an older database up to the released tables did.
struct Adoption
{
    QStringList tablesAdded;  // as the program names them: "Protocols"
    QStringList columnsAdded; // "porychka.newSN"
    int amountColumnsMadeExact = 0;
    int passwordsHashed = 0;
    bool rightsCreated = false; // the clerks' rights were set from their levels

    // One line per kind of change, for the log and for `--migrate`.
    QStringList summary() const;
};

// A database an older release of the program made: its order table is there, and no
// schema version (names in lower case, as Database::tableNames() gives them).
bool isOlderDatabase(const QStringList &tableNames);

// Brings an older database to the tables of the released second step, inside the
// caller's transaction (which holds the schema lock): every table of the program's is
// rebuilt to its released definition (the key of each on its own column, every amount
// exact, the released indexes), its rows and any columns of its own carried over; the
// tables and columns the older releases lacked are added, their follow-ups run (invoice
// payment split, clerks' rights from their levels), and passwords kept as typed are
// hashed. Anything else missing refuses the whole database (DbError naming it).
//
// Amounts of an older database may be kept as floating point: a column declared SINGLE
// or FLOAT4 (PostgreSQL `real`) holds single-precision amounts, which are exact to the
// cent; DOUBLE, FLOAT, REAL (PostgreSQL `double precision`) to four decimals; NUMERIC,
// DECIMAL, CURRENCY or MONEY exact decimals. Each value is read as the shortest decimal
// that gives it back and rounded there, an exact half to the even neighbour.
Adoption adoptOlderDatabase(Database &db, const StaffRules &rules);

// The three parts of the older releases' upgrade, each also run on demand from the
// maintenance panel.
enum class UpgradeStep {
    Tables,     // the tables the older releases lacked
    Columns,    // the columns they lacked, with their follow-ups
    BrandTable, // the table of part brands
};

// Runs one part of that upgrade on a database of this release, in one transaction:
// whatever it would add and the database lacks (a table dropped by hand, say) is made
// again to its released definition. Names what it added; nothing on a whole database.
QStringList runUpgradeStep(Database &db, UpgradeStep step, const StaffRules &rules);

// The decimal text of an amount rounded to `decimals` (an exact half to the even
// neighbour), as a count of 10^-scale (decimals <= scale). Empty for anything but a
// plain decimal, or beyond the range of a count.
std::optional<qint64> roundedDecimal(std::string_view text, int decimals, int scale);

} // namespace store
