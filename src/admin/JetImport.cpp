/*
 * Imports a Jet database file into a new SQLite file or an empty PostgreSQL database. The import
 * plans every table first, giving plain names, kept column types and how each column sums. Each
 * table is then created and filled in its own transaction, while the Jet-side figures are added up
 * from the values as they are converted. The Migrator then adopts the tables at kAdoptedVersion,
 * and checkImport compares the figures with sums taken from the result. A mismatch throws, and the
 * schema is then migrated to the current version. NewDatabase builds a file beside the target and
 * renames it into place on success; on failure it removes the file or drops the server's tables.
 */
#include "admin/JetImport.h"

#include "admin/Tables.h"

#include "store/Database.h"
#include "store/DbError.h"
#include "store/Ddl.h"
#include "store/JetSource.h"
#include "store/Location.h"
#include "store/Migrator.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/Transaction.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <charconv>
#include <cmath>

namespace admin {

using store::Database;
using store::DbError;
using store::Engine;
namespace jet = store::jet;

namespace {

// The version an adopted database stands at before the later steps run.
constexpr int kAdoptedVersion = 2;

// How a Jet column is kept in the table the import creates, which the adoption then
// reads as a table of an older release.
enum class Kept { Integer, Single, Double, Decimal, Boolean, Timestamp, Text, Binary };

// On SQLite the declared words only name the kind, and timestamps are declared TEXT; the server
// gets its native types. The final return is reached only for a value outside the enum.
QString keptType(Engine engine, Kept kept)
{
    const bool lite = engine == Engine::SQLite;
    switch (kept) {
    case Kept::Integer: return lite ? QStringLiteral("INTEGER") : QStringLiteral("bigint");
    case Kept::Single: return lite ? QStringLiteral("SINGLE") : QStringLiteral("real");
    case Kept::Double: return lite ? QStringLiteral("DOUBLE") : QStringLiteral("double precision");
    case Kept::Decimal: return lite ? QStringLiteral("DECIMAL") : QStringLiteral("numeric");
    case Kept::Boolean: return lite ? QStringLiteral("BOOLEAN") : QStringLiteral("boolean");
    case Kept::Timestamp: return lite ? QStringLiteral("TEXT") : QStringLiteral("timestamp");
    case Kept::Text: return lite ? QStringLiteral("TEXT") : QStringLiteral("text");
    case Kept::Binary: return lite ? QStringLiteral("BLOB") : QStringLiteral("bytea");
    }
    return {};
}

// Guid is not counted as textual, so keptFor never reads a Guid as a number or a day.
bool isTextual(jet::Type type) { return type == jet::Type::Text || type == jet::Type::Memo; }
bool isWhole(jet::Type type)
{
    return type == jet::Type::Byte || type == jet::Type::Integer || type == jet::Type::Long;
}

// The type word of the program's column (empty when the program has no such column).
using Released = QHash<QString, QHash<QString, QString>>; // table -> column -> type word

// Both levels are keyed in lower case, so the lower-case names plainName produces can be looked up
// directly.
Released releasedColumns()
{
    Released all;
    for (const store::TableDefinition &table : store::releasedTables())
        for (const store::ColumnDefinition &column : table.columns)
            all[table.name.toLower()].insert(column.name.toLower(), column.type);
    return all;
}

// The rules are tried in order: Jet text is read as the program's kind, a program text column
// takes anything as text, and a Yes/No under a program integer becomes 1/0. Only after those does
// the Jet type alone decide. For example, Jet Text under {money} becomes Decimal, Jet Currency
// under {text} becomes Text, and Jet Long under {money} stays Integer.
Kept keptFor(jet::Type type, const QString &programType)
{
    // A Jet text column where the program keeps numbers or days: its values are read
    // here, so that one that does not fit is named with its row.
    if (isTextual(type)) {
        if (programType == u"{int}" || programType == u"{bigint}" || programType == u"{id}")
            return Kept::Integer;
        if (programType == u"{money}" || programType == u"{rate}")
            return Kept::Decimal;
        if (programType == u"{date}" || programType == u"{time}")
            return Kept::Timestamp;
        return Kept::Text;
    }
    if (programType == u"{text}")
        return Kept::Text;
    // A Yes/No where the program counts: 1 and 0 (the engine's own -1 for Yes would not do).
    if (type == jet::Type::Boolean && (programType == u"{int}" || programType == u"{bigint}"))
        return Kept::Integer;
    switch (type) {
    case jet::Type::Boolean: return Kept::Boolean;
    case jet::Type::Byte:
    case jet::Type::Integer:
    case jet::Type::Long: return Kept::Integer;
    case jet::Type::Currency:
    case jet::Type::Numeric: return Kept::Decimal;
    case jet::Type::Single: return Kept::Single;
    case jet::Type::Double: return Kept::Double;
    case jet::Type::DateTime: return Kept::Timestamp;
    case jet::Type::Binary: return Kept::Binary;
    case jet::Type::Text:
    case jet::Type::Memo:
    case jet::Type::Guid: return Kept::Text;
    }
    // Reached only for a Jet type the switch does not name.
    return Kept::Text;
}

// Cyrillic letters in Latin ones, as Bulgarian is commonly written so.
QString latinLetters(const QString &name)
{
    // A character's index in this string picks its spelling in `latin`; any character not found
    // passes through unchanged.
    static const QString cyrillic = QStringLiteral("абвгдежзийклмнопрстуфхцчшщъьюя");
    static const char *const latin[] = {"a", "b", "v", "g", "d", "e", "zh", "z", "i", "y", "k", "l", "m", "n", "o",
                                        "p", "r", "s", "t", "u", "f", "h", "ts", "ch", "sh", "sht", "a", "y", "yu", "ya"};
    QString out;
    for (const QChar c : name) {
        const qsizetype at = cyrillic.indexOf(c);
        out += at >= 0 ? QString::fromLatin1(latin[at]) : QString(c);
    }
    return out;
}

// A plain name for the result (letters, digits, underscores), unique among `taken`.
QString plainName(const QString &name, QSet<QString> &taken)
{
    static const QRegularExpression other(QStringLiteral("[^a-z0-9_]"));
    // The name is lower-cased, its letters are transliterated, and every other character becomes
    // an underscore. The result is then cut to 56 characters, leaving room for a suffix. For
    // example, "Order Items" gives "order_items", and "9 Kasa" gives "9_kasa" and then "_9_kasa".
    QString plain = latinLetters(name.toLower()).replace(other, QStringLiteral("_")).left(56);
    if (plain.isEmpty() || plain.front().isDigit())
        plain.prepend(u'_');
    QString unique = plain;
    // A clash gets a numbered suffix: a second "order_items" becomes "order_items_2" and a third
    // "order_items_3". Table names share one set, and each table's columns get a set of their own.
    for (int n = 2; taken.contains(unique); ++n)
        unique = plain + u'_' + QString::number(n);
    taken.insert(unique);
    return unique;
}

// The shortest decimal text that reads back as the value, as the adoption reads it.
template <typename Number>
std::string shortestText(Number value)
{
    char buffer[400];
    // to_chars with a format and no precision writes the shortest text that reads back to the same
    // value; fixed notation keeps the output free of exponents. A failed conversion gives an empty
    // string.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return written.ec == std::errc() ? std::string(buffer, written.ptr) : std::string();
}

// One plan per Jet column, in Jet order, because copyTable pairs them with a read row by index.
struct ColumnPlan
{
    jet::Column jet;
    QString name;        // in the result
    QString programType; // of the program's column, if any
    Kept kept = Kept::Text;
    std::optional<JetFigures::Sum> sum; // how its values add up in the result
};

// `known` is true only when the plain name equals the lower-cased Jet name and the program has
// that table. A renamed table therefore gets no program column types.
struct TablePlan
{
    jet::Table jet;
    QString name;
    bool known = false;
    QList<ColumnPlan> columns;
};

// `scale` is the number of decimal places counted in whole units. Under {money} with scale 4, a
// value of 12.5 counts as 125000 units; {rate} uses 6; the integer types and unmatched whole Jet
// types use 0. Unmatched non-whole columns and {real} are summed as doubles instead. Non-numeric
// Jet types and numbers kept as text get no sum.
std::optional<JetFigures::Sum> sumFor(const ColumnPlan &column)
{
    if (!jet::isNumeric(column.jet.type) || column.kept == Kept::Text)
        return std::nullopt;
    JetFigures::Sum sum;
    sum.jetColumn = column.jet.name;
    const QString &type = column.programType;
    if (type == u"{money}")
        sum.scale = 4;
    else if (type == u"{rate}")
        sum.scale = 6;
    else if (type == u"{int}" || type == u"{bigint}" || type == u"{id}")
        sum.scale = 0;
    else if (type.isEmpty() && isWhole(column.jet.type))
        sum.scale = 0;
    else if (type.isEmpty() || type == u"{real}")
        sum.exact = false;
    else
        return std::nullopt; // kept as a flag or a text: not an amount
    return sum;
}

QList<TablePlan> plan(const QList<jet::Table> &tables)
{
    const Released released = releasedColumns();
    QSet<QString> taken;
    QList<TablePlan> plans;
    for (const jet::Table &table : tables) {
        TablePlan t{table, plainName(table.name, taken), false, {}};
        // A Jet name that plainName had to change stays unknown even when its new name matches a
        // program table.
        t.known = released.contains(t.name) && t.name == table.name.toLower();
        const QHash<QString, QString> programColumns = t.known ? released.value(t.name) : QHash<QString, QString>();
        QSet<QString> columnsTaken;
        for (const jet::Column &column : table.columns) {
            ColumnPlan c{column, plainName(column.name, columnsTaken), {}, Kept::Text, std::nullopt};
            // The program type is looked up by the column's plain name, so a renamed column gets
            // none.
            c.programType = programColumns.value(c.name);
            c.kept = keptFor(column.type, c.programType);
            c.sum = sumFor(c);
            t.columns << c;
        }
        plans << t;
    }
    return plans;
}

// The message names the Jet table, the 1-based row, the Jet column and at most 80 characters of
// the value.
[[noreturn]] void doesNotFit(const TablePlan &table, qint64 row, const ColumnPlan &column, const QVariant &value,
                             const QString &why)
{
    throw DbError(QStringLiteral("A value of the Jet file does not fit its column"), {},
                  QStringLiteral("table %1, row %2, column %3: \"%4\" %5")
                      .arg(table.jet.name)
                      .arg(row)
                      .arg(column.jet.name, value.toString().left(80), why));
}

QTime parsedTime(const QString &text)
{
    // The formats are tried in order and the first valid time wins; seconds are optional only in
    // the last format.
    for (const char *format : {"HH:mm:ss", "H:mm:ss", "H:mm"}) {
        const QTime time = QTime::fromString(text, QString::fromLatin1(format));
        if (time.isValid())
            return time;
    }
    return {};
}

// A day, a day and a time, or a time of day written as text, read as the wall clock
// shows it (in UTC, as the reader gives the file's own days and times).
QDateTime parsedDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The text is split at its first space or "T", so "dd.MM.yyyy H:mm" gives a day part and a
    // time part.
    const qsizetype split = trimmed.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    const QString dayPart = split < 0 ? trimmed : trimmed.left(split);
    const QString timePart = split < 0 ? QString() : trimmed.mid(split + 1).trimmed();
    for (const char *format : {"dd.MM.yyyy", "yyyy-MM-dd"}) {
        const QDate day = QDate::fromString(dayPart, QString::fromLatin1(format));
        if (!day.isValid())
            continue;
        // A day with no time is taken at midnight. A time part that does not parse makes the whole
        // value invalid instead of being dropped.
        const QTime time = timePart.isEmpty() ? QTime(0, 0) : parsedTime(timePart);
        return time.isValid() ? QDateTime(day, time, Qt::UTC) : QDateTime();
    }
    const QTime time = parsedTime(trimmed);
    // Text with no readable day is tried as a time alone, placed on the fixed day written here.
    return time.isValid() ? QDateTime(QDate(1899, 12, 30), time, Qt::UTC) : QDateTime();
}

// The value as the created column takes it, and its part of the column's sum.
QVariant keptValue(Engine engine, const TablePlan &table, qint64 row, const ColumnPlan &column, const QVariant &value,
                   JetFigures::Sum *sum)
{
    // A null passes through for every kind and adds nothing to a sum.
    if (value.isNull())
        return value;
    const jet::Type type = column.jet.type;
    // A blank text where the program keeps a number or a day holds none.
    if (isTextual(type) && column.kept != Kept::Text && value.toString().trimmed().isEmpty())
        return QVariant();
    switch (column.kept) {
    case Kept::Integer: {
        if (!isTextual(type)) {
            // A Yes/No becomes 1 or 0, whatever number the reader gives for Yes.
            const qlonglong whole = type == jet::Type::Boolean ? (value.toBool() ? 1 : 0) : value.toLongLong();
            if (sum) {
                qint64 units = whole;
                // The whole value is counted in units of the column's scale: a Long of 7 under
                // {money} (scale 4) adds 70000.
                for (int i = 0; i < sum->scale; ++i)
                    units *= 10;
                sum->units += units;
            }
            return whole;
        }
        bool ok = false;
        // Text is trimmed and must be a whole number: " 42 " gives 42, while "4.5" is refused.
        // This path adds nothing to a sum.
        const qlonglong whole = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            doesNotFit(table, row, column, value, QStringLiteral("is not a whole number"));
        return whole;
    }
    case Kept::Single:
    case Kept::Double:
    case Kept::Decimal: {
        // Single and Double values get shortest text from their own width; whole types get
        // to_string; Currency, Numeric and text get their text with a decimal comma turned into a
        // point, so "12,50" becomes "12.50".
        std::string text;
        if (type == jet::Type::Single)
            text = shortestText(value.toFloat());
        else if (type == jet::Type::Double)
            text = shortestText(value.toDouble());
        else if (isWhole(type))
            text = std::to_string(value.toLongLong());
        else
            text = value.toString().trimmed().replace(u',', u'.').toStdString();
        // Text that roundedDecimal refuses stops the import, except for Single and Double, whose
        // text comes from shortestText.
        if (!store::roundedDecimal(text, 0, 0) && !(type == jet::Type::Single || type == jet::Type::Double))
            doesNotFit(table, row, column, value, QStringLiteral("is not a number"));
        if (sum && !isTextual(type)) {
            if (sum->exact) {
                // Scale 0 is counted with no decimals; a Single under {money} is rounded to two
                // places and not four; every other case uses the full scale.
                const int decimals = sum->scale == 0 ? 0 : type == jet::Type::Single && sum->scale == 4 ? 2 : sum->scale;
                const auto units = store::roundedDecimal(text, decimals, sum->scale);
                if (!units)
                    doesNotFit(table, row, column, value, QStringLiteral("is out of range"));
                sum->units += *units;
            } else {
                // Floating columns add up as doubles; checkImport compares these with a tolerance.
                sum->approximate += std::strtod(text.c_str(), nullptr);
            }
        }
        // On SQLite, Single and Double are stored as numbers. The server's real and double
        // precision columns, and every decimal, take the text.
        if (column.kept == Kept::Single && engine == Engine::SQLite)
            return double(value.toFloat());
        if (column.kept == Kept::Double && engine == Engine::SQLite)
            return value.toDouble();
        return QString::fromStdString(text);
    }
    case Kept::Boolean:
        return value.toBool();
    case Kept::Timestamp: {
        const QDateTime at = type == jet::Type::DateTime ? value.toDateTime() : parsedDateTime(value.toString());
        if (!at.isValid())
            doesNotFit(table, row, column, value, QStringLiteral("is not a day or a time"));
        if (engine == Engine::SQLite) {
            // The file keeps days and times as text in the program's own form.
            if (column.programType == u"{date}")
                return at.date().toString(Qt::ISODate);
            if (column.programType == u"{time}")
                return at.time().toString(QStringLiteral("HH:mm:ss"));
        }
        // The server, and a timestamp column with no program day or time type, get the full day
        // and time.
        return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case Kept::Text:
        // A non-text Jet value kept as text is written in fixed forms: day and time, "1" or "0"
        // for Yes/No, and the shortest number text.
        if (type == jet::Type::DateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (type == jet::Type::Boolean)
            return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        if (type == jet::Type::Single)
            return QString::fromStdString(shortestText(value.toFloat()));
        if (type == jet::Type::Double)
            return QString::fromStdString(shortestText(value.toDouble()));
        return value.toString();
    case Kept::Binary:
        return value.toByteArray();
    }
    return value;
}

// Declares only names and kept types, in plan order, with no keys or constraints; importJet calls
// it in a transaction of its own.
void createTable(Database &db, const TablePlan &table)
{
    QStringList columns;
    for (const ColumnPlan &column : table.columns)
        columns << store::quotedName(column.name) + u' ' + keptType(db.engine(), column.kept);
    store::Query(db, QStringLiteral("create table ") + store::quotedName(table.name) + QStringLiteral(" (")
                         + columns.join(QStringLiteral(", ")) + u')')
        .exec();
}

// Copies the whole table in one transaction and fills `figures` with its row count. The figures'
// sums start from the plan's Sum entries, which carry the column, scale and exactness, and each
// converted value adds its part to them.
void copyTable(jet::Source &source, Database &db, const TablePlan &table, JetFigures::Table &figures,
               const std::function<void(qint64)> &rowsDone)
{
    const int width = int(table.columns.size());
    QStringList names;
    for (const ColumnPlan &column : table.columns) {
        names << column.name;
        if (column.sum)
            figures.sums.insert(column.name, *column.sum);
    }

    store::Transaction t(db);
    qint64 row = 0;
    // Keeps the driver's statement, text and kind, and puts the Jet table name (and the row, when
    // known) in front of the driver text.
    const auto failed = [&](const DbError &e, const QString &where) {
        return DbError(QStringLiteral("Cannot copy rows of the Jet file"), e.statement(),
                       QStringLiteral("table %1%2: %3").arg(table.jet.name, where, e.driverText()), e.kind());
    };
    const auto rows = admin::tables::TableRows::into(db, table.name, names);
    QVariantList values;
    values.reserve(width);
    source.read(table.jet.name, [&](const jet::Row &read) {
        ++row;
        // A row must have exactly one value per planned column, or copying stops at that row.
        if (read.size() != width)
            throw DbError(QStringLiteral("A row of the Jet file has other columns than its table"), {},
                          QStringLiteral("table %1, row %2").arg(table.jet.name).arg(row));
        values.clear();
        for (int i = 0; i < width; ++i) {
            const ColumnPlan &column = table.columns[i];
            JetFigures::Sum *sum = column.sum ? &figures.sums[column.name] : nullptr;
            values << keptValue(db.engine(), table, row, column, read[i], sum);
        }
        try {
            rows->add(values);
        } catch (const DbError &e) {
            throw failed(e, QStringLiteral(", row %1").arg(row));
        }
        // Progress is reported every 1000 rows and once more at the end: 2500 rows give 1000, 2000
        // and 2500.
        if (row % 1000 == 0)
            rowsDone(row);
    });
    try {
        rows->finish(); // a server names the line of its COPY: the row of the Jet table
    } catch (const DbError &e) {
        throw failed(e, QString());
    }
    // The count is recorded only after finish succeeds, and commit is reached only when every row
    // has gone in.
    figures.rows = row;
    rowsDone(row);
    t.commit();
}

// Writes whole units as a decimal: 123456 with scale 4 gives "12.3456", and -5 with scale 2 gives
// 0 whole and 5 padded to "05", so "-0.05".
QString unitsText(qint64 units, int scale)
{
    if (scale == 0)
        return QString::number(units);
    qint64 power = 1;
    for (int i = 0; i < scale; ++i)
        power *= 10;
    const bool negative = units < 0;
    // Negating through unsigned gives the most negative qint64 a magnitude as well.
    const quint64 magnitude = negative ? quint64(0) - quint64(units) : quint64(units);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / quint64(power)) + u'.'
        + QStringLiteral("%1").arg(magnitude % quint64(power), scale, 10, QLatin1Char('0'));
}

} // namespace

namespace {

// The report lists the table count, the renamed and unknown tables, the adoption summary, then the
// checks when there are any. It ends with either the failure or the reached schema version.
QString reportText(const JetImport &done, const QString &failure)
{
    QStringList lines;
    lines << QStringLiteral("Import of a Jet database file: %1 tables").arg(done.tables.size());
    for (auto r = done.renamed.cbegin(); r != done.renamed.cend(); ++r)
        lines << QStringLiteral("table \"%1\" kept as %2").arg(r.key(), r.value());
    if (!done.unknownTables.isEmpty())
        lines << QStringLiteral("tables the program does not know, copied as they stand: ")
                + done.unknownTables.join(QStringLiteral(", "));
    if (done.adoption)
        for (const QString &line : done.adoption->summary())
            lines << line;
    if (!done.checks.isEmpty())
        lines << QStringLiteral("verification (Jet file / result):") << checksText(done.checks);
    if (!failure.isEmpty())
        lines << QStringLiteral("the import failed: ") + failure;
    else
        lines << QStringLiteral("schema version %1").arg(done.version);
    return lines.join(u'\n') + u'\n';
}

} // namespace

namespace {

// The SQLite side files are removed together with the database file; a missing file is ignored.
void removeFile(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

[[noreturn]] void holdsData(const QString &target)
{
    throw DbError(QStringLiteral("The target database holds data"), {}, store::Location::shown(target),
                  DbError::Kind::ForeignDatabase,
                  QStringLiteral("Базата данни %1 съдържа данни. Данните се прехвърлят само в нов файл "
                                 "или в празна база данни на сървъра.")
                      .arg(store::Location::shown(target)));
}

} // namespace

// On a server, the target itself is opened and any existing table makes it refuse. For a file, an
// existing target is opened read-only only to refuse it if it holds tables. The build then starts
// fresh in target + suffix after removing any leftovers there.
NewDatabase::NewDatabase(const QString &target, const QString &suffix)
    : m_target(target)
    , m_building(target)
    , m_server(store::Location::looksLikeServerUrl(target))
{
    if (m_server) {
        m_db = Database::open(target);
        if (!m_db->tableNames().isEmpty())
            holdsData(target);
        return;
    }
    if (QFile::exists(target)) {
        const auto existing = Database::open(target, Database::IfMissing::Refuse, Database::Access::ReadOnly);
        if (!existing->tableNames().isEmpty())
            holdsData(target);
    }
    m_building = target + suffix;
    removeFile(m_building);
    m_db = Database::open(m_building, Database::IfMissing::Create);
}

// Abandons the build when neither complete nor abandon has run, since both clear m_db.
NewDatabase::~NewDatabase()
{
    if (m_db)
        abandon();
}

// The connection is closed first so the built file can be renamed; on a server the data is already
// in place.
void NewDatabase::complete()
{
    m_db.reset();
    if (m_server)
        return;
    removeFile(m_target); // an empty file that stood there
    // If the rename fails, the built file is removed, so nothing is left beside the target.
    if (!QFile::rename(m_building, m_target)) {
        removeFile(m_building);
        throw DbError(QStringLiteral("Cannot put the new database in place"), {}, m_target);
    }
}

// On a server, every table is dropped and errors are ignored, so the caller can abandon while
// handling an earlier error. A file build is simply removed after its connection closes.
void NewDatabase::abandon()
{
    if (m_server && m_db) {
        try {
            for (const QString &table : m_db->tableNames())
                store::Query(*m_db, QStringLiteral("drop table if exists ") + store::quotedName(table)
                                        + QStringLiteral(" cascade"))
                    .exec();
        } catch (const DbError &) {
        }
    }
    m_db.reset();
    if (!m_server)
        removeFile(m_building);
}

// Writes one line per check with the source and result figures, then one line naming the first
// difference or saying that all agree.
QString checksText(const QList<FigureCheck> &checks)
{
    QStringList lines;
    const FigureCheck *first = nullptr;
    for (const FigureCheck &check : checks) {
        const QString what = check.column.isEmpty() ? QStringLiteral("%1: rows").arg(check.table)
                                                    : QStringLiteral("%1.%2: sum").arg(check.table, check.column);
        lines << QStringLiteral("  %1 %2 / %3%4")
                     .arg(what, check.inSource, check.inResult, check.same ? QString() : QStringLiteral("  DIFFERS"));
        if (!check.same && !first)
            first = &check;
    }
    if (first)
        lines << (first->column.isEmpty()
                      ? QStringLiteral("difference: table %1, its rows").arg(first->table)
                      : QStringLiteral("difference: table %1, column %2").arg(first->table, first->column));
    else
        lines << QStringLiteral("every figure agrees");
    return lines.join(u'\n');
}

// Runs one query per expected table, counting rows and casting each sum to text so that neither
// engine rounds it. It returns a check for the row count and for every summed column, in key
// order.
QList<FigureCheck> checkImport(const JetFigures &expected, Database &result)
{
    QList<FigureCheck> checks;
    for (auto t = expected.tables.cbegin(); t != expected.tables.cend(); ++t) {
        QString sql = QStringLiteral("select count(*)");
        const QStringList columns = t->sums.keys();
        for (const QString &column : columns)
            sql += QStringLiteral(", cast(sum(") + store::quotedName(column) + QStringLiteral(") as text)");
        store::Query q(result, sql + QStringLiteral(" from ") + store::quotedName(t.key()));
        q.exec();
        q.next();
        const qint64 rows = q.integer(0);
        checks << FigureCheck{t.key(), {}, QString::number(t->rows), QString::number(rows), rows == t->rows};
        for (int i = 0; i < columns.size(); ++i) {
            const JetFigures::Sum &sum = t->sums.value(columns[i]);
            // A null sum, from an empty table or an all-null column, reads as 0.
            const QString text = q.isNull(i + 1) ? QStringLiteral("0") : q.text(i + 1);
            FigureCheck check{t.key(), columns[i], {}, {}, true};
            if (sum.exact) {
                bool ok = false;
                qint64 units = text.toLongLong(&ok);
                if (!ok) { // a whole number the engine summed as floating point
                    const double value = text.toDouble(&ok);
                    units = ok ? qint64(std::llround(value)) : 0;
                }
                // Exact sums are shown as decimals of their scale on both sides; result text that
                // cannot be read is shown as it stands and fails the check.
                check.inSource = unitsText(sum.units, sum.scale);
                check.inResult = ok ? unitsText(units, sum.scale) : text;
                check.same = ok && units == sum.units;
            } else {
                const double value = text.toDouble();
                check.inSource = QString::number(sum.approximate, 'f', 4);
                check.inResult = QString::number(value, 'f', 4);
                // The allowed gap is relative, with a floor of 1: for an approximate sum of 0.5 it
                // is 1e-6, and for 2,000,000 it is 2.
                check.same = std::fabs(value - sum.approximate) <= 1e-6 * std::max(1.0, std::fabs(sum.approximate));
            }
            checks << check;
        }
    }
    return checks;
}

// QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed save leaves
// any earlier report as it was.
void saveReport(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw DbError(QStringLiteral("Cannot save the report"), {}, path + QStringLiteral(": ") + file.errorString());
}

JetImport importJet(jet::Source &source, const QString &target, const store::StaffRules &rules,
                    const QString &reportPath, const ProgressFunction &progress)
{
    const QList<jet::Table> tables = source.tables();
    QStringList names;
    for (const jet::Table &table : tables)
        names << table.name;
    QStringList lowerNames;
    for (const QString &name : names)
        lowerNames << name.toLower();
    // A file without the older program's tables is refused before any target is opened or created.
    if (!store::isOlderDatabase(lowerNames))
        throw DbError(QStringLiteral("The Jet file is not a service centre's database"), {},
                      QStringLiteral("it has no table of orders (porychka); its tables: ") + names.join(QStringLiteral(", ")),
                      DbError::Kind::ForeignDatabase,
                      QStringLiteral("Файлът не е база данни на сервиз: в него няма таблица с поръчки.\n"
                                     "Таблиците в него: %1")
                          .arg(names.join(QStringLiteral(", "))));

    // Any exception leaving this function before complete runs lets the destructor abandon the
    // build.
    NewDatabase made(target, QStringLiteral(".importing"));
    Database &db = made.db();

    JetImport done;
    done.tables = names;
    const QList<TablePlan> plans = plan(tables);
    // The renamed and unknown tables are only recorded for the report.
    for (const TablePlan &t : plans) {
        if (!t.known)
            done.unknownTables << t.jet.name;
        if (t.name != t.jet.name.toLower())
            done.renamed.insert(t.jet.name, t.name);
    }
    QString failure;
    try {
        for (int i = 0; i < plans.size(); ++i) {
            const TablePlan &t = plans[i];
            // The Jet row count is read only so progress can show a total.
            const qint64 rows = source.rowCount(t.jet.name);
            const auto rowsDone = [&](qint64 n) {
                if (progress)
                    progress({t.jet.name, i, int(plans.size()), n, rows});
            };
            rowsDone(0);
            {
                // The table is created and committed on its own, before its rows are copied.
                store::Transaction create(db);
                createTable(db, t);
                create.commit();
            }
            copyTable(source, db, t, done.figures.tables[t.name], rowsDone);
        }
        // The steps after the copy, each heard as it starts.
        const auto step = [&](const char *what) {
            if (progress)
                progress({QString::fromLatin1(what), int(plans.size()), int(plans.size()), 0, 0});
        };
        // The adoption reads the created tables as an older release's tables and brings them to
        // kAdoptedVersion; its summary goes into the report.
        step("adopting the tables as those of an older release");
        store::Migrator migrator(db, rules);
        migrator.migrateTo(kAdoptedVersion);
        done.adoption = migrator.adoption();
        step("verifying");
        // Verification runs after the adoption: the figures gathered while reading the Jet file
        // are compared with sums taken from the result, and the first mismatch stops the import.
        done.checks = checkImport(done.figures, db);
        for (const FigureCheck &check : done.checks)
            if (!check.same)
                throw DbError(QStringLiteral("The imported database differs from the Jet file"), {},
                              check.column.isEmpty()
                                  ? QStringLiteral("table %1: %2 rows, %3 in the Jet file")
                                        .arg(check.table, check.inResult, check.inSource)
                                  : QStringLiteral("table %1, column %2: sum %3, %4 in the Jet file")
                                        .arg(check.table, check.column, check.inResult, check.inSource));
        step("bringing the schema up to date");
        // Only after verification passes is the schema migrated to the current version, which is
        // recorded.
        done.version = migrator.migrate();
    } catch (const DbError &e) {
        // The failure text is the user text when there is one, otherwise the operation followed by
        // the driver text.
        failure = e.userText().isEmpty() ? e.operation() + QStringLiteral(": ") + e.driverText() : e.userText();
        made.abandon();
        // A report on failure is written only when verification had produced checks to show.
        if (!reportPath.isEmpty() && !done.checks.isEmpty())
            saveReport(reportPath, reportText(done, failure));
        throw;
    }
    // The build is put in place before the report is written, so a failed rename throws with no
    // report saved.
    made.complete();
    done.report = reportText(done, {});
    if (!reportPath.isEmpty()) {
        saveReport(reportPath, done.report);
        done.reportFile = reportPath;
    }
    return done;
}

// Builds the result beside `path` with ".imported" appended, sets the Jet file aside, then moves
// the result to `path`. If the last move fails, the Jet file is put back.
JetImport importJetInPlace(const QString &path, const store::StaffRules &rules, const ProgressFunction &progress)
{
    const QString made = path + QStringLiteral(".imported");
    removeFile(made);
    JetImport done;
    {
        const auto source = jet::openFile(path);
        done = importJet(*source, made, rules, path + QStringLiteral(".import.txt"), progress);
    }
    QString kept = path + QStringLiteral(".jet");
    // The first free name is used: if path.jet exists, path.jet2 is tried, then path.jet3.
    for (int n = 2; QFile::exists(kept); ++n)
        kept = path + QStringLiteral(".jet") + QString::number(n);
    if (!QFile::rename(path, kept)) {
        removeFile(made);
        throw DbError(QStringLiteral("Cannot set the Jet file aside"), {}, path + QStringLiteral(" -> ") + kept);
    }
    if (!QFile::rename(made, path)) {
        QFile::rename(kept, path);
        removeFile(made);
        throw DbError(QStringLiteral("Cannot put the imported database in place"), {}, path);
    }
    return done;
}

} // namespace admin
