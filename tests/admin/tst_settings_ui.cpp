/*
 * Drives the settings screen through its widgets on a new database. It checks what reaches the
 * stored settings, the workstation settings and the prompts. The Fixture builds the orders desk
 * and the program shell over it, then opens a fresh screen whose publish callback is counted. The
 * tests cover the save, undo and close buttons, the pay-mode controls, the currency guard and the
 * switches that act at once. They also cover the barcode scanner port, using a pseudo-terminal as
 * the port, the wipe page with its questions, and opening the screen and another database through
 * the main window's command.
 */
#include "ShellDesk.h"
#include "TestMain.h"
#include "Widgets.h"

#include "admin/ui/uComPort.h"
#include "admin/ui/uNastr.h"
#include "store/Database.h"
#include "store/Migrator.h"
#include "store/Query.h"

#include <QDir>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <pty.h>
#include <unistd.h>

using testing::child;
using testing::scalar;

namespace {

// The settings screen on a new database, as the settings command opens it.
struct Fixture
{
    testing::OrdersDesk d;
    // The shell is built from the same desk, so the screens it opens work on the desk's database
    // and settings.
    testing::ShellDesk program{d};
    int publishChanges = 0;

    // Stored settings are loaded before any screen reads them.
    Fixture() { d.settings.load(); }

    std::unique_ptr<admin::TsrNastr> screen()
    {
        // The third argument is counted, so tests can see how often a change of the publish switch
        // is reported.
        auto s = std::make_unique<admin::TsrNastr>(program.admin, d.k.kit, [this] { ++publishChanges; }, nullptr);
        s->show();
        return s;
    }
};

void click(const QWidget &screen, const char *name) { child<QPushButton>(screen, name)->click(); }

// The wipe page is the tab at index 1. Its visibility tells the tests whether the screen holds
// unsaved changes, because a change hides it.
bool wipeTabShown(const QWidget &screen) { return child<QTabWidget>(screen, "PageControl1")->isTabVisible(1); }

} // namespace

class TestSettingsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aChangeIsSavedOrUndoneAndHoldsTheScreenOpenMeanwhile()
    {
        Fixture f;
        auto s = f.screen();
        auto *save = child<QPushButton>(*s, "BitBtn1");
        auto *undo = child<QPushButton>(*s, "BitBtn2");
        auto *close = child<QPushButton>(*s, "BitBtn3");
        // While nothing is modified, only close is enabled and the wipe page is shown.
        QVERIFY(!save->isEnabled() && !undo->isEnabled() && close->isEnabled() && wipeTabShown(*s));

        child<QLineEdit>(*s, "eTaksa")->setText(QStringLiteral("15,50"));
        // Typing a fee marks the screen modified: save and undo are enabled, close is disabled,
        // and the wipe page is hidden.
        QVERIFY(save->isEnabled() && undo->isEnabled() && !close->isEnabled() && !wipeTabShown(*s));
        // No close while modified: Esc shows the first page instead, and asks nothing.
        child<QTabWidget>(*s, "PageControl1")->setCurrentIndex(0);
        QTest::keyClick(s.get(), Qt::Key_Escape);
        QVERIFY(s->isVisible());
        QVERIFY(f.d.k.prompt.shown().isEmpty());

        // Undo brings the stored values back.
        undo->click();
        // The fee stored on a new database reads back as zero in the screen's comma format.
        QCOMPARE(child<QLineEdit>(*s, "eTaksa")->text(), QStringLiteral("0,00"));
        QVERIFY(!save->isEnabled() && close->isEnabled() && wipeTabShown(*s));

        // The fixed sum and the percentage exclude each other; the sums follow the fixed sum.
        auto *fixed = child<QCheckBox>(*s, "chkAllJobs");
        auto *percentage = child<QCheckBox>(*s, "chkProcent");
        QVERIFY(!child<QLineEdit>(*s, "eAllJobs")->isEnabled());
        fixed->setChecked(true);
        QVERIFY(child<QLineEdit>(*s, "eAllJobs")->isEnabled());
        // Index 1 is chosen while the fixed sum is on; the save below gives mode 3, which shows
        // the choice survived the switch to the percentage and back.
        child<QComboBox>(*s, "cmbJobs")->setCurrentIndex(1);
        percentage->setChecked(true);
        QVERIFY(!fixed->isChecked());
        QVERIFY(!child<QLineEdit>(*s, "eAllJobs")->isEnabled() && !child<QComboBox>(*s, "cmbJobs")->isEnabled());
        fixed->setChecked(true);
        QVERIFY(!percentage->isChecked());
        child<QLineEdit>(*s, "eTaksa")->setText(QStringLiteral("15,50"));
        save->click();
        QCOMPARE(f.d.settings.integer(QStringLiteral("Payment workers")), 3);
        // The screen's 15,50 is stored as the same amount as 15.50.
        QCOMPARE(f.d.settings.num(QStringLiteral("Taksa")), core::Money::parse(u"15.50").value());
        QVERIFY(!save->isEnabled() && close->isEnabled() && wipeTabShown(*s));
        close->click();
        QVERIFY(!s->isVisible());
    }

    // VEDRINA_SCREENSHOTS=folder keeps a picture of both pages, to look at.
    void picturesOfBothPages()
    {
        const QString folder = qEnvironmentVariable("VEDRINA_SCREENSHOTS");
        // Skipped unless the environment variable names a folder, so ordinary runs write no files.
        if (folder.isEmpty())
            QSKIP("no VEDRINA_SCREENSHOTS folder");
        Fixture f;
        auto s = f.screen();
        s->resize(900, 560);
        QVERIFY(s->grab().save(QDir(folder).filePath(QStringLiteral("nastr-settings.png"))));
        child<QTabWidget>(*s, "PageControl1")->setCurrentIndex(1);
        child<QListWidget>(*s, "chkList")->item(0)->setCheckState(Qt::Checked);
        QVERIFY(s->grab().save(QDir(folder).filePath(QStringLiteral("nastr-wipe.png"))));
    }

    void levaOnlySnapsBackWhilePartsWereBoughtInEuro()
    {
        Fixture f;
        store::Query(f.d.t.db(), QStringLiteral("insert into parts (Part, TypeID, PartNo, ipVal) values ('Дисплей', 1, 'D-1', 3)"))
            .exec();
        // The currency is set to 1 before the screen opens, so the combo starts there.
        f.d.settings.setInteger(QStringLiteral("Currency"), 1);
        auto s = f.screen();
        auto *currency = child<QComboBox>(*s, "cmbVal");
        QCOMPARE(currency->currentIndex(), 1);
        // Choosing index 0 is refused because a part was bought in currency 3. The combo snaps
        // back, one warning is shown, and since the value did not change, the screen stays
        // unmodified.
        currency->setCurrentIndex(0);
        QCOMPARE(currency->currentIndex(), 1);
        QCOMPARE(f.d.k.prompt.shown().size(), 1);
        QCOMPARE(f.d.k.prompt.shown().first().caption, QStringLiteral("Внимание"));
        QVERIFY(f.d.k.prompt.shown().first().text.startsWith(QStringLiteral("Не можете да изключите работата с валути")));
        QVERIFY(!child<QPushButton>(*s, "BitBtn1")->isEnabled()); // back where it was
    }

    void theSwitchesActAtOnceWithoutMakingTheScreenModified()
    {
        Fixture f;
        auto s = f.screen();
        // Each switch writes at once, and only chkPublish calls the fixture's callback.
        child<QCheckBox>(*s, "chkIMEI")->setChecked(true);
        child<QCheckBox>(*s, "chkPublish")->setChecked(true);
        child<QCheckBox>(*s, "chkArhive")->setChecked(true);
        QCOMPARE(f.d.settings.integer(QStringLiteral("Check IMEI")), 1);
        QVERIFY(f.d.workstation.publishToInternet());
        QVERIFY(f.d.workstation.autoArchive());
        QCOMPARE(f.publishChanges, 1);
        // Close stays enabled and the screen is not modified, so the switches need no save.
        QVERIFY(child<QPushButton>(*s, "BitBtn3")->isEnabled());
        QVERIFY(!s->isModified());
    }

    void theScannerTestShowsWhatArrivesOnThePort()
    {
        Fixture f;
        int master = -1, slave = -1;
        char name[256] = {};
        // openpty gives a master and slave pair. The slave's name is stored as the scanner port,
        // so bytes written to the master arrive as if a scanner sent them.
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        f.d.registry.setValue(QStringLiteral("ComPort/Port"), QString::fromLocal8Bit(name));
        auto s = f.screen();
        // The port button stays disabled until the scanner is switched on.
        QVERIFY(!child<QPushButton>(*s, "ComPort")->isEnabled());
        child<QCheckBox>(*s, "chkBarcode")->setChecked(true);
        QVERIFY(f.d.workstation.useBarcodeScanner());
        QVERIFY(child<QPushButton>(*s, "ComPort")->isEnabled());
        QVERIFY(::write(master, "3512\r\n", 6) == 6);
        // The reading reaches the memo through the event loop, so QTRY_VERIFY waits for it.
        QTRY_VERIFY(child<QPlainTextEdit>(*s, "Memo1")->toPlainText().startsWith(QStringLiteral("3512")));
        // The scanner is switched off and the screen destroyed before the descriptors are closed,
        // so the screen lets go of the port first.
        child<QCheckBox>(*s, "chkBarcode")->setChecked(false);
        s.reset();
        ::close(slave);
        ::close(master);
    }

    // The port chosen in the setup dialog is the one every scanner opens; a port that does
    // not open is reported.
    void thePortSetupStoresThePortAndOpensIt()
    {
        Fixture f;
        int master = -1, slave = -1;
        char name[256] = {};
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        f.d.workstation.setUseBarcodeScanner(true);
        auto s = f.screen();
        const QString port = QString::fromLocal8Bit(name);
        // Answers the port dialog when it opens: the pseudo-terminal and 19200 baud are chosen,
        // then accepted.
        testing::whenModalOpens<admin::TfrmComPort>([port](admin::TfrmComPort &dialog) {
            child<QComboBox>(dialog, "cmbPort")->setCurrentText(port);
            auto *baud = child<QComboBox>(dialog, "cmbBaudRate");
            baud->setCurrentIndex(baud->findText(QStringLiteral("19200")));
            dialog.accept();
        });
        click(*s, "ComPort");
        // The dialog's choice is stored in the workstation registry, and the screen reads from the
        // new port without any prompt.
        QCOMPARE(f.d.registry.value(QStringLiteral("ComPort/Port")).toString(), port);
        QCOMPARE(f.d.registry.value(QStringLiteral("ComPort/BaudRate")).toInt(), 19200);
        QVERIFY(f.d.k.prompt.shown().isEmpty());
        QVERIFY(::write(master, "12\r\n", 4) == 4);
        QTRY_VERIFY(child<QPlainTextEdit>(*s, "Memo1")->toPlainText().startsWith(QStringLiteral("12")));

        testing::whenModalOpens<admin::TfrmComPort>([](admin::TfrmComPort &dialog) {
            // A path that does not exist fails to open, and the screen reports it with the in-use
            // message.
            child<QComboBox>(dialog, "cmbPort")->setCurrentText(QStringLiteral("/dev/no-such-port"));
            dialog.accept();
        });
        click(*s, "ComPort");
        QCOMPARE(f.d.k.prompt.shown().size(), 1);
        QCOMPARE(f.d.k.prompt.shown().first().text, QStringLiteral("Този COM-порт се използва от друга програма!"));
        s.reset();
        ::close(slave);
        ::close(master);
    }

    void theWipeListTicksAndLocksWhatAGroupNeeds()
    {
        Fixture f;
        auto s = f.screen();
        auto *list = child<QListWidget>(*s, "chkList");
        QCOMPARE(list->count(), 19);
        // Ticking item 0 ticks items 1, 3, 4, 5 and 13 and disables them; item 2 stays as it was.
        list->item(0)->setCheckState(Qt::Checked);
        for (int brought : {1, 3, 4, 5, 13}) {
            QCOMPARE(list->item(brought)->checkState(), Qt::Checked);
            QVERIFY(!(list->item(brought)->flags() & Qt::ItemIsEnabled));
        }
        QCOMPARE(list->item(2)->checkState(), Qt::Unchecked);
        list->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(list->item(5)->checkState(), Qt::Checked); // unlocked, still ticked
        QVERIFY(list->item(5)->flags() & Qt::ItemIsEnabled);
        // CheckBox1 ticks every item in the list.
        child<QCheckBox>(*s, "CheckBox1")->setChecked(true);
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->item(i)->checkState(), Qt::Checked);
    }

    void aWipeAsksTwiceThenEmptiesTheGroupsAndOpensTheDatabaseAgain()
    {
        Fixture f;
        // One kasa row and one pech row: ticking item 9 must empty kasa and leave pech alone.
        store::Query(f.d.t.db(), QStringLiteral("insert into kasa (Suma) values (500)")).exec();
        store::Query(f.d.t.db(), QStringLiteral("insert into pech (Data, Pech, idVal, idNote) values (:day, 100, 1, 0)"))
            .bind(QStringLiteral(":day"), QDate(2026, 12, 1))
            .exec();
        auto s = f.screen();
        child<QListWidget>(*s, "chkList")->item(9)->setCheckState(Qt::Checked); // the cash book

        // No to the first question: nothing happens.
        f.d.k.prompt.answerNext(false);
        click(*s, "btnClear");
        QCOMPARE(scalar(f.d.t.db(), QStringLiteral("select count(*) from kasa")), 1);
        // The answer no requests no reopen and leaves the screen on its pages.
        QVERIFY(!s->reopenRequest());
        QVERIFY(child<QTabWidget>(*s, "PageControl1")->isTabVisible(0));

        // Yes, and an archive first: no archive chosen, no wipe.
        f.d.k.prompt.answerNext(true);
        f.d.k.prompt.answerNext(true);
        click(*s, "btnClear");
        QCOMPARE(scalar(f.d.t.db(), QStringLiteral("select count(*) from kasa")), 1);

        f.d.k.prompt.answerNext(true);
        f.d.k.prompt.answerNext(true);
        const QString archive = f.d.folder.filePath(QStringLiteral("before-wipe.srz"));
        // With a file to save to, the archive is written and the ticked group is emptied.
        f.d.k.dialogs.saveAnswer = archive;
        click(*s, "btnClear");
        QVERIFY(QFileInfo::exists(archive));
        QCOMPARE(scalar(f.d.t.db(), QStringLiteral("select count(*) from kasa")), 0);
        QCOMPARE(scalar(f.d.t.db(), QStringLiteral("select count(*) from pech")), 1);
        // After a wipe the screen closes and asks for the same database to be opened again,
        // without a switch.
        QVERIFY(s->reopenRequest());
        QVERIFY(!s->reopenRequest()->switched);
        QCOMPARE(s->reopenRequest()->location, f.d.t.location());
        QVERIFY(!s->isVisible());
        const auto &asked = f.d.k.prompt.shown();
        // The last two prompts are the wipe question and then the archive question, in that order.
        QCOMPARE(asked.at(asked.size() - 2).text, QStringLiteral("ВНИМАНИЕ! Наистина ли желаете да изтриете данните?"));
        QCOMPARE(asked.last().text, QStringLiteral("Желаете ли да направите архив на базите данни?"));
    }

    void theCommandOpensTheScreenAndShowsTheRatesInMultiCurrencyMode()
    {
        Fixture f;
        shell::TsrMain &window = f.program.window;
        window.buildCommands();
        QAction *rates = window.findChild<QAction *>(QStringLiteral("mnValClick"));
        // The rates action is hidden on a new database, and it becomes visible once the screen
        // saves currency index 1.
        QVERIFY(!rates->isVisible());
        bool opened = false;
        // The handler picks currency index 1, saves and closes; opened records whether the modal
        // screen appeared.
        testing::whenModalOpens<admin::TsrNastr>([](admin::TsrNastr &s) {
            child<QComboBox>(s, "cmbVal")->setCurrentIndex(1);
            child<QPushButton>(s, "BitBtn1")->click();
            child<QPushButton>(s, "BitBtn3")->click();
        }, &opened);
        QVERIFY(f.program.map.run(QStringLiteral("mnPrefsClick")));
        QVERIFY(opened);
        QVERIFY(rates->isVisible());
        // A plain save of settings requests no reopen.
        QVERIFY(!window.reopenRequest());

        // A database chosen there is opened once the screen has closed, and becomes the
        // workstation's only once it opened.
        QString other = f.d.t.location(); // a server's database: the one under test
        const char *button = "btnServer";
        // With SQLite, a second migrated file is chosen through the open dialog; with a server
        // engine, the location is typed into a text prompt.
        if (testing::engineUnderTest() == store::Engine::SQLite) {
            other = f.d.folder.filePath(QStringLiteral("other/Velmora.sv"));
            QDir(f.d.folder.path()).mkpath(QStringLiteral("other"));
            store::Migrator(*store::Database::open(other, store::Database::IfMissing::Create)).migrate();
            f.d.k.dialogs.openAnswer = other;
            button = "btnDatabase";
        } else {
            f.d.k.dialogs.textAnswers = {other};
        }
        testing::whenModalOpens<admin::TsrNastr>([button](admin::TsrNastr &s) { child<QPushButton>(s, button)->click(); });
        QVERIFY(f.program.map.run(QStringLiteral("mnPrefsClick")));
        QVERIFY(window.reopenRequest());
        QCOMPARE(window.reopenRequest()->location, other);
        if (testing::engineUnderTest() == store::Engine::SQLite) // in the folder of the database at hand
            QCOMPARE(f.d.k.dialogs.opensAt.last(),
                     QFileInfo(f.d.t.location()).absoluteDir().filePath(QStringLiteral("Velmora.sv")));
        QVERIFY(window.reopenRequest()->remember);
        // fallback holds the current location, to be opened again if the chosen one does not open.
        QCOMPARE(window.reopenRequest()->fallback, std::optional<QString>(f.d.t.location()));
    }
};

VEDRINA_WIDGET_TEST_MAIN(TestSettingsScreen)

#include "tst_settings_ui.moc"
