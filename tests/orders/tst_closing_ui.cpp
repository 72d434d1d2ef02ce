/*
 * Widget tests of the order-closing screen on a `Closing` desk. `sheetOf` opens the screen for an
 * order in report or payment mode with the desk's fixed rates. Tests click its buttons or answer
 * the prompts queued on the kit, and check the rows written. One test goes through the shell's pay
 * command: the order-number dialog opens the closing screen as a modal, and handlers set in
 * advance fill both.
 */
#include "ClosingDesk.h"
#include "ShellDesk.h"
#include "TestMain.h"
#include "Widgets.h"
#include "common/ui/MoneyEdit.h"
#include "orders/ui/uOtchPor.h"
#include "orders/ui/uPorNo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace orders;
using store::Query;
using testing::child;
using testing::keepShot;
using testing::Closing;
using testing::Rows;
using testing::scalar;
using testing::whenModalOpens;

namespace {

// Returns null when `prepare` refuses the order. The rates hook keeps a reference to `s`, so the
// desk must outlive the screen.
std::unique_ptr<TfrmOtchet> sheetOf(Closing &s, qint64 n, SheetMode mode, ReportHooks hooks = {})
{
    hooks.ratesOfDay = [&s, n] { return std::optional(s.context(n).rates); };
    auto screen = std::make_unique<TfrmOtchet>(s.services, s.k.kit, n, mode, std::move(hooks));
    if (!screen->prepare())
        return nullptr;
    screen->show();
    return screen;
}

// Selecting everything first makes the typed keys replace the field's text instead of adding to
// it.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

class ClosingScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aClerkReportsThenPaysWithADiscountThroughTheCommand()
    {
        Closing s;
        const qint64 n = s.worked(WarrantyType::NonWarranty, QStringLiteral("Иван"), 2);
        {
            auto w = sheetOf(s, n, SheetMode::Report);
            QVERIFY(w);
            QVERIFY(child<QPushButton>(*w, "btnReady")->isVisible());
            QVERIFY(!child<QPushButton>(*w, "btnPay")->isVisible());
            child<QPushButton>(*w, "btnReady")->click();
            // Reporting with the standard figures asks no question.
            QVERIFY(s.k.prompt.texts().isEmpty());
            // Reported: the same screen now takes the payment.
            QCOMPARE(w->windowTitle(), QStringLiteral("Плащане на поръчка"));
            QVERIFY(!child<QPushButton>(*w, "btnReady")->isVisible());
            QVERIFY(child<QPushButton>(*w, "btnPay")->isVisible());
            QVERIFY(!child<QComboBox>(*w, "cmbPay")->isVisible()); // not a firm
            QVERIFY(!w->hasUnsavedInput());
            // The report was written before the screen was closed without paying; the earnings row
            // counted next shows it.
            w->reject();
        }
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from paymClerks")), qint64(1));

        testing::ShellDesk program(s);
        bool opened = false;
        // The closing screen's handler is registered before the number is confirmed, because
        // confirming it opens that screen as a modal inside this dialog.
        whenModalOpens<TfrmPorNo>([&](TfrmPorNo &dialog) {
            whenModalOpens<TfrmOtchet>(
                [&](TfrmOtchet &w) {
                    typeInto(child<QLineEdit>(w, "eOtst"), QStringLiteral("5"));
                    // A discount of 5.00 on a total of 100.00 shows 95.00 as the sum to pay.
                    QCOMPARE(child<common::ui::MoneyEdit>(w, "eSuma")->amount(), std::optional(testing::lv("95")));
                    child<QPushButton>(w, "btnPay")->click();
                },
                &opened);
            child<QLineEdit>(dialog, "ePorNo")->setText(QString::number(n));
            child<QPushButton>(dialog, "btnNum")->click();
        });
        QVERIFY(program.map.run(QStringLiteral("bPayClick")));
        QVERIFY(opened);
        const Rows rows = s.written(n);
        QVERIFY(rows.contains(QStringLiteral("kasa: 2026-12-13|950000|1|Плащане поръчка №%1|1").arg(n)));
        QVERIFY(rows.contains(QStringLiteral("expenses: 2026-12-13|Отстъпки в поръчки|50000|Иван - поръчка %1").arg(n)));
        // The order row matches the discount case of the service test: total 95.00, profit 53.00.
        QCOMPARE(rows.first(), s.expected({"porychka: 1|2026-12-13|{t}|100000|400000|500000|950000|3|1|2026-12-13|1|530000"}, n)
                                   .first());

