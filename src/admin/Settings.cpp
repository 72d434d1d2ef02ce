/*
 * Backs the settings screen: values shared by the whole database go through the settings store,
 * and values for this machine only go through the workstation settings. load creates the screen's
 * own keys as zero when they are missing and then reads everything into one form. save checks the
 * currency first. Then, in one transaction, it audits the differences from the stored values and
 * writes the new ones, reloading the store's memory if anything throws. checkDatabase opens a
 * candidate database read-only on a connection of its own and asks the migrator whose schema it
 * holds. copyToServer copies the current SQLite file into a server database.
 */
#include "admin/Settings.h"

#include "admin/Archive.h"
#include "admin/DatabaseCopy.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/DbError.h"
#include "store/Location.h"
#include "store/Migrator.h"
#include "store/Query.h"
#include "store/SettingsStore.h"
#include "store/Transaction.h"
#include "store/WorkstationSettings.h"

#include <QDir>
#include <QFileInfo>

namespace admin {

namespace {
const QString kFee = QStringLiteral("Taksa");
const QString kPrices = QStringLiteral("Prices");
const QString kCurrency = QStringLiteral("Currency");
const QString kSerialNumbers = QStringLiteral("UseSN");
const QString kSumAllJobs = QStringLiteral("SumAllJobs");
const QString kSumWarJobs = QStringLiteral("SumWarJobs");
const QString kPayMode = QStringLiteral("Payment workers");
const QString kCheckImei = QStringLiteral("Check IMEI");
} // namespace

Settings::Settings(store::Database &db, store::SettingsStore &settings, store::WorkstationSettings &workstation)
    : m_db(db)
    , m_settings(settings)
    , m_workstation(workstation)
{
}

// Percentage wins when both controls are set: percentage and fixedSum both true gives 2. A fixed
// sum gives 3 when fixedSumOnce is 1 and 1 otherwise. Neither control set gives 0.
int Settings::payMode(const SettingsForm &form)
{
    if (form.percentage)
        return 2;
    if (form.fixedSum)
        return form.fixedSumOnce == 1 ? 3 : 1;
    return 0;
}

// The inverse of payMode, so setPayMode(form, 3) followed by payMode(form) gives 3 again. Any mode
// other than 1, 2 or 3 clears all three controls, so an unknown stored value shows as neither.
void Settings::setPayMode(SettingsForm &form, int mode)
{
    form.percentage = mode == 2;
    form.fixedSum = mode == 1 || mode == 3;
    form.fixedSumOnce = mode == 3 ? 1 : 0;
}

SettingsForm Settings::load()
{
    // The settings only this screen writes start at 0.
    for (const QString &key : {kSerialNumbers, kPayMode, kCheckImei})
        if (!m_settings.contains(key))
            m_settings.setInteger(key, 0);
    // The money sums start at an empty Money. Because these defaults are written before reading,
    // save later compares against values that really exist in the store.
    for (const QString &key : {kSumAllJobs, kSumWarJobs})
        if (!m_settings.contains(key))
            m_settings.setNum(key, core::Money());
    SettingsForm form;
    form.fee = m_settings.num(kFee);
    form.prices = int(m_settings.integer(kPrices));
    form.currency = int(m_settings.integer(kCurrency));
    form.serialNumbers = m_settings.integer(kSerialNumbers) != 0;
    form.sumAllJobs = m_settings.num(kSumAllJobs);
    form.sumWarJobs = m_settings.num(kSumWarJobs);
    // The stored integer goes back through setPayMode to become the three controls the screen
    // shows.
    setPayMode(form, int(m_settings.integer(kPayMode)));
    // The printer kind is taken from the workstation settings, not the shared store, so each
    // machine keeps its own.
    form.matrixPrinter = m_workstation.printsOnMatrix();
    return form;
}

SettingsSwitches Settings::switches()
{
    // These are read fresh on each call. Three of them belong to this workstation; checkImei comes
    // from the shared store.
    return {.publish = m_workstation.publishToInternet(),
            .autoArchive = m_workstation.autoArchive(),
            .barcodeScanner = m_workstation.useBarcodeScanner(),
            .checkImei = m_settings.integer(kCheckImei) != 0};
}

QString Settings::databaseLocation()
{
    return m_workstation.baseFile();
}

core::Result<void> Settings::checkCurrency(int currency)
{
    // Only a change to 0 is checked; any other value passes at once.
    if (currency != 0)
        return {};
    // The query stops at the first parts row whose ipVal is above 1. If there is no such row, the
    // change is allowed.
    store::Query q(m_db, QStringLiteral("select 1 from parts where ipVal > 1 limit 1"));
    q.exec();
    if (!q.next())
        return {};
    return core::DomainError{QStringLiteral("Не можете да изключите работата с валути USD и EUR,\n"
                                            "защото имате доставени резервни части в тези валути!"),
                             QStringLiteral("Внимание"), QStringLiteral("currency"), core::PromptIcon::Warning};
}

core::Result<void> Settings::save(const SettingsForm &form)
{
    // The refusal returns before the transaction opens, so nothing is written or audited.
    if (auto allowed = checkCurrency(form.currency); !allowed)
        return allowed;
    try {
        store::Transaction t(m_db);
        // What changes, as the settings held it before.
        store::AuditChanges changes;
        // These lambdas read the stored value before the setters below run, so each audit entry
        // holds the old and the new value. Moving the setters above them would make every entry
        // look unchanged.
        const auto money = [&](const QString &key, core::Money now) { changes.changed(key, m_settings.num(key), now); };
        const auto integer = [&](const QString &key, qint64 now) {
            changes.changed(key, m_settings.integer(key), now);
        };
        money(kFee, form.fee);
        integer(kSerialNumbers, form.serialNumbers ? 1 : 0);
        money(kSumAllJobs, form.sumAllJobs);
        money(kSumWarJobs, form.sumWarJobs);
        integer(kPayMode, payMode(form));
        integer(kCurrency, form.currency);
        integer(kPrices, form.prices);
        // An audit record is written only when at least one value differs. A save with nothing
        // changed still rewrites the same values but leaves no record.
        if (!changes.isEmpty())
            store::recordAudit(m_db, store::AuditEvent::SettingsChange, 0, changes);
        // The writes happen inside the transaction, so the commit covers the audit record and the
        // new values together.
        m_settings.setNum(kFee, form.fee);
        m_settings.setInteger(kSerialNumbers, form.serialNumbers ? 1 : 0);
        m_settings.setNum(kSumAllJobs, form.sumAllJobs);
        m_settings.setNum(kSumWarJobs, form.sumWarJobs);
        m_settings.setInteger(kPayMode, payMode(form));
        m_settings.setInteger(kCurrency, form.currency);
        m_settings.setInteger(kPrices, form.prices);
        t.commit();
    } catch (...) {
        // What is held in memory goes back to what is stored.
        m_settings.load();
        // The failure is rethrown to the caller, not turned into a Result.
        throw;
    }
    // The printer goes to the workstation settings after the commit and outside the transaction.
    // When anything above throws, this line is never reached.
    m_workstation.setPrinter(form.matrixPrinter ? QStringLiteral("Matrix") : QStringLiteral("Windows"));
    return {};
}

// The scanner's port is read from and written to the workstation's raw QSettings directly.
devices::PortSettings Settings::port() { return devices::PortSettings::read(m_workstation.raw()); }
void Settings::setPort(const devices::PortSettings &port) { port.write(m_workstation.raw()); }
QSettings &Settings::portSettings() { return m_workstation.raw(); }

QString Settings::checkingText() { return QStringLiteral("Проверка на новата база данни ..."); }

QString Settings::proposedDatabaseFile() const
{
    // On a server there is no folder to offer, so only the bare file name is returned. For SQLite
    // the name is placed in the folder of the file now open.
    if (m_db.engine() != store::Engine::SQLite)
        return store::databasefile::fileName();
    return QFileInfo(m_db.location().filePath).absoluteDir().filePath(store::databasefile::fileName());
}

core::Result<QString> Settings::checkDatabase(const QString &chosen)
{
    const auto refused = [](const QString &text) {
        return core::DomainError{text, QStringLiteral("Грешка"), QStringLiteral("database")};
    };
    // The checks run from the cheapest to the costliest: the path, then parsing, then opening the
    // database.
    const QString location = chosen.trimmed();
    const bool server = store::Location::looksLikeServerUrl(location);
    // The floppy and file-name checks apply only to file paths. The name is compared ignoring
    // case, so "velmora.SV" matches "Velmora.sv".
    if (!server && Archive::onFloppy(location))
        return refused(QStringLiteral("Не можете да отваряте база данни от дискета!"));
    if (!server && QFileInfo(location).fileName().toUpper() != store::databasefile::fileName().toUpper())
        return refused(QStringLiteral("Името на файла трябва да е \"%1\"!").arg(store::databasefile::fileName()));
    const QString notOurs = QStringLiteral("Тази база данни не е за програмата!");
    QString why;
    // parse may fill `why`, which is added to the refusal when there is no location.
    const auto where = store::Location::parse(location, &why);
    if (!where)
        return refused(notOurs + QStringLiteral("\n\n") + why);
    try {
        // IfMissing::Refuse means a wrong path never creates an empty database, and ReadOnly
        // leaves the candidate untouched. The connection is closed when `other` goes out of scope.
        const auto other = store::Database::open(*where, store::Database::IfMissing::Refuse,
                                                 store::Database::Access::ReadOnly);
        store::Migrator migrator(*other);
        const auto found = migrator.identify();
        if (found.holds != store::Migrator::SchemaState::Holds::Ours)
            return refused(notOurs);
        // An older version is accepted; only a version above the migrator's latest is refused.
        if (found.version > migrator.latestVersion())
            return refused(notOurs + QStringLiteral("\n\nБазата данни е от по-нова версия на програмата."));
    } catch (const store::DbError &e) {
        // The error's user text is preferred; its summary is used when that text is empty.
        return refused(notOurs + QStringLiteral("\n\n") + (e.userText().isEmpty() ? e.summary() : e.userText()));
    }
    // The trimmed location is given back, so the caller opens exactly what was checked.
    return location;
}

core::Result<QString> Settings::copyToServer(const QString &typed, const ProgressFunction &progress)
{
    const auto refused = [](const QString &text) {
        return core::DomainError{text, QStringLiteral("Грешка"), QStringLiteral("database")};
    };
    // Copying starts only from a SQLite file; a database already on a server is refused.
    if (m_db.engine() != store::Engine::SQLite)
        return refused(QStringLiteral("Базата данни вече е на сървър."));
    const QString location = typed.trimmed();
    QString why;
    // The text must both look like a server URL and parse. Any reason from parse is appended to
    // the refusal.
    if (!store::Location::looksLikeServerUrl(location) || !store::Location::parse(location, &why))
        return refused(QStringLiteral("Посочете празна база данни на сървър PostgreSQL "
                                      "(postgresql://потребител@сървър:5432/база).")
                       + (why.isEmpty() ? QString() : QStringLiteral("\n\n") + why));
    const QString file = m_db.location().filePath;
    try {
        // The report goes beside the file, for example "x.sv.copy.txt". Only a DbError becomes a
        // refusal; any other exception passes through to the caller.
        copyDatabase(file, location, file + QStringLiteral(".copy.txt"), progress);
    } catch (const store::DbError &e) {
        return refused(QStringLiteral("Базата данни не е копирана; сървърът е оставен празен.\n\n")
                       + (e.userText().isEmpty() ? e.summary() : e.userText()));
    }
    return location;
}

QString Settings::copyingText() { return QStringLiteral("Базата данни се копира в сървъра..."); }

void Settings::setPublish(bool on) { m_workstation.setPublishToInternet(on); }
void Settings::setAutoArchive(bool on) { m_workstation.setAutoArchive(on); }
void Settings::setBarcodeScanner(bool on) { m_workstation.setUseBarcodeScanner(on); }
// Unlike the other three switches, this one goes to the shared settings store, so it applies to
// every workstation.
void Settings::setCheckImei(bool on) { m_settings.setInteger(kCheckImei, on ? 1 : 0); }

} // namespace admin
