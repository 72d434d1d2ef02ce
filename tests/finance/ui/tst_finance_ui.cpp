/*
 * Widget tests for the day's exchange-rate dialog TsrCurrency and the rate list screen TsrCourse,
 * each run against a freshly migrated database with a TestKit supplying clock, session, fake
 * prompt and log. The dialog tests find children by object name, type into the two rate edits and
 * click BitBtn1 or BitBtn2, then check the dialog result, recorded(), the valcourse table and what
 * the fake prompt showed. The static ratesOfDay is driven through whenTheDialogOpens, which
 * arranges the reply before the blocking call. The screen test seeds two days with SQL and reads
 * the grid's model directly.
 */
#include "finance/Services.h"
#include "finance/ui/uCourse.h"
#include "finance/ui/uCurrency.h"
#include "store/Query.h"
#include "TestDatabase.h"
#include "TestKit.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <functional>

using core::Rate;
using testing::child;
using finance::TsrCurrency;
using store::DayRates;

namespace {

// The one day the tests open the dialog for or seed rates around; the stDate label is expected to
// show it as day.month.year.
const QDate kDay(2026, 3, 7);

// Dereferences the parse result unchecked, so it is only given texts known to parse; comparing
// parsed Rate values keeps the checks independent of how an edit formats its number.
Rate rate(const QString &text) { return *Rate::parse(text); }

// Seeds one valcourse row by SQL, bypassing the dialog, so a test can start with a day whose rates
// are already known.
void putRates(store::Database &db, const QDate &day, const char *usd, const char *eur)
{
    store::Query(db, QStringLiteral("insert into valcourse (Data, USD, EUR) values (:d, :u, :e)"))
        .bind(QStringLiteral(":d"), day)
        .bind(QStringLiteral(":u"), rate(QString::fromUtf8(usd)))
        .bind(QStringLiteral(":e"), rate(QString::fromUtf8(eur)))
        .exec();
}

// Counts all valcourse rows: 0 proves a refused or cancelled dialog wrote nothing, 1 proves a
// known day was not written a second time.
qint64 rateRows(store::Database &db)
{
    store::Query q(db, QStringLiteral("select count(*) from valcourse"));
    q.exec();
    q.next();
    return q.integer(0);
}

// Fills in and answers the rate dialog once it is open modally.
void whenTheDialogOpens(std::function<void(TsrCurrency &)> act, bool *opened)
{
    // Must be called before the call that opens the dialog, since the modal loop blocks; the test
    // reads *opened afterwards to tell whether the dialog appeared at all.
    testing::whenModalOpens<TsrCurrency>(std::move(act), opened);
}

} // namespace

