#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

namespace admin {

// How this shop's mail server is reached. The password is never part of it: it is read
// from a file of its own when a message is sent (readPasswordFile()).
struct MailSettings
{
    QString host;
    int port = 587;
    bool startTls = true; // the connection is encrypted with STARTTLS before anything else
    QString user;         // empty: the server takes mail without logging in
    QString from;         // the sender's address; the user's when empty
    QString passwordFile; // this workstation's file holding the password

    bool configured() const { return !host.trimmed().isEmpty(); }
    QString sender() const { return from.trimmed().isEmpty() ? user.trimmed() : from.trimmed(); }
};

// Reads the mail password from its file: the file's first line. Refused when the file
// cannot be read, or when anyone but its owner may read or change it (the password would
// not be the user's secret any more). The refusal never holds the password.
core::Result<QByteArray> readPasswordFile(const QString &path);

// One message to one address, plain text.
struct MailMessage
{
    QString from;
    QString to;
    QString subject;
    QString body;
};

// The message as it travels: UTF-8 headers and a base64 body, CRLF line ends, dots at
// line starts doubled.
QByteArray mailText(const MailMessage &message, const QString &hostName, const QDateTime &when);

// A small SMTP client: one connection per message, STARTTLS when asked for (and then
// required: a server that does not offer it is refused), AUTH PLAIN or LOGIN after
// encryption only (a password never crosses an unencrypted connection, but to the same
// machine). Blocking: it runs on the sender's own thread, never on the counter's.
class SmtpClient
{
public:
    SmtpClient(MailSettings settings, QByteArray password, int timeoutMs = 30000);

    // The refusal's text tells what failed, with the server's reply; never the password.
    core::Result<void> send(const MailMessage &message);

private:
    MailSettings m_settings;
    QByteArray m_password;
    int m_timeoutMs;
};

} // namespace admin
