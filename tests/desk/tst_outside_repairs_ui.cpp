/*
 * Exercises two desk screens through their widgets against a migrated test database. One is the
 * outside-repairs screen, covering filtering, taking a repair back, paying the workshop and
 * cancelling. The other is the workshop catalogue. The shared fixture sends orders 3 and 4 out to
 * a workshop each before any screen opens. Each test builds a fresh fixture, drives the screen by
 * clicking buttons found by object name, and then checks the tables the screen wrote and the
 * prompts it raised.
 */
#include "common/ui/MoneyEdit.h"
#include "DeskFixtures.h"
#include "desk/Services.h"
#include "desk/ui/uOtherServ.h"
#include "desk/ui/uSprExternals.h"
#include "desk/ui/uSprP.h"
#include "OrdersDesk.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>

using namespace desk;
using testing::child;
using testing::OrderFixture;
using testing::scalar;

namespace {

struct Fixture : testing::OrdersDesk
{
    desk::Services desk{t.db(), k.clock, k.session, services, workstation};
    int ratesAsked = 0;
    std::optional<store::DayRates> rates = store::DayRates{*core::Rate::parse(QStringLiteral("1.8")),
                                                           *core::Rate::parse(QStringLiteral("1.95583"))};

    Fixture()
    {
        // Each send-out registers a workshop named after its order, so the catalogue test starts
        // with two rows.
        for (qint64 number : {3, 4}) {
            OrderFixture o;
            o.number = number;
            testing::addOrder(t.db(), o);
            QVERIFY(services.sendOut.send(number, QStringLiteral("Сервиз ") + QString::number(number), QString()).ok());
        }
    }

    std::unique_ptr<TfrmExt> screen(std::optional<qint64> order)
    {
        // The rates callback ignores the day and widget, so ratesAsked counts exactly how often
        // the screen looked rates up.
        ExternalsOptions options{.order = order, .severalCurrencies = true, .ratesOfDay = [this](const QDate &, QWidget *) {
                                     ++ratesAsked;
                                     return rates;
                                 }};
        auto s = std::make_unique<TfrmExt>(desk, k.kit, std::move(options));
        s->show();
        return s;
    }

    // Reads every cash row in insertion order as "Suma|idVal|Notes"; amounts are raw stored
    // integers, e.g. 10.01 is 100100.
    QStringList cash()
    {
        store::Query q(t.db(), QStringLiteral("select Suma, idVal, Notes from kasa order by id"));
        q.exec();
        QStringList out;
        while (q.next())
            out << q.text(0) + u'|' + q.text(1) + u'|' + q.text(2);
        return out;
    }
    // Same shape for expenses, with the expense type's name joined in place of its id.
    QStringList expenses()
    {
        store::Query q(t.db(), QStringLiteral("select e.Suma, t.Type, e.notes from expenses e "
                                              "join typeexpenses t on t.id = e.TypeID order by e.id"));
        q.exec();
        QStringList out;
        while (q.next())
            out << q.text(0) + u'|' + q.text(1) + u'|' + q.text(2);
        return out;
    }
};

QPushButton *button(QWidget &s, const char *name) { return child<QPushButton>(s, name); }

} // namespace

class OutsideRepairsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openedOnAnOrderItShowsOnlyItsSendings()
    {
        Fixture f;
        auto s = f.screen(3);
        QCOMPARE(child<QLabel>(*s, "lbFilt")->text(), QStringLiteral("Поръчка № 3"));
        auto *grid = child<QTableView>(*s, "grid");
        QCOMPARE(grid->model()->rowCount(), 1);
        // The single row's first column is the order number, so the filter kept only order 3.
        QCOMPARE(grid->model()->index(0, 0).data().toLongLong(), qint64(3));
        QVERIFY(button(*s, "btnBack")->isEnabled());
        QVERIFY(!button(*s, "btnTransact")->isEnabled());
        QVERIFY(f.k.prompt.shown().isEmpty());
    }

    void aRepairedReturnInDollarsIsPaidAtOnce()
    {
        Fixture f;
        auto s = f.screen(3);
        button(*s, "btnBack")->click();
        QVERIFY(child<QFrame>(*s, "pGetBack")->isVisible());
        QVERIFY(child<QCheckBox>(*s, "chkPayNow")->isChecked());
        child<common::ui::MoneyEdit>(*s, "ePrice1")->setText(QStringLiteral("10,01"));
        child<QComboBox>(*s, "eVal1")->setCurrentIndex(1);
        button(*s, "btnYes")->click();
        // Taking order 3 back sets its state to 1, while order 4, sent out in the same way, keeps
        // state 5.
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select porState from porychka where idPor = 3")), qint64(1));
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select porState from porychka where idPor = 4")), qint64(5));
        QCOMPARE(s->returnedOrders(), QList<qint64>{3});

        // The payment panel follows, preset from the price.
        QVERIFY(!child<QFrame>(*s, "pGetBack")->isVisible());
        QVERIFY(child<QFrame>(*s, "pPay")->isVisible());
        // The panel is preset from the return price and currency just entered, so paying needs no
        // further input.
        QCOMPARE(child<common::ui::MoneyEdit>(*s, "eSuma")->amount(), testing::money("10.01"));
        QCOMPARE(child<QComboBox>(*s, "eVal")->currentText(), QStringLiteral("USD"));
        button(*s, "btnPay")->click();
        QCOMPARE(f.ratesAsked, 1);
        QVERIFY(!child<QFrame>(*s, "pPay")->isVisible());
        // The workshop is paid out of cash, so the amount is negative: 10.01 in currency id 2 is
        // stored as -100100.
        QCOMPARE(f.cash(), QStringList{"-100100|2|Изплащане на външен ремонт - поръчка 3"});
        // The expense matches 10.01 × 1.8 = 18.018 taken to two decimals, 18.02, stored as 180200.
        QCOMPARE(f.expenses(), QStringList{"180200|Външни сервизи|Сервиз 3"});
        QVERIFY(!button(*s, "btnTransact")->isEnabled());
        QVERIFY(f.k.prompt.shown().isEmpty());
    }

    void withoutTheDaysRatesNothingIsPaid()
    {
        Fixture f;
        // With no rates for the day, paying must stop before anything is written.
        f.rates.reset();
        auto s = f.screen(4);
        button(*s, "btnBack")->click();
        child<common::ui::MoneyEdit>(*s, "ePrice1")->setText(QStringLiteral("10"));
        child<QComboBox>(*s, "eVal1")->setCurrentIndex(2);
        button(*s, "btnYes")->click();
        button(*s, "btnPay")->click();
        QCOMPARE(f.ratesAsked, 1);
        QVERIFY(child<QFrame>(*s, "pPay")->isVisible());
        QVERIFY(f.cash().isEmpty());
        // Both sendings are still unpaid, order 4's included, although its return was recorded.
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from externals where payed = false")), qint64(2));
        // Cancelled, the return stays recorded and the workshop can be paid later.
        button(*s, "CorelButton1")->click();
        QVERIFY(!child<QFrame>(*s, "pPay")->isVisible());
        QVERIFY(button(*s, "btnTransact")->isEnabled());
    }

    void aZeroPriceIsAskedAbout()
    {
        Fixture f;
        auto s = f.screen(3);
        button(*s, "btnBack")->click();
        // The next confirmation is answered "no", so the zero-price question cancels the return.
        f.k.prompt.answerNext(false);
        button(*s, "btnYes")->click();
        QCOMPARE(f.k.prompt.texts(), QStringList{"Въвели сте нулева стойност!\nЖелаете ли да продължите?"});
        QVERIFY(child<QFrame>(*s, "pGetBack")->isVisible());
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from externals where back = true")), qint64(0));
    }

    void aReturnBeforeTheSendingStartsAgainFromToday()
    {
        Fixture f;
        auto s = f.screen(3);
        button(*s, "btnBack")->click();
        auto *day = child<QDateEdit>(*s, "dateBack");
        // The sendings were made today, so yesterday falls before them.
        day->setDate(testing::kDeskToday.addDays(-1));
        button(*s, "btnYes")->click();
        QCOMPARE(f.k.prompt.texts(), QStringList{"Датата на връщане е предишна спрямо датата на изпращане!"});
        // A rejected date is put back to today rather than left for the user to correct.
        QCOMPARE(day->date(), testing::kDeskToday);
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from externals where back = true")), qint64(0));
    }

    void theListsRunFromTheFilter()
    {
        Fixture f;
        auto s = f.screen(std::nullopt);
        // Without an order the date field stays disabled until the third radio option is chosen.
        QVERIFY(!child<QWidget>(*s, "date1")->isEnabled());
        child<QRadioButton>(*s, "rb2")->setChecked(true);
        button(*s, "BitBtn3")->click();
        QCOMPARE(f.k.prompt.texts(), QStringList{"Няма намерени данни по зададените критерии"});
        child<QRadioButton>(*s, "rb3")->setChecked(true);
        QVERIFY(child<QWidget>(*s, "date1")->isEnabled());
        button(*s, "BitBtn3")->click();
        QCOMPARE(child<QLabel>(*s, "lbFilt")->text(), QStringLiteral("Всички изпратени уреди"));
        QCOMPARE(child<QTableView>(*s, "grid")->model()->rowCount(), 2);
    }

    void theOrderListReadsAgainTheOrdersTakenBack()
    {
        Fixture f;
        std::optional<qint64> openedOn;
        OrderListHooks hooks;
        // Stands in for opening the outside-repairs screen: it records the order it was given,
        // marks order 3 returned directly in the table, and reports it as taken back.
        hooks.outsideServices = [&](std::optional<qint64> order) {
            openedOn = order;
            store::Query(f.t.db(), QStringLiteral("update porychka set porState = 1 where idPor = 3")).exec();
            return QList<qint64>{3};
        };
        TfrmSprPor list(f.desk, f.k.kit, hooks);
        list.show();
        child<QLineEdit>(list, "ePorNo")->setText(QStringLiteral("3"));
        list.BitBtn2Click();
        // Order 3 is still sent out before the hook runs.
        QCOMPARE(list.currentOrder()->order.state, orders::OrderState::SentOut);
        child<QAction>(list, "TBItem2")->trigger();
        QCOMPARE(openedOn, std::optional<qint64>(3));
        // The list picks up the new state only because it reads the reported orders again after
        // the hook returns.
        QCOMPARE(list.currentOrder()->order.state, orders::OrderState::Registered);
    }
};

class WorkshopCatalogueScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aWorkshopIsAddedAndARepeatedNameRefused()
    {
        Fixture f;
        TfrmOtherServ s(f.desk, f.k.kit);
        s.show();
        auto *grid = child<QTableWidget>(s, "grid");
        // The two workshops come from the fixture's send-outs.
        QCOMPARE(grid->rowCount(), 2); // those the send-outs added
        button(s, "btnIns")->click();
        QVERIFY(s.editing());
        child<QLineEdit>(s, "eName")->setText(QStringLiteral("  "));
        button(s, "bRec")->click();
        // A name of blanks raises no message; the screen only moves the focus back to the name.
        QVERIFY(f.k.prompt.shown().isEmpty()); // a blank name: the focus only
        child<QLineEdit>(s, "eName")->setText(QStringLiteral("сервиз 3"));
        button(s, "bRec")->click();
        // The duplicate check ignores case: "сервиз 3" clashes with the existing "Сервиз 3".
        QCOMPARE(f.k.prompt.texts(), QStringList{"Това име вече е въведено!"});
        QVERIFY(s.editing());
        child<QLineEdit>(s, "eName")->setText(QStringLiteral("Ремонт \"Искра\""));
        child<QLineEdit>(s, "eAdres")->setText(QStringLiteral("Пловдив"));
        button(s, "bRec")->click();
        QVERIFY(!s.editing());
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->item(grid->currentRow(), 0)->text(), QStringLiteral("Ремонт \"Искра\""));
        // The address lookup also ignores case, since the name is given here in lower case.
        QCOMPARE(f.services.workshops.address(QStringLiteral("ремонт \"искра\"")), QStringLiteral("Пловдив"));
    }
};

VEDRINA_WIDGET_TEST_MAIN(OutsideRepairsScreenTest, WorkshopCatalogueScreenTest)

#include "tst_outside_repairs_ui.moc"
