/*
 * Composes the e-mails telling clients an order is ready or paid, and keeps the outbox table that
 * senders work through. queue reads the order, checks the address, builds the subject and body,
 * and inserts a row that is due at once. Outbox lists due messages, claims one with a conditional
 * update in take, then records the outcome with markSent or markFailed. All times are stored as
 * fixed-width UTC text, so the SQL comparisons and orderings on them follow time order.
 */
#include "orders/ClientMessages.h"

#include "company/CompanyInfo.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "orders/OrderState.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/SettingsStore.h"

namespace orders {

using store::Query;

QString statusAddressKey() { return QStringLiteral("Status pages address"); }

QString statusPageAddress(const QString &folderAddress, const QString &token)
{
    const QString folder = folderAddress.trimmed();
    if (folder.isEmpty() || token.isEmpty())
        return {};
    // A folder of "status" and a token of "t1" give "status/t1.html"; "status/" gives the same,
    // without a second slash.
    return folder + (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) + token + QStringLiteral(".html");
}

bool isEmailAddress(const QString &text)
{
    if (text.isEmpty() || text.size() > 254)
        return false;
    for (QChar c : text)
        if (c.isSpace() || c.category() == QChar::Other_Control || c == u'<' || c == u'>' || c == u',' || c == u';'
            || c == u'"' || c == u'\\')
            return false;
    const qsizetype at = text.indexOf(u'@');
    if (at <= 0 || at != text.lastIndexOf(u'@'))
        return false;
    const QString domain = text.mid(at + 1);
    const qsizetype dot = domain.indexOf(u'.');
    return dot > 0 && !domain.endsWith(u'.') && !domain.contains(QStringLiteral(".."));
}

ClientMessages::ClientMessages(store::Database &db, const core::Clock &clock, store::SettingsStore &settings)
    : m_db(db)
    , m_clock(clock)
    , m_settings(settings)
{
}

bool ClientMessages::queue(qint64 order, MessageKind kind)
{
    Query q(m_db, QStringLiteral("select ClientEmail, StatusToken, Art, Marka, Model, sumAll, porState "
                                 "from porychka where idPor = :n"));
    q.bind(QStringLiteral(":n"), order).exec();
    // An unknown order writes nothing and returns false.
    if (!q.next())
        return false;
    const QString address = q.text(0).trimmed();
    if (!isEmailAddress(address))
        return false;
    const QString page = statusPageAddress(m_settings.str(statusAddressKey()), q.text(1));
    // simplified() removes the gaps left by empty parts: an empty type, "Sony" and "X1" give "Sony
    // X1".
    const QString device = QStringList{q.text(2), q.text(3), q.text(4)}.join(u' ').simplified();
    const core::Money due = q.money(5);
    const auto state = orderStateFromCode(q.integer(6));
    QString service;
    // A blank service name falls back to the company name. Without company data the body gets no
    // signature line.
    if (const auto company = company::CompanyInfo(m_db).load())
        service = company->serviceName.trimmed().isEmpty() ? company->name.trimmed() : company->serviceName.trimmed();

    QString subject;
    QString body = QStringLiteral("Здравейте,\n\n");
    if (kind == MessageKind::Ready) {
        subject = QStringLiteral("Поръчка №%1 е готова за получаване").arg(order);
        body += QStringLiteral("устройството Ви %1 по поръчка №%2 е готово и може да бъде получено.\n")
                    .arg(device)
                    .arg(order);
        if (state)
            body += QStringLiteral("Състояние: %1\n").arg(orderStateText(*state));
        // The amount due is shown only when positive, with a comma as the decimal separator.
        if (due > core::Money())
            body += QStringLiteral("Сума за плащане: %1 лв.\n").arg(due.toString(u','));
    } else {
        subject = QStringLiteral("Поръчка №%1 е платена").arg(order);
        body += QStringLiteral("благодарим Ви! Поръчка №%1 за %2 е платена и устройството е предадено.\n")
                    .arg(order)
                    .arg(device);
    }
    if (!page.isEmpty())
        body += QStringLiteral("\nСъстоянието на поръчката: %1\n").arg(page);
    if (!service.isEmpty())
        body += QStringLiteral("\n%1\n").arg(service);

    // created and nextTry share one instant, so the message is due at once, with no attempts
    // counted.
    const QString now = Outbox::timeText(m_clock.now());
    Query(m_db, QStringLiteral("insert into outbox (idPor, kind, channel, address, subject, body, created, attempts, "
                               "nextTry) values (:n, :kind, :channel, :address, :subject, :body, :created, 0, :next)"))
        .bind(QStringLiteral(":n"), order)
        .bind(QStringLiteral(":kind"), int(kind))
        .bind(QStringLiteral(":channel"), int(MessageChannel::Email))
        .bind(QStringLiteral(":address"), address)
        .bind(QStringLiteral(":subject"), subject)
        .bind(QStringLiteral(":body"), body)
        .bind(QStringLiteral(":created"), now)
        .bind(QStringLiteral(":next"), now)
        .exec();
    return true;
}

// ---- the outbox ------------------------------------------------------------------------

Outbox::Outbox(store::Database &db)
    : m_db(db)
{
}

QString Outbox::timeText(const QDateTime &when)
{
    // The format has no fractional seconds. Fixed width plus UTC makes text order equal time
    // order.
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

QDateTime Outbox::timeOf(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, Qt::ISODate);
    // Unreadable text gives an invalid QDateTime, returned as is.
    return t.isValid() ? t.toUTC() : t;
}

qint64 Outbox::retryDelaySeconds(int attempts)
{
    // Attempts 1, 2 and 3 give 60, 120 and 240 seconds, and 0 or less gives 60. The loop stops
    // once the cap is reached, so large counts cannot overflow. At 10 attempts, 30720 is clamped
    // to 21600.
    constexpr qint64 kLongest = 6 * 3600;
    qint64 delay = 60;
    for (int i = 1; i < attempts && delay < kLongest; ++i)
        delay *= 2;
    return std::min(delay, kLongest);
}

namespace {

const QString kColumns = QStringLiteral("id, idPor, kind, channel, address, subject, body, created, attempts, nextTry, "
                                        "sent, lastError from outbox");

OutboxMessage messageOf(const Query &q)
{
    OutboxMessage m;
    m.id = q.integer(0);
    m.order = q.integer(1);
    // Unknown codes fall back to Ready and Email.
    m.kind = q.integer(2) == int(MessageKind::Paid) ? MessageKind::Paid : MessageKind::Ready;
    m.channel = q.integer(3) == int(MessageChannel::TextMessage) ? MessageChannel::TextMessage : MessageChannel::Email;
    m.address = q.text(4);
    m.subject = q.text(5);
    m.body = q.text(6);
    m.created = Outbox::timeOf(q.text(7));
    m.attempts = int(q.integer(8));
    m.nextTry = Outbox::timeOf(q.text(9));
    // A null sent column leaves sent empty.
    if (!q.isNull(10))
        m.sent = Outbox::timeOf(q.text(10));
    m.lastError = q.text(11);
    return m;
}

} // namespace

QList<OutboxMessage> Outbox::due(const QDateTime &now, int limit)
{
    Query q(m_db, QStringLiteral("select ") + kColumns
                      + QStringLiteral(" where sent is null and nextTry <= :now order by nextTry, id limit :limit"));
    q.bind(QStringLiteral(":now"), timeText(now)).bind(QStringLiteral(":limit"), limit).exec();
    QList<OutboxMessage> out;
    while (q.next())
        out.append(messageOf(q));
    return out;
}

bool Outbox::take(const OutboxMessage &message, const QDateTime &until)
{
    // Compare-and-set: the row changes only if nextTry and attempts are still as read. A sender
    // that took the message first changed both, so this one gets 0 rows. The check relies on
    // timeText round-tripping nextTry exactly, which whole-second UTC text does.
    Query q(m_db, QStringLiteral("update outbox set nextTry = :until, attempts = attempts + 1 "
                                 "where id = :id and sent is null and nextTry = :seen and attempts = :tries"));
    q.bind(QStringLiteral(":until"), timeText(until))
        .bind(QStringLiteral(":id"), message.id)
        .bind(QStringLiteral(":seen"), timeText(message.nextTry))
        .bind(QStringLiteral(":tries"), message.attempts)
        .exec();
    return q.rowsAffected() == 1;
}

void Outbox::markSent(qint64 id, const QDateTime &when)
{
    // The error of an earlier failure is cleared.
    Query(m_db, QStringLiteral("update outbox set sent = :when, lastError = null where id = :id"))
        .bind(QStringLiteral(":when"), timeText(when))
        .bind(QStringLiteral(":id"), id)
        .exec();
}

void Outbox::markFailed(qint64 id, const QString &error, const QDateTime &nextTry)
{
    // The sent-is-null guard keeps a late failure report off a message already sent. The error is
    // cut to 500 characters, and attempts were already counted in take.
    Query(m_db, QStringLiteral("update outbox set lastError = :error, nextTry = :next where id = :id and sent is null"))
        .bind(QStringLiteral(":error"), error.left(500))
        .bind(QStringLiteral(":next"), timeText(nextTry))
        .bind(QStringLiteral(":id"), id)
        .exec();
}

QList<OutboxMessage> Outbox::recent(int limit)
{
    QList<OutboxMessage> out;
    // The waiting ones are few; the sent ones many: the newest of them only.
    for (const QString &where : {QStringLiteral(" where sent is null order by nextTry, id limit :limit"),
                                 QStringLiteral(" where sent is not null order by created desc, id desc limit :limit")}) {
        Query q(m_db, QStringLiteral("select ") + kColumns + where);
        // The second query asks only for what remains: with limit 200 and 30 waiting, at most 170
        // sent messages are read. When the waiting ones fill the limit, the sent ones are not
        // read.
        q.bind(QStringLiteral(":limit"), limit - int(out.size())).exec();
        while (q.next())
            out.append(messageOf(q));
        if (out.size() >= limit)
            break;
    }
    return out;
}

bool Outbox::retryNow(qint64 id, const QDateTime &now)
{
    // Only unsent messages are changed, so false means the message was sent or does not exist.
    // attempts is left as it is, so the retry delay keeps growing after later failures.
    Query q(m_db, QStringLiteral("update outbox set nextTry = :now where id = :id and sent is null"));
    q.bind(QStringLiteral(":now"), timeText(now)).bind(QStringLiteral(":id"), id).exec();
    return q.rowsAffected() == 1;
}

} // namespace orders
