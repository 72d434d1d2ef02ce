/*
 * Shared helpers for the desk tests: a fixed test day, a fixture describing one order row with
 * defaults, functions that insert orders and technicians, and a reader that returns a query as
 * strings. addOrder maps each OrderFixture field to a porychka column and writes NULL where a
 * field is empty. rows() flattens any result into pipe-joined text, so a test can compare whole
 * tables in one QCOMPARE.
 */
#pragma once

#include "core/Clock.h"
#include "core/Money.h"
#include "store/Query.h"
#include "TestDatabase.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace testing {

// The day the desk's tests run on.
inline const QDate kDeskToday(2026, 12, 13);

// An order row as a test needs it; what it leaves out reads as a new order's.
struct OrderFixture
{
    qint64 number = 0;
    QString client = QStringLiteral("Клиент");
    QString address = QStringLiteral("-");
    QString phones = QStringLiteral("-");
    QString article = QStringLiteral("GSM");
    QString brand = QStringLiteral("NOKIA");
    QString model = QStringLiteral("3310");
    QString serial = QStringLiteral("351234567890123");
    QString newSerial = {};
    QString fiscal = {};
    qint64 technician = 0;
    int warranty = 0;
    QString guarantor = {};
    // Both days are relative to the test day, so an order built with no dates is due two days
    // later.
    QDate received = kDeskToday;
    QDate promised = kDeskToday.addDays(2);
    bool ready = false;
    QDate readyDay = {};
    bool paid = false;
    QDate paidDay = {};
    int state = 1;
    // The five amounts bind in order to taksa, sumTrud, sumParts, sumAll and Pech, and each
    // defaults to a default-constructed Money.
    core::Money fee = {}, labour = {}, parts = {}, total = {}, profit = {};
    QString note = {};
};

inline void addOrder(store::Database &db, const OrderFixture &o)
{
    // idPriel is fixed at 1 in the statement. :newsn, :readyDay and :paidDay stay out of the bind
    // chain because each may need NULL.
    store::Query q(db, QStringLiteral(
                           "insert into porychka (idPor, PorDate, Art, Marka, Model, Serial, newSN, Fiscal, clientNames, "
                           "clientAdres, clientPhones, idClerk, TypeWarr, WarName, EndDate, ready, readyDate, payed, payDate, "
                           "porState, taksa, sumTrud, sumParts, sumAll, Pech, por_note, idPriel) values (:n, :received, "
                           ":art, :brand, :model, :serial, :newsn, :fiscal, :client, :address, :phones, :clerk, :warranty, "
                           ":guarantor, :promised, :ready, :readyDay, :paid, :paidDay, :state, :fee, :labour, :parts, "
                           ":total, :profit, :note, 1)"));
    // bind returns the query, which lets the calls chain on q.
    q.bind(QStringLiteral(":n"), o.number)
        .bind(QStringLiteral(":received"), o.received)
        .bind(QStringLiteral(":art"), o.article)
        .bind(QStringLiteral(":brand"), o.brand)
        .bind(QStringLiteral(":model"), o.model)
        .bind(QStringLiteral(":serial"), o.serial)
        .bind(QStringLiteral(":fiscal"), o.fiscal)
        .bind(QStringLiteral(":client"), o.client)
        .bind(QStringLiteral(":address"), o.address)
        .bind(QStringLiteral(":phones"), o.phones)
        .bind(QStringLiteral(":clerk"), o.technician)
        .bind(QStringLiteral(":warranty"), o.warranty)
        .bind(QStringLiteral(":guarantor"), o.guarantor)
        .bind(QStringLiteral(":promised"), o.promised)
        .bind(QStringLiteral(":ready"), o.ready)
        .bind(QStringLiteral(":paid"), o.paid)
        .bind(QStringLiteral(":state"), o.state)
        .bind(QStringLiteral(":fee"), o.fee)
        .bind(QStringLiteral(":labour"), o.labour)
        .bind(QStringLiteral(":parts"), o.parts)
        .bind(QStringLiteral(":total"), o.total)
        .bind(QStringLiteral(":profit"), o.profit)
        .bind(QStringLiteral(":note"), o.note);
    // An empty newSerial is stored as NULL and not as an empty string.
    if (o.newSerial.isEmpty())
        q.bindNull(QStringLiteral(":newsn"));
    else
        q.bind(QStringLiteral(":newsn"), o.newSerial);
    // An invalid QDate, the default, means no day and is stored as NULL; paidDay follows the same
    // rule. The ready and paid flags bind separately, so a fixture may set a flag without its day.
    if (o.readyDay.isValid())
        q.bind(QStringLiteral(":readyDay"), o.readyDay);
    else
        q.bindNull(QStringLiteral(":readyDay"));
    if (o.paidDay.isValid())
        q.bind(QStringLiteral(":paidDay"), o.paidDay);
    else
        q.bindNull(QStringLiteral(":paidDay"));
    q.exec();
}

// Adds a clerks row with the given id. active defaults to true, and worker, Nivo and preferences
// are fixed.
inline void addTechnician(store::Database &db, qint64 id, const QString &name, bool active = true)
{
    store::Query(db, QStringLiteral("insert into clerks (id, Name, Active, worker, Nivo, preferences) "
                                    "values (:id, :name, :active, 0, 2, '')"))
        .bind(QStringLiteral(":id"), id)
        .bind(QStringLiteral(":name"), name)
        .bind(QStringLiteral(":active"), active)
        .exec();
}

using Rows = QStringList;

// What a statement reads, a row as its cells joined by "|": "null", days as yyyy-MM-dd and
// times as hh:mm:ss, whichever engine gave them.
inline Rows rows(store::Database &db, const QString &sql, int columns)
{
    // columns is how many leading columns of each row are read, so it has to match the select
    // list.
    store::Query q(db, sql);
    q.exec();
    Rows out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < columns; ++i) {
            const QVariant v = q.value(i);
            // NULL is checked first, so a null date prints "null" and not an empty string. Dates
            // and times are formatted by their type, and anything else uses QVariant::toString.
            cells << (q.isNull(i) ? QStringLiteral("null")
                      : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                      : v.typeId() == QMetaType::QTime ? v.toTime().toString(QStringLiteral("HH:mm:ss"))
                                                         : v.toString());
        }
        out << cells.join(u'|');
    }
    return out;
}

// The result is dereferenced unchecked, so only amounts that parse belong here.
inline core::Money money(const char *text) { return *core::Money::parse(QString::fromLatin1(text)); }

} // namespace testing
