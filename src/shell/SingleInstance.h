#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace shell {

// One running copy per workstation and user. The first copy listens on a local socket
// named from the application title and the user; a later copy tells it to come to the
// front and ends quietly.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);

    // True when another copy answered (it has been asked to come to the front).
    bool anotherIsRunning();
    // Starts listening for later copies.
    bool listen();

    static QString keyFor(const QString &applicationTitle);

Q_SIGNALS:
    void activationRequested();

private:
    QString m_key;
    QLocalServer *m_server = nullptr;
};

} // namespace shell
