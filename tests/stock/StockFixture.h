/*
 * Unwraps service results, builds the stock services over a new migrated database with a
 * throw-away workstation settings file, and flattens query rows into strings for whole-table
 * comparisons.
 */
#pragma once

#include "stock/Services.h"
#include "store/Query.h"
#include "store/WorkstationSettings.h"
#include "TestDatabase.h"

#include <QSettings>
#include <QTemporaryDir>

namespace testing {

template<typename T>
T ok(core::Result<T> result)
{
    // Where ok() is used, a refusal is never an expected outcome, so it stops the run with qFatal
    // and prints the error text and the field it names.
    if (!result)
        qFatal("refused: %s", qPrintable(result.error().text + u' ' + result.error().field));
    return std::move(result).value();
}

inline void ok(core::Result<void> result)
{
    if (!result)
        qFatal("refused: %s", qPrintable(result.error().text + u' ' + result.error().field));
}

// The stock's services on a new database, with two part types and two brands.
struct StockDesk
{
    // Members are initialised in declaration order, and the chain depends on it. The folder comes
    // before the settings file inside it, the settings before the workstation, and the database
    // and workstation before the services that the catalogue reference and the four ids use.
    MigratedDatabase t;
    QTemporaryDir folder;
    // The INI file lives in the temporary directory, so each desk's workstation settings are
    // removed along with it.
    QSettings registry{folder.filePath(QStringLiteral("workstation.ini")), QSettings::IniFormat};
    store::WorkstationSettings workstation{registry, folder.filePath(QStringLiteral("base.sv"))};
    stock::Services services{t.db(), workstation};
    stock::PartsCatalogue &catalogue = services.catalogue;
    // The two types and two brands are recorded through the catalogue itself, so each id refers to
    // a real row; ok() stops the run if any of them is refused.
    qint64 display = ok(catalogue.recordType({0, QStringLiteral("Дисплей")})).id;
    qint64 battery = ok(catalogue.recordType({0, QStringLiteral("Батерия")})).id;
    qint64 nokia = ok(catalogue.recordBrand({0, QStringLiteral("NOKIA")})).id;
    qint64 samsung = ok(catalogue.recordBrand({0, QStringLiteral("SAMSUNG")})).id;

    // A new article with `amount` pieces in stock (deliveries set stock; here it is set
    // straight).
    qint64 article(const QString &part, qint64 type, qint64 brand, qint64 amount = 0, const QString &barcode = {},
                   const QString &partNo = {}, const QString &catalogs = {})
    {
        const qint64 id = ok(catalogue.record({0, part, type, brand, partNo, {}, barcode, catalogs}));
        store::Query(t.db(), QStringLiteral("update parts set amnt = :a where id = :id"))
            .bind(QStringLiteral(":a"), amount)
            .bind(QStringLiteral(":id"), id)
            .exec();
        return id;
    }
};

// Every row of a statement, its `columns` columns joined by "|".
inline QStringList rows(store::Database &db, const QString &sql, int columns)
{
    store::Query q(db, sql);
    q.exec();
    QStringList out;
    while (q.next()) {
        QStringList cells;
        // Cells are read as text and joined with '|', so a brand row reads like "5|NOKIA". A
        // statement with no rows gives an empty list.
        for (int c = 0; c < columns; ++c)
            cells << q.text(c);
        out << cells.join(u'|');
    }
    return out;
}

} // namespace testing
