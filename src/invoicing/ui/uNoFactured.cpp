/*
 * Lists one client firm's payments that have not been invoiced yet, and lets the user invoice or
 * delete the ones picked. The firm combo box drives cmbSprChange, which reloads m_payments and
 * rebuilds the grid. A listener on the selection model keeps m_order, the picked rows in the order
 * they were first picked. chosen() maps those rows back to payments, and both the delete and the
 * invoice actions work on it and then reload through cmbSprChange. Printing renders the grid as it
 * stands, with the firm's name in the title.
 */
#include "invoicing/ui/uNoFactured.h"

#include "core/DateText.h"
#include "invoicing/Services.h"
#include "invoicing/ui/InvoiceFlow.h"
#include "report/ui/GridReport.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace invoicing {

using common::ui::commandButton;
using common::ui::named;

TfrmNoFactured::TfrmNoFactured(Services &services, common::ui::ScreenKit &kit, qint64 firmId, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , cmbSpr(named(new QComboBox, "cmbSpr"))
    , grid(named(new QTableWidget(0, 3, this), "grid"))
    , TBItem1(commandButton("TBItem1", QStringLiteral("&Изтриване"), this))
    , mnNewDog(commandButton("mnNewDog", QStringLiteral("&Фактура"), this))
    , mnPrnDates(commandButton("mnPrnDates", QStringLiteral("&Печат"), this))
    , btnClose(commandButton("btnClose", QStringLiteral("Из&ход"), this))
{
    setObjectName(QStringLiteral("frmNoFactured"));
    setWindowTitle(QStringLiteral("Нефактурирани плащания"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Основание"), QStringLiteral("Сума")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Клиент:")));
    top->addWidget(cmbSpr, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(mnNewDog);
    buttons->addWidget(TBItem1);
    buttons->addWidget(mnPrnDates);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    setPreferredSize(QSize(800, 480));

    // Deselected rows are dropped first, then newly selected rows are appended only if absent.
    // Selecting a row selects each of its three cells, and the contains check keeps that row to
    // one entry. Picking row 2 and then ctrl-clicking row 0 gives m_order = [2, 0].
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &deselected) {
                for (const QModelIndex &i : deselected.indexes())
                    m_order.removeAll(i.row());
                for (const QModelIndex &i : selected.indexes())
                    if (!m_order.contains(i.row()))
                        m_order.append(i.row());
            });
    connect(cmbSpr, &QComboBox::currentIndexChanged, this, &TfrmNoFactured::cmbSprChange);
    connect(TBItem1, &QPushButton::clicked, this, &TfrmNoFactured::TBItem1Click);
    connect(mnNewDog, &QPushButton::clicked, this, &TfrmNoFactured::mnNewDogClick);
    connect(mnPrnDates, &QPushButton::clicked, this, &TfrmNoFactured::mnPrnDatesClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmNoFactured::reject);

    // When the firms cannot be read, m_firms stays empty, so the combo gets no items and its index
    // is -1.
    if (const auto firms = attempt([this] { return m_services.payments.firms(); }))
        m_firms = *firms;
    int start = 0;
    {
        // Blocks the combo's signals so that adding items and setting the start index do not call
        // cmbSprChange once per item. It is called once, explicitly, after the block.
        const QSignalBlocker quiet(cmbSpr);
        for (int i = 0; i < m_firms.size(); ++i) {
            cmbSpr->addItem(m_firms[i].name);
            // A firmId below 1, or one not in the list, leaves start at 0, the first firm.
            if (firmId >= 1 && m_firms[i].id == firmId)
                start = i;
        }
        cmbSpr->setCurrentIndex(m_firms.isEmpty() ? -1 : start);
    }
    cmbSprChange();
    markInputSaved();
    cmbSpr->setFocus();
}

qint64 TfrmNoFactured::firmId() const
{
    const int i = cmbSpr->currentIndex();
    // An index of -1 (empty combo) or one past m_firms gives firm id 0.
    return i >= 0 && i < m_firms.size() ? m_firms[i].id : 0;
}

void TfrmNoFactured::cmbSprChange()
{
    const qint64 firm = firmId();
    const auto payments = attempt([&] { return m_services.payments.ofFirm(firm); });
    // A failed load shows an empty grid rather than the previous firm's payments.
    m_payments = payments ? *payments : QList<UninvoicedPayment>();
    // Row numbers in m_order refer to the old list, so they are dropped before the rows are
    // replaced. selectRow(0) below then makes the first payment the one chosen by default.
    m_order.clear();
    grid->clearSelection();
    grid->setRowCount(int(m_payments.size()));
    for (int row = 0; row < m_payments.size(); ++row) {
        const UninvoicedPayment &p = m_payments[row];
        grid->setItem(row, 0, new QTableWidgetItem(core::dateText(p.date)));
        grid->setItem(row, 1, new QTableWidgetItem(p.description));
        auto *sum = new QTableWidgetItem(p.sum.toString());
        sum->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(row, 2, sum);
    }
    grid->resizeColumnToContents(0);
    grid->resizeColumnToContents(2);
    if (!m_payments.isEmpty()) {
        grid->selectRow(0);
        grid->setFocus();
    }
}

QList<UninvoicedPayment> TfrmNoFactured::chosen() const
{
    QList<UninvoicedPayment> out;
    // Rows outside m_payments are skipped, so stale row numbers contribute nothing.
    for (const int row : m_order)
        if (row >= 0 && row < m_payments.size())
            out.append(m_payments[row]);
    return out;
}

void TfrmNoFactured::TBItem1Click()
{
    // With nothing chosen the click does nothing.
    const QList<qint64> ids = UninvoicedPayments::ids(chosen());
    if (ids.isEmpty())
        return;
    const qint64 firm = firmId();
    core::Answers answers;
    // The grid is reloaded below whatever the removal's outcome, so deleted payments disappear and
    // the selection order is reset.
    attemptAsking(answers, [&](const core::Answers &given) { return m_services.payments.remove(firm, ids, given); });
    cmbSprChange();
}

void TfrmNoFactured::mnNewDogClick()
{
    const QList<UninvoicedPayment> payments = chosen();
    const QList<qint64> ids = UninvoicedPayments::ids(payments);
    if (ids.isEmpty())
        return;
    core::Answers answers;
    // When confirmation returns false, nothing is invoiced and the grid is left as it is.
    if (!attemptAsking(answers, [&](const core::Answers &given) { return m_services.payments.confirmInvoicing(ids, given); }))
        return;
    // The payments go to invoicing in the order the user picked them.
    invoicePayments(m_services, kit(), firmId(), payments, this);
    cmbSprChange();
}

void TfrmNoFactured::mnPrnDatesClick()
{
    // An empty grid prints nothing.
    if (m_payments.isEmpty())
        return;
    report::ui::GridReport(*grid, kit().dialogs, prompt())
        .print(QStringLiteral("Нефактурирани плащания от ") + cmbSpr->currentText(), kit().print.footer());
}

} // namespace invoicing
