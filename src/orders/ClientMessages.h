#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace core { class Clock; }
namespace store {
class Database;
class SettingsStore;
} // namespace store

namespace orders {

// What a message to a client tells of.
enum class MessageKind { Ready = 1, Paid = 2 };

// How a message travels. Only e-mail is sent; a text-message gateway would be a second
// channel with a sender of its own (see admin::MessageGateway).
enum class MessageChannel { Email = 1, TextMessage = 2 };

// The settings key of the public address of the status pages' folder (where the web
// export's "status" folder is served from), such as "https://service.example/status/".
// Empty: no address is printed or sent.
QString statusAddressKey();

// The address of one order's status page: the folder's address, a "/" when it has none
// at its end, the token and ".html". Empty when either is empty.
QString statusPageAddress(const QString &folderAddress, const QString &token);

// A plausible e-mail address: one "@" with text on both sides, a dot in the domain, no
// blanks, control characters or characters that could end a mail header, at most 254
// characters. Mail servers decide the rest.
bool isEmailAddress(const QString &text);

// Writes the message telling the client of an event into the outbox, inside the event's
// own transaction: the message is kept exactly when the event is. An order whose client
// left no e-mail address gets none.
class ClientMessages
{
public:
    ClientMessages(store::Database &db, const core::Clock &clock, store::SettingsStore &settings);

    // Returns whether a message was written.
    bool queue(qint64 order, MessageKind kind);

private:
    store::Database &m_db;
    const core::Clock &m_clock;
    store::SettingsStore &m_settings;
};

// One message of the outbox.
struct OutboxMessage
{
    qint64 id = 0;
    qint64 order = 0;
    MessageKind kind = MessageKind::Ready;
    MessageChannel channel = MessageChannel::Email;
    QString address;
    QString subject;
    QString body;
    QDateTime created; // UTC
    int attempts = 0;
    QDateTime nextTry; // UTC
    std::optional<QDateTime> sent;
    QString lastError;
};

// The messages waiting to be sent and those sent. Every workstation's sender may take
// from it: a message is taken by moving its next try forward with a conditional update,
// so that two senders never send the same message at once.
class Outbox
{
public:
    explicit Outbox(store::Database &db);

    // The times as the table keeps them: UTC, ISO, whole seconds.
    static QString timeText(const QDateTime &when);
    static QDateTime timeOf(const QString &text);

    // How long to wait after the n-th failed attempt: one minute, doubled each time, at
    // most six hours.
    static qint64 retryDelaySeconds(int attempts);

    // Messages not sent yet whose next try has come, oldest first.
    QList<OutboxMessage> due(const QDateTime &now, int limit = 20);
    // Takes a due message for one attempt: pushes its next try to `until` (when the
    // attempt will count as lost) and counts the attempt. False when another sender took
    // it or it was sent meanwhile.
    bool take(const OutboxMessage &message, const QDateTime &until);
    void markSent(qint64 id, const QDateTime &when);
    // A failed attempt: the error (never a password: the sender words it) and when to try again.
    void markFailed(qint64 id, const QString &error, const QDateTime &nextTry);
    // The newest messages first, the waiting ones before the sent ones.
    QList<OutboxMessage> recent(int limit = 200);
    // A waiting message is tried again at the next round of the sender.
    bool retryNow(qint64 id, const QDateTime &now);

private:
    store::Database &m_db;
};

} // namespace orders
