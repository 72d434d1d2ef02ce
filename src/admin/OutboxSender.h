#pragma once

#include "admin/SmtpClient.h"
#include "orders/ClientMessages.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <memory>

namespace core { class Clock; }
namespace store {
class Database;
class SettingsStore;
} // namespace store

namespace admin {

// One way a message reaches a client. E-mail is built (EmailGateway). A text-message
// (SMS) gateway differs per country and provider; one is added by implementing this
// interface for orders::MessageChannel::TextMessage, for example over the provider's
// HTTPS interface with its key in a file of the user's own as the mail password is, and
// handing it to the OutboxSender with the e-mail one. Messages of that channel are then
// written by orders::ClientMessages to the client's mobile number; until then none are.
class MessageGateway
{
public:
    virtual ~MessageGateway() = default;
    virtual orders::MessageChannel channel() const = 0;
    // Delivers one message, or says why not in words the outbox screen shows (never a
    // secret). Blocking; it runs on the sender's thread.
    virtual core::Result<void> deliver(const orders::OutboxMessage &message) = 0;
};

// E-mail through the shop's SMTP server. The password file is read for each message, so
// that a corrected file counts at once.
class EmailGateway final : public MessageGateway
{
public:
    explicit EmailGateway(MailSettings settings, int timeoutMs = 30000);
    orders::MessageChannel channel() const override { return orders::MessageChannel::Email; }
    core::Result<void> deliver(const orders::OutboxMessage &message) override;

private:
    MailSettings m_settings;
    int m_timeoutMs;
};

// The mail settings: the server's in the database settings, shared by every
// workstation; the password file's in this workstation's own.
MailSettings mailSettings(const store::SettingsStore &settings, const QString &passwordFile);
namespace mailkeys {
QString host();     // "SMTP host"
QString port();     // "SMTP port"
QString startTls(); // "SMTP STARTTLS"
QString user();     // "SMTP user"
QString from();     // "SMTP from"
} // namespace mailkeys

// What one round of the sender did.
struct SendRound
{
    int sent = 0;
    int failed = 0;
};

// Sends the outbox's due messages, one at a time: each is taken first (so that another
// workstation's sender leaves it), then marked sent, or failed with the reason and its
// next try put off by Outbox::retryDelaySeconds(). A message whose channel has no gateway
// waits.
class OutboxSender
{
public:
    OutboxSender(store::Database &db, const core::Clock &clock);
    void addGateway(std::unique_ptr<MessageGateway> gateway);
    SendRound sendDue();

    // How long a taken message counts as being sent before another sender may take it.
    static constexpr int kAttemptSeconds = 600;

private:
    store::Database &m_db;
    const core::Clock &m_clock;
    std::vector<std::unique_ptr<MessageGateway>> m_gateways;
};

// The sender on a thread of its own with its own connection to the database: the counter
// never waits for a mail server. A round runs every `intervalMs` and whenever wake() is
// called; stop() ends it (waiting for a message in flight at most the SMTP timeout).
class BackgroundSender : public QThread
{
    Q_OBJECT

public:
    BackgroundSender(QString location, QString passwordFile, int intervalMs = 60000, QObject *parent = nullptr);
    ~BackgroundSender() override;

    void wake();
    void stop();
    void setPasswordFile(const QString &path);

Q_SIGNALS:
    // After each round that sent or failed something (queued to the receiver's thread).
    void roundDone(int sent, int failed);

protected:
    void run() override;

private:
    QString m_location;
    int m_intervalMs;
    QMutex m_mutex;
    QWaitCondition m_woken;
    QString m_passwordFile;
    bool m_wake = false;
    bool m_stop = false;
};

} // namespace admin
