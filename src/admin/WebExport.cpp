/*
 * Lists the orders that are ready and unpaid and writes them, through report::Grid, as HTML or XML
 * files. Two modes decide the targets: one all-orders file, or one file per ticked client. The
 * mode and path choices are read from and written to the workstation settings, and the client list
 * is kept in a binary file in `m_folder`. exportNow() picks the targets, runs readyOrders() and
 * writeOrders() for each, then writes the status pages beside the first target. exportOnHour()
 * runs that export on the clock's change of hour and keeps the outcome text instead of throwing.
 */
#include "admin/WebExport.h"

#include "core/Clock.h"
#include "report/Grid.h"
#include "report/GridExport.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/TextMatch.h"
#include "store/WorkstationSettings.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace admin {

namespace {

// The client list file: a mark, the layout's version, then the rows.
constexpr quint32 kClientListMark = 0x56455831; // "VEX1"
// loadClients() accepts only this exact version, so a change to the layout must raise it; older
// files then load as empty and are rebuilt from the firm register.
constexpr quint16 kClientListVersion = 1;

// Column headers, in the same order as the cases of ReadyOrdersModel::data(); the column count is
// derived from this list.
const char *const kColumns[] = {"Поръчка №", "Артикул", "Марка", "Модел", "Сериен №", "Сума", "Готова на"};
constexpr int kColumnCount = int(std::size(kColumns));

// Upper-cased so extension checks ignore case: "a.Html" gives "HTML". A name without a dot gives
// an empty string.
QString extensionOf(const QString &path) { return QFileInfo(path).suffix().toUpper(); }

} // namespace

// ---- the orders' model -------------------------------------------------------------

ReadyOrdersModel::ReadyOrdersModel(QList<ReadyOrder> rows, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(std::move(rows))
{
}

// The model is a flat table: any valid parent has no children.
int ReadyOrdersModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int ReadyOrdersModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant ReadyOrdersModel::data(const QModelIndex &index, int role) const
{
    // Only the display role and report::ValueRole carry data; every other role gets an empty
    // QVariant.
    if (!index.isValid() || (role != Qt::DisplayRole && role != report::ValueRole))
        return {};
    const ReadyOrder &o = m_rows.at(index.row());
    switch (index.column()) {
    case 0: return o.order;
    case 1: return o.article;
    case 2: return o.brand;
    case 3: return o.model;
    case 4: return o.serial;
    // The amount is the one column where the two roles differ. ValueRole gets the Money value
    // itself so the export can hold a number, while display gets report::amountText(). Every other
    // column returns the same value for both roles.
    case 5: return role == report::ValueRole ? QVariant::fromValue(o.amount) : QVariant(report::amountText(o.amount));
    case 6: return o.ready;
    default: return {};
    }
}

QVariant ReadyOrdersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display headers exist; rows have no header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return {};
    return QString::fromUtf8(kColumns[section]);
}

// ---- the export --------------------------------------------------------------------

WebExport::WebExport(store::Database &db, store::WorkstationSettings &workstation, QString folder,
                     const core::Clock *clock)
    : m_db(db)
    , m_workstation(workstation)
    , m_folder(std::move(folder))
    , m_clock(clock)
{
}

QString WebExport::clientListName() { return QStringLiteral("export_html.bin"); }
QString WebExport::clientListPath() const { return QDir(m_folder).filePath(clientListName()); }

bool WebExport::publishing() const { return m_workstation.publishToInternet(); }

bool WebExport::folderExists(const QString &path)
{
    // True when the folder that would hold `path` exists, even if the file itself does not. A
    // blank path counts as missing. Surrounding spaces are ignored, matching the trimming done by
    // setAllOrdersFile().
    return !path.trimmed().isEmpty() && QFileInfo(path.trimmed()).absoluteDir().exists();
}

void WebExport::initialise()
{
    if (!publishing())
        return;
    // Reading a choice stores its default when it is missing.
    const bool all = m_workstation.exportAllOrders();
    // Both choices must be read before one is changed, so that each missing choice gets its
    // default stored.
    const bool client = m_workstation.exportClientOrders();
    // Settings that somehow hold both modes keep the all-orders mode.
    if (all && client)
        m_workstation.setExportClientOrders(false);
    // Read only for its side effect of storing the schedule's default.
    m_workstation.exportSchedule();
    if (!folderExists(m_workstation.pathToExportAll()))
        m_workstation.setPathToExportAll(QString());
}

