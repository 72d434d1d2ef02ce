/*
 * Asks how many pieces of a sold row to cancel and how to settle them, showing the refund for the
 * chosen count. It records nothing itself: the caller reads form() once the dialog is accepted.
 */
#include "stock/ui/uBackSale.h"

#include "report/Grid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace stock {

TfrmBackSale::TfrmBackSale(const SaleRow &row, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_row(row)
    , eAmnt(new QSpinBox)
    , eSuma(new QLabel)
    , cmbKasa(new QComboBox)
    , btnOk(common::ui::commandButton("btnOk", QStringLiteral("&Анулиране")))
    , btnCancel(common::ui::commandButton("btnCancel", QStringLiteral("&Отказ")))
{
    setObjectName(QStringLiteral("frmBackSale"));
    setWindowTitle(QStringLiteral("Анулиране на продажба"));
    eAmnt->setObjectName(QStringLiteral("eAmnt"));
    eSuma->setObjectName(QStringLiteral("eSuma"));
    cmbKasa->setObjectName(QStringLiteral("cmbKasa"));
    // Whole pieces from 1 to those sold: a sign or a fraction cannot be typed.
    eAmnt->setRange(1, int(std::max<qint64>(1, row.amount)));
    eAmnt->setValue(1);
    // When only one piece was sold, the count box stays disabled at 1.
    eAmnt->setEnabled(row.amount > 1);
    cmbKasa->addItem(QStringLiteral("Връщане на сумата на клиента"));
    // The account option exists only for a sale to a client. For any other sale the box holds one
    // item and is disabled, so form() reports a cash refund.
    if (row.clientId != 0)
        cmbKasa->addItem(QStringLiteral("Корекция на задължението на ") + row.client);
    cmbKasa->setEnabled(row.clientId != 0);

    auto *fields = new QFormLayout;
    fields->addRow(new QLabel(row.part + (row.serial.trimmed().isEmpty() ? QString() : QStringLiteral("  ") + row.serial)));
    fields->addRow(QStringLiteral("&Брой:"), eAmnt);
    fields->addRow(QStringLiteral("Сума:"), eSuma);
    fields->addRow(QStringLiteral("&Начин:"), cmbKasa);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    connect(eAmnt, &QSpinBox::valueChanged, this, &TfrmBackSale::showAmount);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        markInputSaved();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &TfrmBackSale::reject);
    showAmount();
    markInputSaved();
}

SaleCancelForm TfrmBackSale::form() const
{
    // Index 1 is the account correction, which only a client's sale offers.
    return {eAmnt->value(), cmbKasa->currentIndex() == 1};
}

void TfrmBackSale::showAmount()
{
    // The refund is SalesRegister::refund for the chosen count, shown in the sale's own currency.
    eSuma->setText(report::amountText(SalesRegister::refund(m_row, eAmnt->value())) + u' '
                   + store::currencySign(m_row.currency));
}

} // namespace stock
