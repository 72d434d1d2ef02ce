/*
 * Receives several devices of one client firm as a batch. The client fields start from the
 * BatchClient passed in and can be replaced through m_pickFirm. Each device comes from a
 * TsrAddToMany dialog and is appended to m_inventory, which showInventory pushes into the grid
 * model and uses to set the buttons. btnRecClick hands the whole inventory to
 * BatchReception::record, then prints the inventory grid and, if asked, one service card per
 * stored order before closing. Stored devices can no longer be deleted, and once all are stored
 * only leaving is possible.
 */
#include "desk/ui/uPorMany.h"

#include "common/ui/TemplatePrinter.h"
#include "desk/BatchInventoryModel.h"
#include "desk/Services.h"
#include "desk/ui/uAddToMany.h"
#include "orders/Services.h"
#include "printing/ServiceCard.h"
#include "report/ui/GridReport.h"
#include "staff/Session.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace desk {

namespace {
// Title of the exit confirmation asked in reject.
const QString kMessage = QStringLiteral("Съобщение");
} // namespace

TsrPorMany::TsrPorMany(Services &services, common::ui::ScreenKit &kit, BatchClient client, PickFirm pickFirm,
                       QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_batch(services.batch)
    , m_pickFirm(std::move(pickFirm))
    , m_model(new BatchInventoryModel(this))
    , lbClients(common::ui::commandButton("lbClients", QStringLiteral("&Клиент...")))
    , eClientName(common::ui::named(new QLineEdit(client.name), "eClientName"))
    , eClientAdres(common::ui::named(new QLineEdit(client.address), "eClientAdres"))
    , eClientPhone(common::ui::named(new QLineEdit(client.phones), "eClientPhone"))
    , grid(common::ui::named(new QTableView, "grid"))
    , btnAdd(common::ui::commandButton("btnAdd", QStringLiteral("&Добави апарат")))
    , btnDel(common::ui::commandButton("btnDel", QStringLiteral("&Изтрий")))
    , btnRec(common::ui::commandButton("btnRec", QStringLiteral("&Запис (F2)")))
    , btnCancel(common::ui::commandButton("btnCancel", QStringLiteral("&Отказ")))
{
    setObjectName(QStringLiteral("srPorMany"));
    setWindowTitle(QStringLiteral("Приемане на апарати по опис"));
    setSizeGripEnabled(true);
    lbClients->setToolTip(QStringLiteral("Избор на друга фирма"));
    // Without a picker the button stays disabled, and lbClientsClick also treats an empty picker
    // as no choice.
    lbClients->setEnabled(bool(m_pickFirm));

    auto *clientForm = new QFormLayout;
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(eClientName, 1);
    nameRow->addWidget(lbClients);
    clientForm->addRow(QStringLiteral("Клиент:"), nameRow);
    clientForm->addRow(QStringLiteral("Адрес:"), eClientAdres);
    clientForm->addRow(QStringLiteral("Телефони:"), eClientPhone);

    grid->setModel(m_model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setAlternatingRowColors(true);
    // The order column stays hidden until the first record attempt, when devices first get their
    // orders.
    grid->setColumnHidden(BatchInventoryModel::OrderColumn, true);
    // The code-get and delivery columns show only when the session's zorvina flag is set.
    const bool brandLists = kit.session.zorvina;
    grid->setColumnHidden(BatchInventoryModel::CodeGetColumn, !brandLists);
    grid->setColumnHidden(BatchInventoryModel::DeliveryColumn, !brandLists);

    btnRec->setToolTip(QStringLiteral("F2"));
    btnAdd->setToolTip(QStringLiteral("Insert"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDel);
    buttons->addStretch();
    buttons->addWidget(btnRec);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(clientForm);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    setTabOrder(eClientName, lbClients);
    setTabOrder(lbClients, eClientAdres);
    setTabOrder(eClientAdres, eClientPhone);
    setTabOrder(eClientPhone, grid);
    setTabOrder(grid, btnAdd);
    setTabOrder(btnAdd, btnDel);
    setTabOrder(btnDel, btnRec);
    setTabOrder(btnRec, btnCancel);

    connect(lbClients, &QPushButton::clicked, this, &TsrPorMany::lbClientsClick);
    connect(btnAdd, &QPushButton::clicked, this, &TsrPorMany::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &TsrPorMany::btnDelClick);
    connect(btnRec, &QPushButton::clicked, this, &TsrPorMany::btnRecClick);
    connect(btnCancel, &QPushButton::clicked, this, &TsrPorMany::btnCancelClick);
    // Both shortcuts go through QPushButton::click, which does nothing on a disabled button, so
    // they follow the enabled state set by showInventory.
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, btnRec, &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_Insert), this), &QShortcut::activated, btnAdd, &QPushButton::click);
    // Sets the buttons for the empty inventory: add and record on, delete off.
    showInventory();
    setPreferredSize(QSize(1000, 560));
    markInputSaved();
}

void TsrPorMany::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    btnAdd->setFocus();
}

BatchClient TsrPorMany::client() const
{
    return {eClientName->text(), eClientAdres->text(), eClientPhone->text()};
}

void TsrPorMany::showInventory()
{
    // The previous current row survives the model reset, clamped to the new size: with rows 0 to 2
    // and row 2 deleted it becomes 1, and with no current row (-1) it becomes 0.
    const int current = grid->currentIndex().row();
    m_model->setRows(m_inventory);
    grid->resizeColumnsToContents();
    if (!m_inventory.isEmpty())
        grid->setCurrentIndex(m_model->index(std::clamp(current, 0, int(m_inventory.size()) - 1), 0));
    // Once every device is stored there is nothing left to record.
    const bool pending = !BatchReception::allStored(m_inventory);
    // Empty inventory: add and record on, delete off; some devices pending: all three on; every
    // device stored: all three off.
    btnRec->setEnabled(m_inventory.isEmpty() || pending);
    btnDel->setEnabled(!m_inventory.isEmpty() && pending);
    btnAdd->setEnabled(m_inventory.isEmpty() || pending);
}

