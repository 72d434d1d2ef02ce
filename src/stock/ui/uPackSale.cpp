/*
 * Runs a sale to one client, built up line by line. `TfrmPackSale` searches stock into `grdParts`,
 * and `openSale` shows the `pSale` panel for one article, priced from the client's reduction and
 * the brand/type discount. `CorelButton1Click` stores the line through the package-sale service,
 * and `loadLines` reads the stored lines back into `grdSales` with a total for each currency.
 * While `pSale` is visible, which is what `selling()` reports, `updateCommands` disables
 * searching, both grids and every command. `btnRecClick` shows `TendPackSale` to confirm the
 * client, payment and printing, then records the receipt. Leaving with unrecorded lines asks first
 * and abandons them.
 */
#include "stock/ui/uPackSale.h"

#include "common/ui/MoneyEdit.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "report/Grid.h"
#include "report/PageHeader.h"
#include "report/ui/GridReport.h"
#include "staff/Session.h"
#include "stock/ClientModels.h"
#include "stock/PartListModel.h"
#include "stock/Services.h"
#include "stock/StockLevels.h"
#include "stock/ui/SaleFields.h"
#include "stock/ui/ScannerWhileActive.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

using store::Currency;

namespace {

// `showInfo` shows one of these two texts under the pay-now box, depending on whether the box is
// ticked.
const QString kPayNowText = QStringLiteral("Сумите по описа на продажбата ще бъдат записани в касата");
const QString kOnCreditText = QStringLiteral("Сумите по описа на продажбата ще бъдат записани като задължение на клиента");

// Formats the client's reduction for `eProc`, where a percent sign is appended, and the starting
// discount for `eProc1`, where none is.
QString percentText(core::Rate rate)
{
    return report::rateText(rate);
}

} // namespace

// --- The closing dialog -----------------------------------------------------------------

