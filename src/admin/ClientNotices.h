#pragma once

#include "core/Result.h"
#include "orders/ClientMessages.h"

#include <QList>
#include <QString>
#include <functional>

namespace store {
class Database;
class SettingsStore;
class WorkstationSettings;
} // namespace store

namespace admin {

// What the outbox screen edits: the mail server (shared by every workstation), this
// workstation's password file, and the public address of the status pages.
struct NoticeSettings
{
    QString host;
    QString port = QStringLiteral("587");
    bool startTls = true;
    QString user;
    QString from;
    QString passwordFile;
    QString statusAddress;

    bool operator==(const NoticeSettings &) const = default;
};

// The messages to clients as the outbox screen shows them, and their settings. Refusals
// name the fields by NoticeSettings' members.
class ClientNotices
{
public:
    ClientNotices(store::Database &db, store::SettingsStore &settings, store::WorkstationSettings &workstation);

    NoticeSettings settings() const;
    core::Result<void> save(const NoticeSettings &settings);

    QList<orders::OutboxMessage> messages();
    // A waiting message goes at the sender's next round, which starts now.
    core::Result<void> retry(qint64 id);
    // Starts the sender's round at once (the shell's background sender).
    void sendNow();
    void setSendNow(std::function<void()> wake) { m_wake = std::move(wake); }
    // Told after the settings changed (the background sender reads the password file's path).
    void setOnPasswordFile(std::function<void(const QString &)> changed) { m_passwordFileChanged = std::move(changed); }

    // A message's state in words: sent when, or waiting with its attempts and last error.
    static QString stateText(const orders::OutboxMessage &message);

private:
    store::Database &m_db;
    store::SettingsStore &m_settings;
    store::WorkstationSettings &m_workstation;
    std::function<void()> m_wake;
    std::function<void(const QString &)> m_passwordFileChanged;
};

} // namespace admin