void TsrPorMany::lbClientsClick()
{
    // An empty picker counts as a cancelled choice: focus goes back to the name field and the
    // fields keep what was typed.
    const auto chosen = m_pickFirm ? m_pickFirm() : std::nullopt;
    if (!chosen) {
        eClientName->setFocus();
        return;
    }
    eClientName->setText(chosen->name);
    eClientAdres->setText(chosen->address);
    eClientPhone->setText(chosen->phones);
    // After a firm is picked its three fields replace the typed ones and the phone field is
    // focused and selected for checking.
    eClientPhone->setFocus();
    eClientPhone->selectAll();
}

void TsrPorMany::btnAddClick()
{
    if (!btnAdd->isEnabled())
        return;
    // The dialog receives the client as currently typed and the inventory so far; only an accepted
    // dialog that returns a device adds anything.
    TsrAddToMany dialog(m_services, kit(), client(), m_inventory, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.added())
        return;
    m_inventory.append(*dialog.added());
    showInventory();
    // The new device, last in the list, becomes current, replacing the row that showInventory
    // restored.
    grid->setCurrentIndex(m_model->index(int(m_inventory.size()) - 1, 0));
    btnAdd->setFocus();
}

void TsrPorMany::btnDelClick()
{
    const int row = grid->currentIndex().row();
    // Nothing happens without a current row or for a device already stored, which must stay in the
    // inventory.
    if (row < 0 || row >= m_inventory.size() || m_inventory[row].stored())
        return;
    if (!prompt().question(QStringLiteral("Изтриване"), QStringLiteral("Моля потвърдете изтриването от описа")))
        return;
    m_inventory.removeAt(row);
    showInventory();
}

void TsrPorMany::btnRecClick()
{
    // Nothing to do when there are no devices or every one already has an order.
    if (m_inventory.isEmpty() || BatchReception::allStored(m_inventory))
        return;
    // The whole screen is disabled while record runs, so the inventory cannot be changed under it.
    setEnabled(false);
    const BatchClient batchClient = client();
    // Each device is its own order: those stored before a failure stay stored and marked.
    const bool recorded = attempt([&] { return m_batch.record(batchClient, m_inventory); });
    setEnabled(true);
    // The order column is revealed even after a failure, since devices stored before it already
    // carry orders; showInventory then resets the buttons from the stored marks.
    grid->setColumnHidden(BatchInventoryModel::OrderColumn, false);
    showInventory();
    if (!recorded)
        return;
    // Only a complete recording reaches here: the input is marked saved and the inventory grid is
    // printed.
    markInputSaved();
    printInventory();
    // Declining the cards closes the screen at once; accepting closes it only when every card was
    // printed, otherwise the screen stays open.
    if (prompt().question(QStringLiteral("Печат"),
                          QStringLiteral("Желаете ли да отпечатате отделни сервизни карти за всеки от приетите апарати?"))
        && !printCards())
        return;
    closeDiscarding();
}

void TsrPorMany::printInventory()
{
    // The heading is built from the client as it stands in the fields; when it cannot be built
    // nothing is printed.
    const auto heading = attempt([&] { return m_batch.inventoryHeading(client()); });
    if (!heading)
        return;
    report::PageHeader header;
    const QFont text = report::PageHeader::textFont();
    for (const QString &line : heading->left)
        header.left.append({line, text});
    // Only the first centre line uses the title font; the other centre lines and all left lines
    // use the text font.
    for (int i = 0; i < heading->centre.size(); ++i)
        header.centre.append({heading->centre[i], i == 0 ? report::PageHeader::titleFont() : text});
    // The grid is printed as shown, so the order column revealed by btnRecClick appears on the
    // page.
    attempt([&] {
        report::ui::GridReport(*grid, kit().dialogs, prompt())
            .print({.header = header, .footer = kit().print.footer(), .orientation = QPageLayout::Landscape});
    });
}

bool TsrPorMany::printCards()
{
    // One printer for all: the first card is previewed, where the user chooses the
    // printer; the others go straight to it.
    common::ui::TemplatePrinter printer(this, kit());
    bool first = true;
    for (const BatchDevice &device : m_inventory) {
        // values is empty when the lookup failed and holds an empty value when the order has no
        // card; either one stops the loop with false.
        const auto values = attempt([&] { return m_services.orders.cardOfOrder(device.order); });
        if (!values || !*values)
            return false;
        // With three devices the first card is previewed and the second and third go straight to
        // the printer; any card not reported Printed stops the rest.
        const auto mode = first ? common::ui::PrintMode::Preview : common::ui::PrintMode::Direct;
        if (printer.print(printing::serviceCardJob(**values, kit().print.printer), mode)
            != common::ui::PrintOutcome::Printed)
            return false;
        first = false;
    }
    return true;
}

void TsrPorMany::btnCancelClick()
{
    // Cancel goes through reject, so the question about unsaved devices is asked either way.
    reject();
}

void TsrPorMany::reject()
{
    // Nothing to lose once every device is stored.
    if (!BatchReception::allStored(m_inventory)
        && !prompt().question(kMessage, QStringLiteral("Желаете ли изход без запис на поръчки за въведените уреди?")))
        return;
    closeDiscarding();
}

} // namespace desk