TendPackSale::TendPackSale(Services &services, common::ui::ScreenKit &kit, const ReceiptClient &client,
                           PickFirm pickFirm, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_pickFirm(std::move(pickFirm))
    , m_client(client)
    , listFirms(new QLabel)
    , btnFirms(common::ui::commandButton("btnFirms", QStringLiteral("&Клиенти...")))
    , chkPayNow(new QCheckBox(QStringLiteral("&Плащане сега")))
    , chkPrint(new QCheckBox(QStringLiteral("&Печат на стоковата разписка")))
    , lbInfo(new QLabel)
    , btnOk(common::ui::commandButton("btnOk", QStringLiteral("&Запис")))
    , btnCancel(common::ui::commandButton("btnCancel", QStringLiteral("&Отказ")))
{
    setObjectName(QStringLiteral("endPackSale"));
    setWindowTitle(QStringLiteral("Запис на продажбата"));
    listFirms->setObjectName(QStringLiteral("listFirms"));
    listFirms->setFrameShape(QFrame::StyledPanel);
    listFirms->setMinimumWidth(260);
    chkPayNow->setObjectName(QStringLiteral("chkPayNow"));
    chkPrint->setObjectName(QStringLiteral("chkPrint"));
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setWordWrap(true);
    // Both boxes start ticked, so confirming at once pays now and prints the receipt.
    chkPayNow->setChecked(true);
    chkPrint->setChecked(true);
    // Without a firm-picking callback the client cannot be changed here, and `btnFirmsClick` also
    // returns early.
    btnFirms->setEnabled(bool(m_pickFirm));

    auto *firm = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Клиент:"));
    firm->addWidget(label);
    firm->addWidget(listFirms, 1);
    firm->addWidget(btnFirms);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(firm);
    layout->addWidget(chkPayNow);
    layout->addWidget(chkPrint);
    layout->addWidget(lbInfo);
    layout->addLayout(buttons);
    connect(btnFirms, &QPushButton::clicked, this, &TendPackSale::btnFirmsClick);
    connect(chkPayNow, &QCheckBox::toggled, this, &TendPackSale::showInfo);
    connect(btnOk, &QPushButton::clicked, this, &TendPackSale::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TendPackSale::reject);
    listFirms->setText(m_client.name);
    // Called directly because `toggled` fires only when the box changes state, so the starting
    // text would otherwise never be set.
    showInfo();
    markInputSaved();
    btnOk->setFocus();
}

void TendPackSale::showInfo()
{
    lbInfo->setText(chkPayNow->isChecked() ? kPayNowText : kOnCreditText);
}

void TendPackSale::btnFirmsClick()
{
    if (!m_pickFirm)
        return;
    // An empty id means the picker closed without a firm, and the current client is kept.
    const auto id = m_pickFirm();
    if (!id)
        return;
    // The client is re-read through the package-sale service. If that fails, the previous client
    // and its label stay as they were.
    if (const auto picked = attempt([&] { return m_services.packageSale.client(*id); })) {
        m_client = *picked;
        listFirms->setText(m_client.name);
    }
}

void TendPackSale::btnOkClick()
{
    // A sale resumed for a firm deleted meanwhile must be given to another.
    if (const auto firm = attempt([&] { return m_services.packageSale.client(m_client.id); })) {
        // The client is refreshed with the stored data before accepting, so `client()` gives the
        // caller the current record.
        m_client = *firm;
        markInputSaved();
        accept();
    } else {
        // When the client cannot be read, the dialog stays open and focus goes to the firm button
        // so another client can be picked.
        btnFirms->setFocus();
    }
}

ReceiptForm TendPackSale::form() const
{
    // The form carries only the client id and the pay-now flag; the print choice is read
    // separately through `print()`.
    return {m_client.id, chkPayNow->isChecked()};
}

bool TendPackSale::print() const
{
    return chkPrint->isChecked();
}

// --- The sale screen --------------------------------------------------------------------

TfrmPackSale::TfrmPackSale(Services &services, common::ui::ScreenKit &kit, bool multiCurrency,
                           const ReceiptClient &client, Hooks hooks, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_multiCurrency(multiCurrency)
    , m_client(client)
    , m_hooks(std::move(hooks))
    , m_model(new PartListModel(services.search, this))
    , m_lines(new ReceiptLinesModel(this))
{
    setObjectName(QStringLiteral("frmPackSale"));
    setWindowTitle(QStringLiteral("Продажба към клиент"));
    setSizeGripEnabled(true);
    new ScannerWhileActive(*this, services, [this](const QString &code) { scannerCode(code); });
    // `buildForm` creates the widgets that the following lines use (`ePrice`, `eAmnt`, `chk`,
    // `lbClient`, `eProc`), so it must run first.
    buildForm();
    setFields({{QStringLiteral("price"), ePrice}, {QStringLiteral("pieces"), eAmnt}, {QStringLiteral("chk1"), chk.first()}});
    lbClient->setText(m_client.name);
    eProc->setText(percentText(m_client.reduction) + u'%');
    // The stock is searched with the empty search text, and `loadLines` shows the lines already
    // stored for this sale.
    find();
    loadLines();
    // The panel starts hidden, and `updateCommands` reads its visibility as the selling state.
    pSale->hide();
    updateCommands();
    setPreferredSize(QSize(1000, 580));
    grdParts->setFocus();
}

TfrmPackSale::~TfrmPackSale() = default;

void TfrmPackSale::buildForm()
{
    lbClient = new QLabel;
    lbClient->setObjectName(QStringLiteral("lbClient"));
    QFont bold = lbClient->font();
    bold.setBold(true);
    lbClient->setFont(bold);
    eProc = new QLabel;
    eProc->setObjectName(QStringLiteral("eProc"));
    searchStr = new QLineEdit;
    searchStr->setObjectName(QStringLiteral("searchStr"));
    searchStr->setPlaceholderText(QStringLiteral("търсене в наличността; * замества произволни символи"));
    grdParts = stockGrid(m_model);
    grdSales = readOnlyGrid("tmpSales", m_lines);
    lbTotal = new QLabel;
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    // Filtering these grids lets Enter on the stock grid open a sale and Delete on the lines grid
    // remove a line; see `eventFilter`.
    for (QTableView *grid : {grdParts, grdSales})
        grid->installEventFilter(this);
    connect(grdParts, &QTableView::doubleClicked, this, &TfrmPackSale::btnAddClick);
    connect(searchStr, &QLineEdit::returnPressed, this, &TfrmPackSale::find);

    btnAdd = common::ui::commandButton("btnAdd", QStringLiteral("&Добави (Enter)"));
    btnDel = common::ui::commandButton("btnDel", QStringLiteral("&Изтрий ред"));
    btnRec = common::ui::commandButton("btnRec", QStringLiteral("&Запис (Ctrl+S)"));
    mnPrint = common::ui::commandButton("mnPrint", QStringLiteral("&Печат"));
    btnClose = common::ui::commandButton("btnClose", QStringLiteral("Изхо&д"));
    connect(btnAdd, &QPushButton::clicked, this, &TfrmPackSale::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmPackSale::btnDelClick);
    connect(btnRec, &QPushButton::clicked, this, &TfrmPackSale::btnRecClick);
    connect(mnPrint, &QPushButton::clicked, this, &TfrmPackSale::mnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmPackSale::btnCloseClick);

    // The sale window.
    pSale = new QFrame;
    pSale->setObjectName(QStringLiteral("pSale"));
    pSale->setFrameShape(QFrame::StyledPanel);
    // The change-prices right decides whether the price and discount fields can be edited.
    const bool mayPrice = kit().session.allows(staff::Right::ChangePrices);
    m_saleFields = new SaleFields(m_multiCurrency, mayPrice, this);
    lbPart = m_saleFields->lbPart;
    eAmnt = m_saleFields->eAmnt;
    ePrice = m_saleFields->ePrice;
    eVal = m_saleFields->eVal;
    listSN = m_saleFields->listSN;
    eProc1 = new QLineEdit;
    eProc1->setObjectName(QStringLiteral("eProc1"));
    eProc1->setEnabled(mayPrice);
    eProc1->setMaximumWidth(70);
    // Accepts up to two digits, then optionally a point or comma followed by up to two digits; for
    // example "12,5" or "99.99".
    eProc1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}([.,][0-9]{0,2})?")), eProc1));
    CorelButton1 = common::ui::commandButton("CorelButton1", QStringLiteral("&Добави в описа"));
    btnCancel = common::ui::commandButton("btnCancel", QStringLiteral("&Отказ"));
    connect(CorelButton1, &QPushButton::clicked, this, &TfrmPackSale::CorelButton1Click);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPackSale::btnCancelClick);
    // A currency change and a discount edit both call `repriced`, which tells them apart by
    // `sender()`.
    connect(eVal, &QComboBox::activated, this, &TfrmPackSale::repriced);
    connect(eProc1, &QLineEdit::textEdited, this, &TfrmPackSale::repriced);
    auto *saleGrid = new QGridLayout(pSale);
    m_saleFields->layOut(saleGrid, eProc1, QStringLiteral("Отст&ъпка %:"));
    auto *saleButtons = new QHBoxLayout;
    saleButtons->addStretch();
    saleButtons->addWidget(CorelButton1);
    saleButtons->addWidget(btnCancel);
    saleGrid->addLayout(saleButtons, 3, 0, 1, 9);
    // Plain Enter in any of these fields adds the line through `eventFilter`; `btnCancel` is left
    // out so that Enter there cancels.
    for (QWidget *field : std::initializer_list<QWidget *>{eAmnt, ePrice, eProc1, eVal, listSN, CorelButton1})
        field->installEventFilter(this);

    auto *clientRow = new QHBoxLayout;
    clientRow->addWidget(new QLabel(QStringLiteral("Клиент:")));
    clientRow->addWidget(lbClient);
    clientRow->addSpacing(12);
    clientRow->addWidget(new QLabel(QStringLiteral("Отстъпка:")));
    clientRow->addWidget(eProc);
    clientRow->addSpacing(12);
    clientRow->addStretch();
    auto *searchRow = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("&Търсене:"));
    searchLabel->setBuddy(searchStr);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(searchStr, 1);
    chk.addTo(searchRow);
    chk.check(m_services.search.switches({true, false, false, false}));
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {btnAdd, btnDel, btnRec, mnPrint})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(btnClose);
    auto *linesBox = new QWidget;
    auto *linesLayout = new QVBoxLayout(linesBox);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    auto *linesCaption = new QLabel(QStringLiteral("&Опис на продажбата:"));
    linesCaption->setBuddy(grdSales);
    linesLayout->addWidget(linesCaption);
    linesLayout->addWidget(grdSales, 1);
    linesLayout->addWidget(lbTotal);
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(grdParts);
    split->addWidget(linesBox);
    split->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(clientRow);
    layout->addLayout(searchRow);
    layout->addLayout(commands);
    layout->addWidget(pSale);
    layout->addWidget(split, 1);
    setTabOrder(searchStr, grdParts);
    setTabOrder(grdParts, grdSales);

    // Ctrl+S records only when no line is open, the same condition under which the record button
    // is enabled.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this, [this] {
        if (!selling())
            btnRecClick();
    });
}

