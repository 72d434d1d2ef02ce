/*
 * Tests for the shell's start: the login dialog, the first administrator password, the version and
 * network-path checks, the single-instance wake-up, and the main window's close prompt.
 * LoginFixture gives each login test a migrated database, ini-backed workstation settings in a
 * temporary folder, a fake prompt that records messages and returns queued answers, and a known
 * password for clerk 1. attempt fills in the nick and password and clicks the OK button the way a
 * user would. Each test builds its own objects, so no state carries from one test to the next.
 */
#include "core/Clock.h"
#include "shell/CommandMap.h"
#include "shell/HourClock.h"
#include "shell/SingleInstance.h"
#include "shell/StartupChecks.h"
#include "shell/uMain.h"
#include "shell/uPass.h"
#include "staff/Login.h"
#include "staff/PasswordHash.h"
#include "staff/Session.h"
#include "store/Query.h"
#include "store/WorkstationSettings.h"
#include "FakePrompt.h"
#include "TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Members are built in declaration order, so t exists before login takes t.db(), and dir exists
// before raw takes a path inside it.
struct LoginFixture
{
    testing::MigratedDatabase t;
    QTemporaryDir dir;
    QSettings raw{dir.filePath(QStringLiteral("ws.ini")), QSettings::IniFormat};
    store::WorkstationSettings workstation{raw, QStringLiteral("/unused")};
    testing::FakePrompt prompt;
    staff::Login login{t.db()};

    LoginFixture()
    {
        // Clerk 1 gets the hash of a known password, so the login tests can authenticate as
        // Administrator.
        store::Query(t.db(), QStringLiteral("update clerks set Password = :p where id = 1"))
            .bind(QStringLiteral(":p"), staff::PasswordHash::hash(QStringLiteral("таен")))
            .exec();
    }
};

