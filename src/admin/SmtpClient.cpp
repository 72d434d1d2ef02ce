/*
 * Sends one plain-text message per call over a blocking QSslSocket, and builds the text and reads
 * the password that sending needs. send follows the SMTP dialogue in a fixed order: greeting,
 * EHLO, optional STARTTLS with a second EHLO, optional AUTH, MAIL FROM, RCPT TO, DATA, the
 * message, then QUIT. Each step goes through a command helper that writes a line, reads a possibly
 * multi-line reply and compares the reply's class. On failure it leaves the reason in a shared
 * `refusal` string, which refused() wraps in the error. mailText builds the headers, guarded by
 * oneLine and headerText, and a base64 body; readPasswordFile checks the file's owner and
 * permissions on Unix.
 */
#include "admin/SmtpClient.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QLocale>
#include <QSslSocket>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace admin {

namespace {

// A refusal carrying only a text and the error caption.
core::DomainError failure(const QString &text)
{
    return core::DomainError{.text = text, .caption = QStringLiteral("Грешка")};
}

// "=?UTF-8?B?...?=" words for a header that is not plain ASCII.
QByteArray headerText(const QString &text)
{
    // Any character outside 32 to 126 forces encoding. "Order 12" goes out as it is, while a tab
    // or a Cyrillic letter does not.
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126)
            ascii = false;
    if (ascii)
        return text.toLatin1();
    // Encoded words of at most 45 bytes of text each, not splitting a character.
    QByteArray out;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one piece, so the UTF-8 bytes of a character outside the
        // BMP are never split between two words.
        QString one(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            one += text[++i];
        const QByteArray bytes = one.toUtf8();
        // The chunk is flushed before it would pass 45 bytes. Cyrillic letters take 2 bytes each,
        // so 22 letters make 44 bytes and the 23rd starts a new word.
        if (chunk.size() + bytes.size() > 45) {
            // Each word after the first starts on a folded continuation line, "\r\n ".
            out += (out.isEmpty() ? "" : "\r\n ") + QByteArray("=?UTF-8?B?") + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        out += (out.isEmpty() ? "" : "\r\n ") + QByteArray("=?UTF-8?B?") + chunk.toBase64() + "?=";
    return out;
}

// Removes what could end a header line or smuggle another header in.
QString oneLine(const QString &text)
{
    QString out = text;
    // CR and LF become spaces before trimming, so "a\r\nBcc: x" stays on one line as "a  Bcc: x".
    out.replace(u'\r', u' ').replace(u'\n', u' ');
    return out.trimmed();
}

} // namespace

core::Result<QByteArray> readPasswordFile(const QString &path)
{
    // A blank path is refused before the file system is touched.
    if (path.trimmed().isEmpty())
        return failure(QStringLiteral("Не е посочен файлът с паролата за пощенския сървър."));
    QFile file(path);
#ifdef Q_OS_UNIX
    struct stat info{};
    // On Unix the file is examined before it is opened. A file that is missing fails here rather
    // than at open.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return failure(QStringLiteral("Файлът с паролата за пощенския сървър не е намерен: ") + path);
    // Any group or other permission bit refuses the file: mode 0640 fails and 0600 passes.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return failure(QStringLiteral("Файлът с паролата за пощенския сървър може да се чете или променя и от други "
                                      "потребители: ")
                       + path + QStringLiteral(". Оставете го само за собственика (chmod 600)."));
    if (info.st_uid != ::geteuid())
        return failure(QStringLiteral("Файлът с паролата за пощенския сървър не е на този потребител: ") + path);
#endif
    // On other platforms this open is the only check made.
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Файлът с паролата за пощенския сървър не може да бъде прочетен: ") + path);
    // Only the first line is read, up to 4096 bytes. Trailing CR and LF are stripped, so
    // "secret\r\n" becomes "secret". An empty file gives an empty password.
    QByteArray password = file.readLine(4096);
    while (password.endsWith('\n') || password.endsWith('\r'))
        password.chop(1);
    return password;
}

