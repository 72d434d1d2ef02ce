#pragma once

#include "store/Migrator.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace store {

// Every step of the database schema, oldest first.
std::vector<Migration> schemaMigrations();

// The tables as the first two steps build them, read from their own statements: what a
// database of the program's older releases is brought to before the later steps run.
struct ColumnDefinition
{
    QString name;
    QString type; // the type word of ddl(): "{money}", "{int}", ...
};
struct TableDefinition
{
    QString name;
    QString create;      // its create statement, with the type words
    QStringList indexes; // the statements of its indexes
    QList<ColumnDefinition> columns;
};
QList<TableDefinition> releasedTables();

} // namespace store
