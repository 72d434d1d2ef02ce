#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

struct pg_result;

namespace store {

// A statement as the PostgreSQL server takes it through libpq: its named placeholders
// (":name", as every statement of ours writes them) become $1, $2, … one for each
// occurrence, so that a name used twice is two parameters with the same value, each
// typed by its own place. Quoted text and "::" casts are left as they are. The values
// travel apart from the text, in text form; nothing is ever formatted into it.
struct ServerStatement
{
    static ServerStatement parse(const QString &sql);

    QByteArray text;     // in UTF-8, with $n in place of each placeholder
    QStringList holders; // the placeholder of each $n, in order
    QByteArray name;     // prepared under this name on one connection; empty: not prepared
    quint64 connection = 0; // which connection of the Database it was prepared on
};

// A column of a row of a server's text-format result as the program reads every value
// (the same types Qt's PostgreSQL driver gives): booleans, 64-bit integers, exact
// decimals as their text, dates and times; NULL as a null value of the column's type.
QVariant serverValue(const pg_result *result, int row, int column);

} // namespace store
