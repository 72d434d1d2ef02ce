#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

// The tables of a database file of the older Windows engine (Jet 3 and Jet 4), read
// only: what a shop brings from the program it used before. The file is never written.
namespace store::jet {

// A column's type as the file declares it.
enum class Type {
    Boolean,  // Yes/No
    Byte,     // 8-bit unsigned
    Integer,  // 16-bit signed
    Long,     // 32-bit signed (AutoNumber too)
    Currency, // exact, four decimals
    Single,   // 32-bit floating point
    Double,   // 64-bit floating point
    DateTime, // a day and a time of day
    Text,     // Text(n)
    Memo,
    Binary,   // Binary and OLE objects
    Numeric,  // exact decimal of a declared scale
    Guid,     // replication id
};

// The type's name as the file's own tools show it: "Single", "Yes/No".
QString typeName(Type type);
bool isNumeric(Type type);
bool isFloating(Type type); // Single and Double

struct Column
{
    QString name;
    Type type = Type::Text;
    int size = 0; // characters of a Text, bytes of the fixed types
};

struct Table
{
    QString name;
    QList<Column> columns;
};

// One row: a value per column, in the table's column order, null for a null. Values are
// of these kinds: bool (Yes/No), qlonglong (Byte, Integer, Long), QString (Text, Memo,
// Guid, and Currency and Numeric as their exact decimal text), float (Single), double
// (Double), QDateTime (DateTime: the wall clock in UTC, so that no hour the clocks skip
// is lost), QByteArray (Binary).
using Row = QVariantList;

// A source of such tables. Reading gives each row in the file's order; `row` may throw
// to stop. Throws DbError (NotADatabase) on a damaged file.
class Source
{
public:
    virtual ~Source() = default;
    virtual QList<Table> tables() = 0;
    virtual qint64 rowCount(const QString &table) = 0;
    virtual void read(const QString &table, const std::function<void(const Row &row)> &row) = 0;
};

// Whether the file at `path` begins as a Jet database does (its first page says so).
bool isJetFile(const QString &path);

// Opens the Jet file at `path` for reading. The database password only guards the file
// in the engine that wrote it: the data is read without it. Text of a Jet 3 file is in
// code page 1251, as the shops' Windows kept it. Throws DbError: NotADatabase when the
// file is no Jet database or cannot be read.
std::unique_ptr<Source> openFile(const QString &path);

// Tables held in memory, of the same shape: for tests and benchmarks.
class MemorySource : public Source
{
public:
    // Adds a table (replacing one of the same name); its rows come from `rows`, which
    // is asked again at each reading, so that a large table need not be kept whole.
    void addTable(const Table &table, QList<Row> rows);
    void addTable(const Table &table, qint64 rows, std::function<Row(qint64 index)> rowAt);

    QList<Table> tables() override;
    qint64 rowCount(const QString &table) override;
    void read(const QString &table, const std::function<void(const Row &row)> &row) override;

private:
    struct Held
    {
        Table table;
        qint64 rows = 0;
        std::function<Row(qint64)> rowAt;
    };
    const Held &held(const QString &table) const;
    QList<Held> m_tables;
};

} // namespace store::jet