bool WebExport::allMode() const { return m_workstation.exportAllOrders(); }
bool WebExport::clientMode() const { return m_workstation.exportClientOrders(); }

void WebExport::setAllMode(bool on)
{
    // The other mode is cleared before this one is set, so the two are never both on. Switching a
    // mode off leaves the other one as it is.
    if (on)
        m_workstation.setExportClientOrders(false);
    m_workstation.setExportAllOrders(on);
}

void WebExport::setClientMode(bool on)
{
    if (on)
        m_workstation.setExportAllOrders(false);
    m_workstation.setExportClientOrders(on);
}

int WebExport::schedule() const { return m_workstation.exportSchedule(); }
void WebExport::setSchedule(int index) { m_workstation.setExportSchedule(index); }
QString WebExport::allOrdersFile() const { return m_workstation.pathToExportAll(); }
void WebExport::setAllOrdersFile(const QString &path) { m_workstation.setPathToExportAll(path.trimmed()); }

QList<ExportClient> WebExport::loadClients() const
{
    QFile file(clientListPath());
    // A missing list is not an error: clients() rebuilds it from the firms.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 mark = 0;
    quint16 version = 0;
    quint32 count = 0;
    in >> mark >> version >> count;
    // A damaged or foreign file is made again from the firm register.
    if (in.status() != QDataStream::Ok || mark != kClientListMark || version != kClientListVersion)
        return {};
    QList<ExportClient> clients;
    // `count` comes from the file. A short or damaged list stops the loop at the first failed
    // read, and the whole list is then dropped rather than kept in part.
    for (quint32 i = 0; i < count; ++i) {
        ExportClient c;
        in >> c.client >> c.path >> c.exported;
        if (in.status() != QDataStream::Ok)
            return {};
        clients.append(c);
    }
    return clients;
}

void WebExport::storeClients(const QList<ExportClient> &clients)
{
    // QSaveFile writes to a temporary file and only replaces the list on commit(), so a failed
    // write leaves the previous list intact.
    QSaveFile file(clientListPath());
    if (file.open(QIODevice::WriteOnly)) {
        QDataStream out(&file);
        out.setVersion(QDataStream::Qt_6_0);
        out << kClientListMark << kClientListVersion << quint32(clients.size());
        for (const ExportClient &c : clients)
            out << c.client << c.path << c.exported;
        if (out.status() == QDataStream::Ok && file.commit())
            return;
    }
    // Reached both when the file cannot be opened and when writing or committing fails;
    // errorString() tells which.
    throw core::DomainError{.text = QStringLiteral("Списъкът на клиентите не може да бъде записан в ") + clientListPath()
                                    + QStringLiteral(": ") + file.errorString()};
}

QList<ExportClient> WebExport::clients()
{
    // Stored clients come first in their stored order, and clients no longer in the firms table
    // stay in the list. New firms are appended in ID order.
    QList<ExportClient> list = loadClients();
    store::Query firms(m_db, QStringLiteral("select Name from firms order by ID"));
    firms.exec();
    while (firms.next()) {
        const QString name = firms.text(0);
        // Matching is by exact name, so a firm that was renamed shows up as a new, unticked
        // client.
        const auto known = std::find_if(list.begin(), list.end(), [&](const ExportClient &c) { return c.client == name; });
        if (known == list.end())
            list.append({.client = name, .path = QString(), .exported = false});
        else if (!folderExists(known->path))
            known->exported = false;
    }
    // Storing here can throw core::DomainError, so showing the list can fail on an unwritable
    // folder.
    storeClients(list);
    return list;
}

QString WebExport::asHtml(const QString &path)
{
    const QString extension = extensionOf(path);
    if (extension == QLatin1String("HTM") || extension == QLatin1String("HTML"))
        return path;
    const QFileInfo info(path);
    // Only the part after the last dot is replaced. For example, "orders.txt" gives "orders.html",
    // "web/list" gives "web/list.html", and "a.tar.gz" gives "a.tar.html".
    const QString base = info.suffix().isEmpty() ? path : path.left(path.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".html");
}

