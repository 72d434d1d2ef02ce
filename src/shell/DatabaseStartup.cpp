/*
 * Opens the start-up database in order. It picks the location, asks the user to find a missing
 * local file, and warns about network folders. It offers a Jet import, refuses a truncated file,
 * then opens the database. Last it either checks or migrates the schema, then loads the settings.
 * Each failure returns nothing only after the user has been told. report and refuse build those
 * messages, and report may offer an archive restore. m_location holds the location being opened so
 * the restore hook receives it.
 */
#include "shell/DatabaseStartup.h"

#include "admin/JetImport.h"
#include "core/Prompt.h"
#include "staff/OlderDatabase.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/DbError.h"
#include "store/JetSource.h"
#include "store/Location.h"
#include "store/Migrator.h"
#include "store/SettingsStore.h"
#include "store/WorkstationSettings.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

namespace {
const QString kError = QStringLiteral("Грешка");
const QString kOpeningFailed = QStringLiteral("Грешка при отварянето на базата данни!");
} // namespace

DatabaseStartup::DatabaseStartup(core::Prompt &prompt, store::WorkstationSettings &workstation,
                                 const core::Clock &clock, FilePicker pickFile, Log log)
    : m_prompt(prompt)
    , m_workstation(workstation)
    , m_clock(clock)
    , m_pickFile(std::move(pickFile))
    , m_log(std::move(log))
{
}

// Each round handles one missing path. The default path is returned even though it is missing, so
// it can be created. Any other path leads to a question, then the file picker, and a picked path
// is stored for the workstation at once. E.g. the stored file is missing and the user picks X: X
// is saved and, if it exists, returned; if not, the question comes again.
std::optional<QString> DatabaseStartup::locateFile(QString path, const QString &defaultPath)
{
    while (!QFileInfo::exists(path)) {
        // Both paths are cleaned so spellings such as "a/./b" and "a/b" compare equal.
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
        m_workstation.setBaseFile(path);
    }
    return path;
}

bool DatabaseStartup::importJetFile(const QString &path)
{
    // E.g. "shop.db" is kept as "shop.db.jet"; the question shows only that file name.
    const QString kept = path + QStringLiteral(".jet");
    if (!m_prompt.question(QStringLiteral("Внимание"),
                           QStringLiteral("Файлът %1 е база данни на предишната програма на сервиза (Jet), "
                                          "а не на тази програма.\n\n"
                                          "Данните от него могат да се внесат в нова база данни, която ще заеме "
                                          "мястото му. Самият файл няма да бъде променен: ще остане до нея като %2.\n\n"
                                          "Желаете ли да внесете данните сега?")
                               .arg(QDir::toNativeSeparators(path), QFileInfo(kept).fileName())))
        return false;
    try {
        admin::JetImport done;
        // The import is wrapped once so it can run under the progress display or directly with an
        // empty progress function; done is filled inside and read afterwards.
        const auto work = [&](const admin::ProgressFunction &progress) {
            done = admin::importJetInPlace(path, staff::olderDatabaseRules(), progress);
        };
        if (m_showProgress)
            m_showProgress(QStringLiteral("Внасяне на данните от %1").arg(QFileInfo(path).fileName()), work);
        else
            work({});
        if (m_log)
            m_log(QStringLiteral("Imported the Jet file %1:\n").arg(path) + done.report);
        m_prompt.information(QStringLiteral("Съобщение"),
                             QStringLiteral("Данните са внесени и проверени (%1 таблици).\n"
                                            "Отчетът от проверката е запазен в %2.")
                                 .arg(done.tables.size())
                                 .arg(QDir::toNativeSeparators(done.reportFile)));
        if (done.adoption && done.adoption->rightsCreated)
            m_prompt.warning(QStringLiteral("Съобщение"), staff::rightsCreatedMessage());
        return true;
    } catch (const store::DbError &e) {
        if (m_log)
            m_log(e.message());
        refuse(QStringLiteral("Данните от файла не можаха да бъдат внесени; файлът е оставен непроменен.\n\n")
               + (e.userText().isEmpty() ? e.summary() : e.userText()));
        return false;
    }
}

void DatabaseStartup::refuse(const QString &reason)
{
    m_prompt.error(kError, kOpeningFailed + QStringLiteral("\n\n") + reason);
}

