/*
 * Stores the web-publishing choices for ready orders through WebExport, writing each change the
 * moment it is made. The two modes, all orders in one file and each client in its own file, are
 * two check boxes; checking one unchecks the other. m_loading marks the times the screen itself is
 * filling controls, and the handlers check it so those programmatic changes are not written back.
 * In client mode the grid mirrors the m_clients copy: a tick or a new file updates the copy,
 * storeClients saves the whole list and redraws the grid from it. The Export button writes the
 * files at once and shows what was written.
 */
#include "admin/ui/uExpNet.h"

#include "admin/Services.h"
#include "common/ui/DialogHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace admin {

using common::ui::named;

namespace {

// Column indices of the client grid, in the order of its header labels: 0, 1 and 2.
enum GridColumn { grClient, grDir, grExport };

} // namespace

QString TfrmExpNet::fileFilters()
{
    // chooseFile compares the chosen filter against the first entry here, so the HTML filter must
    // stay first.
    return QStringLiteral("Уеб страница (*.html *.htm);;XML документ (*.xml);;Всички файлове (*)");
}

TfrmExpNet::TfrmExpNet(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_export(services.webExport)
    , m_all(named(new QCheckBox(QStringLiteral("&Всички поръчки в един файл")), "chkAll"))
    , m_client(named(new QCheckBox(QStringLiteral("&Поръчките на всеки клиент в негов файл")), "chkClient"))
    , m_dirAll(named(new QLineEdit, "dirAll"))
    , m_browseAll(common::ui::commandButton("btnDirAll", QStringLiteral("&Файл...")))
    , m_grid(named(new QTableWidget(0, 3), "grid"))
    , m_browseClient(common::ui::commandButton("btnGrDir", QStringLiteral("Файл на &клиента...")))
    , m_schedule(named(new QComboBox, "cmbShed"))
    , m_written(named(new QLabel, "lbWritten"))
    , m_exportButton(common::ui::commandButton("btnExport", QStringLiteral("&Експорт")))
    , m_exit(common::ui::commandButton("btnExit", QStringLiteral("Из&ход")))
{
    setObjectName(QStringLiteral("frmExpNet"));
    setWindowTitle(QStringLiteral("Публикуване на готовите поръчки"));
    setPreferredSize({720, 480});
    // The single-file path is changed only through its browse button.
    m_dirAll->setReadOnly(true);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Клиент"), QStringLiteral("Файл"), QStringLiteral("Експорт")});
    m_grid->horizontalHeader()->setSectionResizeMode(grClient, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(grDir, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(grExport, QHeaderView::ResizeToContents);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Index 0 means export only at the press of Export, index 1 means automatic export twice a
    // day; the index itself is what setSchedule stores.
    m_schedule->addItems({QStringLiteral("Само при натискане на „Експорт“"), QStringLiteral("Автоматично в 12 и в 18 часа")});
    m_written->setWordWrap(true);

    auto *allRow = new QHBoxLayout;
    allRow->addWidget(m_dirAll, 1);
    allRow->addWidget(m_browseAll);
    auto *clientButtons = new QHBoxLayout;
    clientButtons->addWidget(m_browseClient);
    clientButtons->addStretch();
    auto *scheduleRow = new QHBoxLayout;
    scheduleRow->addWidget(new QLabel(QStringLiteral("&График:")));
    scheduleRow->addWidget(m_schedule, 1);
    // The label is fetched back from the layout so that its & mnemonic moves focus to the schedule
    // box.
    qobject_cast<QLabel *>(scheduleRow->itemAt(0)->widget())->setBuddy(m_schedule);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_written, 1);
    buttons->addWidget(m_exportButton);
    buttons->addWidget(m_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_all);
    layout->addLayout(allRow);
    layout->addWidget(m_client);
    layout->addWidget(m_grid, 1);
    layout->addLayout(clientButtons);
    layout->addLayout(scheduleRow);
    layout->addLayout(buttons);
    const QList<QWidget *> tabOrder{m_all, m_browseAll, m_client, m_grid, m_browseClient, m_schedule, m_exportButton, m_exit};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The choices as stored; reading them stores the missing ones.
    m_loading = true;
    // These setChecked calls happen before the connections below are made, so no handler runs and
    // nothing is written back yet.
    const bool all = m_export.allMode();
    const bool client = m_export.clientMode();
    m_all->setChecked(all);
    m_client->setChecked(client);
    m_dirAll->setText(m_export.allOrdersFile());
    // The stored index is clamped into the box's range, 0 to 1, so a stored 5 selects 1 and a
    // stored -1 selects 0.
    m_schedule->setCurrentIndex(std::clamp(m_export.schedule(), 0, m_schedule->count() - 1));
    m_written->setText(m_export.lastScheduled());
    m_loading = false;
    // The handlers are called directly because their connections do not exist yet; they set which
    // controls are enabled and fill the client grid. m_loading is already false, so they also
    // store the modes they are given.
    chkAllChange(all);
    chkClientChange(client);
    markInputSaved();

    connect(m_all, &QCheckBox::toggled, this, &TfrmExpNet::chkAllChange);
    connect(m_client, &QCheckBox::toggled, this, &TfrmExpNet::chkClientChange);
    connect(m_browseAll, &QPushButton::clicked, this, &TfrmExpNet::dirAllBrowse);
    connect(m_browseClient, &QPushButton::clicked, this, &TfrmExpNet::grDirBrowse);
    // itemChanged also fires for every setItem in showClients and for text cells. Only a tick in
    // the export column, made while the screen is not loading, is handled.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_loading && item->column() == grExport)
            clientTicked(item->row());
    });
    // A schedule change is stored at once unless the screen is loading.
    connect(m_schedule, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_loading)
            attempt([&] { m_export.setSchedule(index); });
        markInputSaved();
    });
    connect(m_exportButton, &QPushButton::clicked, this, &TfrmExpNet::btnExportClick);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmExpNet::chkAllChange(bool on)
{
    // Unchecking the other box fires its own toggled handler, which stores that mode as off.
    if (!m_loading) {
        attempt([&] { m_export.setAllMode(on); });
        if (on)
            m_client->setChecked(false);
    }
    // The enabled state follows the box even while loading, so the initial direct call can set it.
    m_dirAll->setEnabled(on);
    m_browseAll->setEnabled(on);
    markInputSaved();
}

