/*
 * Brings a database of the older releases to the released schema, in one of two ways.
 * adoptOlderDatabase first checks every released table and column against what exists, accepting
 * as absent only what the older releases' own upgrade steps would have added, and throws before
 * changing anything otherwise. It then creates the missing tables and rebuilds every present table
 * to its released definition, turning floating-point amounts into exact integer counts, and
 * finishes with followUp. runUpgradeStep runs one of those older steps alone, inside a transaction
 * that holds the schema lock. The amount rounding is roundedDecimal, which SQLite reaches through
 * a registered function and PostgreSQL mirrors in an SQL expression.
 */
#include "store/Adoption.h"

#include "core/Decimal.h"
#include "store/AdvisoryLock.h"
#include "store/Database.h"
#include "store/DbError.h"
#include "store/Ddl.h"
#include "store/Migrator.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/Transaction.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace store {

namespace {

using core::decimal::Wide;

// A case-insensitive comparison of a table or column name with a literal.
bool sameName(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Tables the older releases lacked, which the upgrade of those releases created; the
// brand table, and the settings table of the first step, are made where missing too.
constexpr const char *kTablesAdded[] = {"Fault_Codes", "part_moves",    "short_service",  "spr_shorts",
                                        "Protocols",   "OtherServices", "Models_by_Imei", "otchet_warranties",
                                        "reject_war",  "discounts"};
// Created when absent as well, although neither this table nor the next is in the list above.
constexpr const char *kBrandTable = "partMarka";
constexpr const char *kSettingsTable = "connect";

bool namedIn(const QString &table, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *name) { return sameName(table, name); });
}

bool addedByTableStep(const QString &table)
{
    return std::any_of(std::begin(kTablesAdded), std::end(kTablesAdded),
                       [&](const char *name) { return sameName(table, name); });
}

// Columns the older releases lacked: added when the tested one is missing.
struct ColumnStep
{
    const char *table;
    const char *tested;
    std::initializer_list<const char *> added;
};
// Each entry is judged alone: porychka has four, so one of its columns can be missing while
// another is present.
const ColumnStep kColumnSteps[] = {
    {"Jobs_In_Por", "idPart", {"idPart", "SCode", "FCode", "ACode"}},
    {"externals", "Adres", {"Adres"}},
    {"FactData", "Deleted", {"Deleted", "sumBank", "sumBroy"}},
    {"porychka", "idPriel", {"idPriel"}},
    {"porychka", "idIzdal", {"idIzdal"}},
    {"porychka", "newSN", {"newSN"}},
    {"porychka", "soldered", {"soldered"}},
    {"firms", "ReductJobs", {"ReductJobs"}},
    {"sprSales", "RazpNo", {"RazpNo"}},
    {"clerks", "preferences", {"preferences"}},
    {"parts", "idMarka", {"idMarka"}},
    {"parts", "barcode", {"barcode"}},
    {"parts", "catalogs", {"catalogs"}},
    {"Operations", "level", {"level"}},
};

// How an older database keeps a column's values.
enum class Storage { Integer, Single, Double, Decimal, Boolean, Timestamp, Other };

// One column as the older database has it: its name in lower case and how its values are stored.
struct LegacyColumn
{
    QString name; // in lower case
    Storage storage = Storage::Other;
};

// Reads SQLite's declared type. The tests run in order and the first match wins, so FLOAT4 becomes
// Single before the wider FLOA test is reached, and any type containing INT is Integer.
Storage sqliteStorage(const QString &declared)
{
    const QString type = declared.toUpper();
    if (type.contains(u"INT"))
        return Storage::Integer;
    if (type.contains(u"SINGLE") || type.contains(u"FLOAT4"))
        return Storage::Single;
    if (type.contains(u"REAL") || type.contains(u"FLOA") || type.contains(u"DOUB"))
        return Storage::Double;
    if (type.contains(u"NUMERIC") || type.contains(u"DECIMAL") || type.contains(u"CURRENCY") || type.contains(u"MONEY"))
        return Storage::Decimal;
    if (type.contains(u"BOOL") || type == u"BIT" || type == u"YESNO")
        return Storage::Boolean;
    return Storage::Other;
}

