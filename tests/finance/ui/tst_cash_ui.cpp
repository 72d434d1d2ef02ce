/*
 * Drives the cash screens through their widgets, against a migrated database and a TestKit that
 * supplies the clock, the session and scripted prompt answers. A dialog is filled in by a callback
 * registered with whenModalOpens before the click that opens it, so each registration has to
 * precede its triggering click. Once the screens have acted, the tests query the kasa, expenses,
 * prihodi, payments and other tables directly to see what was written. They also read the kit's
 * prompt record to see which messages were shown. Fixture bundles the database, kit and Services
 * so that every test starts empty.
 */
#include "finance/Services.h"
#include "finance/ui/LedgerWidgets.h"
#include "finance/ui/TypedLedgerScreen.h"
#include "finance/ui/uCurrency.h"
#include "finance/ui/uFinSum.h"
#include "finance/ui/uKasa.h"
#include "finance/ui/uPrihodi.h"
#include "finance/ui/uRazhodi.h"
#include "finance/ui/uSprPech.h"
#include "finance/ui/uTransact.h"
#include "report/Grid.h"
#include "store/Query.h"
#include "TestDatabase.h"
#include "TestKit.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

using testing::child;
using testing::scalar;
using testing::whenModalOpens;

namespace {

// The kit's day.
const QDate kToday(2026, 12, 13);

// Cash rows in insertion order as "amount|currency id|notes|user id".
QStringList cashRows(store::Database &db)
{
    store::Query q(db, QStringLiteral("select Suma, idVal, Notes, UserID from kasa order by id"));
    q.exec();
    QStringList out;
    while (q.next())
        out << QStringList{q.money(0).toString(), q.text(1), q.text(2), q.text(3)}.join(u'|');
    return out;
}

// The text the grid shows, not the underlying value.
QString cell(const QTableView &grid, int row, int column)
{
    return grid.model()->index(row, column).data().toString();
}

struct Fixture
{
    testing::MigratedDatabase t;
    testing::TestKit k;
    // Built from t and k, which are declared earlier and so are constructed first.
    finance::Services services{t.db(), k.clock, k.session};
};

// In the window of an expense or income: a new type by the type window, then the entry.
void enterUnderANewType(const QString &type, const QString &amount, const QString &ground)
{
    whenModalOpens<finance::TypedEntryWindow>([type, amount, ground](finance::TypedEntryWindow &entry) {
        // Armed inside the entry window's callback, so it is waiting when addType opens the type
        // window from within that modal.
        whenModalOpens<finance::TypeWindow>([type](finance::TypeWindow &types) {
            // No types yet: a new one is started at once.
            QVERIFY(child<QLineEdit>(types, "EditType")->isEnabled());
            child<QLineEdit>(types, "EditType")->setText(type);
            child<QPushButton>(types, "bRecType")->click();
            // Recording selects the new type in the list, and after closing the type window the
            // entry window's combo shows it too.
            QCOMPARE(child<QListWidget>(types, "GridType")->currentItem()->text(), type);
            child<QPushButton>(types, "tpClose")->click();
        });
        child<QPushButton>(entry, "addType")->click();
        QCOMPARE(child<QComboBox>(entry, "LookType")->currentText(), type);
        child<QLineEdit>(entry, "EditSum")->setText(amount);
        child<QLineEdit>(entry, "eNote")->setText(ground);
        child<QPushButton>(entry, "btnRec")->click();
    });
}

// In a payment window: the kind, amount and ground, then Record.
void pay(int kind, const QString &amount, const QString &ground, const char *amountName, const char *groundName)
{
    // The callback runs later, when the dialog opens, so the arguments are captured by value
    // rather than as references to the caller's temporaries.
    whenModalOpens<finance::ui::PaymentWindow>([=](finance::ui::PaymentWindow &w) {
        child<QComboBox>(w, "PayType")->setCurrentIndex(kind);
        // The widget names differ by window: editSum/EditNote in the cash window, eSuma/eNote in
        // the supplier and client windows.
        child<QLineEdit>(w, amountName)->setText(amount);
        child<QLineEdit>(w, groundName)->setText(ground);
        child<QPushButton>(w, "btnRec")->click();
    });
}

} // namespace

class CashScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aClerksDayThroughTheScreens()
    {
        Fixture f;
        store::Database &db = f.t.db();
        // One supplier, so the supplier screen has a payee selected.
        store::Query(db, QStringLiteral("insert into delivers (Name) values ('Доставчик ООД')")).exec();

        {
            // Each screen lives in its own block and is destroyed before the next one opens.
            finance::TsrRazh expenses(f.services, f.k.kit);
            expenses.show();
            enterUnderANewType(QStringLiteral("Наем"), QStringLiteral("300"), QStringLiteral("декември"));
            // btnNew opens the entry window that enterUnderANewType has already armed.
            child<QPushButton>(expenses, "btnNew")->click();
            const QTableView *grid = child<QTableView>(expenses, "grid");
            QCOMPARE(grid->model()->rowCount(), 1);
            QCOMPARE(cell(*grid, 0, 1), QStringLiteral("Наем"));
        }
        {
            finance::TsrPrih incomes(f.services, f.k.kit);
            incomes.show();
            enterUnderANewType(QStringLiteral("Ремонт на място"), QStringLiteral("40,50"), QString());
            child<QPushButton>(incomes, "btnNew")->click();
        }
        {
            finance::TsrKasa cash(f.services, f.k.kit, true);
            cash.show();
            // Answers yes to the confirmation that follows Record, so the payment is written.
            f.k.prompt.answerNext(true);
            pay(0, QStringLiteral("12,34"), QStringLiteral("куриер"), "editSum", "EditNote");
            child<QPushButton>(cash, "btnTransact")->click();
            f.k.prompt.answerNext(true);
            pay(1, QStringLiteral("100"), QStringLiteral("от сейфа"), "editSum", "EditNote");
            child<QPushButton>(cash, "btnTransact")->click();
            // Newest first; the balance of the whole book.
            const QTableView *grid = child<QTableView>(cash, "grid");
            QCOMPARE(grid->model()->rowCount(), 4);
            QCOMPARE(cell(*grid, 0, 5), QStringLiteral("от сейфа"));
            // The book balance is −300 + 40.50 − 12.34 + 100 = −171.84.
            QCOMPARE(child<QLineEdit>(cash, "eBGN")->text(), report::amountText(*core::Money::parse(u"-171.84")));
        }
        {
            finance::TsrTransact suppliers(f.services, f.k.kit, false);
            suppliers.show();
            f.k.prompt.answerNext(true);
            pay(0, QStringLiteral("100"), QStringLiteral("фактура 12"), "eSuma", "eNote");
            child<QPushButton>(suppliers, "btnTransact")->click();
            QCOMPARE(child<QLineEdit>(suppliers, "eBGN")->text(), report::amountText(*core::Money::parse(u"-100")));
            QCOMPARE(child<QTableView>(suppliers, "payDost")->model()->rowCount(), 1);
        }

        // Notes are built from the type name or the payee; every row has currency id 1 and user id
        // 1.
        QCOMPARE(cashRows(db), (QStringList{"-300.00|1|Разход за Наем|1", "40.50|1|Приход от Ремонт на място|1",
                                            "-12.34|1|куриер|1", "100.00|1|от сейфа|1",
                                            "-100.00|1|Плащане - Доставчик ООД|1"}));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from expenses")), qint64(1));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from prihodi")), qint64(1));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from payments")), qint64(1));
        QStringList asked;
        for (const auto &shown : f.k.prompt.shown())
            asked << shown.caption;
        // Captions in the order they were shown: two transaction confirmations, then one further
        // message.
        QCOMPARE(asked, (QStringList{"Транзакция", "Транзакция", "Съобщение"}));
    }

    // The client debts: a part payment by the client lowers its account and brings cash in.
    void aClientPaysPartOfItsDebt()
    {
        Fixture f;
        store::Database &db = f.t.db();
        store::Query(db, QStringLiteral("insert into firms (Name) values ('Клиент ООД')")).exec();
        // Suma 500000 is shown as 50 below, so the column stores ten-thousandths: 50 × 10000.
        store::Query(db, QStringLiteral("insert into payClient (data, chas, Suma, idVal, Notes, idName) "
                                        "values ('2026-12-01', '10:00:00', 500000, 1, 'От продажба рез. части ', "
                                        "(select ID from firms))"))
            .exec();
        finance::TsrClientsDebt debts(f.services, f.k.kit, false);
        debts.show();
        QCOMPARE(debts.windowTitle(), QStringLiteral("Задължения на клиенти"));
        QCOMPARE(child<QComboBox>(debts, "cmbDost")->currentText(), QStringLiteral("Клиент ООД"));
        QCOMPARE(child<QLineEdit>(debts, "eBGN")->text(), report::amountText(*core::Money::parse(u"50")));
        f.k.prompt.answerNext(true);
        pay(0, QStringLiteral("20"), QStringLiteral("в брой"), "eSuma", "eNote");
        child<QPushButton>(debts, "btnTransact")->click();
        QCOMPARE(child<QLineEdit>(debts, "eBGN")->text(), report::amountText(*core::Money::parse(u"30")));
        QCOMPARE(cashRows(db), QStringList{"20.00|1|Плащане - Клиент ООД|1"});
        // Paying 20 lowers the debt shown from 50 to 30, adds +20.00 to kasa and stores −200000
        // against the client.
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from payClient where Suma = -200000 and Notes = 'в брой'")),
                 qint64(1));
    }

    void aRefusalKeepsTheWindowOpenWithItsFieldFocused()
    {
        Fixture f;
        finance::TsrKasa cash(f.services, f.k.kit, false);
        cash.show();
        bool stillOpen = false;
        // The callback runs while the dialog is modal; it checks the dialog is still visible after
        // Record, then rejects it so that the btnTransact click can return.
        whenModalOpens<finance::ui::PaymentWindow>([&](finance::ui::PaymentWindow &w) {
            // With false as the third argument the currency combo is disabled.
            QVERIFY(!child<QComboBox>(w, "eVal")->isEnabled()); // leva only
            child<QLineEdit>(w, "editSum")->setText(QStringLiteral("5"));
            child<QPushButton>(w, "btnRec")->click();
            stillOpen = w.isVisible();
            // Focus moves to the ground field that was left empty.
            QCOMPARE(w.focusWidget(), child<QLineEdit>(w, "EditNote"));
            w.done(QDialog::Rejected);
        });
        child<QPushButton>(cash, "btnTransact")->click();
        QVERIFY(stillOpen);
        // value(0) yields an empty string when no prompt was shown, so the comparison fails
        // instead of indexing past the end.
        QCOMPARE(f.k.prompt.texts().value(0), QStringLiteral("Моля въведете основание за транзакцията! "));
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from kasa")), qint64(0));
    }

    void aTypeNameTakenInAnotherCaseIsRefused()
    {
        Fixture f;
        // The existing type is added through the service, not the window.
        QVERIFY(f.services.incomes.addType(QStringLiteral("Услуги")).ok());
        finance::TypeWindow types(f.services.incomes, f.k.kit, QStringLiteral("Видове"));
        types.show();
        child<QPushButton>(types, "bNewType")->click();
        child<QLineEdit>(types, "EditType")->setText(QStringLiteral("УСЛУГИ"));
        child<QPushButton>(types, "bRecType")->click();
        // "УСЛУГИ" differs from "Услуги" only in case, and the check treats them as the same name.
        QCOMPARE(f.k.prompt.texts(), QStringList{QStringLiteral("Вече е въведен такъв вид разход")});
        // After the refusal the edit stays enabled, so the name can be corrected.
        QVERIFY(child<QLineEdit>(types, "EditType")->isEnabled()); // still being entered
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from typepr")), qint64(1));
    }

    void theSummaryTotalsEachLineAtTodaysRates()
    {
        Fixture f;
        // Pech 100000 in currency 2 appears as 10; at the entered rate 1,8 its converted value is
        // 10 × 1.8 = 18.
        store::Query(f.t.db(), QStringLiteral("insert into pech (Data, Pech, idVal, idNote) values (:d, 100000, 2, 0)"))
            .bind(QStringLiteral(":d"), kToday)
            .exec();
        finance::TfrmFinSum summary(f.services, f.k.kit);
        summary.show();
        // btnCalc opens the rate window; the comma is the decimal separator that the window
        // accepts.
        whenModalOpens<finance::TsrCurrency>([](finance::TsrCurrency &rates) {
            child<QLineEdit>(rates, "DBEdit1")->setText(QStringLiteral("1,8"));
            child<QPushButton>(rates, "BitBtn1")->click();
        });
        child<QPushButton>(summary, "btnCalc")->click();
        const QTableView *grid = child<QTableView>(summary, "grid");
        QCOMPARE(grid->model()->rowCount(), 8);
        QCOMPARE(cell(*grid, 0, 2), report::amountText(*core::Money::parse(u"10")));
        QCOMPARE(cell(*grid, 0, 4), report::amountText(*core::Money::parse(u"18")));
        // A line with no entries is left blank rather than showing a zero amount.
        QCOMPARE(cell(*grid, 7, 1), QString()); // no expenses: empty, not 0
    }

    void theProfitReportOpensOnTheRecentMonth()
    {
        Fixture f;
        // Never shown; the date limits apply without a visible window.
        finance::TsrSprPech report(f.services, f.k.kit);
        // Opens from the first day of today's month through today.
        QCOMPARE(child<QDateEdit>(report, "dtFrom")->date(), QDate(2026, 12, 1));
        QCOMPARE(child<QDateEdit>(report, "dtTo")->date(), kToday);
        // A to-date after today comes back to today.
        QDateEdit *to = child<QDateEdit>(report, "dtTo");
        to->setDate(kToday.addDays(3));
        // A to-date later than today is brought back to today.
        QCOMPARE(to->date(), kToday);
        // A from-date after the to-date comes back to it.
        QDateEdit *from = child<QDateEdit>(report, "dtFrom");
        to->setDate(QDate(2026, 12, 5));
        from->setDate(QDate(2026, 12, 9));
        // A from-date later than the to-date is brought back to the to-date.
        QCOMPARE(from->date(), QDate(2026, 12, 5));
        QVERIFY(child<QPushButton>(report, "btnShow")->isEnabled());
    }
};

// Widget tests need the GUI variant of the test main.
VEDRINA_WIDGET_TEST_MAIN(CashScreensTest)

#include "tst_cash_ui.moc"
