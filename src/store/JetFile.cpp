// The one place that knows the library reading Jet files.
#include "store/JetSource.h"

#include "core/TextDecoding.h"
#include "store/DbError.h"

#include <QDateTime>
#include <QFile>

#include <mdbtools.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace store::jet {

namespace {

// A memo holds up to 65,535 characters: room for them in UTF-8.
constexpr std::size_t kBindSize = 65535 * 3 + 1;

// Every failure to open or read the file ends here, as a DbError of kind NotADatabase with the
// path and the reason in its detail; [[noreturn]] lets callers go on without a return after the
// call.
[[noreturn]] void unreadable(const QString &path, const QString &why)
{
    throw DbError(QStringLiteral("Cannot read the Jet file"), {}, path + QStringLiteral(": ") + why,
                  DbError::Kind::NotADatabase);
}

// Any type code not listed here is read as Binary, its bytes passed through untouched.
Type typeOf(const MdbColumn &column)
{
    switch (column.col_type) {
    case MDB_BOOL: return Type::Boolean;
    case MDB_BYTE: return Type::Byte;
    case MDB_INT: return Type::Integer;
    case MDB_LONGINT: return Type::Long;
    case MDB_MONEY: return Type::Currency;
    case MDB_FLOAT: return Type::Single;
    case MDB_DOUBLE: return Type::Double;
    case MDB_DATETIME: return Type::DateTime;
    case MDB_TEXT: return Type::Text;
    case MDB_MEMO: return Type::Memo;
    case MDB_REPID: return Type::Guid;
    case MDB_NUMERIC: return Type::Numeric;
    default: return Type::Binary;
    }
}

// memcpy rather than a cast, because a value may start at any offset of the page buffer, where a
// direct read could be unaligned.
template <typename T>
T fixedValue(const unsigned char *at)
{
    // The file is little-endian, as is every machine the program runs on.
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// A day as the engine keeps it: days since 30 December 1899, the fraction (taken
// without its sign) the time of day. Kept to the second.
QDateTime dateTimeOf(double value)
{
    // The whole part is the day and the unsigned fraction the time, rounded to the second. For
    // -1.25: day -1, 0.25·86400 = 21600 s, so 29 December 1899 06:00. For 2.9999999 the seconds
    // round to 86400, which carries to day 3 at 00:00.
    const double day = std::trunc(value);
    qint64 seconds = std::llround(std::fabs(value - day) * 86400.0);
    qint64 days = qint64(day);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += value < 0 ? -1 : 1;
    }
    // The wall clock as the file holds it, in UTC, where no hour is skipped or repeated:
    // as local time, an hour the clocks skip in spring would be no time at all.
    return QDateTime(QDate(1899, 12, 30).addDays(days), QTime(0, 0).addSecs(int(seconds)), Qt::UTC);
}

// Units are ten-thousandths: -12345 gives "-1.2345", 5 gives "0.0005". The magnitude is negated as
// unsigned so that the lowest qint64 does not overflow.
QString currencyText(qint64 units)
{
    const bool negative = units < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(units) : quint64(units);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 10000) + u'.'
        + QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}

class File : public Source
{
public:
    // Checks run cheapest first: existence, then the first-page signature, then the library's own
    // open. Each failure throws, so a constructed File always holds an open handle with its
    // catalogue read.
    explicit File(const QString &path) : m_path(path)
    {
        if (!QFile::exists(path))
            unreadable(path, QStringLiteral("no such file"));
        if (!isJetFile(path))
            unreadable(path, QStringLiteral("not a Jet database file"));
        m_mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        if (!m_mdb)
            unreadable(path, QStringLiteral("the engine's header cannot be read"));
        m_jet3 = m_mdb->f->jet_version == MDB_VER_JET3;
        // Identity conversions make the library hand over a Jet 3 file's text bytes unchanged;
        // text() and valueOf() then decode them as code page 1251.
        if (m_jet3) {
            // Text of a Jet 3 file comes as its bytes, decoded here in the shops' code page.
            mdb_iconv_close(m_mdb);
            m_mdb->iconv_in = iconv_open("ISO-8859-1", "ISO-8859-1");
            m_mdb->iconv_out = iconv_open("ISO-8859-1", "ISO-8859-1");
        }
        // The bind size lets a full memo fit in a column buffer; numeric booleans give the '1'
        // that valueOf() tests.
        mdb_set_bind_size(m_mdb, kBindSize);
        mdb_set_boolean_fmt_numbers(m_mdb);
        if (!mdb_read_catalog(m_mdb, MDB_TABLE))
            unreadable(path, QStringLiteral("its catalogue cannot be read"));
    }
    // The handle is closed here alone, so copies are forbidden: two would close it twice.
    ~File() override { mdb_close(m_mdb); }
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    // Each user table is opened only to copy its column names, types and sizes, then its
    // definition is freed at once.
    QList<Table> tables() override
    {
        QList<Table> all;
        for (MdbCatalogEntry *entry : userTables()) {
            MdbTableDef *table = openTable(entry);
            Table described{text(entry->object_name), {}};
            for (unsigned i = 0; i < table->num_cols; ++i) {
                const auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
                described.columns.append({text(column->name), typeOf(*column), column->col_size});
            }
            mdb_free_tabledef(table);
            all << described;
        }
        return all;
    }