// Maps the data_type names of information_schema; every timestamp variant starts with "timestamp".
Storage serverStorage(const QString &type)
{
    if (type == u"integer" || type == u"bigint" || type == u"smallint")
        return Storage::Integer;
    if (type == u"real")
        return Storage::Single;
    if (type == u"double precision")
        return Storage::Double;
    if (type == u"numeric" || type == u"money")
        return Storage::Decimal;
    if (type == u"boolean")
        return Storage::Boolean;
    if (type.startsWith(u"timestamp"))
        return Storage::Timestamp;
    return Storage::Other;
}

QList<LegacyColumn> legacyColumns(Database &db, const QString &table)
{
    QList<LegacyColumn> columns;
    if (db.engine() == Engine::SQLite) {
        Query q(db, QStringLiteral("pragma table_info(") + quotedName(table) + u')');
        q.exec();
        while (q.next())
            columns.append({q.text(1).toLower(), sqliteStorage(q.text(2))});
    } else {
        Query q(db, QStringLiteral("select column_name, data_type from information_schema.columns "
                                   "where table_schema = current_schema() and table_name = :table "
                                   "order by ordinal_position"));
        // The name is looked up in lower case, the case in which the server keeps an unquoted
        // name.
        q.bind(QStringLiteral(":table"), table.toLower()).exec();
        while (q.next())
            columns.append({q.text(0).toLower(), serverStorage(q.text(1))});
    }
    return columns;
}

const LegacyColumn *findColumn(const QList<LegacyColumn> &columns, const QString &name)
{
    // The name is lowered for the match; the pointer returned points into columns and is valid
    // only while that list lives.
    for (const LegacyColumn &column : columns)
        if (column.name == name.toLower())
            return &column;
    return nullptr;
}

// Whether the upgrade of the older releases adds this column to this table.
bool addedByColumnStep(const QString &table, const QString &column, const QList<LegacyColumn> &legacy)
{
    // A column counts as added only when its step's tested column is absent too. If FactData has
    // Deleted but lacks sumBank, sumBank is not counted, and the caller reports it missing.
    for (const ColumnStep &step : kColumnSteps) {
        if (!sameName(table, step.table))
            continue;
        for (const char *added : step.added)
            if (sameName(column, added))
                return !findColumn(legacy, QString::fromLatin1(step.tested));
    }
    return false;
}

bool columnAdded(const Adoption &done, const char *table, const char *column)
{
    // The key is "table.column", spelled as the released definitions spell them and matched with
    // case, so the literals passed in must use that spelling.
    return done.columnsAdded.contains(QString::fromLatin1(table) + u'.' + QString::fromLatin1(column));
}

// --- exact amounts -------------------------------------------------------------------

constexpr char kExactFunction[] = "vedrina_exact";

// SQLite: vedrina_exact(value, single, decimals, scale), the rule of roundedDecimal()
// applied to the shortest decimal reading of the stored value.
void exactFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // A null amount stays null.
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // Room for the fixed-notation text of any finite double, whose longest shortest readings run
    // past 300 characters.
    char buffer[400];
    std::string_view text;
    if (type == SQLITE_FLOAT) {
        const double value = sqlite3_value_double(argv[0]);
        // With the single flag set, the value is narrowed to float first, so the text is the
        // float's shortest reading: 0.1 stored as a single reads as 0.1 rather than the longer
        // text of its double widening.
        const auto written = sqlite3_value_int(argv[1]) != 0
            ? std::to_chars(buffer, buffer + sizeof buffer, float(value), std::chars_format::fixed)
            : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        // An infinite or NaN value, or a failed conversion, leaves the text empty, which
        // roundedDecimal rejects for having no digits.
        if (std::isfinite(value) && written.ec == std::errc())
            text = std::string_view(buffer, std::size_t(written.ptr - buffer));
    } else {
        // Integers and texts are read as their UTF-8 text; the byte count is taken after the text,
        // so it counts that text.
        text = std::string_view(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                                std::size_t(sqlite3_value_bytes(argv[0])));
    }
    // Arguments 2 and 3 are the number of decimals to round at and the scale of the result.
    const auto units = roundedDecimal(text, sqlite3_value_int(argv[2]), sqlite3_value_int(argv[3]));
    if (!units) {
        // The value goes into the error message, so a failing copy names the value it failed on;
        // the error makes the statement that called the function fail.
        const std::string message = "not an amount: " + std::string(text);
        sqlite3_result_error(context, message.c_str(), -1);
        return;
    }
    sqlite3_result_int64(context, *units);
}