// A real mouse click on BitBtn1 sends the attempt through the dialog's own button handling, as it
// would on screen.
void attempt(shell::TsrPass &dialog, const QString &nick, const QString &password)
{
    dialog.findChild<QLineEdit *>(QStringLiteral("ePotr"))->setText(nick);
    dialog.findChild<QLineEdit *>(QStringLiteral("ePass"))->setText(password);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
}

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The nick field starts as Administrator, and that default is written to the workstation on
    // first start. Spaces around both fields are trimmed before the check, and the trimmed nick is
    // written back to the field and saved.
    void loginPrefillsAndTrims()
    {
        LoginFixture f;
        shell::TsrPass dialog(f.login, f.workstation, f.prompt);
        dialog.show();
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("ePotr"))->text(), QStringLiteral("Administrator"));
        QVERIFY(f.workstation.hasUser()); // a first start writes the default

        attempt(dialog, QStringLiteral("Administrator"), QStringLiteral("   ")); // blank: only the focus moves
        // A password made only of spaces is not counted as an attempt: no message is shown and the
        // dialog stays open.
        QVERIFY(f.prompt.shown().isEmpty());
        QVERIFY(dialog.isVisible());

        attempt(dialog, QStringLiteral("  Administrator "), QStringLiteral(" таен  "));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.loggedIn()->clerkId, qint64(1));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("ePotr"))->text(), QStringLiteral("Administrator"));
        QCOMPARE(f.workstation.user(), QStringLiteral("Administrator"));
    }

    // Each wrong attempt shows one message and clears the password field. The third wrong attempt
    // closes the dialog as rejected, with a goodbye message.
    void threeWrongAttemptsEndTheLogin()
    {
        LoginFixture f;
        shell::TsrPass dialog(f.login, f.workstation, f.prompt);
        dialog.show();
        attempt(dialog, QStringLiteral("administrator"), QStringLiteral("таен")); // the nick's case counts
        attempt(dialog, QStringLiteral("Administrator"), QStringLiteral("грешна"));
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.findChild<QLineEdit *>(QStringLiteral("ePass"))->text().isEmpty());
        attempt(dialog, QStringLiteral("Administrator"), QStringLiteral("грешна"));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The order is two retry messages followed by the final one, which is shown as an error
        // with the caption Грешка.
        QCOMPARE(f.prompt.texts(), (QStringList{"Грешно име и/или парола. Опитайте пак",
                                                "Грешно име и/или парола. Опитайте пак",
                                                "Сгрешихте 3 пъти. Довиждане"}));
        QCOMPARE(f.prompt.shown().last().caption, QStringLiteral("Грешка"));
        QCOMPARE(f.prompt.shown().last().icon, core::PromptIcon::Error);
    }

    // Hiding and showing the dialog again resets the count, so four wrong attempts across two
    // showings do not end it. The fifth attempt succeeds, and exactly four messages are shown, one
    // for each wrong attempt.
    void twoWrongThenRightSucceedsAndTheCountRestarts()
    {
        LoginFixture f;
        shell::TsrPass dialog(f.login, f.workstation, f.prompt);
        dialog.show();
        attempt(dialog, QStringLiteral("Administrator"), QStringLiteral("a"));
        attempt(dialog, QStringLiteral("Administrator"), QStringLiteral("b"));
        dialog.hide();
        dialog.show(); // shown again: three more tries
        attempt(dialog, QStringLiteral("Administrator"), QStringLiteral("c"));
        attempt(dialog, QStringLiteral("Administrator"), QStringLiteral("d"));
        QVERIFY(dialog.isVisible());
        attempt(dialog, QStringLiteral("Administrator"), QStringLiteral("таен"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(f.prompt.shown().size(), 4);
    }

    // When the two fields differ, the dialog stays open with one message and stores nothing, so
    // administratorNeedsPassword is still true. Once they match, the dialog is accepted and the
    // password works for Administrator.
    void theAdministratorsPasswordIsChosenTwice()
    {
        testing::MigratedDatabase t;
        testing::FakePrompt prompt;
        staff::Login login(t.db());
        shell::TsrNewPassword dialog(login, prompt);
        dialog.show();
        dialog.findChild<QLineEdit *>(QStringLiteral("ePass1"))->setText(QStringLiteral("едно"));
        dialog.findChild<QLineEdit *>(QStringLiteral("ePass2"))->setText(QStringLiteral("друго"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(prompt.shown().size(), 1);
        QVERIFY(login.administratorNeedsPassword());
        dialog.findChild<QLineEdit *>(QStringLiteral("ePass2"))->setText(QStringLiteral("едно"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(login.authenticate(QStringLiteral("Administrator"), QStringLiteral("едно")).has_value());
    }

    // With no recorded version or a newer one, versionAccepted passes without asking. An older
    // version asks first: a refusal keeps 1.5 recorded, while an acceptance records 1.2.
    void anOlderVersionAsksBeforeGoingOn()
    {
        QTemporaryDir dir;
        QSettings raw(dir.filePath(QStringLiteral("ws.ini")), QSettings::IniFormat);
        store::WorkstationSettings ws(raw, QStringLiteral("/unused"));
        testing::FakePrompt prompt;
        QVERIFY(shell::startup::versionAccepted(prompt, ws, 1.0)); // nothing recorded yet
        QVERIFY(shell::startup::versionAccepted(prompt, ws, 1.5)); // newer
        QVERIFY(prompt.shown().isEmpty());

        // answerNext queues the reply that the fake prompt gives to its next question.
        prompt.answerNext(false);
        QVERIFY(!shell::startup::versionAccepted(prompt, ws, 1.2));
        QCOMPARE(ws.version(), std::optional<double>(1.5));
        QCOMPARE(prompt.shown().last().caption, QStringLiteral("Внимание"));
        QCOMPARE(prompt.shown().last().text, QStringLiteral("В момента стартирате по-стара версия на програмата\n"
                                                             "в сравнение с последното стартиране.\n\n"
                                                             "Желаете ли да продължите?"));
        prompt.answerNext(true);
        QVERIFY(shell::startup::versionAccepted(prompt, ws, 1.2));
        QCOMPARE(ws.version(), std::optional<double>(1.2)); // the older one is recorded too
    }

    // A local path passes without a message; a path that starts with two backslashes is refused
    // with exactly one message.
    void aNetworkStartIsRefused()
    {
        testing::FakePrompt prompt;
        QVERIFY(!shell::startup::refusedFromNetwork(prompt, QStringLiteral("/opt/vedrina")));
        QVERIFY(shell::startup::refusedFromNetwork(prompt, QStringLiteral("\\\\server\\share\\Vedrina")));
        QCOMPARE(prompt.shown().size(), 1);
        QVERIFY(prompt.shown()[0].text.startsWith(QStringLiteral("Не можете да стартирате тази програма през мрежата!")));
    }

    // The key includes the process id, so runs of this test at the same time do not share an
    // instance. A second instance with the same key sees the first running and makes it emit
    // activationRequested once; QTRY_COMPARE keeps the event loop turning until the signal
    // arrives.
    void aSecondCopyWakesTheFirst()
    {
        const QString key = shell::SingleInstance::keyFor(QStringLiteral("test-") + QString::number(QCoreApplication::applicationPid()));
        shell::SingleInstance first(key);
        QVERIFY(!first.anotherIsRunning());
        QVERIFY(first.listen());
        QSignalSpy woken(&first, &shell::SingleInstance::activationRequested);
        shell::SingleInstance second(key);
        QVERIFY(second.anotherIsRunning());
        QTRY_COMPARE(woken.count(), 1);
    }

    // Closing asks first: a refusal keeps the window open, and an acceptance closes it.
    void closingAsksFirst()
    {
        testing::FakePrompt prompt;
        staff::Session session;
        shell::CommandMap map(session);
        core::FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        shell::HourClock hourClock(clock);
        shell::TsrMain window(prompt, map, hourClock, {});
        window.showUser(QStringLiteral("Administrator"));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lbUser"))->text(), QStringLiteral("Потребител: Administrator"));
        window.show();
        prompt.answerNext(false);
        window.close();
        QVERIFY(window.isVisible());
        QCOMPARE(prompt.shown().last().text, QStringLiteral("Желаете ли да излезете от програмата?"));
        QCOMPARE(prompt.shown().last().caption, QStringLiteral("Изход"));
        prompt.answerNext(true);
        window.close();
        QVERIFY(!window.isVisible());
        window.setZorvinaCaption(true);
        QCOMPARE(window.windowTitle(), QStringLiteral("Ведрина \"Tessaline\" - версия 1.00"));
    }
};

VEDRINA_WIDGET_TEST_MAIN(StartupTest)

#include "tst_startup.moc"
