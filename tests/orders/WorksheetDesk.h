/*
 * Helpers and a `Sheet` fixture for order-worksheet tests, built on `OrdersDesk`. `Sheet`'s
 * constructor seeds a clerk, two operations under a NOKIA node, two articles and two serial
 * numbers for the board, and keeps their ids in fields. Tests then call `receive` to take in an
 * order and `context` to open a worksheet on it. The `rows`-based readers dump the tables a
 * worksheet writes as `'|'`-joined strings, so a test can compare whole tables at once.
 */
#pragma once

#include "OrdersDesk.h"
#include "orders/OrderWorksheet.h"
#include "store/Query.h"
#include "store/SettingsStore.h"

namespace testing {

using orders::Cover;
using orders::OperationFields;
using orders::OperationNode;
using orders::PayMode;
using orders::ReceptionForm;
using orders::SheetContext;
using orders::SheetMode;
using orders::WarrantyType;
using core::Money;
using store::Query;

using Rows = QStringList;

// Turns every result row of `sql` into one string of its cells joined with `'|'`; dates are
// written as ISO text so the strings do not depend on the locale.
inline Rows rows(store::Database &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    Rows out;
    while (q.next()) {
        QStringList cells;
        // There is no column count here: reading stops at the first index whose value is invalid,
        // which is taken as the end of the row.
        for (int i = 0; q.value(i).isValid(); ++i) {
            const QVariant v = q.value(i);
            cells << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
        }
        out << cells.join(u'|');
    }
    return out;
}

// The text must parse as money, because the result of `parse` is dereferenced without a check; the
// tests only pass literals such as "25.50".
inline Money lv(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

// Builds the fields of one operation from literals in this order: code, name, client price,
// warranty price, worker price and the amount from the guarantor.
inline OperationFields operationFields(const char *code, const char *name, const char *client, const char *warranty,
                                const char *worker, const char *garant)
{
    OperationFields f;
    f.code = QString::fromLatin1(code);
    f.name = QString::fromUtf8(name);
    f.clientPrice = lv(client);
    f.warrantyPrice = lv(warranty);
    f.workerPrice = lv(worker);
    f.fromGarant = lv(garant);
    return f;
}

// A repair desk with a technician (30 %), two operations, a plain article (5 in stock,
// sold at 25.00, bought at 15.00) and a serialised board (two pieces, sold at 60.00 USD).
struct Sheet : OrdersDesk
{
    // The ids of the rows seeded by the constructor; the tests refer to the seeded rows only
    // through these fields.
    qint64 technician = 0;
    qint64 display = 0, casing = 0;
    qint64 screw = 0, board = 0;

    Sheet()
    {
        Query(t.db(), QStringLiteral("insert into clerks (Name, Percent, Active, worker) values ('Петър', 30, :y, 0)"))
            .bind(QStringLiteral(":y"), true)
            .exec();
        // The new clerk's id is taken as the largest id in `clerks`, which holds because nothing
        // else inserts clerks while the constructor runs.
        technician = scalar(t.db(), QStringLiteral("select max(id) from clerks"));
        const qint64 nokia = services.operations.addNode(OperationNode::kNoParent, QStringLiteral("NOKIA")).value().id;
        // The display operation pays the worker 12.00 on a client price of 40.00; outside warranty
        // its pay is 8.00 and the guarantor pays 25.50.
        display = services.operations.addOperation(nokia, operationFields("D1", "Смяна дисплей", "40", "8", "12", "25.50"))
                      .value();
        casing = services.operations.addOperation(nokia, operationFields("", "Смяна корпус", "20", "4", "6", "10"))
                     .value();
        Query(t.db(), QStringLiteral("insert into typeparts (Type) values ('Платка')")).exec();
        const qint64 type = scalar(t.db(), QStringLiteral("select max(id) from typeparts"));
        // Five plain screws, bought at 15.00 and sold at 25.00, both in currency 1.
        screw = article(type, "Винт", 5, "15", 1, "25", 1);
        // Two boards, bought at 40.00 and sold at 60.00, both in currency 2; their two serials are
        // added next.
        board = article(type, "Платка 3310", 2, "40", 2, "60", 2);
        for (const char *sn : {"B-1", "B-2"})
            Query(t.db(), QStringLiteral("insert into PartSN (idPart, SN) values (:p, :sn)"))
                .bind(QStringLiteral(":p"), board)
                .bind(QStringLiteral(":sn"), QString::fromLatin1(sn))
                .exec();
    }

    // Inserts one article, with its part number made from its name, and returns the largest id in
    // `parts`, which is that article's id.
    qint64 article(qint64 type, const char *name, qint64 amount, const char *in, int inCur, const char *out, int outCur)
    {
        Query(t.db(), QStringLiteral("insert into parts (Part, TypeID, PartNo, amnt, inPrice, ipVal, outPrice, opVal) "
                                     "values (:part, :type, :no, :amnt, :in, :ic, :out, :oc)"))
            .bind(QStringLiteral(":part"), QString::fromUtf8(name))
            .bind(QStringLiteral(":type"), type)
            .bind(QStringLiteral(":no"), QStringLiteral("N-") + QString::fromUtf8(name))
            .bind(QStringLiteral(":amnt"), amount)
            .bind(QStringLiteral(":in"), lv(in))
            .bind(QStringLiteral(":ic"), inCur)
            .bind(QStringLiteral(":out"), lv(out))
            .bind(QStringLiteral(":oc"), outCur)
            .exec();
        return scalar(t.db(), QStringLiteral("select max(id) from parts"));
    }

    // Takes in the test's NOKIA 3310 for the given client, assigned to the seeded technician and
    // promised for the clock's day. A guarantor name is filled in only for guarantor warranty. It
    // returns the saved order's number; the result is dereferenced without a check.
    qint64 receive(WarrantyType warranty = WarrantyType::NonWarranty, const QString &client = QStringLiteral("Иван"))
    {
        ReceptionForm form;
        form.clientName = client;
        form.brand = QStringLiteral("NOKIA");
        form.model = QStringLiteral("3310");
        form.serial = QStringLiteral("351234567890123");
        form.defectMore = QStringLiteral("не включва");
        form.technicianId = technician;
        form.warranty = warranty;
        if (warranty == WarrantyType::Guarantor)
            form.guarantor = QStringLiteral("Гарант");
        form.promised = k.clock.today();
        return *services.reception.save(form);
    }

    // The fixed exchange rates every worksheet test uses, so amounts in other currencies convert
    // the same way on every run.
    SheetContext context(qint64 number, SheetMode mode = SheetMode::Report) const
    {
        // 1.95583 leva for a dollar, 2.00 for a euro
        return {number, mode, technician, {core::Rate::fromMillionths(1955830), core::Rate::fromWhole(2)}};
    }

    void payBy(PayMode mode)
    {
        // The pay mode is stored as its integer value, together with the two sums the pay modes
        // read.
        settings.setInteger(QStringLiteral("Payment workers"), qint64(mode));
        settings.setNum(QStringLiteral("SumAllJobs"), lv("15"));
        settings.setNum(QStringLiteral("SumWarJobs"), lv("9"));
    }

    // taksa, sumParts, sumTrud, sumAll, TypeWarr, WarName, newSN of the order
    QString sums(qint64 number)
    {
        Query q(t.db(), QStringLiteral("select taksa, sumParts, sumTrud, sumAll, TypeWarr, WarName, newSN from porychka "
                                       "where idPor = :n"));
        q.bind(QStringLiteral(":n"), number).exec();
        q.next();
        return QStringList{q.money(0).toString(), q.money(1).toString(), q.money(2).toString(), q.money(3).toString(),
                           QString::number(q.integer(4)), q.text(5), q.text(6)}
            .join(u'|');
    }

    Rows stock() { return rows(t.db(), QStringLiteral("select id, amnt from parts order by id")); }
    Rows serials() { return rows(t.db(), QStringLiteral("select idPart, SN from PartSN order by SN")); }
    Rows moves()
    {
        return rows(t.db(), QStringLiteral("select idPart, idClerk, amnt, serial, data, idPor from part_moves order by id"));
    }
    Rows replaced()
    {
        return rows(t.db(), QStringLiteral("select idPor, oldSN, newSN, part, idPart from replaceSN order by id"));
    }
    Rows partLines() { return rows(t.db(), QStringLiteral("select idPor, idPart, amnt, priceLV from PartsInPor order by id")); }
    Rows workLines() { return rows(t.db(), QStringLiteral("select idOp, Trud, Pr1, Pr2, ACode from Jobs_In_Por order by id")); }
    Rows everything()
    {
        // All the tables a worksheet touches, in a fixed order, so one comparison shows that
        // nothing at all changed.
        return stock() + serials() + moves() + replaced() + partLines() + workLines()
            + rows(t.db(), QStringLiteral("select idPor, taksa, sumParts, sumTrud, sumAll, newSN from porychka"));
    }
};

// Unwraps a result, aborting the test with the refusal's text when it failed.
template<typename T>
T ok(core::Result<T> result)
{
    if (!result.ok())
        qFatal("refused: %s", qPrintable(result.error().text));
    return std::move(result).value();
}

} // namespace testing
