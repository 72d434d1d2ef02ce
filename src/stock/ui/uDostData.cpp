/*
 * Fills in one line of a delivery and puts it into the Delivery on OK. The LineProposal supplies
 * the starting line, its serial numbers and a suggested supplier discount. m_outCurrency tracks
 * which currency the two selling prices are currently in, so a change of currency can be converted
 * from it. Two helpers work the prices out: the markup turns the delivery price into both selling
 * prices through Delivery::markedUp, and the discount turns the counter price back into a delivery
 * price through Delivery::discounted. The discounts table can refresh that discount from the
 * catalogue. The dialog is accepted only when Delivery::putLine succeeds; otherwise it stays open.
 */
#include "stock/ui/uDostData.h"

#include "common/ui/MoneyEdit.h"
#include "common/ui/uHelp.h"
#include "report/Grid.h"
#include "core/Clock.h"
#include "staff/Session.h"
#include "stock/Services.h"
#include "stock/ui/uDiscounts.h"
#include "stock/ui/uSN.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

namespace stock {

using common::ui::MoneyEdit;
using store::Currency;

namespace {

// Unreadable or blank text gives the default Rate, which both calculate buttons treat as nothing
// to do.
core::Rate typedRate(const QLineEdit *edit)
{
    return core::Rate::parse(edit->text().trimmed()).value_or(core::Rate());
}

// Each entry shows the currency sign and carries its code as data. Without multi-currency the box
// is disabled and keeps whatever choose sets from the line.
QComboBox *currencyBox(const char *name, bool multiCurrency)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    for (const Currency c : store::offeredCurrencies(false))
        box->addItem(store::currencySign(c), store::code(c));
    box->setEnabled(multiCurrency);
    return box;
}

MoneyEdit *moneyEdit(const char *name)
{
    auto *e = new MoneyEdit;
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

TsrDostData::TsrDostData(Services &services, Delivery &delivery, const LineProposal &proposal,
                         common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_delivery(delivery)
    , m_line(proposal.line)
    , m_outCurrency(proposal.line.outCurrency)
    , m_serials(proposal.line.serials)
    , lbPart(new QLabel)
    , eInPrice(moneyEdit("eInPrice"))
    , eInpVal(currencyBox("eInpVal", delivery.options().multiCurrency))
    , eCount(new QSpinBox)
    , eOutPrice(moneyEdit("eOutPrice"))
    , eSalePrice(moneyEdit("eSalePrice"))
    , eOutVal(currencyBox("eOutVal", delivery.options().multiCurrency))
    , eNad(new QLineEdit)
    , btnCalc1(common::ui::commandButton("btnCalc1", QStringLiteral("&Надценка")))
    , eOtst(new QLineEdit)
    , btnCalc2(common::ui::commandButton("btnCalc2", QStringLiteral("О&тстъпка")))
    , lbTable(common::ui::commandButton("lbTable", QStringLiteral("Отстъпки...")))
    , btnAddSN(common::ui::commandButton("btnAddSN", QStringLiteral("&Серийни номера...")))
    , lbSN(new QLabel)
    , BitBtn1(common::ui::commandButton("BitBtn1", QStringLiteral("&OK (Ctrl+S)")))
    , BitBtn2(common::ui::commandButton("BitBtn2", QStringLiteral("&Отказ")))
{
    setObjectName(QStringLiteral("srDostData"));
    setWindowTitle(QStringLiteral("Данни за доставка"));
    lbPart->setObjectName(QStringLiteral("lbPart"));
    lbPart->setText(QStringList{m_line.type, m_line.brand, m_line.part}.join(u' '));
    eCount->setObjectName(QStringLiteral("eCount"));
    // The count is limited to the range 0 to 1000000.
    eCount->setRange(0, 1000000);
    eNad->setObjectName(QStringLiteral("eNad"));
    eOtst->setObjectName(QStringLiteral("eOtst"));
    lbSN->setObjectName(QStringLiteral("lbSN"));
    // With one price the counter price cannot be typed; it follows the order price through the
    // connection made further down.
    eSalePrice->setEnabled(delivery.options().separateSalePrice);
    btnAddSN->setVisible(delivery.options().serialNumbers);
    lbSN->setVisible(delivery.options().serialNumbers);
    // The discounts table needs the Sales right. lbTableClick checks the right again, since the
    // slot is public.
    lbTable->setEnabled(kit.session.allows(staff::Right::Sales));
    setFields({{QStringLiteral("inPrice"), eInPrice},
               {QStringLiteral("count"), eCount},
               {QStringLiteral("outPrice"), eOutPrice},
               {QStringLiteral("salePrice"), eSalePrice}});

    // Fields start from the proposed line. choose blocks signals, so setting the currencies does
    // not trigger a conversion.
    eInPrice->setAmount(m_line.inPrice);
    choose(eInpVal, m_line.inCurrency);
    eCount->setValue(int(m_line.count));
    eOutPrice->setAmount(m_line.outPrice);
    eSalePrice->setAmount(m_line.salePrice);
    choose(eOutVal, m_line.outCurrency);
    // The markup starts at 0, so Markup does nothing until a rate is typed.
    eNad->setText(QStringLiteral("0"));
    // The supplier discount proposed for the article's brand and type is shown ready for Discount
    // to use.
    eOtst->setText(report::rateText(proposal.discount));
    showSerials();

    auto *grid = new QGridLayout;
    // Lays out one row: a caption with its field as buddy in column 0, the field in column 1, and
    // an optional button or box in column 2.
    const auto row = [&](int r, const QString &caption, QWidget *field, QWidget *extra = nullptr) {
        auto *label = new QLabel(caption);
        label->setBuddy(field);
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1);
        if (extra)
            grid->addWidget(extra, r, 2);
    };
    row(0, QStringLiteral("&Количество:"), eCount, btnAddSN);
    row(1, QStringLiteral("&Доставна цена:"), eInPrice, eInpVal);
    row(2, QStringLiteral("&Цена в поръчка:"), eOutPrice, eOutVal);
    row(3, QStringLiteral("Продажна &цена:"), eSalePrice);
    row(4, QStringLiteral("Над&ценка %:"), eNad, btnCalc1);
    row(5, QStringLiteral("Отст&ъпка на доставчика %:"), eOtst, btnCalc2);
    grid->addWidget(lbTable, 6, 2);
    grid->addWidget(lbSN, 6, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbPart);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(btnCalc1, &QPushButton::clicked, this, &TsrDostData::btnCalc1Click);
    connect(btnCalc2, &QPushButton::clicked, this, &TsrDostData::btnCalc2Click);
    connect(lbTable, &QPushButton::clicked, this, &TsrDostData::lbTableClick);
    connect(btnAddSN, &QPushButton::clicked, this, &TsrDostData::btnAddSNClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TsrDostData::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TsrDostData::reject);
    connect(eOutVal, &QComboBox::currentIndexChanged, this, &TsrDostData::eOutValChange);
    // With one price the counter price follows the order price as it is typed.
    if (!delivery.options().separateSalePrice)
        connect(eOutPrice, &QLineEdit::textChanged, eSalePrice, &QLineEdit::setText);
    // Ctrl+S is the same as OK.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this, &TsrDostData::BitBtn1Click);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { common::openHelp(QStringLiteral("ДанниДоставка"), this); });
    // Tab follows the working order, from count through the prices and currencies to the
    // calculators, then OK and Cancel.
    const QList<QWidget *> order{eCount, eInPrice, eInpVal, eOutPrice, eOutVal, eSalePrice, eNad, btnCalc1, eOtst, btnCalc2, lbTable,
                 btnAddSN, BitBtn1, BitBtn2};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The values loaded from the proposal count as saved input.
    markInputSaved();
}

// Focus goes to the count, with its text selected, each time the dialog is shown, after the base
// class has handled the event.
void TsrDostData::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    eCount->setFocus();
    eCount->selectAll();
}

// An unknown code reads as Leva.
Currency TsrDostData::currencyOf(const QComboBox *box) const
{
    return store::currencyFromCode(box->currentData().toLongLong()).value_or(Currency::Leva);
}

// The blocker matters when eOutValChange puts the old currency back: without it the revert would
// fire eOutValChange again. An unknown code selects the first entry.
void TsrDostData::choose(QComboBox *box, Currency currency)
{
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(std::max(0, box->findData(store::code(currency))));
}

// While serial numbers exist, the count is locked, because btnAddSNClick sets it to their number.
void TsrDostData::showSerials()
{
    lbSN->setText(QStringLiteral("Серийни номера: %1").arg(m_serials.size()));
    eCount->setEnabled(m_serials.isEmpty());
}

void TsrDostData::eOutValChange()
{
    // Converts from m_outCurrency, the currency the prices were in before the choice changed.
    // Blank or unreadable amounts go in as default Money.
    const Currency to = currencyOf(eOutVal);
    const auto converted = attempt([&] {
        return m_delivery.convertSalePrices(eOutPrice->amount().value_or(core::Money()),
                                            eSalePrice->amount().value_or(core::Money()), m_outCurrency, to);
    });
    // If conversion fails, the box goes back to the old currency and the prices stay untouched.
    if (!converted) {
        choose(eOutVal, m_outCurrency);
        return;
    }
    // Remembered only after a successful conversion, so the next change converts from here.
    m_outCurrency = to;
    eOutPrice->setAmount(converted->first);
    eSalePrice->setAmount(converted->second);
}

void TsrDostData::btnCalc1Click()
{
    // A zero or unreadable markup does nothing.
    const core::Rate markup = typedRate(eNad);
    if (markup == core::Rate())
        return;
    // The markup result is converted from the delivery currency to the selling currency by
    // Delivery::markedUp.
    const auto price = attempt([&] {
        return m_delivery.markedUp(eInPrice->amount().value_or(core::Money()), currencyOf(eInpVal), markup,
                                   currencyOf(eOutVal));
    });
    if (!price)
        return;
    // Both selling prices take the result, so a separately typed counter price is overwritten.
    eOutPrice->setAmount(*price);
    eSalePrice->setAmount(*price);
}

void TsrDostData::btnCalc2Click()
{
    // Works back from the counter price, not the order price. A zero or unreadable discount does
    // nothing.
    const core::Rate discount = typedRate(eOtst);
    if (discount == core::Rate())
        return;
    // The delivery price ends up in the selling currency, since it is derived from a price in that
    // currency.
    choose(eInpVal, currencyOf(eOutVal));
    eInPrice->setAmount(Delivery::discounted(eSalePrice->amount().value_or(core::Money()), discount));
}

void TsrDostData::lbTableClick()
{
    // Nothing happens without the Sales right, even when called directly.
    if (!kit().session.allows(staff::Right::Sales))
        return;
    // After the table closes, the supplier discount for the article's brand and type is read
    // again, since the table may have changed it.
    TfrmDiscounts table(m_services, kit(), this);
    table.exec();
    // An unknown article gives nullopt. A brand and type pair with no row gives the default Rate.
    const auto discount = attempt([&]() -> std::optional<core::Rate> {
        const auto article = m_services.catalogue.article(m_line.partId);
        if (!article)
            return std::nullopt;
        const auto row = m_services.catalogue.discountOf(article->brandId, article->typeId);
        return row ? row->delivery : core::Rate();
    });
    // Applies whenever the article was found. Example: with no discount row the default Rate is
    // shown, and btnCalc2Click then returns early without touching the delivery price.
    if (discount && *discount) {
        eOtst->setText(report::rateText(**discount));
        btnCalc2Click();
    }
}

void TsrDostData::btnAddSNClick()
{
    // The serials dialog starts from the current list and opens just below its button.
    TfrmSN window(m_delivery, m_line.partId, m_serials, kit(), this);
    window.move(btnAddSN->mapToGlobal(QPoint(0, btnAddSN->height())));
    window.exec();
    // The dialog's list replaces the current one however the dialog was closed. A non-empty list
    // sets the count to its size; an empty list leaves the count as it was and unlocks it.
    m_serials = window.serials();
    if (!m_serials.isEmpty())
        eCount->setValue(int(m_serials.size()));
    showSerials();
}

void TsrDostData::BitBtn1Click()
{
    // The amounts go in as typed, blank ones included, and putLine judges them.
    const DeliveryLineForm form{m_line.partId,      eInPrice->amount(),   currencyOf(eInpVal),
                                eOutPrice->amount(), eSalePrice->amount(), currencyOf(eOutVal),
                                eCount->value(),     m_serials};
    // Accepted only when putLine succeeds; on a refusal the dialog stays open with everything
    // typed.
    if (attempt([&] { return m_delivery.putLine(form); }))
        accept();
}

} // namespace stock
