/*
 * Tests the client messaging path from event to inbox. Closing events queue outbox rows in their
 * own transaction, and an OutboxSender with an e-mail gateway delivers the rows that are due to a
 * real SMTP process on a loopback port. The outbox row then records its attempts, last error and
 * next try. MailServer owns that process and its maildir, and Notifying extends the closing
 * fixture with a status address, orders that carry an e-mail, and a one-shot send at a fixed
 * clock. Further tests cover the background sender thread, STARTTLS refusal, the card's status
 * link, retry back-off, password-file permissions and address checks.
 */
#include "ClosingDesk.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "admin/OutboxSender.h"
#include "admin/SmtpClient.h"
#include "orders/ClientMessages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

using namespace testing;
using orders::Outbox;

namespace {

// A mail server on loopback, as the shop's would be: Debian's aiosmtpd, keeping what it
// receives in a maildir. setup installs it; a machine without it fails the test.
class MailServer
{
public:
    MailServer()
    {
        // Listening on port 0 lets the system choose a free port; its number is read and the
        // socket released so the server process can bind it.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
    }
    ~MailServer() { stop(); }

    quint16 port() const { return m_port; }
    QString maildir() const { return m_dir.filePath(QStringLiteral("mail")); }

    bool start()
    {
        // Uses the absolute interpreter path when present and otherwise falls back to a PATH
        // lookup.
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                               : QStringLiteral("python3");
        // Forwarding stderr puts the server's own errors in the test log.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // -n skips the setuid step, -l gives the listen address with the chosen port, and -c
        // selects the Mailbox handler, whose argument is the maildir.
        m_process.start(python, {QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"),
                                 QStringLiteral("-l"), QStringLiteral("127.0.0.1:%1").arg(m_port), QStringLiteral("-c"),
                                 QStringLiteral("aiosmtpd.handlers.Mailbox"), maildir()});
        // Ten seconds only for the process to start; whether it accepts mail is probed separately
        // below.
        if (!m_process.waitForStarted(10000))
            return false;
        // Ready once it answers.
        for (int i = 0; i < 100; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, m_port);
            // An SMTP server sends its greeting first, so a socket that becomes readable means it
            // is ready; up to 100 tries, each followed by a 100 ms pause.
            if (s.waitForConnected(200) && s.waitForReadyRead(2000))
                return true;
            // A process that has already exited ends the wait at once instead of spending all the
            // tries.
            if (m_process.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(100);
        }
        return false;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // Asks the process to end, and kills it only if it is still running after five seconds.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // The messages received, as stored.
    QList<QByteArray> received() const
    {
        QList<QByteArray> out;
        // A maildir places delivered messages in its new subfolder; sorting by name gives a stable
        // order.
        const QDir dir(QDir(maildir()).filePath(QStringLiteral("new")));
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            out << readFile(dir.filePath(name));
        return out;
    }

private:
    QTemporaryDir m_dir;
    quint16 m_port = 0;
    QProcess m_process;
};

// The plain text of a received message's base64 body.
QString bodyOf(const QByteArray &message)
{
    // Headers end at the first blank line, taken as LF line ends and one base64 body part; without
    // a blank line indexOf gives -1 and mid(1) decodes nearly the whole message.
    const qsizetype start = message.indexOf("\n\n");
    return QString::fromUtf8(QByteArray::fromBase64(message.mid(start + 2)));
}

// A repair desk whose clients leave e-mail addresses and whose status pages are public.
struct Notifying : Closing
{
    // With this address set, messages and order cards carry a status page link built from each
    // order's token.
    Notifying() { settings.setStr(orders::statusAddressKey(), QStringLiteral("https://servis.example/status")); }

    qint64 workedFor(const QString &email)
    {
        // worked returns the new order's id, which the update then uses to attach the address.
        const qint64 n = worked(WarrantyType::NonWarranty, QStringLiteral("Иван"), 1);
        Query(t.db(), QStringLiteral("update porychka set ClientEmail = :e where idPor = :n"))
            .bind(QStringLiteral(":e"), email)
            .bind(QStringLiteral(":n"), n)
            .exec();
        return n;
    }

