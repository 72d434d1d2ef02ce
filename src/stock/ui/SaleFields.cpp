/*
 * Builds and drives the sale fields the sale screens share, plus helpers those screens use around
 * them. The constructor creates the widgets and wires every change of pieces, price or currency to
 * updateTotal. layOut places the widgets, open fills them from an article, show from a form, and
 * read turns them back into a SaleForm. updateTotal computes the total from read, so the label
 * shows the total of what read returns. The free functions build read-only grids and turn a
 * scanned code into an article on the list.
 */
#include "stock/ui/SaleFields.h"

#include "common/ui/MoneyEdit.h"
#include "common/ui/ScreenKit.h"
#include "report/Grid.h"
#include "stock/PartListModel.h"
#include "stock/PartSearch.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>

namespace stock {

using store::Currency;

SaleFields::SaleFields(bool multiCurrency, bool mayChangePrice, QObject *parent)
    : QObject(parent)
    , lbPart(new QLabel)
    , eAmnt(new QSpinBox)
    , ePrice(new common::ui::MoneyEdit)
    , eVal(new QComboBox)
    , listSN(new QComboBox)
    , tmpPrice(new QLabel)
{
    lbPart->setObjectName(QStringLiteral("lbPart"));
    QFont bold = lbPart->font();
    bold.setBold(true);
    lbPart->setFont(bold);
    eAmnt->setObjectName(QStringLiteral("eAmnt"));
    // The box spans negative counts as well as positive ones, up to six digits either way.
    eAmnt->setRange(-999999, 999999);
    ePrice->setObjectName(QStringLiteral("ePrice"));
    ePrice->setEnabled(mayChangePrice);
    ePrice->setMaximumWidth(150);
    eVal->setObjectName(QStringLiteral("eVal"));
    // The list offered depends on multiCurrency; each item carries its currency code as data,
    // which show and currency() look up.
    for (const Currency currency : store::offeredCurrencies(!multiCurrency))
        eVal->addItem(store::currencySign(currency), store::code(currency));
    eVal->setEnabled(multiCurrency);
    listSN->setObjectName(QStringLiteral("listSN"));
    tmpPrice->setObjectName(QStringLiteral("tmpPrice"));
    connect(eAmnt, &QSpinBox::valueChanged, this, &SaleFields::updateTotal);
    connect(ePrice, &QLineEdit::textChanged, this, &SaleFields::updateTotal);
    connect(eVal, &QComboBox::currentIndexChanged, this, &SaleFields::updateTotal);
}

void SaleFields::layOut(QGridLayout *grid, QWidget *extra, const QString &extraLabel)
{
    const auto label = [](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    // column grows by two per field, so each label sits just before its field on row 1. Without
    // extra: pieces 0–1, price 2–3, currency 4–5. With extra: extra 2–3, price 4–5, currency 6–7.
    int column = 0;
    const auto add = [&](const QString &text, QWidget *field) {
        grid->addWidget(label(text, field), 1, column++);
        grid->addWidget(field, 1, column++);
    };
    // The article line spans nine columns, over every field column even with extra; column 8 takes
    // the spare width.
    grid->addWidget(lbPart, 0, 0, 1, 9);
    add(QStringLiteral("&Количество:"), eAmnt);
    if (extra)
        add(extraLabel, extra);
    add(QStringLiteral("&Цена:"), ePrice);
    add(QStringLiteral("&Валута:"), eVal);
    grid->addWidget(label(QStringLiteral("&Сериен №:"), listSN), 2, 0);
    grid->addWidget(listSN, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Сума:")), 2, 4);
    grid->addWidget(tmpPrice, 2, 5);
    grid->setColumnStretch(8, 1);
}

void SaleFields::open(const SaleStart &start)
{
    const Article &a = start.article;
    lbPart->setText(a.part + (a.partNo.isEmpty() ? QString() : QStringLiteral("  (") + a.partNo + u')')
                    + QStringLiteral("  наличност: ") + QString::number(a.amount));
    // A serialised article disables the pieces box and enables the serial list; any other article
    // does the reverse.
    m_serialised = start.serialised();
    listSN->clear();
    listSN->addItems(start.serials);
    listSN->setEnabled(m_serialised);
    eAmnt->setEnabled(!m_serialised);
}

void SaleFields::show(const SaleForm &form)
{
    eAmnt->setValue(int(form.pieces));
    ePrice->setAmount(form.price);
    // findData and findText give -1 for a value not in the box; std::max turns that into the first
    // item, so an item is always chosen when the box has one.
    eVal->setCurrentIndex(std::max(0, eVal->findData(store::code(form.currency))));
    if (!form.serial.isEmpty())
        listSN->setCurrentIndex(std::max(0, listSN->findText(form.serial)));
    updateTotal();
}

Currency SaleFields::currency() const
{
    return store::currencyFromCode(eVal->currentData().toLongLong()).value_or(Currency::Leva);
}

SaleForm SaleFields::read() const
{
    SaleForm form;
    form.pieces = eAmnt->value();
    // A price that cannot be read counts as zero money, so the total shows zero.
    form.price = ePrice->amount().value_or(core::Money());
    form.currency = currency();
    // Only a serialised article reports a serial; for any other article the list's text is
    // ignored.
    form.serial = m_serialised ? listSN->currentText() : QString();
    return form;
}

void SaleFields::focusFirst(QWidget *after)
{
    // The widgets are tried in this order, and the first one that is enabled and visible gets
    // focus. A serialised article, whose pieces box is disabled, therefore starts at extra or at
    // the price. A null after is skipped.
    for (QWidget *w : std::initializer_list<QWidget *>{eAmnt, after, ePrice, eVal, listSN})
        if (w && w->isEnabled() && w->isVisibleTo(w->window())) {
            w->setFocus();
            return;
        }
}

void SaleFields::updateTotal()
{
    const SaleForm form = read();
    // Example: 3 pieces at 4.20 show the amount text of 12.60, followed by the currency sign.
    tmpPrice->setText(report::amountText(form.price * form.pieces) + u' ' + store::currencySign(form.currency));
}

QTableView *readOnlyGrid(const char *name, QAbstractItemModel *model)
{
    auto *grid = new QTableView;
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    return grid;
}

QTableView *stockGrid(PartListModel *model)
{
    QTableView *grid = readOnlyGrid("grdParts", model);
    // These columns stay in the model but are hidden on the sale screens.
    for (const int column : {int(PartListModel::DescriptionColumn), int(PartListModel::OutPriceColumn),
                             int(PartListModel::InPriceColumn), int(PartListModel::InCurrencyColumn)})
        grid->setColumnHidden(column, true);
    return grid;
}

std::optional<qint64> scannedInStock(common::ui::ScreenKit &kit, PartSearch &search, PartListModel &model,
                                     const QString &code)
{
    // An empty outer result means the attempt failed; an empty inner id means no article in stock
    // has this barcode.
    const auto id = kit.attempt([&] { return search.byBarcode(PartSearch::barcodeOf(code), true); });
    if (!id)
        return std::nullopt;
    if (!*id) {
        kit.refuse(CounterSale::unknownBarcode());
        return std::nullopt;
    }
    // An article not on the current list is shown alone on it, so the screen can find its row; a
    // failed load returns no id.
    if (model.rowOf(**id) < 0 && !kit.attempt([&] { model.show(PartFilter::single(**id)); }))
        return std::nullopt;
    return *id;
}

} // namespace stock