        // Paid: the command refuses it now.
        whenModalOpens<TfrmPorNo>([&](TfrmPorNo &dialog) {
            child<QLineEdit>(dialog, "ePorNo")->setText(QString::number(n));
            child<QPushButton>(dialog, "btnNum")->click();
        });
        QVERIFY(program.map.run(QStringLiteral("bPayClick")));
        // A paid order is refused with a message.
        QCOMPARE(s.k.prompt.texts().last(), QStringLiteral("Поръчка  №%1 вече е платена!").arg(n));
        s.k.session.rights[18] = u'0';
        // With the right at index 18 cleared, the command itself fails to run.
        QVERIFY(!program.map.run(QStringLiteral("bPayClick")));
    }

    void aFirmsOrderGoesOnItsAccount()
    {
        Closing s;
        const qint64 n = s.worked(WarrantyType::NonWarranty, QStringLiteral("Фирма ООД"), 2);
        QVERIFY(s.services.closing.report(s.reportOf(n)).ok());
        auto w = sheetOf(s, n, SheetMode::Payment);
        QVERIFY(w);
        auto *pay = child<QComboBox>(*w, "cmbPay");
        QVERIFY(pay->isVisible());
        QVERIFY(pay->isEnabled());
        QCOMPARE(pay->currentIndex(), 0);
        // Index 1 of the payment kind puts the sum on the firm's account; index 0 was the default.
        pay->setCurrentIndex(1);
        keepShot(*w, "otchet-pay-firm");
        child<QPushButton>(*w, "btnPay")->click();
        QVERIFY(!w->isVisible());
        const Rows rows = s.written(n);
        QVERIFY(rows.filter(QStringLiteral("kasa:")).isEmpty());
        // No cash row, one client-payment row, and one each of the unbilled-work and protocol
        // rows.
        QVERIFY(rows.contains(s.expected({"payClient: 2026-12-13|1000000|1|От поръчка №{n}|{f}"}, n).first()));
        QCOMPARE(rows.filter(QStringLiteral("payNoFact:")).size(), 1);
        QCOMPARE(rows.filter(QStringLiteral("Protocols:")).size(), 1);
    }

    void questionsAreAskedAndANoWritesNothing()
    {
        Closing s;
        const qint64 n = s.worked(WarrantyType::NonWarranty, QStringLiteral("Иван"), 0);
        QList<qint64> protocols;
        ReportHooks hooks;
        hooks.refusalProtocol = [&](qint64 order) { protocols << order; };
        auto w = sheetOf(s, n, SheetMode::Report, hooks);
        QVERIFY(w);
        // Another fee than the standard one: No keeps the order as it was.
        typeInto(child<QLineEdit>(*w, "eTaksa"), QStringLiteral("12"));
        // The queued No answers the question about the fee of 12.00, so nothing is reported and
        // the screen stays in report mode.
        s.k.prompt.answerNext(false);
        child<QPushButton>(*w, "btnReady")->click();
        QCOMPARE(s.k.prompt.texts().last(), QStringLiteral("Taксата е различна от обявената!\nЖелаете ли да продължите?"));
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from porychka where ready = true")), qint64(0));
        QCOMPARE(w->windowTitle(), QStringLiteral("Отчет на поръчка"));

        // The warranty refused: yes to the fee, then the protocol is offered.
        auto *state = child<QComboBox>(*w, "cmbState");
        state->setCurrentIndex(state->findData(code(OrderState::WarrantyRefused)));
        // Two yes answers are queued: one for the fee and one for the refusal protocol.
        s.k.prompt.answerNext(true);
        s.k.prompt.answerNext(true);
        child<QPushButton>(*w, "btnReady")->click();
        QCOMPARE(s.k.prompt.texts().last(), QStringLiteral("Желаете ли да издадете протокол за отказ от гаранция?"));
        QCOMPARE(protocols, QList<qint64>{n});
        // The order keeps state code 8 and the typed fee of 12.00, and `answersLeft` shows both
        // queued answers were used.
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select porState from porychka")), qint64(8));
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select taksa from porychka")), qint64(120000));
        QVERIFY(!s.k.prompt.answersLeft());
    }
};

VEDRINA_WIDGET_TEST_MAIN(ClosingScreenTest)

#include "tst_closing_ui.moc"