// A failure with user text gives a single message and no restore question. Without one, an opening
// failure first shows an extra technical box, while a later failure appends its summary to the
// general message. Either way the user is then asked about restoring, which needs the restore
// hook.
void DatabaseStartup::report(const store::DbError &failure, bool opening)
{
    if (m_log)
        m_log(failure.message());
    // A database the program will not work on: the user is told why and where, and a
    // restored archive would not make it any better.
    if (!failure.userText().isEmpty()) {
        refuse(failure.userText());
        return;
    }
    QString text = kOpeningFailed;
    if (opening)
        m_prompt.error(kError, QStringLiteral("Error opening database\n\n") + failure.summary());
    else
        text += QStringLiteral("\n\n") + failure.summary();
    m_prompt.error(kError, text);
    if (m_prompt.question(QStringLiteral("Възстановяване"), QStringLiteral("Желаете ли да възстановите архив?"))) {
        if (m_restore)
            m_restore(m_location);
        else
            m_prompt.information(QStringLiteral("Възстановяване"),
                                 QStringLiteral("Тази версия на програмата още не може да възстановява архиви."));
    }
}

std::optional<DatabaseStartup::Opened> DatabaseStartup::open(const std::optional<QString> &locationOverride,
                                                             const QString &defaultPath, store::Database::Access access,
                                                             bool remember)
{
    const bool readOnly = access == store::Database::Access::ReadOnly;
    // An override wins over the stored location for this run.
    QString location = locationOverride ? *locationOverride : m_workstation.baseFile();
    auto ifMissing = store::Database::IfMissing::Refuse;
    // Server URLs skip the file search and the network-folder warning; these apply only to local
    // files.
    if (!store::Location::looksLikeServerUrl(location)) {
        // An override is never searched for; IfMissing stays Refuse, so a missing override file
        // fails to open.
        if (!locationOverride) {
            const auto found = locateFile(location, defaultPath);
            if (!found)
                return std::nullopt;
            location = *found;
            // locateFile returns the default path even when it does not exist, so a missing file
            // at this point means a new installation to create.
            if (!QFileInfo::exists(location))
                ifMissing = store::Database::IfMissing::Create;
        }
        if (store::databasefile::isOnNetworkFileSystem(location))
            m_prompt.warning(QStringLiteral("Внимание"),
                             QStringLiteral("Файлът на базата данни е в мрежова папка. Когато няколко работни места "
                                            "ползват една база данни, тя трябва да е на сървър PostgreSQL."));
    }

    // Only a writable local file is checked for Jet. A declined or failed import stops start-up,
    // and a read-only open goes straight on.
    if (!readOnly && !store::Location::looksLikeServerUrl(location) && store::jet::isJetFile(location)
        && !importJetFile(location))
        return std::nullopt;

    // Set before opening, so report can hand the failing location to the restore hook.
    m_location = location;
    Opened opened;
    try {
        // A damaged file is refused before anything reads or writes it, as one that is
        // not a database at all.
        if (!store::Location::looksLikeServerUrl(location) && store::databasefile::isTruncated(location))
            throw store::DbError(QStringLiteral("Cannot open the database ") + location, {},
                                 QStringLiteral("the file is shorter than its header says: it was cut off"),
                                 store::DbError::Kind::NotADatabase);
        opened.db = store::Database::open(location, ifMissing, access);
    } catch (const store::DbError &e) {
        report(e, true);
        return std::nullopt;
    }
    try {
        store::Migrator migrator(*opened.db, staff::olderDatabaseRules());
        if (readOnly) {
            // Nothing is upgraded where nothing may be written: it is read as it is, or not at all.
            const auto found = migrator.identify();
            // Read-only needs our own schema at exactly the latest version, so both older and
            // newer databases are refused. The user text on this error makes report skip the
            // restore question.
            if (found.holds != store::Migrator::SchemaState::Holds::Ours || found.version != migrator.latestVersion())
                throw store::DbError(QStringLiteral("Cannot read the database: its schema is not this version's"), {},
                                     QStringLiteral("version %1").arg(found.version), store::DbError::Kind::Other,
                                     QStringLiteral("Базата данни е от друга версия на програмата и не може да се "
                                                    "отвори само за четене."));
        } else {
            // Migrating, recording the adoption of an older release and compacting happen only on
            // a writable open.
            migrator.migrate();
            if (migrator.adoption()) {
                if (m_log)
                    m_log(QStringLiteral("Adopted a database of an older release: ")
                          + migrator.adoption()->summary().join(QStringLiteral("; ")));
                if (migrator.adoption()->rightsCreated)
                    m_prompt.warning(QStringLiteral("Съобщение"), staff::rightsCreatedMessage());
            }
            store::databasefile::compact(*opened.db);
        }
        // The settings are built only once the schema is in its final state, and a load failure is
        // reported like a migration failure.
        opened.settings = std::make_unique<store::SettingsStore>(*opened.db, m_clock);
        opened.settings->load();
    } catch (const store::DbError &e) {
        report(e, false);
        return std::nullopt;
    }
    // Only an override needs storing here; a location from the settings was already stored by
    // locateFile when the user picked it.
    if (remember && locationOverride)
        m_workstation.setBaseFile(location);
    return opened;
}

} // namespace shell