void TfrmExpNet::chkClientChange(bool on)
{
    if (!m_loading) {
        attempt([&] { m_export.setClientMode(on); });
        if (on)
            m_all->setChecked(false);
    }
    m_grid->setEnabled(on);
    m_browseClient->setEnabled(on);
    // With client mode on, the list is read from WebExport; if that read fails, m_clients keeps
    // its earlier content. With it off, the list is emptied and the grid shows no rows.
    if (on) {
        if (const auto clients = attempt([this] { return m_export.clients(); }))
            m_clients = *clients;
    } else {
        m_clients.clear();
    }
    showClients();
    markInputSaved();
}

void TfrmExpNet::showClients()
{
    // The grid's itemChanged signals fired by setItem must not count as user ticks. The previous
    // flag is restored rather than forced to false, so a call made during loading leaves loading
    // on.
    const bool wasLoading = std::exchange(m_loading, true);
    // The row count follows the list, and every row is then replaced with new items.
    m_grid->setRowCount(int(m_clients.size()));
    for (int row = 0; row < m_clients.size(); ++row) {
        const ExportClient &c = m_clients.at(row);
        m_grid->setItem(row, grClient, new QTableWidgetItem(c.client));
        m_grid->setItem(row, grDir, new QTableWidgetItem(QDir::toNativeSeparators(c.path)));
        auto *tick = new QTableWidgetItem;
        // The tick cell is checkable but not editable; checking it raises itemChanged, which leads
        // to clientTicked.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(c.exported ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(row, grExport, tick);
    }
    // A first row is made current only when none is, so the client browse button has a row to work
    // on.
    if (!m_clients.isEmpty() && m_grid->currentRow() < 0)
        m_grid->setCurrentCell(0, grClient);
    m_loading = wasLoading;
}

void TfrmExpNet::storeClients()
{
    // The whole list is stored, and the grid is then redrawn from m_clients.
    attempt([this] { m_export.storeClients(m_clients); });
    showClients();
    markInputSaved();
}

void TfrmExpNet::clientTicked(int row)
{
    // Rejects a row outside the list.
    if (row < 0 || row >= m_clients.size())
        return;
    // The tick state is read from the grid into the copy before the whole list is stored.
    m_clients[row].exported = m_grid->item(row, grExport)->checkState() == Qt::Checked;
    storeClients();
}

std::optional<QString> TfrmExpNet::chooseFile(const QString &current)
{
    const QString path = current.trimmed();
    // The current path is proposed only when its folder exists; otherwise the dialog proposes
    // "index". For example, a path in a folder that has since been removed proposes "index".
    const bool folderThere = !path.isEmpty() && QFileInfo(path).absoluteDir().exists();
    const QString proposed = folderThere ? path : QStringLiteral("index");
    const auto chosen = kit().dialogs.saveFileName(this, proposed, fileFilters(), QString());
    if (!chosen)
        return std::nullopt;
    // The file is treated as HTML when the dialog reports no filter or the first filter, and then
    // WebExport::asHtml is applied to the path; a path chosen under any other filter is returned
    // unchanged.
    const bool html = chosen->filter.isEmpty() || chosen->filter == fileFilters().section(QStringLiteral(";;"), 0, 0);
    return html ? WebExport::asHtml(chosen->path) : chosen->path;
}

void TfrmExpNet::dirAllBrowse()
{
    // A cancelled dialog leaves both the stored file and the field as they were.
    const auto chosen = chooseFile(m_dirAll->text());
    if (!chosen)
        return;
    attempt([&] { m_export.setAllOrdersFile(*chosen); });
    m_dirAll->setText(*chosen);
    markInputSaved();
}

void TfrmExpNet::grDirBrowse()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_clients.size())
        return;
    ExportClient &client = m_clients[row];
    // A path whose folder is gone is given up before the choice.
    if (!client.path.isEmpty() && !QFileInfo(client.path).absoluteDir().exists()) {
        // The cleared path is stored before the dialog opens, so it stays cleared even if the user
        // then cancels.
        client.path.clear();
        client.exported = false;
        storeClients();
    }
    const auto chosen = chooseFile(client.path);
    if (!chosen)
        return;
    client.path = *chosen;
    // Choosing a file for a client also marks that client for export.
    client.exported = true;
    storeClients();
    // After the redraw the same row is made current again, on its file cell.
    m_grid->setCurrentCell(row, grDir);
}

void TfrmExpNet::btnExportClick()
{
    // The written text replaces the label only when the export succeeds.
    if (const auto written = attempt([this] { return m_export.exportNow(); }))
        m_written->setText(WebExport::writtenText(*written));
}

} // namespace admin