bool TfrmPackSale::selling() const
{
    // The panel's visibility is the only selling flag; `closeSale` and `openSale` switch it.
    return !pSale->isHidden();
}

void TfrmPackSale::find()
{
    const QString text = searchStr->text().trimmed();
    const SearchSwitches columns = chk.checked();
    const auto filter = attempt([&] { return m_services.search.filter(text, columns, true); });
    // A failure either in building the filter or in refilling the model keeps the rows shown
    // before.
    if (!filter || !attempt([&] { m_model->show(*filter); }))
        return;
    if (m_model->rowCount() > 0)
        grdParts->setCurrentIndex(m_model->index(0, PartListModel::PartColumn));
    grdParts->resizeColumnsToContents();
    markInputSaved(); // a search is no input to keep
    updateCommands();
    // Focus moves to the grid only after a non-empty search that found rows; an empty search
    // leaves focus where it was.
    if (!text.isEmpty() && m_model->rowCount() > 0)
        grdParts->setFocus();
}

void TfrmPackSale::loadLines()
{
    const auto lines = attempt([&] { return m_services.packageSale.lines(); });
    if (!lines)
        return;
    m_lines->show(*lines);
    // Sums the lines per currency and joins the sums with "; ". For example, leva lines of 10 and
    // 5.5 give a single leva part of 15.5, and with no lines the label reads "Общо: 0".
    QMap<Currency, core::Money> totals;
    for (const ReceiptLine &l : *lines)
        totals[l.currency] += l.total();
    QStringList parts;
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        parts << report::amountText(it.value()) + u' ' + store::currencySign(it.key());
    lbTotal->setText(QStringLiteral("Общо: ") + (parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral("; "))));
    grdSales->resizeColumnsToContents();
    // A still-valid current line is kept; otherwise the last line becomes current. `btnDelClick`
    // clears the current index before reloading for exactly this reason.
    if (m_lines->rowCount() > 0 && !grdSales->currentIndex().isValid())
        grdSales->setCurrentIndex(m_lines->index(m_lines->rowCount() - 1, 0));
    updateCommands();
}

