/*
 * Keeps one copy of the program per user and workstation. keyFor turns the application title and
 * the user name into a short socket name. anotherIsRunning connects to that name and, when
 * something answers, sends it a "raise" line. listen makes this copy the server on that name and
 * emits activationRequested once for each connection it accepts, without reading what was sent. If
 * listen cannot take the name it removes the existing server, so anotherIsRunning has to be asked
 * first or a copy that still answers would be pushed aside.
 */
#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

namespace shell {

SingleInstance::SingleInstance(const QString &key, QObject *parent)
    : QObject(parent)
    , m_key(key)
{
}

QString SingleInstance::keyFor(const QString &applicationTitle)
{
    // USER is set on Unix-like systems and USERNAME on Windows. When both are empty the key comes
    // from the title alone.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    // Socket names must be short and plain: hash what identifies the copy.
    const QByteArray id = (applicationTitle + u'/' + user).toUtf8();
    // The name is "vedrina-" followed by the first 16 hex digits of the SHA-1, 24 characters in
    // all.
    return QStringLiteral("vedrina-") + QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(16));
}

bool SingleInstance::anotherIsRunning()
{
    QLocalSocket socket;
    socket.connectToServer(m_key);
    // No answer within half a second counts as no other copy.
    if (!socket.waitForConnected(500))
        return false;
    socket.write("raise\n");
    // The write is not checked, so true is returned even if the line never left.
    socket.waitForBytesWritten(500);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_key)) {
        // A copy that crashed leaves its socket behind; nobody answered on it.
        QLocalServer::removeServer(m_key);
        if (!m_server->listen(m_key))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One newConnection signal may stand for several waiting clients, so all of them are
        // drained.
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            Q_EMIT activationRequested();
        }
    });
    return true;
}

} // namespace shell
