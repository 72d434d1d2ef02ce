/*
 * Reads the shop's mail settings and sends the outbox's due messages through gateways chosen by
 * each message's channel. EmailGateway turns one message into one SMTP exchange, reading the
 * password file afresh each time. OutboxSender::sendDue takes each due message before delivering
 * it and then marks it sent or failed, so two senders never deliver the same message within the
 * lease. BackgroundSender runs such a round on its own thread, opening a new connection and
 * building a new OutboxSender and EmailGateway every round, and is woken by its interval, wake()
 * or stop() under one mutex.
 */
#include "admin/OutboxSender.h"

#include "core/Clock.h"
#include "store/Database.h"
#include "store/SettingsStore.h"

#include <QMutexLocker>

namespace admin {

namespace mailkeys {
QString host() { return QStringLiteral("SMTP host"); }
QString port() { return QStringLiteral("SMTP port"); }
QString startTls() { return QStringLiteral("SMTP STARTTLS"); }
QString user() { return QStringLiteral("SMTP user"); }
QString from() { return QStringLiteral("SMTP from"); }
} // namespace mailkeys

MailSettings mailSettings(const store::SettingsStore &settings, const QString &passwordFile)
{
    MailSettings m;
    m.host = settings.str(mailkeys::host()).trimmed();
    const qint64 port = settings.integer(mailkeys::port());
    // A missing key reads as 0 and falls back here too: 0 or 70000 gives 587, while 465 is kept.
    m.port = port > 0 && port < 65536 ? int(port) : 587;
    // STARTTLS unless it was switched off.
    m.startTls = !settings.contains(mailkeys::startTls()) || settings.integer(mailkeys::startTls()) != 0;
    m.user = settings.str(mailkeys::user()).trimmed();
    m.from = settings.str(mailkeys::from()).trimmed();
    m.passwordFile = passwordFile;
    return m;
}

EmailGateway::EmailGateway(MailSettings settings, int timeoutMs)
    : m_settings(std::move(settings))
    , m_timeoutMs(timeoutMs)
{
}

core::Result<void> EmailGateway::deliver(const orders::OutboxMessage &message)
{
    if (!m_settings.configured())
        return core::DomainError{.text = QStringLiteral("Не е зададен пощенски сървър.")};
    QByteArray password;
    // A server without login needs no password, so the file is only read when a user name is set.
    if (!m_settings.user.trimmed().isEmpty()) {
        auto read = readPasswordFile(m_settings.passwordFile);
        if (!read)
            return read.error();
        password = std::move(*read);
    }
    const auto sent = SmtpClient(m_settings, password, m_timeoutMs)
                          .send({m_settings.sender(), message.address, message.subject, message.body});
    // The local copy of the password is overwritten before it goes out of scope, whether the send
    // succeeded or not.
    password.fill('\0');
    return sent;
}

OutboxSender::OutboxSender(store::Database &db, const core::Clock &clock)
    : m_db(db)
    , m_clock(clock)
{
}

void OutboxSender::addGateway(std::unique_ptr<MessageGateway> gateway)
{
    m_gateways.push_back(std::move(gateway));
}

SendRound OutboxSender::sendDue()
{
    SendRound round;
    orders::Outbox outbox(m_db);
    for (const orders::OutboxMessage &message : outbox.due(m_clock.now())) {
        MessageGateway *gateway = nullptr;
        // The loop does not stop at the first match, so with two gateways for one channel the one
        // added last delivers.
        for (const auto &g : m_gateways)
            if (g->channel() == message.channel)
                gateway = g.get();
        if (!gateway)
            continue;
        const QDateTime started = m_clock.now();
        // The lease runs from now for kAttemptSeconds; a false result means another sender took
        // the message first, and it is left to that sender.
        if (!outbox.take(message, started.addSecs(kAttemptSeconds)))
            continue;
        const auto delivered = gateway->deliver(message);
        // The clock is read again because deliver() blocks, possibly up to the SMTP timeout, and
        // the sent time or the next try should count from its end.
        const QDateTime now = m_clock.now();
        if (delivered) {
            outbox.markSent(message.id, now);
            ++round.sent;
        } else {
            outbox.markFailed(message.id, delivered.error().text,
                              now.addSecs(orders::Outbox::retryDelaySeconds(message.attempts + 1)));
            ++round.failed;
        }
    }
    return round;
}

BackgroundSender::BackgroundSender(QString location, QString passwordFile, int intervalMs, QObject *parent)
    : QThread(parent)
    , m_location(std::move(location))
    , m_intervalMs(intervalMs)
    , m_passwordFile(std::move(passwordFile))
{
}

BackgroundSender::~BackgroundSender()
{
    // The thread is stopped and joined before the mutex, the wait condition and the strings it
    // uses are destroyed.
    stop();
    wait();
}

void BackgroundSender::wake()
{
    QMutexLocker lock(&m_mutex);
    m_wake = true;
    m_woken.wakeAll();
}

void BackgroundSender::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stop = true;
    m_woken.wakeAll();
}

void BackgroundSender::setPasswordFile(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_passwordFile = path;
}

void BackgroundSender::run()
{
    core::SystemClock clock;
    for (;;) {
        QString passwordFile;
        {
            QMutexLocker lock(&m_mutex);
            // The wait is skipped when a wake or stop arrived while the previous round ran, so
            // neither is lost; otherwise it ends after m_intervalMs at the latest.
            if (!m_stop && !m_wake)
                m_woken.wait(&m_mutex, m_intervalMs);
            if (m_stop)
                return;
            m_wake = false;
            // Copied under the lock so that setPasswordFile() from another thread may change it
            // during the round.
            passwordFile = m_passwordFile;
        }
        try {
            // A connection of its own for each round, so that nothing is held open between
            // rounds (a restore may replace the database meanwhile).
            const auto db = store::Database::open(m_location);
            store::SettingsStore settings(*db, clock);
            settings.load();
            const MailSettings mail = mailSettings(settings, passwordFile);
            // Without a configured server the round is skipped, leaving every message where it is,
            // and the thread waits again.
            if (!mail.configured())
                continue;
            OutboxSender sender(*db, clock);
            sender.addGateway(std::make_unique<EmailGateway>(mail));
            const SendRound round = sender.sendDue();
            if (round.sent || round.failed)
                Q_EMIT roundDone(round.sent, round.failed);
        } catch (...) {
            // The database could not be reached or refused a statement: the messages stay
            // in the outbox and the next round tries again.
        }
    }
}

} // namespace admin