// powerOfTen(3) is "1000", and powerOfTen(0) is "1".
QString powerOfTen(int digits) { return u'1' + QString(digits, u'0'); }

// The statement text that reads a floating-point or decimal column as an exact count of
// 10^-scale, rounded at `decimals`.
QString exactExpression(Engine engine, const QString &column, Storage storage, int decimals, int scale)
{
    // On SQLite the registered function does all the work; the single flag is 1 only for Single
    // storage.
    if (engine == Engine::SQLite)
        return QStringLiteral("%1(%2, %3, %4, %5)")
            .arg(QLatin1String(kExactFunction), column)
            .arg(storage == Storage::Single ? 1 : 0)
            .arg(decimals)
            .arg(scale);
    // The server's text of a float is its shortest exact reading; a numeric is exact.
    const QString reading = storage == Storage::Single || storage == Storage::Double
        ? column + QStringLiteral("::text::numeric")
        : column + QStringLiteral("::numeric");
    // x is the value scaled to the rounded decimals: 12.345 with decimals 2 gives 1234.5.
    const QString x = u'(' + reading + QStringLiteral(" * ") + powerOfTen(decimals) + u')';
    // Ties are rounded to even by hand, matching roundedDecimal: 1234.5 has an even trunc and
    // stays 1234, and 1235.5 goes to 1236. A negative tie with an odd trunc moves away from zero
    // by sign(), and any other value uses round(). The result is then widened to the scale, so
    // 1234 times 100 gives 123400 for a money column.
    return QStringLiteral("((case when abs(%1 - trunc(%1)) = 0.5 "
                          "then trunc(%1) + case when mod(trunc(%1), 2) = 0 then 0 else sign(%1) end "
                          "else round(%1) end) * %2)::bigint")
        .arg(x, powerOfTen(scale - decimals));
}

// Decimal counts here too, so numeric columns also go through the exact conversion.
bool isFloating(Storage storage)
{
    return storage == Storage::Single || storage == Storage::Double || storage == Storage::Decimal;
}

// How a column of the released table is filled from the older one's.
QString sourceExpression(Engine engine, const ColumnDefinition &target, const LegacyColumn &legacy, Adoption &done)
{
    const QString column = quotedName(legacy.name);
    const QString &type = target.type;
    // Only these four target types get an exact integer, and each such column is counted for
    // summary().
    if (isFloating(legacy.storage) && (type == u"{money}" || type == u"{rate}" || type == u"{int}" || type == u"{bigint}")) {
        ++done.amountColumnsMadeExact;
        // Money is kept at scale 4. A single-precision source is rounded at 2 decimals and any
        // other at 4, so a single 12.345 gives 123400 and a double 12.34567 gives 123457.
        if (type == u"{money}")
            return exactExpression(engine, column, legacy.storage, legacy.storage == Storage::Single ? 2 : 4, 4);
        // Rates keep 6 decimals; counts in {int} or {bigint} columns are rounded to whole numbers.
        if (type == u"{rate}")
            return exactExpression(engine, column, legacy.storage, 6, 6);
        return exactExpression(engine, column, legacy.storage, 0, 0);
    }
    // Null and zero become false, and anything else true. On the server, a boolean column is kept
    // with null as false, and any other type is compared with zero.
    if (type == u"{bool}") {
        if (engine == Engine::SQLite)
            return QStringLiteral("case when %1 is null or %1 = 0 then 0 else 1 end").arg(column);
        return legacy.storage == Storage::Boolean ? QStringLiteral("coalesce(%1, false)").arg(column)
                                                  : QStringLiteral("coalesce(%1 <> 0, false)").arg(column);
    }
    // On the server, a timestamp is cut down to the date or the time that the released column
    // holds.
    if (engine == Engine::PostgreSQL && legacy.storage == Storage::Timestamp) {
        if (type == u"{date}")
            return column + QStringLiteral("::date");
        if (type == u"{time}")
            return column + QStringLiteral("::time");
    }
    // Any other column is copied as it is.
    return column;
}