QByteArray mailText(const MailMessage &message, const QString &hostName, const QDateTime &when)
{
    QByteArray out;
    // The Message-ID domain is the part of `from` after '@'. When there is none, for example
    // "shop", hostName is used instead.
    const QString domain = message.from.section(u'@', 1).isEmpty() ? hostName : message.from.section(u'@', 1);
    out += "From: " + oneLine(message.from).toUtf8() + "\r\n";
    out += "To: " + oneLine(message.to).toUtf8() + "\r\n";
    out += "Subject: " + headerText(oneLine(message.subject)) + "\r\n";
    // The C locale keeps day and month names in English whatever the system locale is. The time is
    // converted to UTC and marked +0000.
    out += "Date: " + QLocale::c().toString(when.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1()
           + " +0000\r\n";
    // A new UUID is made on each call, so two texts of the same message carry different IDs.
    out += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@"
           + oneLine(domain).toUtf8() + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    QString body = message.body;
    // CRLF is first reduced to LF, and every LF then becomes CRLF. Both "a\nb" and "a\r\nb" end up
    // as "a\r\nb", with no doubled CR.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    // The UTF-8 body is base64-encoded and cut into lines of 76 characters, each ending in CRLF.
    const QByteArray encoded = body.toUtf8().toBase64();
    // base64 lines never start with a dot: no stuffing is needed for the body.
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        out += encoded.mid(at, 76) + "\r\n";
    return out;
}

// The password is held for the client's whole life and sent at each login.
SmtpClient::SmtpClient(MailSettings settings, QByteArray password, int timeoutMs)
    : m_settings(std::move(settings))
    , m_password(std::move(password))
    , m_timeoutMs(timeoutMs)
{
}

core::Result<void> SmtpClient::send(const MailMessage &message)
{
    // The socket lives only for this call: one connection per message.
    QSslSocket socket;
    const QString server = QStringLiteral("%1:%2").arg(m_settings.host.trimmed()).arg(m_settings.port);
    // This reports connection-level failures with the socket's own error text. Refusals in the
    // dialogue go through refused() instead.
    const auto lost = [&](const QString &when) {
        return failure(QStringLiteral("Пощенският сървър %1 %2: %3").arg(server, when, socket.errorString()));
    };

    // One reply: its code and its lines (the last without a "-" after the code).
    struct Reply
    {
        int code = 0;
        QList<QByteArray> lines;
    };
    // Waits until a whole line has arrived, each wait up to the timeout. A timeout gives no reply.
    const auto reply = [&]() -> std::optional<Reply> {
        Reply r;
        for (;;) {
            while (!socket.canReadLine())
                if (!socket.waitForReadyRead(m_timeoutMs))
                    return std::nullopt;
            const QByteArray line = socket.readLine(4096).trimmed();
            // A line too short to hold a code counts as no reply.
            if (line.size() < 3)
                return std::nullopt;
            r.code = line.left(3).toInt();
            r.lines.append(line.mid(4));
            // A "-" after the code means more lines follow. For "250-host", "250-STARTTLS", "250
            // AUTH PLAIN" the result is code 250 with lines host, STARTTLS, AUTH PLAIN.
            if (line.size() == 3 || line[3] != '-')
                return r;
        }
    };
    // Waits until the write buffer has drained, so a timeout is noticed at the step that caused
    // it.
    const auto write = [&](const QByteArray &bytes) {
        socket.write(bytes);
        while (socket.bytesToWrite() > 0)
            if (!socket.waitForBytesWritten(m_timeoutMs))
                return false;
        return true;
    };
    // Sends a command and expects a reply of the given class; `shown` is what a refusal
    // names of it (never a secret).
    QString refusal;
    const auto command = [&](const QByteArray &line, int expected, const QString &shown) -> std::optional<Reply> {
        // An empty line sends nothing and only reads a reply. It is used for the greeting and for
        // the reply after the message.
        if (!line.isEmpty() && !write(line + "\r\n")) {
            refusal = QStringLiteral("не приема командата %1").arg(shown);
            return std::nullopt;
        }
        auto r = reply();
        if (!r) {
            refusal = QStringLiteral("не отговори на %1").arg(shown);
            return std::nullopt;
        }
        // Only the class is compared: an expected 250 also accepts 251, and an expected 334
        // accepts any 3xx.
        if (r->code / 100 != expected / 100) {
            refusal = QStringLiteral("отказа %1: %2 %3")
                          .arg(shown)
                          .arg(r->code)
                          .arg(QString::fromUtf8(r->lines.join(' ')).left(300));
            return std::nullopt;
        }
        return r;
    };
    const auto refused = [&]() {
        return failure(QStringLiteral("Пощенският сървър %1 %2").arg(server, refusal));
    };

    socket.connectToHost(m_settings.host.trimmed(), quint16(m_settings.port));
    if (!socket.waitForConnected(m_timeoutMs))
        return lost(QStringLiteral("не може да бъде достигнат"));
    // The local host name, or "localhost" when it is empty, is used for EHLO and passed to
    // mailText.
    const QByteArray me = QHostInfo::localHostName().toUtf8().isEmpty() ? QByteArray("localhost")
                                                                          : QHostInfo::localHostName().toUtf8();
    if (!command({}, 220, QStringLiteral("връзката")))
        return refused();
    auto hello = command("EHLO " + me, 250, QStringLiteral("EHLO"));
    if (!hello)
        return refused();
    // Matches the keyword as the whole line or followed by a space, ignoring case, so "STARTTLSX"
    // does not count.
    const auto offers = [](const Reply &r, const QByteArray &word) {
        for (const QByteArray &line : r.lines)
            if (line.toUpper() == word || line.toUpper().startsWith(QByteArray(word + ' ')))
                return true;
        return false;
    };
    if (m_settings.startTls) {
        if (!offers(*hello, "STARTTLS"))
            return failure(QStringLiteral("Пощенският сървър %1 не предлага STARTTLS, а е поискано шифриране.").arg(server));
        if (!command("STARTTLS", 220, QStringLiteral("STARTTLS")))
            return refused();
        // After the 220 the same socket is upgraded. Any failure of the handshake ends the call.
        socket.startClientEncryption();
        if (!socket.waitForEncrypted(m_timeoutMs))
            return lost(QStringLiteral("не установи шифрирана връзка"));
        // EHLO is asked again over the encrypted connection. The AUTH offers read below come from
        // this second reply.
        hello = command("EHLO " + me, 250, QStringLiteral("EHLO"));
        if (!hello)
            return refused();
    }
    if (!m_settings.user.trimmed().isEmpty()) {
        const QHostAddress peer = socket.peerAddress();
        // Without encryption, a password goes out only to a loopback peer such as 127.0.0.1.
        if (!socket.isEncrypted() && !peer.isLoopback())
            return failure(QStringLiteral("Паролата за пощенския сървър %1 не се изпраща по нешифрирана връзка: "
                                          "включете STARTTLS.")
                               .arg(server));
        // Builds a space-padded list from every line starting with AUTH. "AUTH PLAIN LOGIN" gives
        // "  PLAIN LOGIN ", so a contains(" PLAIN ") check matches whole words.
        QByteArray mechanisms;
        for (const QByteArray &line : hello->lines)
            if (line.toUpper().startsWith("AUTH"))
                mechanisms += ' ' + line.toUpper().mid(4) + ' ';
        const QByteArray user = m_settings.user.trimmed().toUtf8();
        // PLAIN is used when it is offered or when LOGIN is not. LOGIN is used only when it is
        // offered and PLAIN is not.
        if (mechanisms.contains(" PLAIN ") || !mechanisms.contains(" LOGIN ")) {
            QByteArray plain = QByteArray(1, '\0') + user + QByteArray(1, '\0') + m_password;
            const bool ok = bool(command("AUTH PLAIN " + plain.toBase64(), 235, QStringLiteral("влизането")));
            // The local buffer holding user and password is overwritten once the command has been
            // sent.
            plain.fill('\0');
            if (!ok)
                return refused();
        } else {
            // LOGIN takes three steps: two 334 prompts, then 235 after the password. The first
            // failure stops the chain.
            if (!command("AUTH LOGIN", 334, QStringLiteral("влизането")) || !command(user.toBase64(), 334, QStringLiteral("потребителя"))
                || !command(m_password.toBase64(), 235, QStringLiteral("влизането")))
                return refused();
        }
    }
    // The envelope uses message.from and message.to, each reduced to one line.
    if (!command("MAIL FROM:<" + oneLine(message.from).toUtf8() + ">", 250, QStringLiteral("подателя"))
        || !command("RCPT TO:<" + oneLine(message.to).toUtf8() + ">", 250, QStringLiteral("получателя ") + message.to)
        || !command("DATA", 354, QStringLiteral("DATA")))
        return refused();
    // mailText ends in CRLF, so the ".\r\n" added here makes the end-of-data line.
    if (!write(mailText(message, QString::fromUtf8(me), QDateTime::currentDateTimeUtc()) + ".\r\n"))
        return lost(QStringLiteral("прекъсна при изпращането"));
    if (!command({}, 250, QStringLiteral("писмото")))
        return refused();
    // The QUIT reply is not checked: the message was already accepted.
    command("QUIT", 221, QStringLiteral("QUIT"));
    socket.disconnectFromHost();
    return {};
}

} // namespace admin