void TfrmPackSale::updateCommands()
{
    const bool sale = selling();
    const bool lines = m_lines->rowCount() > 0;
    grdParts->setEnabled(!sale);
    grdSales->setEnabled(!sale);
    searchStr->setEnabled(!sale);
    for (QWidget *box : chk.boxes())
        box->setEnabled(!sale);
    // Opening a sale also needs a stock row to sell from.
    btnAdd->setEnabled(!sale && m_model->rowCount() > 0);
    btnDel->setEnabled(!sale && lines);
    btnRec->setEnabled(!sale && lines);
    mnPrint->setEnabled(!sale && lines);
    btnClose->setEnabled(!sale);
}

qint64 TfrmPackSale::currentId() const
{
    const QModelIndex current = grdParts->currentIndex();
    // Returns 0 when no stock row is current, and `btnAddClick` treats 0 as nothing to open.
    return current.isValid() && current.row() < m_model->rowCount() ? m_model->article(current.row()).id : 0;
}

void TfrmPackSale::selectArticle(qint64 id)
{
    const int row = m_model->rowOf(id);
    // A negative row means the article is not among the rows shown, so the current row is left
    // alone.
    if (row < 0)
        return;
    grdParts->setCurrentIndex(m_model->index(row, PartListModel::PartColumn));
    grdParts->scrollTo(grdParts->currentIndex());
}