// The type a column of the older table keeps when its table is rebuilt.
QString keptType(Engine engine, Storage storage)
{
    // Integers widen to bigint and both float kinds to real. A timestamp keeps its type only on
    // the server; on SQLite, and for any storage not listed, the column falls back to text.
    switch (storage) {
    case Storage::Integer: return QStringLiteral("{bigint}");
    case Storage::Single:
    case Storage::Double: return QStringLiteral("{real}");
    case Storage::Decimal: return QStringLiteral("numeric");
    case Storage::Boolean: return QStringLiteral("{bool}");
    case Storage::Timestamp: return engine == Engine::PostgreSQL ? QStringLiteral("timestamp") : QStringLiteral("{text}");
    case Storage::Other: break;
    }
    return QStringLiteral("{text}");
}

// The older table rebuilt to its released definition under its own name.
void rebuild(Database &db, const TableDefinition &table, const QList<LegacyColumn> &legacy, Adoption &done)
{
    // The released table is created under a temporary name beside the old one, filled from it, and
    // then renamed into the old table's place.
    const QString building = table.name + QStringLiteral("__adopted");
    QString create = table.create;
    // Only the opening "create table <name> (" is renamed, so the create text must begin its
    // definition in exactly that spelling.
    create.replace(QStringLiteral("create table ") + table.name + QStringLiteral(" ("),
                   QStringLiteral("create table ") + building + QStringLiteral(" ("));
    Migrator::runDdl(db, {create});
    QStringList targets;
    QStringList sources;
    // Released columns that already exist are filled through sourceExpression; columns that are
    // absent get no source and keep whatever the definition gives a new row.
    for (const ColumnDefinition &column : table.columns) {
        if (const LegacyColumn *old = findColumn(legacy, column.name)) {
            targets << quotedName(column.name);
            sources << sourceExpression(db.engine(), column, *old, done);
        }
    }
    // Old columns that the release does not define are kept: each is added to the copy with a type
    // from keptType and copied unchanged.
    for (const LegacyColumn &old : legacy) {
        const bool released = std::any_of(table.columns.begin(), table.columns.end(),
                                          [&](const ColumnDefinition &c) { return c.name.toLower() == old.name; });
        if (released)
            continue;
        Migrator::runDdl(db, {QStringLiteral("alter table ") + building + QStringLiteral(" add column ")
                              + quotedName(old.name) + u' ' + keptType(db.engine(), old.storage)});
        targets << quotedName(old.name);
        sources << quotedName(old.name);
    }
    // A single insert … select copies all rows, with targets and sources in the order they were
    // collected.
    Query(db, QStringLiteral("insert into ") + building + QStringLiteral(" (") + targets.join(u',')
                  + QStringLiteral(") select ") + sources.join(u',') + QStringLiteral(" from ") + quotedName(table.name))
        .exec();
    // The old table is dropped before the copy is renamed into its name.
    Query(db, QStringLiteral("drop table ") + quotedName(table.name)).exec();
    Query(db, QStringLiteral("alter table ") + building + QStringLiteral(" rename to ") + table.name).exec();
    if (db.engine() == Engine::PostgreSQL) {
        // The key and counters keep the names a new database gives them.
        const QString from = building.toLower();
        const QString to = table.name.toLower();
        Query(db, QStringLiteral("alter index if exists ") + from + QStringLiteral("_pkey rename to ") + to
                      + QStringLiteral("_pkey"))
            .exec();
        // Each {id} column's counter sequence is named after the table and the column, so it is
        // renamed the same way.
        for (const ColumnDefinition &column : table.columns)
            if (column.type == u"{id}")
                Query(db, QStringLiteral("alter sequence if exists ") + from + u'_' + column.name.toLower()
                              + QStringLiteral("_seq rename to ") + to + u'_' + column.name.toLower()
                              + QStringLiteral("_seq"))
                    .exec();
    }
    // Indexes are made last, on the table under its final name.
    Migrator::runDdl(db, table.indexes);
}