    // The count is the one the table's definition declares, not one got by reading the rows.
    qint64 rowCount(const QString &name) override
    {
        MdbTableDef *table = openTable(entry(name));
        const qint64 rows = table->num_rows;
        mdb_free_tabledef(table);
        return rows;
    }

    // One buffer and length per column are bound (the library numbers columns from 1); each
    // fetched row fills them, and valueOf() turns them into values. The unique_ptr frees the
    // definition even when `row` throws to stop. `values` is reused, so the callback must copy a
    // row it wants to keep.
    void read(const QString &name, const std::function<void(const Row &)> &row) override
    {
        MdbTableDef *table = openTable(entry(name));
        const std::unique_ptr<MdbTableDef, decltype(&mdb_free_tabledef)> freed(table, &mdb_free_tabledef);
        const int width = int(table->num_cols);
        std::vector<std::vector<char>> buffers(static_cast<std::size_t>(width), std::vector<char>(kBindSize));
        std::vector<int> lengths(std::size_t(width), 0);
        std::vector<MdbColumn *> columns;
        for (int i = 0; i < width; ++i) {
            columns.push_back(static_cast<MdbColumn *>(g_ptr_array_index(table->columns, guint(i))));
            mdb_bind_column(table, i + 1, buffers[std::size_t(i)].data(), &lengths[std::size_t(i)]);
        }
        mdb_rewind_table(table);
        Row values;
        values.reserve(width);
        while (mdb_fetch_row(table)) {
            values.clear();
            for (int i = 0; i < width; ++i)
                values << valueOf(*columns[std::size_t(i)], buffers[std::size_t(i)].data(), lengths[std::size_t(i)]);
            row(values);
        }
    }

private:
    // Names follow the same rule as text values: code page 1251 for Jet 3, UTF-8 otherwise.
    QString text(const char *name) const
    {
        return m_jet3 ? core::decodeCodePage1251(QByteArray(name)) : QString::fromUtf8(name);
    }

    QList<MdbCatalogEntry *> userTables()
    {
        QList<MdbCatalogEntry *> found;
        for (unsigned i = 0; i < m_mdb->num_catalog; ++i) {
            auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(m_mdb->catalog, i));
            if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry))
                found << entry;
        }
        return found;
    }

    // Searches the user tables anew on each call, ignoring case; an unknown name throws a DbError
    // without the NotADatabase kind.
    MdbCatalogEntry *entry(const QString &name)
    {
        for (MdbCatalogEntry *entry : userTables())
            if (text(entry->object_name).compare(name, Qt::CaseInsensitive) == 0)
                return entry;
        throw DbError(QStringLiteral("No such table in the Jet file"), {}, name);
    }

    // The definition is freed before throwing when its columns fail, since the caller never
    // receives it.
    MdbTableDef *openTable(MdbCatalogEntry *entry)
    {
        MdbTableDef *table = mdb_read_table(entry);
        if (!table)
            unreadable(m_path, QStringLiteral("the table %1 cannot be read").arg(text(entry->object_name)));
        if (!mdb_read_columns(table)) {
            mdb_free_tabledef(table);
            unreadable(m_path, QStringLiteral("the columns of %1 cannot be read").arg(text(entry->object_name)));
        }
        return table;
    }

    // Yes/No comes first and is read from its bound text, whatever the value length says, so it is
    // never null. Any other column with no value bytes is null.
    QVariant valueOf(const MdbColumn &column, const char *bound, int length) const
    {
        const Type type = typeOf(column);
        if (type == Type::Boolean)
            return QVariant(bound[0] == '1');
        if (column.cur_value_len == 0)
            return {};
        // Fixed-size types are read from their raw bytes in the page buffer, not from the bound
        // text, so Currency stays exact and floats lose no digits.
        const unsigned char *at = m_mdb->pg_buf + column.cur_value_start;
        switch (type) {
        case Type::Byte: return qlonglong(at[0]);
        case Type::Integer: return qlonglong(fixedValue<qint16>(at));
        case Type::Long: return qlonglong(fixedValue<qint32>(at));
        case Type::Currency: return currencyText(fixedValue<qint64>(at));
        case Type::Single: return fixedValue<float>(at);
        case Type::Double: return fixedValue<double>(at);
        case Type::DateTime: return dateTimeOf(fixedValue<double>(at));
        // The bound text of a decimal may carry a comma as separator; it is turned into a dot, so
        // the value reads as plain decimal text.
        case Type::Numeric: return QString::fromLatin1(bound, length).replace(u',', u'.');
        case Type::Binary: return QByteArray(bound, length);
        case Type::Text:
        case Type::Memo:
        case Type::Guid: {
            const QByteArray bytes(bound, length);
            return m_jet3 ? core::decodeCodePage1251(bytes) : QString::fromUtf8(bytes);
        }
        case Type::Boolean: break;
        }
        return {};
    }

    QString m_path;
    MdbHandle *m_mdb = nullptr;
    bool m_jet3 = false;
};

} // namespace

// A File throws from its constructor, so this either returns an open source or throws DbError.
std::unique_ptr<Source> openFile(const QString &path) { return std::make_unique<File>(path); }

} // namespace store::jet