QList<ReadyOrder> WebExport::readyOrders(const std::optional<QString> &client)
{
    QString sql = QStringLiteral("select idPor, Art, Marka, Model, Serial, sumAll, readyDate from porychka "
                                 "where payed = false and ready = true");
    if (client)
        sql += QStringLiteral(" and ")
               + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("clientNames"), QStringLiteral(":client"));
    sql += QStringLiteral(" order by idPor");
    store::Query q(m_db, sql);
    if (client)
        q.bind(QStringLiteral(":client"), *client);
    q.exec();
    QList<ReadyOrder> rows;
    while (q.next())
        rows.append({.order = q.integer(0), .article = q.text(1), .brand = q.text(2), .model = q.text(3),
                     .serial = q.text(4), .amount = q.money(5), .ready = q.date(6)});
    return rows;
}

bool WebExport::writeOrders(const QString &path, const std::optional<QString> &client)
{
    const QString extension = extensionOf(path);
    const bool xml = extension == QLatin1String("XML");
    // Any other extension writes nothing and is not reported as written.
    if (!xml && extension != QLatin1String("HTM") && extension != QLatin1String("HTML"))
        return false;
    ReadyOrdersModel model(readyOrders(client));
    // With no order to list, nothing is written and the old file keeps its contents.
    if (model.rowCount() == 0)
        return false;
    const report::Grid grid = report::Grid::allColumns(model);
    // The HTML page gets the client's name, or an empty string for the all-orders file; XML takes
    // no name.
    const auto saved = xml ? report::saveXml(grid, path) : report::saveHtml(grid, path, client.value_or(QString()));
    if (!saved)
        throw saved.error();
    return true;
}

ExportWritten WebExport::exportNow()
{
    ExportWritten written;
    if (!publishing())
        return written;
    // When the all-orders folder is missing, control falls through to the client-mode check.
    if (allMode() && folderExists(allOrdersFile())) {
        if (writeOrders(allOrdersFile(), std::nullopt))
            written.files.append(allOrdersFile());
    } else if (clientMode()) {
        // A client counts only when it is ticked, its folder exists and it had at least one order
        // to write. An exception from one client's file stops the loop, so the clients after it
        // are skipped.
        for (const ExportClient &c : loadClients())
            if (c.exported && folderExists(c.path) && writeOrders(c.path, c.client))
                written.files.append(c.path);
    }
    // Status pages are written whenever a status folder is found, even when no order file was
    // written.
    written.statusFolder = statusFolder();
    if (!written.statusFolder.isEmpty())
        written.statusPages = StatusPages(m_db).write(
            written.statusFolder, m_clock ? m_clock->today() : QDate::currentDate());
    return written;
}

QString WebExport::statusFolder() const
{
    QString beside;
    // The client mode is consulted only when the all-orders mode is off. For example, with the
    // all-orders file at "D:/web/orders.html", the result is "D:/web/" followed by
    // StatusPages::folderName().
    if (allMode()) {
        if (folderExists(allOrdersFile()))
            beside = allOrdersFile().trimmed();
    } else if (clientMode()) {
        for (const ExportClient &c : loadClients())
            if (c.exported && folderExists(c.path)) {
                beside = c.path.trimmed();
                break;
            }
    }
    if (beside.isEmpty())
        return {};
    return QFileInfo(beside).absoluteDir().filePath(StatusPages::folderName());
}

QString WebExport::writtenText(const ExportWritten &written)
{
    QString text = written.files.isEmpty()
        ? QStringLiteral("няма записани файлове")
        : QStringLiteral("записани файлове: %1").arg(written.files.join(QStringLiteral(", ")));
    if (!written.statusFolder.isEmpty())
        text += QStringLiteral("; страници за състоянието в %1: %2 нови или променени, %3 изтрити")
                    .arg(written.statusFolder)
                    .arg(written.statusPages.written)
                    .arg(written.statusPages.removed);
    return text;
}

bool WebExport::exportOnHour(int hour)
{
    // Only schedule kTwiceADay exports, and only at hours 12 and 18; every other hour returns
    // false without touching m_lastScheduled.
    if (!publishing() || schedule() != kTwiceADay || (hour != 12 && hour != 18))
        return false;
    const QString when = QStringLiteral("Автоматичен експорт в %1:00: ").arg(hour);
    // A failed export still returns true; its message replaces the last outcome instead of being
    // thrown. Exceptions that do not derive from std::exception still propagate.
    try {
        m_lastScheduled = when + writtenText(exportNow());
    } catch (const core::DomainError &e) {
        m_lastScheduled = when + e.text;
    } catch (const std::exception &e) {
        m_lastScheduled = when + QString::fromUtf8(e.what());
    }
    return true;
}

} // namespace admin
