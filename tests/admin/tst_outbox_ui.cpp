/*
 * Drives the outbox screen end to end against a fresh orders desk. Two outbox rows are seeded, and
 * the grid and detail label are checked. The mail settings are then saved through the form three
 * times: first with a port out of range, then with a password file that other users may read, and
 * finally with valid values. The send-now hook on the admin services counts wake-ups, so a good
 * save and a retry each show up as one more call. After the good save, the settings are reloaded
 * from the database to prove they were stored and not just held by the form.
 */
#include "OrdersDesk.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "Widgets.h"

#include "admin/OutboxSender.h"
#include "admin/Services.h"
#include "admin/ui/uOutbox.h"
#include "orders/ClientMessages.h"
#include "store/Query.h"

#include <QCheckBox>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using testing::child;

namespace {

// Inserts one outbox row for the given order number. A null sent leaves the message waiting, and a
// null error leaves lastError empty, so passing nullptr differs from passing an empty string. The
// created and nextTry times are fixed so that the retry check at the end can compare against the
// stored nextTry.
void addMessage(store::Database &db, qint64 order, int attempts, const char *sent, const char *error)
{
    store::Query q(db, QStringLiteral("insert into outbox (idPor, kind, address, subject, body, created, attempts, "
                                      "nextTry, sent, lastError) values (:n, 1, 'ivan@example.com', :subject, 'текст', "
                                      "'2026-12-13T09:00:00Z', :attempts, '2026-12-13T09:04:00Z', :sent, :error)"));
    q.bind(QStringLiteral(":n"), order)
        .bind(QStringLiteral(":subject"), QStringLiteral("Поръчка №%1 е готова за получаване").arg(order))
        .bind(QStringLiteral(":attempts"), attempts);
    // The ternary picks bind or bindNull so that an absent value reaches the table as SQL NULL
    // rather than as text.
    sent ? q.bind(QStringLiteral(":sent"), QString::fromLatin1(sent)) : q.bindNull(QStringLiteral(":sent"));
    error ? q.bind(QStringLiteral(":error"), QString::fromUtf8(error)) : q.bindNull(QStringLiteral(":error"));
    q.exec();
}

} // namespace

class OutboxScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The screen lists the messages, keeps the settings once they hold, and refuses a
    // field that does not with the focus on it.
    void theSettingsAreKeptAndTheMessagesListed()
    {
        testing::OrdersDesk d;
        admin::Services admin(d.t.db(), d.settings, d.workstation, d.folder.path(), d.folder.path(), d.t.location());
        int woken = 0;
        // Counts calls instead of sending anything, so the test can assert exactly when the screen
        // asks for an immediate send.
        admin.notices.setSendNow([&woken] { ++woken; });
        addMessage(d.t.db(), 101, 2, nullptr, "Пощенският сървър 127.0.0.1:25 не може да бъде достигнат: Connection refused");
        addMessage(d.t.db(), 100, 1, "2026-12-13T08:01:00Z", nullptr);
        admin::TfrmOutbox screen(admin, d.k.kit, nullptr);
        screen.show();
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        auto *grid = child<QTableWidget>(screen, "grid");
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("101")); // the waiting one first
        // The status column carries the attempts count from the row, here 2, which shows the
        // waiting message failed twice.
        QVERIFY(grid->item(0, 4)->text().startsWith(QStringLiteral("Неуспешно (2 опита)")));
        QVERIFY(grid->item(1, 4)->text().startsWith(QStringLiteral("Изпратено")));
        QVERIFY(child<QLabel>(screen, "lbDetail")->text().contains(QStringLiteral("Connection refused")));
        testing::keepShot(screen, "outbox");

        child<QLineEdit>(screen, "eHost")->setText(QStringLiteral("mail.servis.example"));
        // 70000 is above the largest TCP port, 65535, so the save must be refused with one prompt,
        // and the focus must be left on the port field.
        child<QLineEdit>(screen, "ePort")->setText(QStringLiteral("70000"));
        child<QLineEdit>(screen, "eFrom")->setText(QStringLiteral("servis@servis.example"));
        child<QLineEdit>(screen, "eStatusAddress")->setText(QStringLiteral("https://servis.example/status/"));
        child<QPushButton>(screen, "btnSave")->click();
        QCOMPARE(d.k.prompt.shown().size(), 1);
        QVERIFY(child<QLineEdit>(screen, "ePort")->hasFocus());
        // The refused input stays in the form rather than being thrown away.
        QVERIFY(screen.hasUnsavedInput());

        // A user's password file that others may read is refused before it is stored.
        const QString password = d.folder.filePath(QStringLiteral("smtp-password"));
        QVERIFY(testing::writeFile(password, "s3cret\n"));
        // ReadOther makes the file readable by other users, which the save must refuse. The prompt
        // that follows must not reveal the file's contents.
        QFile::setPermissions(password, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        child<QLineEdit>(screen, "ePort")->setText(QStringLiteral("587"));
        child<QLineEdit>(screen, "eUser")->setText(QStringLiteral("servis"));
        child<QLineEdit>(screen, "ePasswordFile")->setText(password);
        child<QPushButton>(screen, "btnSave")->click();
        QCOMPARE(d.k.prompt.shown().size(), 2);
        QVERIFY(child<QLineEdit>(screen, "ePasswordFile")->hasFocus());
        QVERIFY(!d.k.prompt.shown().last().text.contains(QStringLiteral("s3cret")));

        // With the other-read bit dropped, the same save succeeds: no new prompt, nothing left
        // unsaved, and exactly one wake-up of the sender.
        QFile::setPermissions(password, QFile::ReadOwner | QFile::WriteOwner);
        child<QPushButton>(screen, "btnSave")->click();
        QCOMPARE(d.k.prompt.shown().size(), 2);
        QVERIFY(!screen.hasUnsavedInput());
        QCOMPARE(woken, 1);
        // Reloads from the store so that the checks read what was written, not the values held in
        // memory.
        d.settings.load();
        QCOMPARE(d.settings.str(admin::mailkeys::host()), QStringLiteral("mail.servis.example"));
        QCOMPARE(d.settings.integer(admin::mailkeys::port()), 587);
        QCOMPARE(d.settings.str(orders::statusAddressKey()), QStringLiteral("https://servis.example/status/"));
        // The path of the password file is kept in the workstation's own settings.
        QCOMPARE(d.workstation.smtpPasswordFile(), password);
        // The password itself is nowhere in the database.
        QCOMPARE(testing::scalar(d.t.db(), QStringLiteral("select count(*) from connect where Special like '%s3cret%'")), 0);

        // The failed message is tried again at once.
        grid->setCurrentCell(0, 0);
        child<QPushButton>(screen, "btnRetry")->click();
        QCOMPARE(woken, 2);
        // Retry moves nextTry past the seeded value, and it also wakes the sender a second time.
        QVERIFY(orders::Outbox(d.t.db()).recent().first().nextTry > QDateTime(QDate(2026, 12, 13), QTime(9, 4), Qt::UTC));
    }
};

VEDRINA_WIDGET_TEST_MAIN(OutboxScreenTest)

#include "tst_outbox_ui.moc"