void TfrmPackSale::btnAddClick()
{
    if (!selling() && currentId() != 0)
        openSale(currentId());
}

void TfrmPackSale::openSale(qint64 id)
{
    const auto start = attempt([&] { return m_services.packageSale.open(id); });
    if (!start)
        return;
    std::optional<store::DayRates> rates;
    // Day rates are needed only when `CounterSale::needsRates` says so for this article and
    // screen. A missing hook, or declined rates, cancels the opening.
    if (CounterSale::needsRates(start->article, m_multiCurrency)) {
        rates = m_hooks.ratesOfDay ? m_hooks.ratesOfDay(kit().clock.today()) : std::nullopt;
        if (!rates)
            return;
    }
    // The discount is fetched before any state is set, so a failure here leaves the screen
    // unchanged.
    const auto discount = attempt([&] { return m_services.packageSale.brandTypeDiscount(id); });
    if (!discount)
        return;
    // `m_start` is set only after every lookup has succeeded.
    m_start = *start;
    m_rates = rates;
    const Article &a = m_start->article;
    m_saleFields->open(*m_start);
    eProc1->setText(percentText(*discount));
    SaleForm form = CounterSale::initialForm(*m_start);
    // A single-currency screen always sells in leva, whatever the article's own form proposes.
    if (!m_multiCurrency)
        form.currency = Currency::Leva;
    // "oldVal" records the currency the price is in, so that `repriced` can convert from it after
    // a currency change.
    eVal->setProperty("oldVal", store::code(form.currency));
    form.price = PackageSale::linePrice(a, m_client.reduction, *discount, form.currency, m_rates);
    m_saleFields->show(form);
    pSale->show();
    updateCommands();
    m_saleFields->focusFirst(eProc1);
    markInputSaved();
}

void TfrmPackSale::repriced()
{
    if (!m_start)
        return;
    const Currency currency = m_saleFields->currency();
    // A discount edit recomputes the price from the article. Unparseable discount text counts as a
    // default-constructed `Rate`.
    if (sender() == eProc1) {
        const core::Rate discount = core::Rate::parse(eProc1->text().trimmed()).value_or(core::Rate());
        ePrice->setAmount(PackageSale::linePrice(m_start->article, m_client.reduction, discount, currency, m_rates));
    } else {
        // The typed price, turned from the currency it was in into the new one.
        const Currency old = store::currencyFromCode(eVal->property("oldVal").toLongLong()).value_or(Currency::Leva);
        const core::Money price = ePrice->amount().value_or(core::Money());
        // The conversion goes through leva: the price in the old currency is turned into leva,
        // then into the new currency rounded to cents. Without rates, or if either step fails, the
        // typed price stays; "oldVal" is updated either way.
        if (m_rates && old != currency)
            if (const auto leva = store::toLeva(price, old, *m_rates))
                if (const auto now = store::fromLeva(*leva, currency, *m_rates, core::Rounding::ToCents))
                    ePrice->setAmount(*now);
        eVal->setProperty("oldVal", store::code(currency));
    }
}

