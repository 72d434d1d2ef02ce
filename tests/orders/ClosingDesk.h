/*
 * Test fixture for closing repair orders, built on the worksheet fixture. Its constructor sets a
 * standard fee of 10.00 and inserts a guarantor supplier and a client firm, keeping their ids.
 * Helpers receive and work an order, build report and payment forms, and dump every row the
 * closing steps write into table-prefixed text. The expected rows use {n}, {t}, {g} and {f}
 * placeholders, which are swapped for the order, technician, guarantor and firm ids so the two
 * lists compare directly. injectFailureOn adds a trigger that makes inserts into one table fail,
 * on SQLite or PostgreSQL.
 */
#pragma once

#include "WorksheetDesk.h"
#include "orders/OrderClosing.h"

namespace testing {

using orders::ClosingFigures;
using orders::OrderClosing;
using orders::OrderState;
using orders::PaymentForm;
using orders::ReportForm;

// Answers holding the keys of OrderClosing's zero-total, other-fee and unpaid-work questions, for
// tests that go past all three.
inline const core::Answers kYes{OrderClosing::zeroTotalKey(), OrderClosing::otherFeeKey(), OrderClosing::unpaidWorkKey()};

// A repair desk whose standard fee is 10.00, a guarantor among the suppliers and a
// client firm.
struct Closing : Sheet
{
    // Both ids stay 0 until the constructor reads them back.
    qint64 guarantor = 0;
    qint64 firm = 0;

    Closing()
    {
        // The standard fee, the same 10.00 that reportOf and paymentOf use by default.
        settings.setNum(QStringLiteral("Taksa"), lv("10"));
        Query(t.db(), QStringLiteral("insert into delivers (Name, Garant) values ('Гарант', :y)"))
            .bind(QStringLiteral(":y"), true)
            .exec();
        // max(id) picks up the supplier just inserted, since the fixture's database starts with no
        // other row for it.
        guarantor = scalar(t.db(), QStringLiteral("select max(id) from delivers"));
        Query(t.db(), QStringLiteral("insert into firms (Name, Reduction, ReductJobs) values ('Фирма ООД', 0, 0)")).exec();
        firm = scalar(t.db(), QStringLiteral("select max(ID) from firms"));
    }

    // An order with the display changed (technician's pay 12.00 for the client's order)
    // and `screws` screws (bought at 15.00, sold at 25.00), or the board bought in USD.
    qint64 worked(WarrantyType warranty, const QString &client, int screws, bool withBoard = false)
    {
        // Receives an order and opens its worksheet before any work or part can be added.
        const qint64 n = receive(warranty, client);
        const SheetContext c = context(n);
        (void)ok(services.worksheet.open(c));
        (void)ok(services.worksheet.addWork(c, {display, {}, {}, {}}));
        // A zero count issues no screws at all.
        if (screws)
            (void)ok(services.worksheet.issuePart(c, screw, screws));
        // The board is issued as a single piece with serial "B-1".
        if (withBoard)
            (void)ok(services.worksheet.issuePart(c, board, 1, QStringLiteral("B-1")));
        return n;
    }

    // A report for the fixture's technician marking the order Repaired, with the 10.00 fee unless
    // other figures are given.
    ReportForm reportOf(qint64 n, ClosingFigures figures = {lv("10"), {}, {}}) const
    {
        return {n, technician, OrderState::Repaired, {}, {}, figures};
    }

    PaymentForm paymentOf(qint64 n, const char *discount = "0", bool onAccount = false) const
    {
        // Pays the 10.00 fee with the given discount text, using the rates from the order's
        // context.
        return {n, {lv("10"), {}, lv(discount)}, onAccount, context(n).rates};
    }