// Each test builds its own MigratedDatabase, TestKit and finance::Services, so no rates or prompts
// carry over from one test to the next.
class CurrencyDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With an empty valcourse the edits propose 1.7 and 1.956, focus sits on the USD edit with its
    // whole text selected so typing replaces it; once a row exists on an earlier day, a new dialog
    // proposes that row's rates instead.
    void opensOnTheDayWithTheProposedRates()
    {
        testing::MigratedDatabase t;
        testing::TestKit k;
        finance::Services finance(t.db(), k.clock, k.session);
        {
            TsrCurrency dialog(finance, k.kit, kDay);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QCOMPARE(child<QLabel>(dialog, "stDate")->text(), QStringLiteral("07.03.2026"));
            QLineEdit *usd = child<QLineEdit>(dialog, "DBEdit1");
            QCOMPARE(rate(usd->text()), rate("1.7"));
            QCOMPARE(rate(child<QLineEdit>(dialog, "DBEdit2")->text()), rate("1.956"));
            QCOMPARE(dialog.focusWidget(), usd);
            QCOMPARE(usd->selectedText(), usd->text());
        }
        // Two days earlier, not kDay itself: the proposal comes from an earlier day's row.
        putRates(t.db(), kDay.addDays(-2), "1.81", "1.95583");
        TsrCurrency dialog(finance, k.kit, kDay);
        QCOMPARE(rate(child<QLineEdit>(dialog, "DBEdit1")->text()), rate("1.81"));
        QCOMPARE(rate(child<QLineEdit>(dialog, "DBEdit2")->text()), rate("1.95583"));
    }

    // A comma as decimal separator and surrounding spaces are both accepted: "1,8" and " 1.96 "
    // are recorded as 1.8 and 1.96, the dialog closes Accepted, ExchangeRates::ofDay reads the
    // same pair back and no prompt is shown.
    void okRecordsTheTypedRates()
    {
        testing::MigratedDatabase t;
        testing::TestKit k;
        finance::Services finance(t.db(), k.clock, k.session);
        finance::ExchangeRates &rates = finance.rates;
        testing::FakePrompt &prompt = k.prompt;
        TsrCurrency dialog(finance, k.kit, kDay);
        dialog.show();
        child<QLineEdit>(dialog, "DBEdit1")->setText(QStringLiteral("1,8"));
        child<QLineEdit>(dialog, "DBEdit2")->setText(QStringLiteral(" 1.96 "));
        child<QPushButton>(dialog, "BitBtn1")->click();

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.recorded(), (DayRates{rate("1.8"), rate("1.96")}));
        QCOMPARE(rates.ofDay(kDay), (DayRates{rate("1.8"), rate("1.96")}));
        QVERIFY(prompt.shown().isEmpty());
    }

    // Each row gives the two typed texts and the edit that must hold focus after the refusal;
    // non-numeric and empty text count as not positive, and when both rates are zero the focus
    // lands on the EUR edit.
    void aRateThatIsNotPositiveKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("usd");
        QTest::addColumn<QString>("eur");
        QTest::addColumn<QString>("focused");
        QTest::newRow("usd zero") << "0" << "1.956" << "DBEdit1";
        QTest::newRow("both zero") << "0,00" << "0" << "DBEdit2";
        QTest::newRow("eur negative") << "1.7" << "-1.956" << "DBEdit2";
        QTest::newRow("not a number") << "abc" << "1.956" << "DBEdit1";
        QTest::newRow("empty") << "1.7" << "" << "DBEdit2";
    }

    // A refused rate shows exactly one error prompt with the fixed caption and text, leaves the
    // dialog visible and writes no valcourse row.
    void aRateThatIsNotPositiveKeepsTheDialogOpen()
    {
        QFETCH(QString, usd);
        QFETCH(QString, eur);
        QFETCH(QString, focused);
        testing::MigratedDatabase t;
        testing::TestKit k;
        finance::Services finance(t.db(), k.clock, k.session);
        testing::FakePrompt &prompt = k.prompt;
        TsrCurrency dialog(finance, k.kit, kDay);
        dialog.show();
        child<QLineEdit>(dialog, "DBEdit1")->setText(usd);
        child<QLineEdit>(dialog, "DBEdit2")->setText(eur);
        child<QPushButton>(dialog, "BitBtn1")->click();

        QCOMPARE(prompt.shown().size(), 1);
        QCOMPARE(prompt.shown()[0].caption, QStringLiteral("Внимание"));
        QCOMPARE(prompt.shown()[0].icon, core::PromptIcon::Error);
        QCOMPARE(prompt.shown()[0].text,
                 QStringLiteral("Не можете да въвеждате нулеви или отрицателни стойност за валутния курс!"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget()->objectName(), focused);
        QCOMPARE(rateRows(t.db()), qint64(0));
    }

    // Rejecting keeps nothing even though the edits still hold the proposed rates: result
    // Rejected, recorded() empty and no row.
    void cancelWritesNothing()
    {
        testing::MigratedDatabase t;
        testing::TestKit k;
        finance::Services finance(t.db(), k.clock, k.session);
        TsrCurrency dialog(finance, k.kit, kDay);
        dialog.show();
        child<QPushButton>(dialog, "BitBtn2")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.recorded(), std::nullopt);
        QCOMPARE(rateRows(t.db()), qint64(0));
    }

    // A failing write on OK surfaces as one prompt under the error caption, the table name only in
    // the log, and the dialog stays open with nothing recorded.
    void aFailureToRecordIsShownAndKeepsTheDialogOpen()
    {
        testing::MigratedDatabase t;
        testing::TestKit k;
        finance::Services finance(t.db(), k.clock, k.session);
        testing::FakePrompt &prompt = k.prompt;
        TsrCurrency dialog(finance, k.kit, kDay);
        dialog.show();
        // Dropped after the dialog was built, so its proposal was already loaded and only the
        // insert on OK fails.
        store::Query(t.db(), QStringLiteral("drop table valcourse")).exec();
        child<QPushButton>(dialog, "BitBtn1")->click();
        QCOMPARE(prompt.shown().size(), 1);
        QCOMPARE(prompt.shown()[0].caption, QStringLiteral("Грешка"));
        QVERIFY(!prompt.shown()[0].text.contains(QStringLiteral("valcourse"))); // no SQL for the user
        QVERIFY(k.logText().contains(QStringLiteral("valcourse")));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.recorded(), std::nullopt);
    }

    // What a screen does before an event that needs the day's rates.
    void ratesOfDayAsksOnlyForAMissingDay()
    {
        testing::MigratedDatabase t;
        testing::TestKit k;
        finance::Services finance(t.db(), k.clock, k.session);
        testing::FakePrompt &prompt = k.prompt;
        bool opened = false;

        // First call: the day has no row, so ratesOfDay opens the dialog; the reply cancels, so it
        // returns nullopt and writes nothing.
        whenTheDialogOpens([](TsrCurrency &d) { child<QPushButton>(d, "BitBtn2")->click(); }, &opened);
        QCOMPARE(TsrCurrency::ratesOfDay(finance, k.kit, kDay), std::nullopt);
        QVERIFY(opened);
        QCOMPARE(rateRows(t.db()), qint64(0));

        // Second call: only USD is retyped to 1.75, so EUR keeps its proposed 1.956 and both come
        // back and are stored.
        whenTheDialogOpens([](TsrCurrency &d) {
            QCOMPARE(child<QLabel>(d, "stDate")->text(), QStringLiteral("07.03.2026"));
            child<QLineEdit>(d, "DBEdit1")->setText(QStringLiteral("1.75"));
            child<QPushButton>(d, "BitBtn1")->click();
        }, &opened);
        QCOMPARE(TsrCurrency::ratesOfDay(finance, k.kit, kDay), (DayRates{rate("1.75"), rate("1.956")}));
        QVERIFY(opened);

        // Known now: no dialog.
        whenTheDialogOpens([](TsrCurrency &d) { d.reject(); }, &opened);
        // Third call: the day now has a row, so its rates are returned without opening the dialog
        // and the rejecting reply never runs.
        QCOMPARE(TsrCurrency::ratesOfDay(finance, k.kit, kDay), (DayRates{rate("1.75"), rate("1.956")}));
        // Gives any queued reply a chance to run before opened is checked, so a late dialog would
        // still be caught.
        QCoreApplication::processEvents();
        QVERIFY(!opened);
        QCOMPARE(rateRows(t.db()), qint64(1));
        QVERIFY(prompt.shown().isEmpty());
    }
};

class CourseScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two seeded days appear newest first with the date text and both rates, the first row is
    // selected, and the grid allows no editing; row 0 is kDay, row 1 the day before.
    void listsTheDaysNewestFirstReadOnly()
    {
        testing::MigratedDatabase t;
        putRates(t.db(), kDay.addDays(-1), "1.7", "1.956");
        putRates(t.db(), kDay, "1.72", "1.95583");
        testing::TestKit k;
        finance::Services finance(t.db(), k.clock, k.session);
        finance::TsrCourse screen(finance, k.kit);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        auto *grid = child<QTableView>(screen, "grid");
        const QAbstractItemModel *model = grid->model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("07.03.2026"));
        QCOMPARE(rate(model->index(0, 1).data().toString()), rate("1.72"));
        QCOMPARE(rate(model->index(0, 2).data().toString()), rate("1.95583"));
        QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("06.03.2026"));
        QCOMPARE(grid->selectionModel()->selectedRows().value(0).row(), 0);
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    }
};

VEDRINA_WIDGET_TEST_MAIN(CurrencyDialogTest, CourseScreenTest)

#include "tst_finance_ui.moc"
