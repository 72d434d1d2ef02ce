/*
 * Checks the activity screen against a fixed counter day that logs six events for the first clerk
 * and one for the second, at two workstations. The grid is read back as time and event text, first
 * filtered by clerk, then by order number and then by a day with no events. The screen reads the
 * log through admin::ActivityLog over the same test database, so each row shows the clock time and
 * audit actor set before its event.
 */
#include "ClosingDesk.h"
#include "TestMain.h"
#include "Widgets.h"
#include "admin/ActivityLog.h"
#include "admin/ui/uActivity.h"
#include "finance/Services.h"
#include "store/Audit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace testing;

namespace {

// A refused event would make every expected row wrong, so the whole run stops here.
void done(const core::Result<void> &result)
{
    if (!result.ok())
        qFatal("an event of the day was refused: %s", qPrintable(result.error().text));
}

// A day at the counter: Мария receives, reports and takes payment for orders and moves
// cash; Георги, at the other workstation, takes one order in between.
struct CounterDay : Closing
{
    // Database ids of the two clerks; orders keeps the order ids in the sequence they were made.
    qint64 maria = 0, georgi = 0;
    QList<qint64> orders;

    CounterDay()
    {
        for (const char *name : {"Мария Иванова", "Георги Петков"})
            Query(t.db(), QStringLiteral("insert into clerks (Name, Active, worker) values (:name, :y, 1)"))
                .bind(QStringLiteral(":name"), QString::fromUtf8(name))
                .bind(QStringLiteral(":y"), true)
                .exec();
        // The two clerks are inserted one after the other, so the highest id is the second and the
        // first is taken as one less; this holds only while the ids are consecutive.
        georgi = scalar(t.db(), QStringLiteral("select max(id) from clerks"));
        maria = georgi - 1;
        finance::Services finance(t.db(), k.clock, k.session);
        // Moves the test clock to the given time and makes the clerk the audit actor with a
        // workstation label, so each event recorded afterwards carries that time, name and label.
        const auto at = [&](int hour, int minute, qint64 clerk) {
            k.clock.set(QDateTime(QDate(2026, 12, 13), QTime(hour, minute)));
            t.db().setAuditActor({clerk, clerk == maria ? QStringLiteral("Мария Иванова") : QStringLiteral("Георги Петков"),
                                  clerk == maria ? QStringLiteral("ГИШЕ-1") : QStringLiteral("ГИШЕ-2"), &k.clock});
        };
        at(9, 5, maria);
        orders << receive(WarrantyType::NonWarranty, QStringLiteral("Стоян Колев"));
        at(9, 40, georgi);
        orders << receive(WarrantyType::NonWarranty, QStringLiteral("Елена Димова"));
        at(10, 15, maria);
        orders << worked(WarrantyType::NonWarranty, QStringLiteral("Иван Иванов"), 1);
        done(services.closing.report(reportOf(orders.last()), kYes));
        at(11, 30, maria);
        done(services.closing.pay(paymentOf(orders.last(), "2"), kYes));
        at(14, 10, maria);
        done(finance.cashBook.record({0, lv("35"), store::Currency::Leva, QStringLiteral("куриер")},
                                     {QStringLiteral("record")}));
        at(17, 45, maria);
        // The expense needs a type id, so the type is added first and its id goes into the record.
        const qint64 rent = finance.expenses.addType(QStringLiteral("Консумативи")).value();
        done(finance.expenses.record({rent, lv("12.80"), QStringLiteral("тонер")}));
    }
};

} // namespace

class ActivityScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A clerk's day, filtered from the others' and read in the order it happened.
    void showsAClerksDay()
    {
        CounterDay d;
        admin::ActivityLog log(d.t.db());
        admin::TsrActivity screen(log, d.k.kit);
        screen.show();
        auto *clerk = child<QComboBox>(screen, "eClerk");
        // The combo's items carry clerk ids as data, so the clerk is picked by id rather than by
        // text.
        clerk->setCurrentIndex(clerk->findData(d.maria));
        child<QPushButton>(screen, "btnShow")->click();
        auto *grid = child<QTableView>(screen, "grid");
        const QAbstractItemModel &rows = *grid->model();
        QStringList events;
        // Each row becomes the first five characters of its time, that is hours and minutes, then
        // a space and the event text.
        for (int r = 0; r < rows.rowCount(); ++r)
            events << rows.index(r, admin::ActivityLogModel::TimeColumn).data().toString().left(5) + u' '
                    + rows.index(r, admin::ActivityLogModel::EventColumn).data().toString();
        // The worked order's reception is Мария's too: the fixture received it at 10:15.
        QCOMPARE(events, (QStringList{"09:05 Приемане", "10:15 Приемане", "10:15 Отчет", "11:30 Плащане",
                                      "14:10 Каса", "17:45 Разход"}));
        // Row 3 is the payment, made on the last order at the first clerk's workstation.
        QCOMPARE(rows.index(3, admin::ActivityLogModel::NumberColumn).data().toLongLong(), d.orders.last());
        QCOMPARE(rows.index(3, admin::ActivityLogModel::WorkstationColumn).data().toString(), QStringLiteral("ГИШЕ-1"));
        screen.resize(1000, 420);
        keepShot(screen, "activity");

        // By order number alone, whoever did it.
        clerk->setCurrentIndex(0);
        // The second order was taken by the other clerk, so with no clerk chosen the number alone
        // must find exactly that row.
        child<QLineEdit>(screen, "eNumber")->setText(QString::number(d.orders[1]));
        child<QPushButton>(screen, "btnShow")->click();
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.index(0, admin::ActivityLogModel::ClerkColumn).data().toString(), QStringLiteral("Георги Петков"));

        // Another day shows nothing.
        child<QLineEdit>(screen, "eNumber")->clear();
        child<QDateEdit>(screen, "date1")->setDate(QDate(2026, 12, 14));
        child<QDateEdit>(screen, "date2")->setDate(QDate(2026, 12, 14));
        child<QPushButton>(screen, "btnShow")->click();
        QCOMPARE(rows.rowCount(), 0);
        QVERIFY(d.k.prompt.shown().isEmpty());
    }
};

VEDRINA_WIDGET_TEST_MAIN(ActivityScreenTest)

#include "tst_activity_ui.moc"