void followUp(Database &db, const StaffRules &rules, Adoption &done)
{
    // The step that added Deleted also added sumBank and sumBroy, and their values are set here:
    // sumBank to 0 and sumBroy to EndSum.
    if (columnAdded(done, "FactData", "Deleted"))
        Query(db, QStringLiteral("update FactData set sumBank = 0, sumBroy = EndSum")).exec();

    struct Clerk { qint64 id; QVariant level; QString password; };
    // All clerks are read first and updated afterwards, so no update runs while this query is
    // still open.
    QList<Clerk> clerks;
    {
        Query q(db, QStringLiteral("select id, Nivo, Password from clerks order by id"));
        q.exec();
        while (q.next())
            clerks.append({q.integer(0), q.isNull(1) ? QVariant() : QVariant(q.integer(1)), q.text(2)});
    }
    // Rights are written only when the preferences column was added in this run, from each clerk's
    // id and level; a null level is passed as an empty variant.
    done.rightsCreated = columnAdded(done, "clerks", "preferences");
    for (const Clerk &clerk : clerks) {
        if (done.rightsCreated)
            Query(db, QStringLiteral("update clerks set preferences = :rights where id = :id"))
                .bind(QStringLiteral(":rights"), rules.presetRights(clerk.id, clerk.level))
                .bind(QStringLiteral(":id"), clerk.id)
                .exec();
        // Empty passwords and ones that are already hashed are left alone; every other password is
        // replaced by its hash and counted.
        if (!clerk.password.isEmpty() && !rules.isPasswordHash(clerk.password)) {
            Query(db, QStringLiteral("update clerks set Password = :hash where id = :id"))
                .bind(QStringLiteral(":hash"), rules.hashPassword(clerk.password))
                .bind(QStringLiteral(":id"), clerk.id)
                .exec();
            ++done.passwordsHashed;
        }
    }
}

} // namespace

// One line for each kind of change that was made; when nothing was done, the list is empty.
QStringList Adoption::summary() const
{
    QStringList lines;
    if (!tablesAdded.isEmpty())
        lines << QStringLiteral("tables added: ") + tablesAdded.join(QStringLiteral(", "));
    if (!columnsAdded.isEmpty())
        lines << QStringLiteral("columns added: ") + columnsAdded.join(QStringLiteral(", "));
    if (amountColumnsMadeExact > 0)
        lines << QStringLiteral("amount columns made exact: %1").arg(amountColumnsMadeExact);
    if (passwordsHashed > 0)
        lines << QStringLiteral("passwords hashed: %1").arg(passwordsHashed);
    if (rightsCreated)
        lines << QStringLiteral("clerks' rights set from their levels");
    return lines;
}

// A porychka table without a schema_version table marks a database of the older releases.
bool isOlderDatabase(const QStringList &tableNames)
{
    return tableNames.contains(QStringLiteral("porychka")) && !tableNames.contains(QStringLiteral("schema_version"));
}

