/*
 * Drives the refusal-protocol screen TfrmRejectWars end to end. It covers adding a protocol for a
 * given or typed order, and searching stored protocols to reprint one or print the list. The
 * Fixture seeds three orders, one existing protocol and the company data. It points printing at a
 * temporary folder holding a copy of the shipped template, so that a test can delete it. Printing
 * goes through the kit's dialogs: previews collects the title of each document shown, and pdfPath
 * is where the PDF is written.
 */
#include "DeskFixtures.h"
#include "desk/RefusalProtocols.h"
#include "desk/Services.h"
#include "desk/ui/uRejectWars.h"
#include "OrdersDesk.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace desk;
using testing::child;
using testing::scalar;

namespace {

struct Fixture : testing::OrdersDesk
{
    desk::Services desk{t.db(), k.clock, k.session, services, workstation};

    Fixture()
    {
        // 13 refused without a protocol, 14 repaired, 10 refused with one.
        for (const auto &[number, state] : {std::pair{13, 8}, {14, 3}, {10, 8}})
            testing::addOrder(t.db(), {.number = number, .client = QStringLiteral("Иван"), .ready = true,
                                       .readyDay = testing::kDeskToday, .state = state});
        // Order 10's reasons are stored with CRLF line ends, and the search screen shows them as
        // plain lines.
        store::Query(t.db(), QStringLiteral("insert into reject_war (idPor, Reasons) values (10, 'Удар\r\nВлага\r\n')")).exec();
        (void)company.save({QStringLiteral("Ведрина ООД"), QStringLiteral("1234567890"), QStringLiteral("123456789"),
                            QStringLiteral("София"), QStringLiteral("Иван Иванов"), QStringLiteral("Ведрина сервиз"),
                            QStringLiteral("София, ул. Мир 2"), QStringLiteral("02 123 456")});
        // Templates are read from the fixture folder, not the shipped one, so deleting the copy
        // affects only this test.
        k.kit.print.templatesFolder = folder.path();
        QFile::copy(QStringLiteral(SHIPPED_TEMPLATES "/") + RefusalProtocols::templateName(),
                    folder.filePath(RefusalProtocols::templateName()));
    }

    // Given an order number, the screen opens straight on that order. Without one, it waits for a
    // mode button.
    std::unique_ptr<TfrmRejectWars> screen(std::optional<qint64> order = std::nullopt)
    {
        auto s = std::make_unique<TfrmRejectWars>(desk, k.kit, order);
        s->show();
        s->activateWindow();
        // The focus assertions need an active window. If activation times out, only a warning is
        // logged, and the focus checks may then fail.
        if (!QTest::qWaitForWindowActive(s.get()))
            qWarning("the screen did not become active");
        return s;
    }

    qint64 protocols(qint64 order)
    {
        store::Query q(t.db(), QStringLiteral("select count(*) from reject_war where idPor = :n"));
        q.bind(QStringLiteral(":n"), order).exec();
        // Gives -1 when the count query yields no row, which keeps that case apart from 0.
        return q.next() ? q.integer(0) : -1;
    }
};

} // namespace

class RefusalScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theOrderJustReportedGetsItsProtocolAndTheScreenCloses()
    {
        Fixture f;
        const QString pdf = f.folder.filePath(QStringLiteral("refusal.pdf"));
        f.k.dialogs.pdfPath = pdf;
        auto s = f.screen(13);
        auto *reasons = child<QPlainTextEdit>(*s, "dxMemo1");
        auto *ok = child<QPushButton>(*s, "btnOk");
        // Opened for order 13, the screen locks the number field and gives focus to the reasons.
        // OK stays disabled until some reason is typed.
        QVERIFY(reasons->hasFocus());
        QVERIFY(!child<QLineEdit>(*s, "ePor")->isEnabled());
        QVERIFY(!ok->isEnabled());
        reasons->insertPlainText(QStringLiteral("Следи от удар"));
        QVERIFY(ok->isEnabled());
        // This one click stores the protocol, previews it and writes the PDF, and then the screen
        // closes without any prompt.
        ok->click();
        QCOMPARE(f.protocols(13), qint64(1));
        QCOMPARE(f.k.dialogs.previews, QStringList{"Протокол за отказ от гаранция № 13"});
        QVERIFY(QFileInfo(pdf).size() > 0);
        // When VEDRINA_SHOTS names a folder, the PDF is copied there for inspection.
        if (const QString shots = qEnvironmentVariable("VEDRINA_SHOTS"); !shots.isEmpty())
            QFile::copy(pdf, shots + QStringLiteral("/refusal.pdf"));
        QVERIFY(!s->isVisible());
        QVERIFY(f.k.prompt.shown().isEmpty());
    }

    void aTypedNumberIsCheckedThenStoredEvenWithoutTheTemplate()
    {
        Fixture f;
        // With the template gone the protocol must still be stored, and only printing fails.
        QFile::remove(f.folder.filePath(RefusalProtocols::templateName()));
        auto s = f.screen();
        // BitBtn2 starts a new entry: the number field takes focus, and the reasons stay read-only
        // until a number is accepted.
        child<QPushButton>(*s, "BitBtn2")->click();
        auto *number = child<QLineEdit>(*s, "ePor");
        auto *reasons = child<QPlainTextEdit>(*s, "dxMemo1");
        QVERIFY(number->hasFocus());
        QVERIFY(reasons->isReadOnly());
        // A paste that is no number does not get in; a repaired order, one with a protocol are refused.
        number->insert(QStringLiteral("1' or '1"));
        QCOMPARE(number->text(), QString());
        // 14 is repaired and 10 already has a protocol. Each Return shows its message and leaves
        // the field open for another number.
        for (const char *typed : {"14", "10"}) {
            number->setText(QString::fromLatin1(typed));
            QTest::keyClick(number, Qt::Key_Return);
            QVERIFY(number->isEnabled());
        }
        QCOMPARE(f.k.prompt.texts(), (QStringList{"Няма поръчка с отказанa гаранция с такъв номер!",
                                                  "Вече има издаден протокол за този номер на поръчка!"}));
        number->setText(QStringLiteral("13"));
        QTest::keyClick(number, Qt::Key_Return);
        // Accepting 13 locks the number and unlocks the reasons.
        QVERIFY(!number->isEnabled());
        QVERIFY(!reasons->isReadOnly());
        reasons->insertPlainText(QStringLiteral("Влага"));
        child<QPushButton>(*s, "btnOk")->click();
        QCOMPARE(f.protocols(13), qint64(1));
        QCOMPARE(f.k.prompt.texts().last(), QStringLiteral("Не е намерен файлът за печат на протоколи за отказаи гаранции!"));
        QVERIFY(f.k.dialogs.previews.isEmpty());
        // The print error keeps the screen open, and the search button stays usable.
        QVERIFY(s->isVisible());
        QVERIFY(child<QPushButton>(*s, "BitBtn1")->isEnabled());
    }

    void searchShowsTheStoredReasonsAndReprints()
    {
        Fixture f;
        auto s = f.screen();
        // BitBtn1 switches to search, and rb2 picks the client criterion, which enables the text
        // field.
        child<QPushButton>(*s, "BitBtn1")->click();
        child<QRadioButton>(*s, "rb2")->click();
        auto *text = child<QLineEdit>(*s, "eSearch");
        QVERIFY(text->isEnabled());
        // Nothing typed: the field is focused and nothing is run.
        child<QPushButton>(*s, "BitBtn5")->click();
        QVERIFY(text->hasFocus());
        QVERIFY(f.k.prompt.shown().isEmpty());
        text->insert(QStringLiteral("иван"));
        // Return in the text field runs the search that BitBtn5 runs.
        QTest::keyClick(text, Qt::Key_Return);
        auto *grid = child<QTableView>(*s, "grid");
        // Only order 10 has a protocol. Orders 13 and 14 share the client but have none.
        QCOMPARE(grid->model()->rowCount(), 1);
        // The stored CRLF lines show as plain lines, without the trailing break.
        QCOMPARE(child<QPlainTextEdit>(*s, "memoReason")->toPlainText(), QStringLiteral("Удар\nВлага"));
        QCOMPARE(child<QLabel>(*s, "StaticText1")->text(), QStringLiteral("Клиент съдържа \"иван\""));
        testing::keepShot(*s, "TfrmRejectWars");
        // BitBtn3 reprints the selected order's protocol. BitBtn4 then prints the result list,
        // titled with the search heading.
        child<QPushButton>(*s, "BitBtn3")->click();
        QCOMPARE(f.k.dialogs.previews, QStringList{"Протокол за отказ от гаранция № 10"});
        child<QPushButton>(*s, "BitBtn4")->click();
        QCOMPARE(f.k.dialogs.previews.last(), QStringLiteral("Клиент съдържа \"иван\""));
    }
};

VEDRINA_WIDGET_TEST_MAIN(RefusalScreenTest)

#include "tst_refusal_protocols_ui.moc"