    QString tokenOf(qint64 n)
    {
        Query q(t.db(), QStringLiteral("select StatusToken from porychka where idPor = :n"));
        q.bind(QStringLiteral(":n"), n).exec();
        // An empty string when no such order exists.
        return q.next() ? q.text(0) : QString();
    }

    admin::SendRound sendAt(const QDateTime &when, quint16 port, bool startTls = false)
    {
        // The fixed clock decides which outbox rows are due and is the time stamped on sends and
        // next tries.
        core::FixedClock clock(when);
        admin::OutboxSender sender(t.db(), clock);
        admin::MailSettings mail;
        mail.host = QStringLiteral("127.0.0.1");
        mail.port = port;
        mail.startTls = startTls;
        mail.from = QStringLiteral("servis@servis.example");
        sender.addGateway(std::make_unique<admin::EmailGateway>(mail, 5000));
        // One pass over the due rows; the returned round counts the messages sent and failed.
        return sender.sendDue();
    }
};

} // namespace

class ClientMessagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theEventsQueueTheirMessagesInTheirTransaction()
    {
        Notifying s;
        const qint64 n = s.workedFor(QStringLiteral("ivan@example.com"));
        // An order with no address: reporting it ready must queue nothing.
        const qint64 silent = s.worked(WarrantyType::NonWarranty, QStringLiteral("Петър"), 1);
        QVERIFY(s.services.closing.report(s.reportOf(n), kYes).ok());
        QVERIFY(s.services.closing.report(s.reportOf(silent), kYes).ok());
        QVERIFY(s.services.closing.pay(s.paymentOf(n), kYes).ok());
        const QList<orders::OutboxMessage> queued = Outbox(s.t.db()).recent();
        QCOMPARE(queued.size(), 2); // the client without an address hears nothing
        QCOMPARE(queued[0].kind, orders::MessageKind::Ready);
        // Ready precedes Paid, the order in which the two events happened.
        QCOMPARE(queued[1].kind, orders::MessageKind::Paid);
        for (const auto &m : queued) {
            QCOMPARE(m.order, n);
            QCOMPARE(m.address, QStringLiteral("ivan@example.com"));
            QVERIFY(m.body.contains(QStringLiteral("https://servis.example/status/") + s.tokenOf(n) + QStringLiteral(".html")));
        }
        QVERIFY(queued[0].body.contains(QStringLiteral("Сума за плащане: ")));
        // A failing report writes no message either: it is refused whole.
        const qint64 failing = s.workedFor(QStringLiteral("maria@example.com"));
        // The injected fault makes the outbox insert throw, and the report's ready flag rolls back
        // with it, so both counts stay at 2.
        s.injectFailureOn("outbox");
        QVERIFY_THROWS_EXCEPTION(std::exception, (void)s.services.closing.report(s.reportOf(failing), kYes));
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from porychka where ready = true")), qint64(2));
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from outbox")), qint64(2));
    }

