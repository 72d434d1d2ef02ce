/*
 * Lets the user pick one bank account. The constructor builds the grid and buttons and calls
 * load(), which reads every account through the banks service into m_accounts and shows them with
 * showAccounts(). "Нова" opens TfmBank and then reloads. Choosing, by button or by activating a
 * row, copies the current row's account into m_chosen and accepts; with no valid row it rejects.
 */
#include "invoicing/ui/uIzbSmetka.h"

#include "invoicing/Services.h"
#include "invoicing/ui/uBank.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace invoicing {

using common::ui::commandButton;
using common::ui::named;

// Fills a read-only grid with one row per account in list order, so a row index is the index into
// the list; the first row is selected only when no row is current.
void showAccounts(QTableWidget *grid, const QList<BankAccount> &accounts)
{
    grid->setColumnCount(4);
    grid->setHorizontalHeaderLabels({QStringLiteral("Банка"), QStringLiteral("Код"), QStringLiteral("Сметка"),
                                     QStringLiteral("Сметка по ДДС")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->setRowCount(int(accounts.size()));
    for (int row = 0; row < accounts.size(); ++row) {
        const BankAccount &a = accounts[row];
        const QString cells[] = {a.name, a.code, a.account, a.vatAccount};
        for (int column = 0; column < 4; ++column)
            grid->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    if (!accounts.isEmpty() && grid->currentRow() < 0)
        grid->selectRow(0);
}

TfmIzbSmetka::TfmIzbSmetka(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , grid(named(new QTableWidget(this), "grid"))
    , btnNew(commandButton("btnNew", QStringLiteral("&Нова"), this))
    , btnRec(commandButton("btnRec", QStringLiteral("&Избор"), this))
    , btnCancel(commandButton("btnCancel", QStringLiteral("Отказ"), this))
{
    setObjectName(QStringLiteral("fmIzbSmetka"));
    setWindowTitle(QStringLiteral("Избор на банкова сметка"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnNew);
    buttons->addStretch();
    buttons->addWidget(btnRec);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    setPreferredSize(QSize(640, 360));
    connect(btnNew, &QPushButton::clicked, this, &TfmIzbSmetka::btnNewClick);
    connect(btnRec, &QPushButton::clicked, this, &TfmIzbSmetka::btnRecClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmIzbSmetka::reject);
    connect(grid, &QTableWidget::activated, this, &TfmIzbSmetka::btnRecClick);
    load();
    markInputSaved();
    grid->setFocus();
}

void TfmIzbSmetka::load()
{
    // When reading fails, m_accounts and the grid keep what they held.
    if (const auto accounts = attempt([this] { return m_services.banks.all(); })) {
        m_accounts = *accounts;
        showAccounts(grid, m_accounts);
    }
}

void TfmIzbSmetka::btnNewClick()
{
    TfmBank bank(m_services, kit(), this);
    // Reloads whatever the dialog's result, so a new account shows at once.
    bank.exec();
    load();
}

void TfmIzbSmetka::btnRecClick()
{
    const int row = grid->currentRow();
    // With no usable current row the dialog is cancelled rather than left open.
    if (row < 0 || row >= m_accounts.size()) {
        reject();
        return;
    }
    m_chosen = m_accounts[row];
    accept();
}

} // namespace invoicing
