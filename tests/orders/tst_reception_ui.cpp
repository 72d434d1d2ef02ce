/*
 * Qt Test cases that drive the order reception screen, TsrPor, through its own widgets, finding
 * each one by object name. Each test builds a Fixture, opens the screen with Fixture::screen() and
 * usually calls prepare() next, which takes the first order number from the queued text answers.
 * It then types, clicks or presses keys as a user would. Results are checked in two places: the
 * messages recorded by the fake prompt, and the rows in the porychka table. A refused save must
 * leave that table's row count unchanged.
 */
#include "orders/DefectCodes.h"
#include "orders/ui/uPor.h"
#include "orders/ui/uSymp.h"
#include "printing/Templates.h"
#include "store/Query.h"
#include "OrdersDesk.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using namespace orders;
using testing::child;

namespace {

// The promised-date checks compare against this day, so they hold only while the screen's current
// date is this same day.
const QDate kToday(2026, 12, 13);

// One desk per test. The prompt and device catalogue are bound by reference so a test can read
// what was asked and what was added without going through the desk.
struct Fixture : testing::OrdersDesk
{
    testing::FakePrompt &prompt = k.prompt;
    DeviceCatalogue &catalogue = services.devices;

    // A single queued answer makes prepare() propose 100 as the order number. The tests that
    // insert order 100 beforehand rely on this to see the save move on to 101.
    Fixture() { k.dialogs.textAnswers = {QStringLiteral("100")}; }

    // Returns an owned, shown and activated screen without calling prepare(). Tests that only look
    // at widget state skip prepare() altogether.
    std::unique_ptr<TsrPor> screen()
    {
        auto s = std::make_unique<TsrPor>(services, k.kit);
        s->show();
        s->activateWindow();
        // A timeout only warns, so a test that needs focus fails later at its own check rather
        // than here.
        if (!QTest::qWaitForWindowActive(s.get())) // leaving a field needs focus to move
            qWarning("the screen did not become active");
        return s;
    }
};

// Typed lookup of a child widget by object name through testing::child. Every widget access in
// these tests goes through it.
template<typename W>
W *field(QWidget &screen, const char *name)
{
    return child<W>(screen, name);
}

// Sets the fields that the normal-path tests need for a save that passes validation, leaving the
// other fields at the values the screen gave them.
void fill(TsrPor &s)
{
    field<QLineEdit>(s, "eClientName")->setText(QStringLiteral("Петър Петров"));
    field<QComboBox>(s, "eMarka")->setCurrentText(QStringLiteral("NOKIA"));
    field<QComboBox>(s, "eModels")->setCurrentText(QStringLiteral("3310"));
    field<QLineEdit>(s, "eSerial")->setText(QStringLiteral("35123456789012"));
    field<QLineEdit>(s, "eDefectMore")->setText(QStringLiteral("не включва"));
    field<QCheckBox>(s, "chkPrn")->setChecked(false); // the card has tests of its own
}

// Uses a real mouse click rather than calling the slot, so the button's clicked signal and its
// enabled state take part as they would for a user.
void click(QWidget &s, const char *name)
{
    QTest::mouseClick(field<QPushButton>(s, name), Qt::LeftButton);
}

// Expects exactly one row from count(*). The tests use it to prove that a refused or cancelled
// save wrote nothing.
qint64 orderCount(store::Database &db)
{
    store::Query q(db, QStringLiteral("select count(*) from porychka"));
    q.exec();
    q.next();
    return q.integer(0);
}

} // namespace

class ReceptionScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first answer is not a number and the second is one past 2147483647. Each is refused with
    // a prompt, so the third answer, 500, is taken after two prompts.
    void theFirstNumberIsAskedUntilItIsAWholeNumber()
    {
        Fixture f;
        f.k.dialogs.textAnswers = {QStringLiteral("сто"), QStringLiteral("2147483648"), QStringLiteral("500")};
        auto s = f.screen();
        QVERIFY(s->prepare());
        QCOMPARE(field<QLineEdit>(*s, "eNomer")->text(), QStringLiteral("500"));
        QCOMPARE(f.prompt.shown().size(), 2);

        // The number field takes no more digits than the largest order number has, and
        // the save refuses a number beyond it.
        QLineEdit *number = field<QLineEdit>(*s, "eNomer");
        number->clear();
        // Eleven digits are typed and the field keeps the first ten, the length of 2147483647. It
        // still holds 2147483648, which fits that length but lies beyond the range.
        QTest::keyClicks(number, QStringLiteral("21474836480"));
        QCOMPARE(number->text(), QStringLiteral("2147483648"));
        fill(*s);
        click(*s, "btnRec");
        QCOMPARE(f.prompt.texts().last(), QStringLiteral("Номерът на поръчката трябва да е от 1 до 2147483647!"));
        QCOMPARE(orderCount(f.t.db()), qint64(0));
        QVERIFY(s->isVisible());
    }

    // A phone made only of spaces counts as missing. The button stays enabled so the user can
    // correct the field and save again.
    void aMissingFieldStopsTheSave()
    {
        Fixture f;
        auto s = f.screen();
        QVERIFY(s->prepare());
        fill(*s);
        field<QLineEdit>(*s, "eClientPhone")->setText(QStringLiteral("  "));
        click(*s, "btnRec");
        QCOMPARE(f.prompt.texts(), QStringList{"Трябва да въведете телефон на клиента!"});
        QCOMPARE(orderCount(f.t.db()), qint64(0));
        QVERIFY(s->isVisible());
        QVERIFY(field<QPushButton>(*s, "btnRec")->isEnabled());
    }

    // A phone typed in any form offers the clients seen with it; the keyboard chooses one.
    void aReturningClientIsChosenByThePhone()
    {
        Fixture f;
        // The row is written directly, with phoneKey holding the digits of clientPhones without
        // spaces. The typed prefix below reaches this client only through that key.
        store::Query(f.t.db(), QStringLiteral("insert into porychka (idPor, PorDate, clientNames, clientAdres, clientPhones, "
                                              "phoneKey) values (7, '2026-01-05', 'Мария Иванова', 'Бургас', "
                                              "'0888 123 456', '0888123456')"))
            .exec();
        auto s = f.screen();
        QVERIFY(s->prepare());
        QLineEdit *phone = field<QLineEdit>(*s, "eClientPhone");
        phone->clear();
        phone->setFocus();
        QTest::keyClicks(phone, QStringLiteral("+359 888 12"));
        auto *offer = s->findChild<QCompleter *>(QStringLiteral("knownClients"));
        QVERIFY(offer);
        QTRY_VERIFY(offer->popup()->isVisible());
        QCOMPARE(offer->popup()->model()->rowCount(), 1);
        QCOMPARE(offer->popup()->model()->index(0, 0).data().toString(),
                 QStringLiteral("Мария Иванова - Бургас - 0888 123 456 (поръчка № 7 от 05.01.2026)"));
        // Down selects the single offered row and Return accepts it. The name, address and phone
        // are then filled as stored, with no prompt.
        QTest::keyClick(offer->popup(), Qt::Key_Down);
        QTest::keyClick(offer->popup(), Qt::Key_Return);
        QCOMPARE(field<QLineEdit>(*s, "eClientName")->text(), QStringLiteral("Мария Иванова"));
        QCOMPARE(field<QLineEdit>(*s, "eClientAdres")->text(), QStringLiteral("Бургас"));
        QCOMPARE(phone->text(), QStringLiteral("0888 123 456"));
        QVERIFY(f.prompt.shown().isEmpty());
    }

    void savesAndShowsTheNumberStored()
    {
        Fixture f;
        auto s = f.screen();
        QVERIFY(s->prepare());
        fill(*s);
        testing::keepShot(*s, "TsrPor");
        // Another workstation takes the proposed number meanwhile.
        store::Query(f.t.db(), QStringLiteral("insert into porychka (idPor) values (100)")).exec();
        click(*s, "btnRec");
        QCOMPARE(s->result(), int(QDialog::Accepted));
        QCOMPARE(s->savedNumber(), qint64(101));
        QCOMPARE(field<QLineEdit>(*s, "eNomer")->text(), QStringLiteral("101"));
        QVERIFY(!field<QPushButton>(*s, "btnRec")->isEnabled());
        store::Query q(f.t.db(), QStringLiteral("select clientNames, Aks, Defect, idPriel from porychka where idPor = 101"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(0), QStringLiteral("Петър Петров"));
        // The accessories text comes only from the list's default checked item, since fill() does
        // not touch the accessories.
        QCOMPARE(q.text(1), QStringLiteral("Батерия; "));
        QCOMPARE(q.text(2), QStringLiteral("не включва"));
        QCOMPARE(q.integer(3), qint64(1));
    }

    void theCardShowsTheOrderAsStored()
    {
        Fixture f;
        // The shipped templates are copied into a temporary folder that the print kit is pointed
        // at. The folder is removed when the test ends.
        QTemporaryDir templates;
        QVERIFY(printing::installMissingTemplates(QStringLiteral(SHIPPED_TEMPLATES), templates.path()).ok());
        f.k.kit.print.templatesFolder = templates.path();
        auto s = f.screen();
        QVERIFY(s->prepare());
        fill(*s);
        field<QCheckBox>(*s, "chkPrn")->setChecked(true);
        // Another workstation takes the proposed number meanwhile.
        store::Query(f.t.db(), QStringLiteral("insert into porychka (idPor) values (100)")).exec();
        click(*s, "btnRec");
        QVERIFY(f.prompt.shown().isEmpty());
        // The preview title carries 101, the number actually stored, not the 100 that was
        // proposed.
        QCOMPARE(f.k.dialogs.previews, QStringList{"Сервизна карта 101"});
    }

    void closingAFilledFormAsksFirst()
    {
        Fixture f;
        {
            auto s = f.screen();
            QVERIFY(s->prepare());
            QTest::keyClick(s.get(), Qt::Key_Escape); // nothing typed: closes at once
            QVERIFY(!s->isVisible());
            QVERIFY(f.prompt.shown().isEmpty());
        }
        // Queued again so the second prepare() also gets 100.
        f.k.dialogs.textAnswers = {QStringLiteral("100")};
        auto s = f.screen();
        QVERIFY(s->prepare());
        field<QLineEdit>(*s, "eClientName")->insert(QStringLiteral("Петър")); // as typed
        // Enter takes the question's default answer, No, so the form and its typed text stay as
        // they are.
        f.prompt.pressEnterNext();
        QTest::keyClick(s.get(), Qt::Key_Escape);
        QVERIFY(s->isVisible());
        QCOMPARE(f.prompt.texts(), QStringList{"Да се откажа ли от въведените данни?"});
        QCOMPARE(f.prompt.shown().last().defaultAnswer, core::DefaultAnswer::No);
        QCOMPARE(field<QLineEdit>(*s, "eClientName")->text(), QStringLiteral("Петър"));
        // Yes to the same question, asked again by Cancel, closes the screen without writing any
        // order.
        f.prompt.answerNext(true);
        click(*s, "btnCancel");
        QVERIFY(!s->isVisible());
        QCOMPARE(orderCount(f.t.db()), qint64(0));
    }

    void theKeyboardAloneSavesTheOrder()
    {
        Fixture f;
        auto s = f.screen();
        QVERIFY(s->prepare());
        fill(*s);
        // A scanner ends its code with Enter: that saves nothing.
        QLineEdit *serial = field<QLineEdit>(*s, "eSerial");
        serial->setFocus();
        QTest::keyClick(serial, Qt::Key_Return);
        QCOMPARE(orderCount(f.t.db()), qint64(0));
        QVERIFY(s->isVisible());
        // Enter in the last field goes to "Запис"; Enter there saves.
        QLineEdit *more = field<QLineEdit>(*s, "eDefectMore");
        more->setFocus();
        QTest::keyClick(more, Qt::Key_Return);
        QCOMPARE(orderCount(f.t.db()), qint64(0));
        // QTRY because the focus moves to the button after the key event has been handled, not
        // during the keyClick call.
        QTRY_COMPARE(QApplication::focusWidget(), field<QPushButton>(*s, "btnRec"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(orderCount(f.t.db()), qint64(1));
        QCOMPARE(s->result(), int(QDialog::Accepted));

        // F2 saves from anywhere in the form.
        f.k.dialogs.textAnswers.clear();
        auto again = f.screen();
        QVERIFY(again->prepare());
        fill(*again);
        QTest::keyClick(field<QLineEdit>(*again, "eNote"), Qt::Key_F2);
        QCOMPARE(orderCount(f.t.db()), qint64(2));
        QVERIFY(f.prompt.shown().isEmpty());
    }

    void aShortImeiAsksFirst()
    {
        Fixture f;
        // Turns on the length check for the serial. fill() gives 14 digits, so the first save has
        // to ask before going on.
        f.settings.setInteger(QStringLiteral("Check IMEI"), 1);
        auto s = f.screen();
        QVERIFY(s->prepare());
        fill(*s);
        QLineEdit *serial = field<QLineEdit>(*s, "eSerial");
        QTest::keyClicks(serial, QStringLiteral("ab")); // letters cannot be typed
        QCOMPARE(serial->text(), QStringLiteral("35123456789012"));
        // Enter takes the default No, which returns focus to the serial field and stores nothing.
        f.prompt.pressEnterNext(); // Enter keeps the serial for correcting
        click(*s, "btnRec");
        QCOMPARE(f.prompt.shown().last().defaultAnswer, core::DefaultAnswer::No);
        QCOMPARE(f.prompt.texts(),
                 QStringList{"Въведеният сериен номер е различен от 15 цифри,\nЖелаете ли да продължите?"});
        QCOMPARE(QApplication::focusWidget(), serial);
        QCOMPARE(orderCount(f.t.db()), qint64(0));
        // The same question answered Yes lets the second click save.
        f.prompt.answerNext(true);
        click(*s, "btnRec");
        QCOMPARE(orderCount(f.t.db()), qint64(1));
    }

    void sendingOutFromTheScreen()
    {
        Fixture f;
        auto s = f.screen();
        QVERIFY(s->prepare());
        fill(*s);
        field<QComboBox>(*s, "cmbClerk")->setCurrentIndex(0);
        // With chkExt checked, the record button opens the pExport panel instead of closing the
        // screen. bRecExp then refuses to save until a service name is given.
        field<QCheckBox>(*s, "chkExt")->setChecked(true);
        click(*s, "btnRec");
        QVERIFY(s->isVisible());
        QVERIFY(field<QGroupBox>(*s, "pExport")->isVisible());
        click(*s, "bRecExp");
        QCOMPARE(f.prompt.texts(), QStringList{"Въведете името на сервиза!"});
        field<QComboBox>(*s, "eServName")->setCurrentText(QStringLiteral("Сервиз Бета"));
        click(*s, "bRecExp");
        QCOMPARE(s->result(), int(QDialog::Accepted));
        store::Query q(f.t.db(), QStringLiteral("select porState, Trud, idClerk from porychka"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer(0), qint64(5));
        QCOMPARE(q.text(1), QStringLiteral("Изпратена към Сервиз Бета"));
        // The stored row is checked for its state, for the work text that names the chosen
        // service, and for the clerk id that index 0 of cmbClerk gives.
        QCOMPARE(q.integer(2), qint64(0));
    }

    void theOutsideServiceNeedsItsRight()
    {
        Fixture f;
        // The rights string is 42 characters, all '1' except index 19. That one change alone is
        // expected to hide chkExt.
        f.k.session.rights = QString(19, u'1') + QStringLiteral("2") + QString(22, u'1');
        auto s = f.screen();
        QVERIFY(!field<QCheckBox>(*s, "chkExt")->isVisible());
    }

    void accessoriesAndThePromisedDate()
    {
        Fixture f;
        auto s = f.screen();
        QListWidget *list = field<QListWidget>(*s, "chkAcc");
        QLineEdit *text = field<QLineEdit>(*s, "eAksPop");
        // Checking or unchecking an item rewrites eAksPop from the checked items, joined by ", ".
        QCOMPARE(list->item(0)->checkState(), Qt::Checked); // "Батерия" is named by the default text
        QListWidgetItem *cover = list->findItems(QStringLiteral("Капак"), Qt::MatchExactly).value(0);
        cover->setCheckState(Qt::Checked);
        QCOMPARE(text->text(), QStringLiteral("Батерия, Капак"));
        cover->setCheckState(Qt::Unchecked);
        QCOMPARE(text->text(), QStringLiteral("Батерия"));

        QDateEdit *promised = field<QDateEdit>(*s, "backDate");
        // The promised date starts two days ahead. Choosing type index 2 moves it to today.
        QCOMPARE(promised->date(), kToday.addDays(2));
        field<QComboBox>(*s, "cmbType")->setCurrentIndex(2);
        QCOMPARE(promised->date(), kToday);
        // A date four days back is not kept; the field stays on today.
        promised->setDate(kToday.addDays(-4));
        QCOMPARE(promised->date(), kToday);
    }

    void symptomsBecomeDefectLines()
    {
        Fixture f;
        QVERIFY(f.services.symptoms.save({0, QStringLiteral("Не звъни"), QStringLiteral("NOKIA"), QStringLiteral("S7"), 0}).ok());
        auto s = f.screen();
        bool opened = false;
        // The handler clicks OK in the picker as soon as it opens modally. Without it,
        // click(addDefect) would block. The picker's chosen symptom becomes one line: its text,
        // then the group and code.
        testing::whenModalOpens<TfrmSymp>([](TfrmSymp &picker) { click(picker, "btnOk"); }, &opened);
        click(*s, "addDefect");
        QVERIFY(opened);
        QCOMPARE(field<QPlainTextEdit>(*s, "eDefect")->toPlainText(), QStringLiteral("Не звъни, група: NOKIA, код: S7;"));
    }

    void anUnknownBrandIsAddedOnlyWhenWanted()
    {
        Fixture f;
        auto s = f.screen();
        QComboBox *brand = field<QComboBox>(*s, "eMarka");
        brand->setFocus();
        // The spaces around the name are typed on purpose. Declining the question on leaving the
        // field clears the brand and adds nothing to the catalogue.
        brand->setCurrentText(QStringLiteral(" ACME "));
        f.prompt.answerNext(false);
        field<QLineEdit>(*s, "eSerial")->setFocus();
        QCOMPARE(brand->currentText(), QString());
        QVERIFY(!f.catalogue.hasBrand(QStringLiteral("ACME")));
        brand->setFocus();
        brand->setCurrentText(QStringLiteral("ACME"));
        f.prompt.answerNext(true);
        field<QLineEdit>(*s, "eSerial")->setFocus();
        QCOMPARE(f.prompt.shown().last().caption, QStringLiteral("Добавяне на марка"));
        // The brand joins the catalogue with the order, and is not asked about again.
        QVERIFY(!f.catalogue.hasBrand(QStringLiteral("ACME")));
        field<QLineEdit>(*s, "eClientName")->setText(QStringLiteral("Петър Петров"));
        field<QLineEdit>(*s, "eSerial")->setText(QStringLiteral("35123456789012"));
        field<QLineEdit>(*s, "eDefectMore")->setText(QStringLiteral("не включва"));
        field<QCheckBox>(*s, "chkPrn")->setChecked(false);
        field<QComboBox>(*s, "eModels")->setCurrentText(QStringLiteral("R1"));
        // The unknown model is asked about too. Three prompts in all: brand No, brand Yes, model
        // Yes.
        f.prompt.answerNext(true); // the model
        click(*s, "btnRec");
        QCOMPARE(orderCount(f.t.db()), qint64(1));
        QVERIFY(f.catalogue.hasModel(QStringLiteral("ACME"), QStringLiteral("R1")));
        QCOMPARE(f.prompt.shown().size(), 3);
    }

    void aKnownImeiPrefixFillsBrandAndModel()
    {
        Fixture f;
        store::Query(f.t.db(), QStringLiteral("insert into Models_by_Imei (Imei, Marka, Model) values ('356789', 'SAMSUNG', 'E250')")).exec();
        auto s = f.screen();
        QVERIFY(field<QCheckBox>(*s, "chkImei")->isChecked()); // on for the article "GSM"
        // Five digits are not enough to match; the six-digit prefix fills both combos. The brand
        // and model also land in the catalogue.
        field<QLineEdit>(*s, "eSerial")->setText(QStringLiteral("35678"));
        QCOMPARE(field<QComboBox>(*s, "eMarka")->currentText(), QString());
        field<QLineEdit>(*s, "eSerial")->setText(QStringLiteral("356789"));
        QCOMPARE(field<QComboBox>(*s, "eMarka")->currentText(), QStringLiteral("SAMSUNG"));
        QCOMPARE(field<QComboBox>(*s, "eModels")->currentText(), QStringLiteral("E250"));
        QVERIFY(f.catalogue.hasModel(QStringLiteral("SAMSUNG"), QStringLiteral("E250")));
    }

    void aLostConnectionKeepsTheFormAndTheNextSaveGoesThrough()
    {
        if (testing::engineUnderTest() != store::Engine::PostgreSQL)
            QSKIP("a connection to a server can be lost only on PostgreSQL");
        Fixture f;
        auto s = f.screen();
        QVERIFY(s->prepare());
        fill(*s);
        // From the server's side: our connection is cut and no new one is let in.
        auto server = store::Database::open(qEnvironmentVariable("VEDRINA_TEST_PG"));
        const QString name = f.t.db().location().database;
        const auto letIn = [&](bool allowed) {
            store::Query(*server, QStringLiteral("update pg_database set datallowconn = :allowed where datname = :name"))
                .bind(QStringLiteral(":allowed"), allowed)
                .bind(QStringLiteral(":name"), name)
                .exec();
        };
        letIn(false);
        store::Query(*server, QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                             "where datname = :name and pid <> pg_backend_pid()"))
            .bind(QStringLiteral(":name"), name)
            .exec();

        for (int tries = 1; tries <= 2; ++tries) {
            QTest::qWait(0); // each click is an action of its own, from the event loop
            click(*s, "btnRec");
            // Each failed save adds exactly one error prompt and keeps the form intact, with the
            // record button enabled for another try.
            QCOMPARE(f.prompt.shown().size(), tries);
            QCOMPARE(f.prompt.shown().last().caption, QStringLiteral("Грешка"));
            QVERIFY(f.prompt.shown().last().text.startsWith(common::ui::ScreenKit::connectionLostText()));
            QVERIFY(s->isVisible());
            QVERIFY(field<QPushButton>(*s, "btnRec")->isEnabled());
            QCOMPARE(field<QLineEdit>(*s, "eClientName")->text(), QStringLiteral("Петър Петров"));
            QCOMPARE(field<QComboBox>(*s, "eModels")->currentText(), QStringLiteral("3310"));
        }
        QVERIFY(f.k.logText().contains(QStringLiteral("cannot be reached")));

        letIn(true);
        QTest::qWait(0);
        click(*s, "btnRec");
        // Once connections are allowed again, the next save succeeds without a third prompt.
        QCOMPARE(f.prompt.shown().size(), 2);
        QCOMPARE(s->result(), int(QDialog::Accepted));
        QCOMPARE(orderCount(f.t.db()), qint64(1));
    }

    void aScannedCodeLandsInTheSerialField()
    {
        Fixture f;
        int master = -1, slave = -1;
        char name[256] = {};
        // A pseudo-terminal stands in for the scanner's serial port. The slave's device name is
        // stored as the port the screen opens.
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        f.workstation.setUseBarcodeScanner(true);
        f.registry.setValue(QStringLiteral("ComPort/Port"), QString::fromLocal8Bit(name));
        auto s = f.screen();
        // The code arrives in two writes 50 ms apart. The field must join them into one serial and
        // take CR LF as the end of the code.
        QVERIFY(::write(master, "35123", 5) == 5);
        QTest::qWait(50);
        QVERIFY(::write(master, "4567890123\r\n", 12) == 12);
        QTRY_COMPARE(field<QLineEdit>(*s, "eSerial")->text(), QStringLiteral("351234567890123"));
        // The screen is destroyed before the descriptors are closed, so its port is shut first.
        s.reset(); // closes the port
        ::close(slave);
        ::close(master);
    }
};

VEDRINA_WIDGET_TEST_MAIN(ReceptionScreenTest)

#include "tst_reception_ui.moc"