    // An order reported ready: exactly one message, to the client's address, with the page.
    void theMailServerReceivesTheReadyMessage()
    {
        Notifying s;
        MailServer server;
        QVERIFY(server.start());
        const qint64 n = s.workedFor(QStringLiteral("ivan@example.com"));
        QVERIFY(s.services.closing.report(s.reportOf(n), kYes).ok());
        // Sending at the desk clock's current time makes the message that was just queued due at
        // once.
        const admin::SendRound round = s.sendAt(s.k.clock.now(), server.port());
        QCOMPARE(round.sent, 1);
        QCOMPARE(round.failed, 0);
        const QList<QByteArray> mail = server.received();
        QCOMPARE(mail.size(), 1);
        // X-RcptTo is added by the Mailbox handler from the envelope, so the SMTP recipient and
        // the To header are checked separately.
        QVERIFY(mail[0].contains("X-RcptTo: ivan@example.com"));
        QVERIFY(mail[0].contains("To: ivan@example.com"));
        // An encoded-word subject shows the non-ASCII subject was MIME-encoded.
        QVERIFY(mail[0].contains("Subject: =?UTF-8?B?"));
        const QString body = bodyOf(mail[0]);
        QVERIFY2(body.contains(QStringLiteral("поръчка №%1 е готово").arg(n)), qPrintable(body));
        QVERIFY(body.contains(s.tokenOf(n)));
        // Sent once: the next round has nothing to do.
        QCOMPARE(s.sendAt(s.k.clock.now(), server.port()).sent, 0);
        QCOMPARE(server.received().size(), 1);
        // sent is an optional time, filled only once delivery succeeds.
        QVERIFY(Outbox(s.t.db()).recent().first().sent.has_value());
    }

    // A stopped server loses nothing: the message waits, is tried again later, and arrives
    // once the server is back.
    void aStoppedServerKeepsTheMessageUntilItIsBack()
    {
        Notifying s;
        MailServer server;
        // The server is not started yet, so the first round fails to connect.
        const qint64 n = s.workedFor(QStringLiteral("ivan@example.com"));
        QVERIFY(s.services.closing.report(s.reportOf(n), kYes).ok());
        const QDateTime start = s.k.clock.now();
        QCOMPARE(s.sendAt(start, server.port()).failed, 1);
        orders::OutboxMessage waiting = Outbox(s.t.db()).recent().first();
        QVERIFY(!waiting.sent);
        QCOMPARE(waiting.attempts, 1);
        QVERIFY(!waiting.lastError.isEmpty());
        // After a first failure the delay is retryDelaySeconds(1), that is 60 s, counted from the
        // attempt in UTC.
        QCOMPARE(waiting.nextTry, start.toUTC().addSecs(60));
        // Not tried again before its time, even with the server back.
        QVERIFY(server.start());
        // At 30 s the next try is still 30 s away, so nothing goes out even with the server up; at
        // 61 s the message is due.
        QCOMPARE(s.sendAt(start.addSecs(30), server.port()).sent, 0);
        QCOMPARE(s.sendAt(start.addSecs(61), server.port()).sent, 1);
        QCOMPARE(server.received().size(), 1);
        waiting = Outbox(s.t.db()).recent().first();
        QVERIFY(waiting.sent);
        QCOMPARE(waiting.attempts, 2);
    }

    // The program's sender: its own thread and connection, the settings from the database.
    void theBackgroundSenderDeliversOnItsOwnThread()
    {
        Notifying s;
        MailServer server;
        QVERIFY(server.start());
        // The background sender reads its mail settings from the database instead of taking a
        // MailSettings value.
        s.settings.setStr(admin::mailkeys::host(), QStringLiteral("127.0.0.1"));
        s.settings.setInteger(admin::mailkeys::port(), server.port());
        s.settings.setInteger(admin::mailkeys::startTls(), 0);
        s.settings.setStr(admin::mailkeys::from(), QStringLiteral("servis@servis.example"));
        QVERIFY(s.services.closing.report(s.reportOf(s.workedFor(QStringLiteral("ivan@example.com"))), kYes).ok());
        // Due whatever the day the test runs on (the sender goes by the system's clock).
        Query(s.t.db(), QStringLiteral("update outbox set nextTry = '2000-01-01T00:00:00Z'")).exec();
        admin::BackgroundSender sender(s.t.location(), QString(), 60000);
        sender.start();
        sender.wake();
        // Polled, because delivery happens on the sender's thread; 30 s leaves room for the thread
        // and server to get going.
        QTRY_COMPARE_WITH_TIMEOUT(server.received().size(), 1, 30000);
        sender.stop();
        QVERIFY(sender.wait(30000));
        // The sent mark is polled too, as it is written through the sender's own connection.
        QTRY_VERIFY_WITH_TIMEOUT(Outbox(s.t.db()).recent().first().sent.has_value(), 5000);
    }