void TfrmPackSale::CorelButton1Click()
{
    if (!selling() || !m_start)
        return;
    const SaleForm form = m_saleFields->read();
    std::optional<core::DomainError> refused;
    // `refused` keeps the domain error out of the lambda, because `attempt` only reports whether
    // the add succeeded.
    const auto added = attempt([&] {
        auto done = m_services.packageSale.add(*m_start, form, m_client.id, kit().clock.today());
        refused = done ? std::nullopt : std::optional(done.error());
        return done;
    });
    if (!added) {
        // When the article is no longer in stock, the panel closes and the stock is reloaded. A
        // refusal on "pieces" instead sets the count to the corrected figure and keeps the panel
        // open.
        if (refused && *refused == StockLevels::notInStock()) {
            closeSale();
            attempt([&] { m_model->reload(); });
            updateCommands();
        } else if (refused && refused->field == QStringLiteral("pieces")) {
            eAmnt->setValue(int(CounterSale::corrected(*m_start, form, refused->field, m_rates).pieces));
        }
        return;
    }
    // The article id is taken before `closeSale` resets `m_start`.
    const qint64 part = m_start->article.id;
    closeSale();
    attempt([&] { m_model->reload(); });
    selectArticle(part);
    loadLines();
    // The line just added is the last row, and it becomes current.
    grdSales->setCurrentIndex(m_lines->index(m_lines->rowCount() - 1, 0));
    grdSales->setFocus();
}

void TfrmPackSale::closeSale()
{
    pSale->hide();
    // Clearing `m_start` makes `repriced` and `CorelButton1Click` ignore any late calls.
    m_start.reset();
    markInputSaved();
    updateCommands();
    grdParts->setFocus();
}

void TfrmPackSale::btnCancelClick()
{
    closeSale();
}

void TfrmPackSale::btnDelClick()
{
    const QModelIndex current = grdSales->currentIndex();
    // Lines cannot be deleted while a sale line is open, and nothing happens without a valid
    // current line.
    if (selling() || !current.isValid() || current.row() >= m_lines->rowCount())
        return;
    const qint64 line = m_lines->lines().at(current.row()).id;
    if (!attempt([&] { return m_services.packageSale.remove(line); }))
        return;
    // The stock shown is reloaded along with the lines once a line is removed.
    attempt([&] { m_model->reload(); });
    // Clearing the current index lets `loadLines` make the last remaining line current.
    grdSales->setCurrentIndex({});
    loadLines();
    grdSales->setFocus();
}

void TfrmPackSale::printReceipt(const Receipt &receipt, QTableView &grid)
{
    const QFont text = report::PageHeader::textFont();
    const report::HeaderLine blank{QStringLiteral(" "), text};
    report::PageHeader header;
    // The centre block holds the title, the number and date, and four blank lines. The left block
    // has three blank lines before the issuer and the recipient.
    header.centre = {{QStringLiteral("СТОКОВА РАЗПИСКА"), report::PageHeader::titleFont()},
                     {QStringLiteral("№: ") + QString::number(receipt.number) + u'/' + core::dateText(receipt.day), text},
                     blank, blank, blank, blank};
    header.left = {blank, blank, blank, {QStringLiteral("Издател: ") + m_hooks.issuer, text},
                   {QStringLiteral("Получател: ") + receipt.client.name, text}};
    attempt([&] {
        report::ui::GridReport(grid, kit().dialogs, prompt()).print({.header = header, .footer = kit().print.footer()});
    });
}

void TfrmPackSale::mnPrintClick()
{
    if (selling() || m_lines->rowCount() == 0)
        return;
    // Printing from the screen uses the number the next receipt would take; nothing is recorded.
    const auto number = attempt([&] { return m_services.packageSale.nextNumber(); });
    if (!number)
        return;
    printReceipt({*number, kit().clock.today(), m_client, m_lines->lines()}, *grdSales);
}