// Rounds a plain decimal text, with an optional sign and at most one point, half to even at
// `decimals` places, and returns it as a count of 10^-scale. For "12.345" with decimals 2 and
// scale 4, 1234 is gathered and 5 is the dropped digit with nothing after it. Since 1234 is even,
// it stays 1234 and is widened to 123400. "12.355" gathers 1235, which is odd, so it rounds to
// 1236 and gives 123600.
std::optional<qint64> roundedDecimal(std::string_view text, int decimals, int scale)
{
    // Only spaces are trimmed; any other stray character fails below.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Every overflow test compares against the qint64 maximum, so the negated result fits.
    const Wide limit = Wide(std::numeric_limits<qint64>::max());
    Wide units = 0;
    int digits = 0;
    int kept = -1; // decimals taken so far, -1 before the point
    int dropped = -1; // the first decimal beyond those kept
    bool beyondHalf = false; // a digit other than 0 after it
    for (const char c : text) {
        // Only the first point starts the decimals; a second one falls through to the digit test
        // and fails.
        if (c == '.' && kept < 0) {
            kept = 0;
            continue;
        }
        // Exponents, commas and any other characters make the text no amount.
        if (c < '0' || c > '9')
            return std::nullopt;
        ++digits;
        const int d = c - '0';
        // Integer digits and up to `decimals` fractional digits are gathered, and the overflow
        // test runs as each one is added.
        if (kept < 0 || kept < decimals) {
            units = units * 10 + d;
            if (kept >= 0)
                ++kept;
            if (units > limit)
                return std::nullopt;
        } else if (dropped < 0) {
            dropped = d;
        } else if (d != 0) {
            beyondHalf = true;
        }
    }
    // A text with no digit, such as an empty text, a bare sign or a bare point, fails, and so does
    // rounding at more decimals than the scale.
    if (digits == 0 || decimals > scale)
        return std::nullopt;
    // A text with fewer decimals than asked is padded: "7" with decimals 2 becomes 700.
    for (int k = std::max(kept, 0); k < decimals; ++k)
        units *= 10;
    // A dropped digit above 5 rounds up; exactly 5 rounds up only with a later nonzero digit or an
    // odd last kept digit.
    if (dropped > 5 || (dropped == 5 && (beyondHalf || units % 2 != 0)))
        ++units;
    // Widens the result to the scale, so 700 with decimals 2 and scale 4 becomes 70000; the range
    // is checked again after rounding and widening.
    for (int k = decimals; k < scale; ++k)
        units *= 10;
    if (units > limit)
        return std::nullopt;
    return qint64(negative ? -units : units);
}