    // Every row the closing steps write, table by table.
    Rows written(qint64 n)
    {
        Rows out;
        // Runs one query and adds a "table: a|b|c" line for each row it returns.
        const auto add = [&](const char *table, const QString &sql) {
            Query q(t.db(), sql);
            q.exec();
            while (q.next()) {
                QStringList cells;
                // Columns are read until a value comes back invalid, so the loop needs no column
                // count.
                for (int i = 0; q.value(i).isValid(); ++i) {
                    const QVariant v = q.value(i);
                    // Dates are written as ISO text so they compare the same on both engines.
                    // Booleans are cast to 1 or 0 in the SQL for the same reason.
                    cells << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
                }
                out << QString::fromLatin1(table) + QStringLiteral(": ") + cells.join(u'|');
            }
        };
        add("porychka", QStringLiteral("select case when ready then 1 else 0 end, readyDate, idClerk, taksa, sumTrud, "
                                       "sumParts, sumAll, porState, case when payed then 1 else 0 end, payDate, idIzdal, "
                                       "Pech from porychka"));
        add("paymClerks", QStringLiteral("select idClerk, data, mesec, godina, suma, noPor, "
                                         "case when payed then 1 else 0 end, notes from paymClerks order by id"));
        add("payments", QStringLiteral("select data, Suma, idVal, Notes, idDost from payments order by id"));
        add("claim", QStringLiteral("select idPor, idDost, sumParts, sumTrud, "
                                    "case when otchParts is null and otchTrud is null then 'none' else 'settled' end, "
                                    "case when ready then 1 else 0 end from otchet_warranties order by id"));
        add("kasa", QStringLiteral("select Data, Suma, idVal, Notes, UserID from kasa order by id"));
        add("payClient", QStringLiteral("select data, Suma, idVal, Notes, idName from payClient order by id"));
        add("pech", QStringLiteral("select Data, idNote, idVal, Pech from pech order by idNote, idVal"));
        add("expenses", QStringLiteral("select e.Data, t.Type, e.Suma, e.notes from expenses e "
                                       "join typeexpenses t on t.id = e.TypeID order by e.id"));
        add("prihodi", QStringLiteral("select e.Data, t.Type, e.Suma, e.notes from prihodi e "
                                      "join typepr t on t.id = e.TypeID order by e.id"));
        add("payNoFact", QStringLiteral("select idClient, data, opis, suma from payNoFact order by id"));
        add("Protocols", QStringLiteral("select idPor, idClient, ProtNo, Ured, oldSN, newSN, porDate, readyDate, payDate, "
                                        "porState, suma, warName from Protocols order by id"));
        add("HomeVisit", QStringLiteral("select case when visited then 1 else 0 end, coalesce(idClerk, 0), field1, field2 "
                                        "from HomeVisit order by id"));
        for (QString &row : out)
            row.replace(QStringLiteral("{n}"), QString::number(n));
        return out;
    }

    // The expected rows, with the order, technician, guarantor and firm put in.
    Rows expected(const QStringList &rows, qint64 n) const
    {
        Rows out;
        // Each row is copied by value so the caller's list is not changed. For example, with order
        // 5 and guarantor 2, "claim: {n}|{g}" becomes "claim: 5|2".
        for (QString row : rows)
            out << row.replace(QStringLiteral("{n}"), QString::number(n))
                       .replace(QStringLiteral("{t}"), QString::number(technician))
                       .replace(QStringLiteral("{g}"), QString::number(guarantor))
                       .replace(QStringLiteral("{f}"), QString::number(firm));
        return out;
    }

    // Makes every insert into the named table fail.
    void injectFailureOn(const char *table)
    {
        const QString name = QString::fromLatin1(table);
        // SQLite can raise the error inside the trigger itself.
        if (t->engine() == store::Engine::SQLite) {
            Query(t.db(), QStringLiteral("create trigger injected before insert on ") + name
                              + QStringLiteral(" begin select raise(abort, 'injected failure'); end"))
                .exec();
        } else {
            // PostgreSQL needs a trigger function first, which the row trigger then calls.
            Query(t.db(), QStringLiteral("create function injected() returns trigger language plpgsql as "
                                         "$$ begin raise exception 'injected failure'; end $$"))
                .exec();
            Query(t.db(), QStringLiteral("create trigger injected before insert on ") + name
                              + QStringLiteral(" for each row execute function injected()"))
                .exec();
        }
    }
};

} // namespace testing
