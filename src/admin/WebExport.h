#pragma once

#include "admin/StatusPages.h"
#include "core/Money.h"
#include "core/Result.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace core { class Clock; }
namespace store {
class Database;
class WorkstationSettings;
} // namespace store

namespace admin {

// A client of the per-client export: a firm of the register, the file its orders go to,
// and whether they go there.
struct ExportClient
{
    QString client;
    QString path;
    bool exported = false;

    bool operator==(const ExportClient &) const = default;
};

// One order that is ready and waits to be collected and paid, as the web files list it.
struct ReadyOrder
{
    qint64 order = 0;
    QString article;
    QString brand;
    QString model;
    QString serial;
    core::Money amount;
    QDate ready;
};

// The ready orders as the exported files hold them: number, article, brand, model,
// serial, amount, day it was ready.
class ReadyOrdersModel : public QAbstractTableModel
{
public:
    explicit ReadyOrdersModel(QList<ReadyOrder> rows, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ReadyOrder> m_rows;
};

// What one export wrote.
struct ExportWritten
{
    QStringList files;
    QString statusFolder; // where the status pages went; empty when none were written
    StatusPagesWritten statusPages;
};

// Publishes the orders that are ready and not yet paid as web files (HTML or XML, by the
// file's extension): all of them into one file, or each registered client's into that
// client's own file. The choices live in the workstation's settings; the client list in a
// file of its own beside the database ("export_html.bin"). Nothing here runs while
// publishing is off.
class WebExport
{
public:
    // `clock` gives the day the status pages are kept by; the system's when none.
    WebExport(store::Database &db, store::WorkstationSettings &workstation, QString folder,
              const core::Clock *clock = nullptr);

    static QString clientListName(); // "export_html.bin"
    // The schedule choice that exports at 12 and at 18 o'clock.
    static constexpr int kTwiceADay = 1;

    bool publishing() const;

    // Makes the choices whole: the missing ones get their defaults, and the all-orders
    // file is forgotten when its folder is gone. Nothing while publishing is off.
    void initialise();

    bool allMode() const;
    bool clientMode() const;
    // The two modes exclude each other: switching one on switches the other off.
    void setAllMode(bool on);
    void setClientMode(bool on);
    int schedule() const;
    void setSchedule(int index);
    QString allOrdersFile() const;
    void setAllOrdersFile(const QString &path);

    // The client list as the client mode shows it: the stored list, each client whose
    // folder is gone unticked, then every firm of the register not in it yet, unticked.
    // The list is stored again.
    QList<ExportClient> clients();
    // Stores the client list. Throws core::DomainError when the file cannot be written.
    void storeClients(const QList<ExportClient> &clients);

    // The name a file chosen with the HTML filter is stored under: an extension other
    // than .htm or .html (any case) becomes .html; a name without one gets it.
    static QString asHtml(const QString &path);

    // The ready, unpaid orders: all of them, or one client's.
    QList<ReadyOrder> readyOrders(const std::optional<QString> &client = std::nullopt);

    // Writes the files the choices ask for: the all-orders file when that mode is on and
    // its folder exists, else each ticked client's file whose folder exists. A file gets
    // XML for .xml, HTML for .htm or .html, nothing for any other extension; with no
    // order to list, a file stays as it was. Then the orders' status pages, into the
    // "status" folder beside the export (statusFolder()). Throws core::DomainError when a
    // file cannot be written (files written before it stay).
    ExportWritten exportNow();
    // What an export wrote, in words.
    static QString writtenText(const ExportWritten &written);
    // The folder of the status pages: "status" beside the all-orders file in that mode,
    // beside the first ticked client's file in the client mode; empty when there is no
    // such file whose folder exists.
    QString statusFolder() const;

    // The clock's change of hour: at 12 and at 18 o'clock, with publishing on and the
    // schedule asking for it, the export runs. Returns whether it ran. Nobody is asked
    // anything: a failure is kept for the export screen to show, as is the outcome.
    bool exportOnHour(int hour);
    // What the last scheduled export did, as the export screen shows it; empty before one ran.
    const QString &lastScheduled() const { return m_lastScheduled; }

private:
    static bool folderExists(const QString &path);
    bool writeOrders(const QString &path, const std::optional<QString> &client);
    QList<ExportClient> loadClients() const;
    QString clientListPath() const;

    store::Database &m_db;
    store::WorkstationSettings &m_workstation;
    QString m_folder;
    const core::Clock *m_clock;
    QString m_lastScheduled;
};

} // namespace admin
