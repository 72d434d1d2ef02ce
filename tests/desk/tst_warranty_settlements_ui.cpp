/*
 * Drives the warranty settlement screen as a user would: a Closing fixture reports one guarantor
 * order, the screen lists it, and a modal dialog, filled by a timer callback, settles it. The
 * tests check the screen's filters and buttons, the prompts answered through the kit's prompt, and
 * the rows left in the database. A second test removes every guarantor and expects the screen's
 * controls to be disabled.
 */
#include "ClosingDesk.h"
#include "common/ui/MoneyEdit.h"
#include "desk/Services.h"
#include "desk/WarrantyClaimModel.h"
#include "desk/ui/uOtchWarr.h"
#include "store/Postings.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace desk;
using common::ui::MoneyEdit;
using core::Money;
using testing::child;
using testing::Closing;
using testing::lv;
using testing::scalar;

namespace {

struct Fixture : Closing
{
    // Built after the Closing base, from its database, clock, session, services and workstation.
    desk::Services desk{t.db(), k.clock, k.session, services, workstation};

    // Shows the screen and waits for it to become the active window; a timeout only warns.
    std::unique_ptr<TfrmOtchWarr> screen()
    {
        auto s = std::make_unique<TfrmOtchWarr>(desk, k.kit);
        s->show();
        s->activateWindow();
        if (!QTest::qWaitForWindowActive(s.get()))
            qWarning("the screen did not become active");
        return s;
    }

    // Works a guarantor order with two parts for one client, reports it and returns its number; a
    // failed report ends the run.
    qint64 reported()
    {
        const qint64 n = worked(testing::WarrantyType::Guarantor, QStringLiteral("Иван"), 2);
        if (!services.closing.report(reportOf(n)).ok())
            qFatal("the guarantor's order was not reported");
        return n;
    }
};

// Types into the settlement dialog once it is open, then presses its confirm button.
void settleInTheDialog(const char *parts, const char *labourOrTotal, bool typeTotal, QString *shownTotal = nullptr)
{
    // The callback runs once the event loop turns, which happens inside the modal dialog the
    // following click opens, so it must be set up before that click. Captures are by value, so
    // shownTotal must point to a string that outlives the click.
    QTimer::singleShot(0, [=] {
        auto *dialog = qobject_cast<TfrmAddWarr *>(QApplication::activeModalWidget());
        if (!dialog)
            qFatal("the settlement dialog did not open");
        auto *oPart = child<MoneyEdit>(*dialog, "oPart");
        oPart->selectAll();
        QTest::keyClicks(oPart, QString::fromLatin1(parts));
        // With typeTotal the total goes into oAll and the labour in oTrud is read back; otherwise
        // the labour is typed and the total read back.
        auto *other = child<MoneyEdit>(*dialog, typeTotal ? "oAll" : "oTrud");
        other->selectAll();
        QTest::keyClicks(other, QString::fromLatin1(labourOrTotal));
        if (shownTotal)
            *shownTotal = child<MoneyEdit>(*dialog, typeTotal ? "oTrud" : "oAll")->text();
        child<QPushButton>(*dialog, "btnOtchet")->click();
        // A refused settlement leaves the dialog open; rejecting it lets the click that opened it
        // return.
        if (dialog->isVisible()) // refused: it stays open
            dialog->reject();
    });
}

} // namespace

class WarrantyScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aClaimIsSettledFromTheList()
    {
        Fixture f;
        const qint64 n = f.reported();
        auto s = f.screen();
        QCOMPARE(child<QComboBox>(*s, "cmbGarant")->currentText(), QStringLiteral("Гарант"));
        // The default filter lists unsettled claims and has no dates to pick.
        QVERIFY(!child<QDateEdit>(*s, "date1")->isEnabled());
        child<QPushButton>(*s, "Button1")->click();
        auto *grid = child<QTableView>(*s, "grid");
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QString::number(n));
        QCOMPARE(child<QLabel>(*s, "lbFilt")->text(), QStringLiteral("Гарант - Неотчетени гаранции"));
        auto *settle = child<QPushButton>(*s, "btnShowOtchet");
        QVERIFY(settle->isEnabled());

        // A negative labour keeps the dialog open, silently, and writes nothing; closing
        // it then asks before the typed amounts are dropped.
        f.k.prompt.answerNext(true);
        settleInTheDialog("30", "-1", false);
        settle->click();
        // Rejecting the dialog with amounts typed raises the discard question, which answerNext
        // answered yes.
        QCOMPARE(f.k.prompt.texts(), QStringList{"Да се откажа ли от въведените данни?"});
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from kasa")), qint64(0));

        // The total typed sets the labour: 50.00 less the parts' 30.00; the question
        // about the other total is answered yes.
        QString labour;
        f.k.prompt.answerNext(true);
        settleInTheDialog("30", "50", true, &labour);
        settle->click();
        QCOMPARE(labour.replace(u',', u'.'), QStringLiteral("20.00")); // whatever the decimal point
        // The first prompt was the discard question, so the different-total question is the second
        // and the last.
        QCOMPARE(f.k.prompt.texts().value(1), QStringLiteral("Сумата на отчета е различна от очакваната!\nЖелаете ли да продължите?"));
        QCOMPARE(f.k.prompt.texts().size(), 2);
        QCOMPARE(store::supplierBalance(f.t.db(), f.guarantor, store::Currency::Leva), Money());
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from payments where Notes like 'Корекция%'")), qint64(1));
        // The list of unsettled claims no longer holds it.
        QCOMPARE(grid->model()->rowCount(), 0);
        QVERIFY(!settle->isEnabled());

        auto *filter = child<QComboBox>(*s, "cmbFilt");
        // Index 1 enables the dates and, once loaded, shows the settled claim.
        filter->setCurrentIndex(1);
        QVERIFY(child<QDateEdit>(*s, "date1")->isEnabled());
        child<QPushButton>(*s, "Button1")->click();
        QCOMPARE(grid->model()->rowCount(), 1);
        // -5.50 is the 50.00 settled less the 55.50 claimed.
        QCOMPARE(grid->model()->index(0, desk::WarrantyClaimModel::DifferenceColumn).data().toString().replace(u',', u'.'), QStringLiteral("-5.50"));
        QVERIFY(!settle->isEnabled());
    }

    void withoutAGuarantorNothingIsShown()
    {
        Fixture f;
        // With no supplier marked as guarantor, the screen has nothing to choose.
        store::Query(f.t.db(), QStringLiteral("update delivers set Garant = :no")).bind(QStringLiteral(":no"), false).exec();
        auto s = f.screen();
        QVERIFY(!child<QPushButton>(*s, "Button1")->isEnabled());
        QVERIFY(!child<QComboBox>(*s, "cmbGarant")->isEnabled());
        QVERIFY(!child<QPushButton>(*s, "btnShowOtchet")->isEnabled());
    }
};

VEDRINA_WIDGET_TEST_MAIN(WarrantyScreenTest)

#include "tst_warranty_settlements_ui.moc"
