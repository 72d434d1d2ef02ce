/*
 * Gives column types their display names and classes, tells a Jet file by its first page, and
 * implements MemorySource. That source keeps each table as its description, a row count and a
 * function giving row i, and serves them through the same interface as a file. It looks names up
 * ignoring case, like the file reader.
 */
#include "store/JetSource.h"

#include "store/DbError.h"

#include <QFile>

namespace store::jet {

QString typeName(Type type)
{
    switch (type) {
    case Type::Boolean: return QStringLiteral("Yes/No");
    case Type::Byte: return QStringLiteral("Byte");
    case Type::Integer: return QStringLiteral("Integer");
    case Type::Long: return QStringLiteral("Long");
    case Type::Currency: return QStringLiteral("Currency");
    case Type::Single: return QStringLiteral("Single");
    case Type::Double: return QStringLiteral("Double");
    case Type::DateTime: return QStringLiteral("Date/Time");
    case Type::Text: return QStringLiteral("Text");
    case Type::Memo: return QStringLiteral("Memo");
    case Type::Binary: return QStringLiteral("Binary");
    case Type::Numeric: return QStringLiteral("Decimal");
    case Type::Guid: return QStringLiteral("Replication ID");
    }
    return {};
}

bool isNumeric(Type type)
{
    switch (type) {
    case Type::Byte:
    case Type::Integer:
    case Type::Long:
    case Type::Currency:
    case Type::Single:
    case Type::Double:
    case Type::Numeric: return true;
    default: return false;
    }
}

bool isFloating(Type type) { return type == Type::Single || type == Type::Double; }

// A file that cannot be opened or holds fewer than 20 bytes gives false, never an error.
bool isJetFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(20);
    // The first page: its type (0), then the engine's name. Files of the later engine
    // that followed Jet 4 carry their own name and read the same way.
    return head.size() == 20 && head.startsWith(QByteArray("\x00\x01\x00\x00", 4))
        && (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB");
}

// The list is moved into the lambda, which copies one row out on each call.
void MemorySource::addTable(const Table &table, QList<Row> rows)
{
    const qint64 count = rows.size();
    addTable(table, count, [rows = std::move(rows)](qint64 index) { return rows.at(index); });
}

// A table of the same name is replaced in place, so it keeps its position in tables().
void MemorySource::addTable(const Table &table, qint64 rows, std::function<Row(qint64)> rowAt)
{
    for (Held &held : m_tables)
        if (held.table.name.compare(table.name, Qt::CaseInsensitive) == 0) {
            held = {table, rows, std::move(rowAt)};
            return;
        }
    m_tables.append({table, rows, std::move(rowAt)});
}

// Throws the same message as the file reader, so callers see one error for a missing table.
const MemorySource::Held &MemorySource::held(const QString &table) const
{
    for (const Held &held : m_tables)
        if (held.table.name.compare(table, Qt::CaseInsensitive) == 0)
            return held;
    throw DbError(QStringLiteral("No such table in the Jet file"), {}, table);
}

QList<Table> MemorySource::tables()
{
    QList<Table> all;
    for (const Held &held : m_tables)
        all << held.table;
    return all;
}

qint64 MemorySource::rowCount(const QString &table) { return held(table).rows; }

// Asks rowAt for indexes 0 to rows-1 in order; an exception from `row` or rowAt ends the reading.
void MemorySource::read(const QString &table, const std::function<void(const Row &)> &row)
{
    const Held &source = held(table);
    for (qint64 i = 0; i < source.rows; ++i)
        row(source.rowAt(i));
}

} // namespace store::jet
