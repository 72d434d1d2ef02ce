#include "shell/DatabaseStartup.h"

#include "core/Prompt.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/DbError.h"
#include "store/Location.h"
#include "store/Migrator.h"
#include "store/SettingsStore.h"
#include "store/WorkstationSettings.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

namespace {
const QString kError = QStringLiteral("Грешка");
}

DatabaseStartup::DatabaseStartup(core::Prompt &prompt, store::WorkstationSettings &workstation,
                                 const core::Clock &clock, FilePicker pickFile)
    : m_prompt(prompt)
    , m_workstation(workstation)
    , m_clock(clock)
    , m_pickFile(std::move(pickFile))
{
}

std::optional<QString> DatabaseStartup::locateFile(QString path, bool remember, const QString &defaultPath)
{
    while (!QFileInfo::exists(path)) {
        if (QDir::cleanPath(path) == QDir::cleanPath(defaultPath))
            return path; // a new installation: the database is created on first start
        if (!m_prompt.question(kError,
                               QStringLiteral("Не е намерена базата данни!\n\nЖелаете ли да я потърсите ръчно?"),
                               core::PromptIcon::Error))
            return std::nullopt;
        const QString picked = m_pickFile();
        if (picked.isEmpty())
            return std::nullopt;
        path = picked;
        if (remember)
            m_workstation.setBaseFile(path);
    }
    return path;
}

void DatabaseStartup::reportFailure(const QString &details)
{
    QString text = QStringLiteral("Грешка при отварянето на базата данни!");
    if (!details.isEmpty())
        text += QStringLiteral("\n\n") + details;
    m_prompt.error(kError, text);
    if (m_prompt.question(QStringLiteral("Възстановяване"), QStringLiteral("Желаете ли да възстановите архив?")))
        m_prompt.information(QStringLiteral("Възстановяване"),
                             QStringLiteral("Тази версия на програмата още не може да възстановява архиви."));
}

std::optional<DatabaseStartup::Opened> DatabaseStartup::open(const std::optional<QString> &locationOverride,
                                                             const QString &defaultPath)
{
    QString location = locationOverride ? *locationOverride : m_workstation.baseFile();
    if (!store::Location::looksLikeServerUrl(location)) {
        const auto found = locateFile(location, !locationOverride.has_value(), defaultPath);
        if (!found)
            return std::nullopt;
        location = *found;
        if (store::databasefile::isOnNetworkFileSystem(location))
            m_prompt.warning(QStringLiteral("Внимание"),
                             QStringLiteral("Файлът на базата данни е в мрежова папка. Когато няколко работни места "
                                            "ползват една база данни, тя трябва да е на сървър PostgreSQL."));
        store::databasefile::compact(location);
    }

    Opened opened;
    try {
        opened.db = store::Database::open(location);
    } catch (const store::DbError &e) {
        m_prompt.error(kError, QStringLiteral("Error opening database\n\n") + e.message());
        reportFailure({});
        return std::nullopt;
    }
    try {
        store::Migrator(*opened.db).migrate();
        opened.settings = std::make_unique<store::SettingsStore>(*opened.db, m_clock);
        opened.settings->load();
    } catch (const store::DbError &e) {
        reportFailure(e.message());
        return std::nullopt;
    }
    return opened;
}

} // namespace shell