void TfrmPackSale::btnRecClick()
{
    if (selling() || m_lines->rowCount() == 0)
        return;
    TendPackSale closing(m_services, kit(), m_client, m_hooks.pickFirm, this);
    if (closing.exec() != QDialog::Accepted)
        return;
    // The client confirmed in the dialog is kept even if a later step fails.
    m_client = closing.client();
    lbClient->setText(m_client.name);
    // The rates are asked for before anything is written: a refusal keeps the lines.
    std::optional<store::DayRates> rates;
    // Asks whether rates are needed, and gets them, before recording. A missing hook or declined
    // rates returns with the lines kept.
    const auto needed = attempt([&] { return m_services.packageSale.needsRates(m_multiCurrency); });
    if (!needed)
        return;
    if (*needed) {
        rates = m_hooks.ratesOfDay ? m_hooks.ratesOfDay(kit().clock.today()) : std::nullopt;
        if (!rates)
            return;
    }
    // The screen is disabled for the write and re-enabled whatever the outcome.
    setEnabled(false);
    const auto &clock = kit().clock;
    const auto receipt = attempt([&] {
        return m_services.packageSale.record(closing.form(), rates, clock.today(), clock.timeOfDay(),
                                             kit().session.clerkId);
    });
    setEnabled(true);
    if (!receipt) {
        // After a failed record, the lines are reloaded to show what is stored.
        loadLines();
        return;
    }
    // When the stored receipt cannot be read back, nothing is printed, but the screen still closes
    // below.
    if (closing.print()) {
        // Printed from the rows as stored, under the number they took.
        if (const auto stored = attempt([&] { return m_services.packageSale.receipt(receipt->number); })) {
            m_lines->show(stored->lines);
            printReceipt(*stored, *grdSales);
        }
    }
    // After a successful record there are no lines left to confirm, so the screen closes without
    // asking.
    closeDiscarding();
}

bool TfrmPackSale::mayLeave()
{
    // Without lines the screen closes with no question.
    if (m_lines->rowCount() == 0)
        return true;
    if (!kit().confirm({QStringLiteral("Желаете ли да излезете без запис на продажбата?"), QStringLiteral("Изход без запис"),
                        {}, core::PromptIcon::Question, QStringLiteral("leaveUnrecorded")}))
        return false;
    // Every line goes back to stock.
    if (!attempt([&] { return m_services.packageSale.abandon(); }))
        return false;
    // Emptying the lines model means a second check finds nothing to abandon.
    m_lines->show({});
    return true;
}

void TfrmPackSale::btnCloseClick()
{
    // The exit button takes the same path as Esc, through `reject`.
    reject();
}

void TfrmPackSale::reject()
{
    // Esc in the sale window gives up the line; the screen stays.
    if (selling()) {
        // The line is given up only when `inputMayBeDropped()` allows it; otherwise the panel
        // stays open.
        if (inputMayBeDropped())
            closeSale();
        return;
    }
    if (mayLeave())
        closeDiscarding();
}

void TfrmPackSale::scannerCode(const QString &code)
{
    // Scans are ignored while a sale line is open.
    if (selling())
        return;
    // When the code gives no article id, the scan does nothing.
    const auto id = scannedInStock(kit(), m_services.search, *m_model, code);
    if (!id)
        return;
    selectArticle(*id);
    updateCommands();
    openSale(*id);
}

bool TfrmPackSale::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the stock grid opens a sale instead of the grid's own handling, and the event
        // is consumed.
        if (watched == grdParts && enter) {
            btnAddClick();
            return true;
        }
        if (watched == grdSales && key->key() == Qt::Key_Delete) {
            btnDelClick();
            return true;
        }
        // While selling, plain Enter in any other filtered widget except `btnCancel` adds the
        // line.
        if (selling() && enter && watched != btnCancel && key->modifiers() == Qt::NoModifier) {
            CorelButton1Click();
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

} // namespace stock