    // Encryption asked for and not offered: the message is not sent in the clear.
    void aServerWithoutStartTlsIsRefusedWhenItIsAskedFor()
    {
        Notifying s;
        MailServer server;
        QVERIFY(server.start());
        QVERIFY(s.services.closing.report(s.reportOf(s.workedFor(QStringLiteral("ivan@example.com"))), kYes).ok());
        // STARTTLS requested from a server that does not offer it: one failure, nothing received,
        // and the error names STARTTLS.
        QCOMPARE(s.sendAt(s.k.clock.now(), server.port(), true).failed, 1);
        QVERIFY(server.received().isEmpty());
        QVERIFY(Outbox(s.t.db()).recent().first().lastError.contains(QStringLiteral("STARTTLS")));
    }

    // The card of an order names that order's page; without the pages' address, none.
    void theCardNamesThePageOfItsOrder()
    {
        Notifying s;
        const qint64 n = s.workedFor(QStringLiteral("ivan@example.com"));
        QCOMPARE(s.services.cardOfOrder(n)->statusUrl,
                 QStringLiteral("https://servis.example/status/") + s.tokenOf(n) + QStringLiteral(".html"));
        // Clearing the status address removes the link from the card.
        s.settings.setStr(orders::statusAddressKey(), QString());
        QVERIFY(s.services.cardOfOrder(n)->statusUrl.isEmpty());
    }

    void theRetryDelayDoublesUpToSixHours()
    {
        // The delay starts at 60 s and doubles per attempt, 60·2^(n-1), so attempt 5 gives 960;
        // attempt 40 would exceed 21600 and is capped at six hours.
        QCOMPARE(Outbox::retryDelaySeconds(1), 60);
        QCOMPARE(Outbox::retryDelaySeconds(2), 120);
        QCOMPARE(Outbox::retryDelaySeconds(5), 960);
        QCOMPARE(Outbox::retryDelaySeconds(40), 6 * 3600);
    }

    // Only the owner may read the password file; its text never appears in a refusal.
    void thePasswordFileMustBeTheUsersAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("smtp-password"));
        QVERIFY(writeFile(path, "s3cret-word\n"));
        // Group read permission alone is enough for a refusal; its text suggests chmod 600 and
        // never includes the file's content.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        const auto refused = admin::readPasswordFile(path);
        QVERIFY(!refused);
        QVERIFY(refused.error().text.contains(QStringLiteral("chmod 600")));
        QVERIFY(!refused.error().text.contains(QStringLiteral("s3cret")));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // The trailing newline is dropped from the password read back.
        QCOMPARE(*admin::readPasswordFile(path), QByteArray("s3cret-word"));
        // A missing file is refused as well.
        QVERIFY(!admin::readPasswordFile(dir.filePath(QStringLiteral("missing"))));
    }

    void anAddressIsCheckedBeforeItIsStored_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "ivan@example.com" << true;
        QTest::newRow("cyrillic domain") << "иван@пример.бг" << true;
        QTest::newRow("no at") << "ivan.example.com" << false;
        QTest::newRow("two ats") << "ivan@x@example.com" << false;
        QTest::newRow("no dot") << "ivan@localhost" << false;
        // A CR LF inside the address would start a new header line in the message, so it must be
        // rejected.
        QTest::newRow("header smuggled") << "ivan@example.com\r\nBcc: all@example.com" << false;
        QTest::newRow("blank inside") << "ivan @example.com" << false;
        QTest::newRow("angle bracket") << "ivan@example.com>" << false;
    }
    void anAddressIsCheckedBeforeItIsStored()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        // Each data row above checks isEmailAddress once against its expected verdict.
        QCOMPARE(orders::isEmailAddress(address), valid);
    }
};

VEDRINA_TEST_MAIN(ClientMessagesTest)
#include "tst_client_messages.moc"
