/*
 * Reads and writes the per-workstation options in a QSettings store under fixed key names. Getters
 * that go through valueOrDefault write the default into the store the first time a key is missing,
 * so it is there from then on. Getters built on stored only report a missing key, as an empty
 * value or nullopt, and write nothing. Booleans are written as bool but read back through asBool
 * from their text. identity creates a workstation id on first use and syncs it at once.
 */
#include "store/WorkstationSettings.h"

#include <QUuid>

namespace store {

namespace {
// These are the names under which earlier runs stored their values; each must stay exactly as
// written for those values to be found.
const QString kBaseFile = QStringLiteral("BaseFile");
const QString kVersion = QStringLiteral("Version");
const QString kFirstRun = QStringLiteral("FirstRun");
const QString kUser = QStringLiteral("user");
const QString kPublish = QStringLiteral("Publish to Internet");
const QString kPrinter = QStringLiteral("Printer");
const QString kAutoArchive = QStringLiteral("AutoArchive");
const QString kScanner = QStringLiteral("Use barcode scanner");
const QString kArchiveDir = QStringLiteral("Archive dir");
const QString kExportAll = QStringLiteral("Export all orders");
const QString kExportClient = QStringLiteral("Export client orders");
const QString kExportSchedule = QStringLiteral("Export shedule");
const QString kPathToExportAll = QStringLiteral("Path to export all");
const QString kCheckGsm = QStringLiteral("Check GSM by IMEI");
const QString kDds = QStringLiteral("DDS registration");
const QString kFactPlace = QStringLiteral("Fact place");
const QString kAccessCode = QStringLiteral("Access code");
const QString kMatrixPrinter = QStringLiteral("Matrix printer");
const QString kSmtpPasswordFile = QStringLiteral("SMTP password file");
const QString kMainWindow = QStringLiteral("Main window");

// Accepts 1 or true in any case and with surrounding spaces. Anything else reads as false,
// including t and an empty value, unlike values::toBool, which also takes t.
bool asBool(const QVariant &v)
{
    const QString text = v.toString().trimmed().toLower();
    return text == u"1" || text == u"true";
}
} // namespace

WorkstationSettings::WorkstationSettings(QSettings &settings, QString defaultBaseFile)
    : m_settings(settings)
    , m_defaultBaseFile(std::move(defaultBaseFile))
{
}

// Tells a missing key (nullopt) apart from one stored with an empty value.
std::optional<QVariant> WorkstationSettings::stored(const QString &key) const
{
    if (!m_settings.contains(key))
        return std::nullopt;
    return m_settings.value(key);
}

// Writes the fallback into the settings when the key is missing, so it is stored from the first
// read on; this is why the getters that use it are not const.
QVariant WorkstationSettings::valueOrDefault(const QString &key, const QVariant &fallback)
{
    if (const auto v = stored(key))
        return *v;
    m_settings.setValue(key, fallback);
    return fallback;
}

QString WorkstationSettings::baseFile() { return valueOrDefault(kBaseFile, m_defaultBaseFile).toString(); }
void WorkstationSettings::setBaseFile(const QString &path) { m_settings.setValue(kBaseFile, path); }

// nullopt when the key is missing or its value does not convert to a double; a stored 0 comes back
// as 0.
std::optional<double> WorkstationSettings::version() const
{
    const auto v = stored(kVersion);
    bool ok = false;
    const double d = v ? v->toDouble(&ok) : 0.0;
    return ok ? std::optional<double>(d) : std::nullopt;
}
void WorkstationSettings::setVersion(double version) { m_settings.setValue(kVersion, version); }

// setFirstRun stores it as ISO text; a missing or unparseable value gives nullopt.
std::optional<QDate> WorkstationSettings::firstRun() const
{
    const auto v = stored(kFirstRun);
    const QDate d = v ? QDate::fromString(v->toString(), Qt::ISODate) : QDate();
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}
void WorkstationSettings::setFirstRun(const QDate &day) { m_settings.setValue(kFirstRun, day.toString(Qt::ISODate)); }

// Checks presence only, so it can tell a user never set from the Administrator default that user()
// would then write.
bool WorkstationSettings::hasUser() const { return m_settings.contains(kUser); }
QString WorkstationSettings::user() { return valueOrDefault(kUser, QStringLiteral("Administrator")).toString(); }
void WorkstationSettings::setUser(const QString &nick) { m_settings.setValue(kUser, nick); }

// A bool written by setValue comes back as the text true or false, which asBool accepts.
bool WorkstationSettings::publishToInternet() { return asBool(valueOrDefault(kPublish, false)); }
void WorkstationSettings::setPublishToInternet(bool on) { m_settings.setValue(kPublish, on); }
QString WorkstationSettings::printer() { return valueOrDefault(kPrinter, QStringLiteral("Windows")).toString(); }
void WorkstationSettings::setPrinter(const QString &kind) { m_settings.setValue(kPrinter, kind); }
bool WorkstationSettings::autoArchive() { return asBool(valueOrDefault(kAutoArchive, false)); }
void WorkstationSettings::setAutoArchive(bool on) { m_settings.setValue(kAutoArchive, on); }
bool WorkstationSettings::useBarcodeScanner() { return asBool(valueOrDefault(kScanner, false)); }
void WorkstationSettings::setUseBarcodeScanner(bool on) { m_settings.setValue(kScanner, on); }
// Read without writing a default: a missing directory reads as an empty string.
QString WorkstationSettings::archiveDir() const { return stored(kArchiveDir).value_or(QString()).toString(); }
void WorkstationSettings::setArchiveDir(const QString &dir) { m_settings.setValue(kArchiveDir, dir); }
bool WorkstationSettings::exportAllOrders() { return asBool(valueOrDefault(kExportAll, false)); }
void WorkstationSettings::setExportAllOrders(bool on) { m_settings.setValue(kExportAll, on); }
bool WorkstationSettings::exportClientOrders() { return asBool(valueOrDefault(kExportClient, false)); }
void WorkstationSettings::setExportClientOrders(bool on) { m_settings.setValue(kExportClient, on); }
// Text that is not a number reads as index 0.
int WorkstationSettings::exportSchedule() { return valueOrDefault(kExportSchedule, 0).toInt(); }
void WorkstationSettings::setExportSchedule(int index) { m_settings.setValue(kExportSchedule, index); }
QString WorkstationSettings::pathToExportAll() { return valueOrDefault(kPathToExportAll, QString()).toString(); }
void WorkstationSettings::setPathToExportAll(const QString &path) { m_settings.setValue(kPathToExportAll, path); }
// The one boolean option here whose default is true.
bool WorkstationSettings::checkGsmByImei() { return asBool(valueOrDefault(kCheckGsm, true)); }
void WorkstationSettings::setCheckGsmByImei(bool on) { m_settings.setValue(kCheckGsm, on); }

// Three states: nullopt when never set, otherwise the stored answer.
std::optional<bool> WorkstationSettings::ddsRegistration() const
{
    const auto v = stored(kDds);
    return v ? std::optional<bool>(asBool(*v)) : std::nullopt;
}
void WorkstationSettings::setDdsRegistration(bool registered) { m_settings.setValue(kDds, registered); }
QString WorkstationSettings::factPlace() const { return stored(kFactPlace).value_or(QString()).toString(); }
void WorkstationSettings::setFactPlace(const QString &place) { m_settings.setValue(kFactPlace, place); }

// Each numbered option has its own key, chk followed by the number: number 3 uses chk3. nullopt
// when it was never set.
std::optional<bool> WorkstationSettings::searchOption(int number) const
{
    const auto v = stored(QStringLiteral("chk") + QString::number(number));
    return v ? std::optional<bool>(asBool(*v)) : std::nullopt;
}
void WorkstationSettings::setSearchOption(int number, bool on)
{
    m_settings.setValue(QStringLiteral("chk") + QString::number(number), on);
}

QString WorkstationSettings::matrixPrinter() const { return stored(kMatrixPrinter).value_or(QString()).toString(); }
void WorkstationSettings::setMatrixPrinter(const QString &queueOrDevice) { m_settings.setValue(kMatrixPrinter, queueOrDevice); }

QString WorkstationSettings::smtpPasswordFile() const { return stored(kSmtpPasswordFile).value_or(QString()).toString(); }
void WorkstationSettings::setSmtpPasswordFile(const QString &path) { m_settings.setValue(kSmtpPasswordFile, path); }

// A missing key gives an empty byte array.
QByteArray WorkstationSettings::mainWindowGeometry() const { return m_settings.value(kMainWindow).toByteArray(); }
void WorkstationSettings::setMainWindowGeometry(const QByteArray &geometry) { m_settings.setValue(kMainWindow, geometry); }

// Each grid's layout is kept in the Grids group, keyed by the grid's name.
QByteArray WorkstationSettings::gridLayout(const QString &grid) const
{
    return m_settings.value(QStringLiteral("Grids/") + grid).toByteArray();
}

void WorkstationSettings::setGridLayout(const QString &grid, const QByteArray &layout)
{
    m_settings.setValue(QStringLiteral("Grids/") + grid, layout);
}

// Like the other defaults, the code is written into the settings on its first read.
QString WorkstationSettings::accessCode() { return valueOrDefault(kAccessCode, QStringLiteral("402637084")).toString(); }
void WorkstationSettings::setAccessCode(const QString &code) { m_settings.setValue(kAccessCode, code); }

// Created once as a random UUID without braces and synced at once, so the id is stored even if the
// program stops before QSettings would write. An empty stored value also leads to a new id.
QString WorkstationSettings::identity()
{
    const QString key = QStringLiteral("WorkstationId");
    QString id = m_settings.value(key).toString();
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_settings.setValue(key, id);
        m_settings.sync();
    }
    return id;
}

} // namespace store