Adoption adoptOlderDatabase(Database &db, const StaffRules &rules)
{
    // followUp needs the staff rules for the rights and the password hashes, so nothing starts
    // without them.
    if (!rules.known())
        throw DbError(QStringLiteral("An older database is upgraded only with the staff rules at hand"), {}, {});
    if (db.engine() == Engine::SQLite) {
        // Registers the four-argument exact function on this connection and marks it
        // deterministic; if registration fails, the upgrade stops before any table is touched.
        if (sqlite3_create_function_v2(db.sqliteHandle(), kExactFunction, 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       nullptr, &exactFunction, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            throw DbError(QStringLiteral("Cannot prepare the upgrade of an older database"), {},
                          QString::fromUtf8(sqlite3_errmsg(db.sqliteHandle())));
    } else {
        // The shortest text that reads back as the stored float, whatever the session had.
        Query(db, QStringLiteral("set local extra_float_digits = 1")).exec();
    }

    Adoption done;
    const QStringList present = db.tableNames();
    const QList<TableDefinition> released = releasedTables();
    QStringList missing;
    // Pointers into released, which lives until the function returns; the list must not change
    // while they are held.
    QList<std::pair<const TableDefinition *, QList<LegacyColumn>>> rebuilt;
    QList<const TableDefinition *> created;
    for (const TableDefinition &table : released) {
        // Table names in present are matched in lower case.
        if (!present.contains(table.name.toLower())) {
            // An absent table is accepted only if an older table step, or the brand and settings
            // rule, would have created it; any other absent table is reported.
            if (addedByTableStep(table.name) || namedIn(table.name, {kBrandTable, kSettingsTable}))
                created << &table;
            else
                missing << table.name;
            continue;
        }
        const QList<LegacyColumn> legacy = legacyColumns(db, table.name);
        // Each released column that the table lacks is either one an older column step adds, which
        // is recorded as added, or is reported missing.
        for (const ColumnDefinition &column : table.columns) {
            if (findColumn(legacy, column.name))
                continue;
            if (addedByColumnStep(table.name, column.name, legacy))
                done.columnsAdded << table.name + u'.' + column.name;
            else
                missing << table.name + u'.' + column.name;
        }
        // Every released table that exists is rebuilt, with its old columns kept for the copy.
        rebuilt.append({&table, legacy});
    }
    // All gaps are reported together, before anything is changed.
    if (!missing.isEmpty())
        throw DbError(QStringLiteral("The older database lacks what no upgrade adds"), {},
                      missing.join(QStringLiteral(", ")));

    // Missing tables are created first, then the present tables are rebuilt, then the identity
    // counters are moved, and followUp runs last because it writes into the rebuilt clerks and
    // FactData tables.
    for (const TableDefinition *table : created) {
        Migrator::runDdl(db, QStringList{table->create} + table->indexes);
        done.tablesAdded << table->name;
    }
    for (const auto &[table, legacy] : rebuilt)
        rebuild(db, *table, legacy, done);
    moveIdentityCounters(db);
    followUp(db, rules, done);
    return done;
}

QStringList runUpgradeStep(Database &db, UpgradeStep step, const StaffRules &rules)
{
    Transaction t(db);
    // The schema lock is held until this transaction ends, so the whole step runs under it.
    lockUntilTransactionEnds(db, kSchemaLock);
    Adoption done;
    const QStringList present = db.tableNames();
    const QList<TableDefinition> released = releasedTables();
    // Creates, with its indexes, each released table that is absent, not already made in this step
    // and accepted by wanted.
    const auto createMissing = [&](const std::function<bool(const QString &)> &wanted) {
        for (const TableDefinition &table : released) {
            if (present.contains(table.name.toLower()) || done.tablesAdded.contains(table.name) || !wanted(table.name))
                continue;
            Migrator::runDdl(db, QStringList{table.create} + table.indexes);
            done.tablesAdded << table.name;
        }
    };
    const auto isBrandTable = [](const QString &table) { return sameName(table, kBrandTable); };
    switch (step) {
    // Creates only the absent tables named in kTablesAdded.
    case UpgradeStep::Tables:
        createMissing(addedByTableStep);
        break;
    case UpgradeStep::BrandTable:
        createMissing(isBrandTable);
        break;
    case UpgradeStep::Columns:
        // A column step applies only to a table that exists and still lacks the step's tested
        // column; each step's table must be one of the released tables.
        for (const ColumnStep &columns : kColumnSteps) {
            const auto table = std::find_if(released.begin(), released.end(),
                                            [&](const TableDefinition &t) { return sameName(t.name, columns.table); });
            if (!present.contains(table->name.toLower()))
                continue;
            const QList<LegacyColumn> kept = legacyColumns(db, table->name);
            if (findColumn(kept, QString::fromLatin1(columns.tested)))
                continue;
            // The brand table is made before parts gains its brand column.
            if (sameName(table->name, "parts"))
                createMissing(isBrandTable); // the parts' brands name its rows
            // Only the step's own columns are added, in the order of the released definition, each
            // with its definition's type.
            for (const ColumnDefinition &column : table->columns) {
                if (findColumn(kept, column.name) || !namedIn(column.name, columns.added))
                    continue;
                Migrator::runDdl(db, {QStringLiteral("alter table ") + table->name + QStringLiteral(" add column ")
                                      + column.name + u' ' + column.type});
                done.columnsAdded << table->name + u'.' + column.name;
            }
        }
        // followUp runs only for the Columns step, the one step here that can add the FactData and
        // clerks columns it reads.
        followUp(db, rules, done);
        break;
    }
    t.commit();
    // The names of the tables and columns made, tables first; the list is empty when the step had
    // nothing to do.
    return done.tablesAdded + done.columnsAdded;
}

} // namespace store
