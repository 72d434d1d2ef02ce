/*
 * Connects the outbox screen to the shared mail settings, this workstation's password file setting
 * and the outbox of client messages. settings gathers the stored values into a NoticeSettings.
 * save checks every field before it writes any, so a refusal leaves all stored settings as they
 * were. It then stores the trimmed values and tells the password-file callback. retry and sendNow
 * reach the background sender only through the wake function given by setSendNow.
 */
#include "admin/ClientNotices.h"

#include "admin/OutboxSender.h"
#include "core/CleanText.h"
#include "store/SettingsStore.h"
#include "store/WorkstationSettings.h"

#include <QUrl>

namespace admin {

namespace {

// Builds the warning that save and retry return, naming the offending NoticeSettings member in
// field.
core::DomainError refusal(const QString &text, const char *field)
{
    return core::DomainError{text, QStringLiteral("Съобщение"), QString::fromLatin1(field), core::PromptIcon::Warning};
}

} // namespace

ClientNotices::ClientNotices(store::Database &db, store::SettingsStore &settings, store::WorkstationSettings &workstation)
    : m_db(db)
    , m_settings(settings)
    , m_workstation(workstation)
{
}

NoticeSettings ClientNotices::settings() const
{
    // The port is kept as a number and given here as text; save converts it back.
    const MailSettings mail = mailSettings(m_settings, m_workstation.smtpPasswordFile());
    NoticeSettings s;
    s.host = mail.host;
    s.port = QString::number(mail.port);
    s.startTls = mail.startTls;
    s.user = mail.user;
    s.from = mail.from;
    s.passwordFile = mail.passwordFile;
    s.statusAddress = m_settings.str(orders::statusAddressKey());
    return s;
}

core::Result<void> ClientNotices::save(const NoticeSettings &s)
{
    // References into s, walked in one loop so that every text field gets the same check.
    const struct
    {
        const QString &value;
        const char *field;
    } texts[] = {{s.host, "host"}, {s.port, "port"}, {s.user, "user"}, {s.from, "from"},
                 {s.passwordFile, "passwordFile"}, {s.statusAddress, "statusAddress"}};
    // A value is refused if isCleanText rejects it or if it holds a carriage return or line feed.
    for (const auto &t : texts)
        if (!core::isCleanText(t.value) || t.value.contains(u'\n') || t.value.contains(u'\r'))
            return refusal(QStringLiteral("Полето съдържа непозволен знак!"), t.field);
    bool numeric = false;
    // Spaces around the number are allowed: " 587 " gives 587, while "0", "70000" or "abc" are
    // refused.
    const int port = s.port.trimmed().toInt(&numeric);
    if (!numeric || port < 1 || port > 65535)
        return refusal(QStringLiteral("Портът трябва да е число от 1 до 65535!"), "port");
    if (!s.from.trimmed().isEmpty() && !orders::isEmailAddress(s.from.trimmed()))
        return refusal(QStringLiteral("Адресът на подателя е невалиден!"), "from");
    // With no sender address but a server set, the user name must itself be an address.
    if (s.from.trimmed().isEmpty() && !s.host.trimmed().isEmpty() && !orders::isEmailAddress(s.user.trimmed()))
        return refusal(QStringLiteral("Въведете адреса, от който се изпращат писмата!"), "from");
    if (!s.user.trimmed().isEmpty() && s.passwordFile.trimmed().isEmpty())
        return refusal(QStringLiteral("Посочете файла с паролата за пощенския сървър!"), "passwordFile");
    if (!s.user.trimmed().isEmpty()) {
        // Refused now rather than at every sending: a file others may read is no secret.
        if (auto read = readPasswordFile(s.passwordFile.trimmed()); !read)
            return refusal(read.error().text, "passwordFile");
    }
    const QString address = s.statusAddress.trimmed();
    if (!address.isEmpty()) {
        // Only an absolute http or https address with a host and no query or fragment is accepted;
        // an empty address is stored as empty.
        const QUrl url(address, QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
            || url.host().isEmpty() || url.hasQuery() || url.hasFragment())
            return refusal(QStringLiteral("Адресът на страниците трябва да започва с https:// (или http://)!"),
                           "statusAddress");
    }
    m_settings.setStr(mailkeys::host(), s.host.trimmed());
    m_settings.setInteger(mailkeys::port(), port);
    // Stored as 1 or 0.
    m_settings.setInteger(mailkeys::startTls(), s.startTls ? 1 : 0);
    m_settings.setStr(mailkeys::user(), s.user.trimmed());
    m_settings.setStr(mailkeys::from(), s.from.trimmed());
    m_settings.setStr(orders::statusAddressKey(), address);
    // The password file's path belongs to this workstation, unlike the server values above, which
    // go to the shared settings.
    m_workstation.setSmtpPasswordFile(s.passwordFile.trimmed());
    if (m_passwordFileChanged)
        m_passwordFileChanged(s.passwordFile.trimmed());
    return {};
}

QList<orders::OutboxMessage> ClientNotices::messages()
{
    return orders::Outbox(m_db).recent();
}

core::Result<void> ClientNotices::retry(qint64 id)
{
    // A false return from retryNow is reported as the message having been sent already, with no
    // field named.
    if (!orders::Outbox(m_db).retryNow(id, QDateTime::currentDateTimeUtc()))
        return refusal(QStringLiteral("Съобщението вече е изпратено."), "");
    sendNow();
    return {};
}

void ClientNotices::sendNow()
{
    // Does nothing until setSendNow has given a wake function.
    if (m_wake)
        m_wake();
}

QString ClientNotices::stateText(const orders::OutboxMessage &m)
{
    const auto local = [](const QDateTime &t) { return t.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")); };
    // Sent takes precedence over attempts. A message never tried shows as waiting; otherwise the
    // text gives the count, the next try and the last error, with times shown as local dd.MM.yyyy
    // HH:mm.
    if (m.sent)
        return QStringLiteral("Изпратено %1").arg(local(*m.sent));
    if (m.attempts == 0)
        return QStringLiteral("Чака изпращане");
    return QStringLiteral("Неуспешно (%1 опита), нов опит %2: %3").arg(m.attempts).arg(local(m.nextTry), m.lastError);
}

} // namespace admin
