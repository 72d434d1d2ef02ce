#pragma once

#include "admin/JetImport.h"
#include "core/Money.h"
#include "core/Result.h"
#include "devices/BarcodeScanner.h"

#include <QString>

namespace store {
class Database;
class SettingsStore;
class WorkstationSettings;
} // namespace store

namespace admin {

// What the settings screen saves in one go: the database-wide settings and the printer
// kind of this workstation.
struct SettingsForm
{
    core::Money fee;          // "Taksa"
    int prices = 0;           // "Prices": 0 a separate sale price at delivery, 1 none
    int currency = 0;         // "Currency": 0 leva only, 1 leva, USD and EUR
    bool serialNumbers = false; // "UseSN"
    core::Money sumAllJobs;   // "SumAllJobs"
    core::Money sumWarJobs;   // "SumWarJobs"
    // "Payment workers", as the screen shows it: a fixed sum (per line, or once per
    // order), or the technician's percentage, or neither (the catalogue's worker price).
    bool fixedSum = false;
    bool percentage = false;
    int fixedSumOnce = 0;     // 0 on every work line, 1 once per order
    bool matrixPrinter = false; // "Printer": "Matrix" or "Windows"

    bool operator==(const SettingsForm &) const = default;
};

// The switches that take effect the moment they change.
struct SettingsSwitches
{
    bool publish = false;    // "Publish to Internet"
    bool autoArchive = false; // "AutoArchive"
    bool barcodeScanner = false; // "Use barcode scanner"
    bool checkImei = false;  // "Check IMEI"
};

// The settings of the program, as the settings screen edits them.
class Settings
{
public:
    Settings(store::Database &db, store::SettingsStore &settings, store::WorkstationSettings &workstation);

    // "Payment workers" from the screen's three controls, and back.
    static int payMode(const SettingsForm &form);
    static void setPayMode(SettingsForm &form, int mode);

    // The stored values; the settings the screen edits are created (as 0) when missing.
    SettingsForm load();
    SettingsSwitches switches();
    QString databaseLocation();

    // Leva only is refused while parts bought in dollars or euros are in stock.
    core::Result<void> checkCurrency(int currency);
    // Checks the currency first; nothing is written when it is refused.
    core::Result<void> save(const SettingsForm &form);

    // A database the workstation may switch to: a file named "Velmora.sv" (in any case)
    // or a server's URL, holding this program's tables of a version it knows (an older
    // one is upgraded when it opens). It is looked into read-only, on a connection of its
    // own, and never created. Gives the location to open.
    core::Result<QString> checkDatabase(const QString &chosen);
    static QString checkingText(); // while it is looked into
    // The shop adds workstations: the database file at hand copied, as it stands now, into
    // an empty database on a server and verified (the report kept beside the file). Gives
    // the server's location, to switch to; the file stays as it was.
    core::Result<QString> copyToServer(const QString &typed, const ProgressFunction &progress = {});
    static QString copyingText(); // the title of its progress
    // Where the file dialog opens: "Velmora.sv" in the folder of the database at hand.
    QString proposedDatabaseFile() const;

    void setPublish(bool on);
    void setAutoArchive(bool on);
    void setBarcodeScanner(bool on);
    void setCheckImei(bool on);

    // The scanner's port, as the scanners of every screen open it.
    devices::PortSettings port();
    void setPort(const devices::PortSettings &port);
    QSettings &portSettings();

private:
    store::Database &m_db;
    store::SettingsStore &m_settings;
    store::WorkstationSettings &m_workstation;
};

} // namespace admin
