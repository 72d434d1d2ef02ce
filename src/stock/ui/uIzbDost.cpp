/*
 * Shows every supplier the supplier service returns, in the order it returns them, and makes the
 * first row current. The list rows and `m_suppliers` are filled in the same order, so `chosen()`
 * can map the list's current row straight back to a supplier. Clicking the choose button, or
 * activating a row, runs `btnOkClick`, which closes the dialog as accepted only when `chosen()`
 * yields a supplier.
 */
#include "stock/ui/uIzbDost.h"

#include "stock/Services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

TsrIzbDost::TsrIzbDost(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , lstDost(new QListWidget)
    , btnOk(common::ui::commandButton("btnOk", QStringLiteral("&Избор")))
    , btnCancel(common::ui::commandButton("btnCancel", QStringLiteral("&Отказ")))
{
    setObjectName(QStringLiteral("srIzbDost"));
    setWindowTitle(QStringLiteral("Избор на доставчик"));
    lstDost->setObjectName(QStringLiteral("lstDost"));
    // If loading fails, `m_suppliers` stays empty and so does the list. `btnOkClick` then never
    // accepts, and only cancel closes the dialog.
    if (const auto all = attempt([&] { return services.suppliers.all(); }))
        m_suppliers = *all;
    // Row n of the list holds the name of `m_suppliers[n]`, which `chosen()` relies on when it
    // maps a row back to a supplier.
    for (const Supplier &s : m_suppliers)
        lstDost->addItem(s.name);
    if (lstDost->count() > 0)
        lstDost->setCurrentRow(0);

    auto *label = new QLabel(QStringLiteral("&Доставчик:"));
    label->setBuddy(lstDost);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(lstDost, 1);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TsrIzbDost::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TsrIzbDost::reject);
    connect(lstDost, &QListWidget::itemActivated, this, &TsrIzbDost::btnOkClick);
    lstDost->setFocus();
    resize(380, 360);
}

std::optional<Supplier> TsrIzbDost::chosen() const
{
    const int row = lstDost->currentRow();
    // `currentRow()` is -1 when the list is empty or no row is current; both cases, and a row
    // beyond the list, yield no supplier.
    if (row < 0 || row >= m_suppliers.size())
        return std::nullopt;
    return m_suppliers[row];
}

void TsrIzbDost::btnOkClick()
{
    if (chosen())
        accept();
}

} // namespace stock
