#pragma once

#include "store/Adoption.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace store { class Database; }
namespace store::jet { class Source; }

// A shop's data brought from the Jet database file of the program it used before.
namespace admin {

// Where an import or a copy stands, heard often enough to show it moving.
struct CopyProgress
{
    QString table;      // or, once the tables are copied, the step being taken
    int tableIndex = 0; // from 0; the count of tables once they are copied
    int tables = 0;
    qint64 rowsDone = 0;
    qint64 rows = 0; // of this table; 0 when not known
};
using ProgressFunction = std::function<void(const CopyProgress &)>;

// One figure of the verification: a table's rows (no column) or the sum of one of its
// numeric columns, in the source and in the result, as decimal text.
struct FigureCheck
{
    QString table;
    QString column;
    QString inSource;
    QString inResult;
    bool same = true;
};

// The verification's figures side by side, one line each, and at the end the first
// difference (or that there is none).
QString checksText(const QList<FigureCheck> &checks);

// What the rows of the Jet file add up to, read while they were copied, in the units
// the result keeps each column in.
struct JetFigures
{
    struct Sum
    {
        QString jetColumn;
        bool exact = true;   // an integer count in the result
        int scale = 0;       // of 10^-scale, when exact
        qint64 units = 0;
        double approximate = 0; // a floating-point column kept as it stands
    };
    struct Table
    {
        QString jetName;
        qint64 rows = 0;
        QMap<QString, Sum> sums; // by the result's column name
    };
    QMap<QString, Table> tables; // by the result's table name
};

// The figures of the Jet file against those of the database the import made.
QList<FigureCheck> checkImport(const JetFigures &expected, store::Database &result);

struct JetImport
{
    QStringList tables;        // as the Jet file names them
    QStringList unknownTables; // of those, the ones the program does not know: copied as they stand
    QMap<QString, QString> renamed; // Jet name -> the result's, where they differ
    std::optional<store::Adoption> adoption;
    int version = 0;
    JetFigures figures;
    QList<FigureCheck> checks;
    QString report; // what the import did and its verification, as saved
    QString reportFile; // where it was saved; empty when it was not
};

// Imports the Jet file's tables into `target`, a SQLite file that does not exist yet (or
// holds no table) or an empty PostgreSQL database: every table is created with its
// columns as they stand and its rows copied (one transaction a table, with progress);
// then the database is adopted as one of the program's older releases and verified:
// each table's rows and the sum of each numeric column in the Jet file and in the
// result; then the later steps of the schema run. The report goes to `reportPath` when
// one is given, whether the verification passed or not.
//
// Whole or nothing: on any failure the SQLite file is not there (it is built beside
// and takes its name only at the end) and the server database is empty again. Throws
// DbError: ForeignDatabase for a Jet file that is not a service centre's (naming its
// tables), or a target that holds data; Other naming table, row and column for a value
// that does not fit; Other with the differences when the verification fails.
JetImport importJet(store::jet::Source &source, const QString &target, const store::StaffRules &rules,
                    const QString &reportPath = {}, const ProgressFunction &progress = {});

// Imports the Jet file at `path` into a new database file that then takes its place: the
// Jet file itself is never changed, only renamed beside itself (`Velmora.sv.jet`, or
// `.jet2` and on when that is taken) once the new database is complete and verified.
// The report is kept as `path` + ".import.txt". Throws DbError as importJet().
JetImport importJetInPlace(const QString &path, const store::StaffRules &rules, const ProgressFunction &progress = {});

// Where an import or a copy writes: an empty server database, or a new SQLite file built
// beside the path it is to take (`target` + `suffix`), which takes that path only when
// complete. A database that holds data is refused (DbError, ForeignDatabase).
class NewDatabase
{
public:
    NewDatabase(const QString &target, const QString &suffix);
    ~NewDatabase();
    NewDatabase(const NewDatabase &) = delete;
    NewDatabase &operator=(const NewDatabase &) = delete;

    store::Database &db() { return *m_db; }
    // Closes the connection and puts the file in its place. Throws DbError.
    void complete();
    // Closes the connection and leaves nothing: the file removed, the server database
    // emptied again (as far as its connection allows: the failure matters more).
    void abandon();

private:
    QString m_target;
    QString m_building;
    bool m_server = false;
    std::unique_ptr<store::Database> m_db;
};

// Writes `text` to `path` (replacing it); throws DbError when it cannot.
void saveReport(const QString &path, const QString &text);

} // namespace admin
