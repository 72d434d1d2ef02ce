/*
 * Two small dialogs that add to an InvoiceDraft: TfmFactAdd adds a line of goods or service, and
 * TfrmOtst adds a discount. Each has a net and a gross price field kept in step by pairPrices, and
 * the net field is enabled only when the draft is with VAT. On OK only the gross amount goes to
 * the draft, and the dialog closes only when the draft accepts it.
 */
#include "invoicing/ui/uFactAdd.h"

#include "common/ui/MoneyEdit.h"
#include "invoicing/InvoiceDraft.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace invoicing {

using common::ui::commandButton;
using common::ui::MoneyEdit;
using common::ui::named;

namespace {

// Each price field gives the other its value, converted by the VAT factor.
void pairPrices(MoneyEdit *net, MoneyEdit *gross, const std::function<void()> &after)
{
    // On leaving one field, a readable amount is converted into the other field; an unreadable
    // amount leaves the other field as it was. `after` runs in both cases.
    QObject::connect(net, &QLineEdit::editingFinished, gross, [net, gross, after] {
        if (const auto amount = net->amount())
            gross->setAmount(grossOf(*amount));
        after();
    });
    QObject::connect(gross, &QLineEdit::editingFinished, net, [net, gross, after] {
        if (const auto amount = gross->amount())
            net->setAmount(netOf(*amount));
        after();
    });
}

QHBoxLayout *okCancel(QPushButton *ok, QPushButton *cancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

} // namespace

TfmFactAdd::TfmFactAdd(InvoiceDraft &draft, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_draft(draft)
    , eStoka(named(new QLineEdit, "eStoka"))
    , eMerka(named(new QLineEdit, "eMerka"))
    , eAmnt(named(new QLineEdit(QStringLiteral("1")), "eAmnt"))
    , ePriceNoDDS(named(new MoneyEdit, "ePriceNoDDS"))
    , ePrice(named(new MoneyEdit, "ePrice"))
    , lbSumNoDDS(named(new QLabel, "lbSumNoDDS"))
    , lbSum(named(new QLabel, "lbSum"))
    , btnOk(commandButton("btnOk", QStringLiteral("OK"), this))
    , btnCancel(commandButton("btnCancel", QStringLiteral("Отказ"), this))
{
    setObjectName(QStringLiteral("fmFactAdd"));
    setWindowTitle(QStringLiteral("Позиция във фактурата"));
    // Quantity takes whole digits only, at most nine; an empty field counts as 0 in showSums.
    eAmnt->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), eAmnt));
    ePriceNoDDS->setAmount(core::Money());
    ePrice->setAmount(core::Money());
    // The key "price" names the net field when the draft is with VAT, and the gross field
    // otherwise.
    ePriceNoDDS->setEnabled(draft.withVat());
    setFields({{QStringLiteral("description"), eStoka},
               {QStringLiteral("unit"), eMerka},
               {QStringLiteral("quantity"), eAmnt},
               {QStringLiteral("price"), draft.withVat() ? static_cast<QWidget *>(ePriceNoDDS) : ePrice}});
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Описание:"), eStoka);
    form->addRow(QStringLiteral("Мярка:"), eMerka);
    form->addRow(QStringLiteral("Количество:"), eAmnt);
    form->addRow(QStringLiteral("Ед. цена без ДДС:"), ePriceNoDDS);
    form->addRow(QStringLiteral("Ед. цена с ДДС:"), ePrice);
    form->addRow(QStringLiteral("Стойност без ДДС:"), lbSumNoDDS);
    form->addRow(QStringLiteral("Стойност с ДДС:"), lbSum);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancel(btnOk, btnCancel));
    // Every price change refreshes both sums, and so does leaving the quantity field.
    pairPrices(ePriceNoDDS, ePrice, [this] { showSums(); });
    connect(eAmnt, &QLineEdit::editingFinished, this, &TfmFactAdd::showSums);
    connect(btnOk, &QPushButton::clicked, this, &TfmFactAdd::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmFactAdd::reject);
    setTabOrder(eStoka, eMerka);
    setTabOrder(eMerka, eAmnt);
    setTabOrder(eAmnt, ePriceNoDDS);
    setTabOrder(ePriceNoDDS, ePrice);
    setTabOrder(ePrice, btnOk);
    setTabOrder(btnOk, btnCancel);
    showSums();
    markInputSaved();
    eStoka->setFocus();
}

void TfmFactAdd::showSums()
{
    // Each sum is the unit price times the quantity, and an unreadable price counts as zero. For
    // example, a unit price of 2.50 and a quantity of 4 give 10.00.
    const qint64 count = eAmnt->text().toLongLong();
    lbSumNoDDS->setText((ePriceNoDDS->amount().value_or(core::Money()) * count).toString());
    lbSum->setText((ePrice->amount().value_or(core::Money()) * count).toString());
}

void TfmFactAdd::btnOkClick()
{
    // While focus is still in the net field, its editingFinished may not yet have converted the
    // last typing, so the gross price is worked out here before it is read.
    if (ePriceNoDDS->hasFocus())
        ePrice->setAmount(grossOf(ePriceNoDDS->amount().value_or(core::Money())));
    // Only the gross price goes to the draft; the quantity stays as text for the draft to check.
    const LineForm form{eStoka->text(), eMerka->text(), eAmnt->text(), ePrice->amount().value_or(core::Money())};
    // The dialog stays open when addLine fails.
    if (attempt([&] { return m_draft.addLine(form); }))
        accept();
}

TfrmOtst::TfrmOtst(InvoiceDraft &draft, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_draft(draft)
    , eOpis(named(new QLineEdit(QStringLiteral("Отстъпка ")), "eOpis"))
    , eSumNoDDS(named(new MoneyEdit, "eSumNoDDS"))
    , eSum(named(new MoneyEdit, "eSum"))
    , btnOk(commandButton("btnOk", QStringLiteral("OK"), this))
    , btnCancel(commandButton("btnCancel", QStringLiteral("Отказ"), this))
{
    setObjectName(QStringLiteral("frmOtst"));
    setWindowTitle(QStringLiteral("Отстъпка"));
    eSumNoDDS->setAmount(core::Money());
    eSum->setAmount(core::Money());
    eSumNoDDS->setEnabled(draft.withVat());
    setFields({{QStringLiteral("description"), eOpis},
               {QStringLiteral("price"), draft.withVat() ? static_cast<QWidget *>(eSumNoDDS) : eSum}});
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Основание:"), eOpis);
    form->addRow(QStringLiteral("Сума без ДДС:"), eSumNoDDS);
    form->addRow(QStringLiteral("Сума с ДДС:"), eSum);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancel(btnOk, btnCancel));
    // No sums to refresh in this dialog.
    pairPrices(eSumNoDDS, eSum, [] {});
    connect(btnOk, &QPushButton::clicked, this, &TfrmOtst::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmOtst::reject);
    markInputSaved();
    eOpis->setFocus();
    // The cursor goes after the prefilled text, so typing continues the ground.
    eOpis->setCursorPosition(eOpis->text().size());
}

void TfrmOtst::btnOkClick()
{
    if (eSumNoDDS->hasFocus())
        eSum->setAmount(grossOf(eSumNoDDS->amount().value_or(core::Money())));
    // As for a line, only the gross amount is passed on.
    const DiscountForm form{eOpis->text(), eSum->amount().value_or(core::Money())};
    if (attempt([&] { return m_draft.addDiscount(form); }))
        accept();
}

} // namespace invoicing
