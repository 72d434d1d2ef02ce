/*
 * Rewrites SQL with named placeholders into libpq's numbered form, turns cells of a libpq result
 * into QVariants typed by the column's server type, and builds a DbError from a failed statement.
 * parse walks the text once, copying quoted spans untouched; serverValue maps the column's type
 * oid through typeOf and then decodes the text-format value; serverFailure takes the message from
 * the result or the connection and lets the Database choose the failure kind from the SQLSTATE.
 */
#include "store/ServerStatement.h"

#include "store/Database.h"
#include "store/ServerFailure.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <libpq-fe.h>

#include <cmath>
#include <limits>

namespace store {

namespace {

bool isNameChar(QChar c)
{
    // Only ASCII letters, digits and underscore count, so a name stops at the first other
    // character.
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

// Type identifiers of the server's built-in types (pg_type.oid; fixed since forever).
enum : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kRegproc = 24, kOid = 26, kXid = 28, kCid = 29,
    kFloat4 = 700, kFloat8 = 701, kAbstime = 702, kReltime = 703, kDate = 1082, kTime = 1083, kTimestamp = 1114,
    kTimestampTz = 1184, kTimeTz = 1266, kNumeric = 1700,
};

QMetaType typeOf(Oid oid)
{
    // Any type oid not listed, including user-defined ones, is read as a QString.
    switch (oid) {
    case kBool: return QMetaType::fromType<bool>();
    case kInt8: return QMetaType::fromType<qlonglong>();
    case kInt2: case kInt4: case kOid: case kRegproc: case kXid: case kCid: return QMetaType::fromType<int>();
    case kNumeric: case kFloat4: case kFloat8: return QMetaType::fromType<double>();
    case kAbstime: case kReltime: case kDate: return QMetaType::fromType<QDate>();
    case kTime: case kTimeTz: return QMetaType::fromType<QTime>();
    case kTimestamp: case kTimestampTz: return QMetaType::fromType<QDateTime>();
    case kBytea: return QMetaType::fromType<QByteArray>();
    default: return QMetaType::fromType<QString>();
    }
}

} // namespace

ServerStatement ServerStatement::parse(const QString &sql)
{
    ServerStatement statement;
    QString out;
    out.reserve(sql.size() + 8);
    QChar closingQuote;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        // Inside quotes every character is copied as is, so ':x' in a string literal or quoted
        // name stays text.
        if (!closingQuote.isNull()) {
            if (c == closingQuote)
                closingQuote = QChar();
            out += c;
            ++i;
        } else if (c == u':' && (i == 0 || sql.at(i - 1) != u':') && i + 1 < n && isNameChar(sql.at(i + 1))) {
            // The character at i + 1 is already known to be a name character, so the scan resumes
            // one past it.
            qsizetype end = i + 2;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            // Each occurrence is recorded with its colon and gets its own number: "a = :id or b =
            // :id" becomes "a = $1 or b = $2" with holders [":id", ":id"].
            statement.holders.append(sql.mid(i, end - i));
            out += u'$' + QString::number(statement.holders.size());
            i = end;
        } else {
            if (c == u'\'' || c == u'"')
                closingQuote = c;
            out += c;
            ++i;
        }
    }
    statement.text = out.toUtf8();
    return statement;
}

QVariant serverValue(const pg_result *constResult, int row, int column)
{
    auto *result = const_cast<PGresult *>(constResult); // libpq's readers take no const
    // A missing result or a cell out of range gives an invalid QVariant, unlike a SQL null.
    if (!result || row < 0 || row >= PQntuples(result) || column < 0 || column >= PQnfields(result))
        return {};
    const Oid oid = PQftype(result, column);
    const QMetaType type = typeOf(oid);
    if (PQgetisnull(result, row, column))
        return QVariant(type, nullptr);
    const char *text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    switch (type.id()) {
    case QMetaType::Bool:
        // Text-format booleans arrive as "t" or "f".
        return QVariant(text[0] == 't');
    case QMetaType::LongLong:
        // Qt's driver gives a non-negative one as unsigned; the program reads both alike
        if (text[0] == '-')
            return QByteArray::fromRawData(text, length).toLongLong();
        return QByteArray::fromRawData(text, length).toULongLong();
    case QMetaType::Int:
        return QByteArray::fromRawData(text, length).toInt();
    case QMetaType::Double: {
        // typeOf files numeric under double, but the value reaches the caller as a QString.
        if (oid == kNumeric)
            return QString::fromLatin1(text, length); // exact: the decimal as the server wrote it
        bool ok = false;
        const double number = QByteArray::fromRawData(text, length).toDouble(&ok);
        if (ok)
            return number;
        if (qstricmp(text, "NaN") == 0)
            return std::numeric_limits<double>::quiet_NaN();
        if (qstricmp(text, "Infinity") == 0)
            return std::numeric_limits<double>::infinity();
        if (qstricmp(text, "-Infinity") == 0)
            return -std::numeric_limits<double>::infinity();
        return {};
    }
    case QMetaType::QDate:
        return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case QMetaType::QTime:
        return QTime::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case QMetaType::QDateTime:
        // The parsed timestamp is handed back in local time.
        return QDateTime::fromString(QString::fromLatin1(text, length), Qt::ISODate).toLocalTime();
    case QMetaType::QByteArray: {
        size_t size = 0;
        // libpq allocates the unescaped bytes; they are copied into the QByteArray before
        // PQfreemem releases them.
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        QByteArray value(reinterpret_cast<const char *>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return value;
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

DbError serverFailure(Database &db, const QString &operation, const QString &sql, const pg_result *result)
{
    PGconn *connection = db.serverHandle();
    // The result's message comes first, then the connection's, then a fixed text when there is no
    // connection.
    const char *words = result ? PQresultErrorMessage(result)
                               : connection ? PQerrorMessage(connection) : "the connection is closed";
    const QString why = QString::fromUtf8(words).trimmed();
    const QString state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    // A non-empty SQLSTATE is appended to the message, as in "why (state)".
    return DbError(operation, sql, state.isEmpty() ? why : why + QStringLiteral(" (") + state + u')',
                   db.failureKind(state));
}

} // namespace store
