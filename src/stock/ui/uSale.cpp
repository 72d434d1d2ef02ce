/*
 * Runs the counter sale screen: a grid of articles in stock, a search panel and a sale panel, with
 * a barcode scanner feeding scannerCode. Enter, a double click, the sale button or a scan lead to
 * openSale, which takes the sale start from counterSale.open and, when needed, the day's rates,
 * then fills the sale panel. btnRecClick records through counterSale.record and closes the whole
 * screen once the sale is done or the article has sold out. Which panel is open is read from its
 * visibility, so updateCommands must follow every show or hide. A single-shot timer, restarted by
 * each key in the sale panel, closes the screen when the clerk stays idle.
 */
#include "stock/ui/uSale.h"

#include "common/ui/MoneyEdit.h"
#include "core/Clock.h"
#include "report/Grid.h"
#include "stock/PartListModel.h"
#include "stock/Services.h"
#include "stock/StockLevels.h"
#include "staff/Session.h"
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
#include <QShortcut>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace stock {

using store::Currency;

namespace {
const QString kTitle = QStringLiteral("Продажба на резервни части");
} // namespace

TsrSale::TsrSale(Services &services, common::ui::ScreenKit &kit, bool multiCurrency, RatesOfDay ratesOfDay,
                 std::chrono::milliseconds autoCancelAfter, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_multiCurrency(multiCurrency)
    , m_ratesOfDay(std::move(ratesOfDay))
    , m_model(new PartListModel(services.search, this))
{
    setObjectName(QStringLiteral("srSale"));
    // Scanned codes reach scannerCode, which ignores them while a sale panel is open.
    new ScannerWhileActive(*this, services, [this](const QString &code) { scannerCode(code); });
    setWindowTitle(kTitle);
    setSizeGripEnabled(true);
    buildForm();
    autoCancel = new QTimer(this);
    autoCancel->setObjectName(QStringLiteral("autoCancel"));
    autoCancel->setSingleShot(true);
    autoCancel->setInterval(autoCancelAfter);
    connect(autoCancel, &QTimer::timeout, this, &TsrSale::autoCancelTimer);
    setFields({{QStringLiteral("price"), ePrice}, {QStringLiteral("pieces"), eAmnt}, {QStringLiteral("chk1"), chk.first()}});
    chk.check(m_services.search.switches({true, false, false, false}));
    PartFilter inStock;
    inStock.kind = PartFilter::Kind::InStock;
    // A failed load is handled by attempt and leaves the grid empty, so the row check below skips
    // the selection and updateCommands disables the sale button.
    attempt([&] { m_model->show(inStock); });
    if (m_model->rowCount() > 0)
        grdParts->setCurrentIndex(m_model->index(0, PartListModel::PartColumn));
    grdParts->resizeColumnsToContents();
    // Both panels start hidden, and updateCommands reads that state, so the grid starts enabled.
    pSearch->hide();
    pSale->hide();
    updateCommands();
    setPreferredSize(QSize(1000, 560));
}

TsrSale::~TsrSale() = default;

void TsrSale::buildForm()
{
    grdParts = stockGrid(m_model);
    // Filtered so that Enter on the grid opens a sale instead of moving to the next row.
    grdParts->installEventFilter(this);
    connect(grdParts, &QTableView::doubleClicked, this, &TsrSale::btnSaleClick);

    btnSale = common::ui::commandButton("btnSale", QStringLiteral("&Продажба (Enter)"));
    mnSearch = common::ui::commandButton("mnSearch", QStringLiteral("&Търсене (Ctrl+F)"));
    mnInfo = common::ui::commandButton("mnInfo", QStringLiteral("&Описание"));
    mnInfo->setCheckable(true);
    btnExit = common::ui::commandButton("btnExit", QStringLiteral("Изхо&д"));
    connect(btnSale, &QPushButton::clicked, this, &TsrSale::btnSaleClick);
    connect(mnSearch, &QPushButton::clicked, this, &TsrSale::mnSearchClick);
    connect(mnInfo, &QPushButton::clicked, this, &TsrSale::mnInfoClick);
    connect(btnExit, &QPushButton::clicked, this, &TsrSale::btnExitClick);

    // The search panel.
    pSearch = new QFrame;
    pSearch->setObjectName(QStringLiteral("pSearch"));
    pSearch->setFrameShape(QFrame::StyledPanel);
    searchStr = new QLineEdit;
    searchStr->setObjectName(QStringLiteral("searchStr"));
    searchStr->setPlaceholderText(QStringLiteral("* замества произволни символи"));
    btnSpr = common::ui::commandButton("btnSpr", QStringLiteral("Т&ърси"));
    BitBtn1 = common::ui::commandButton("BitBtn1", QStringLiteral("&Затвори"));
    connect(btnSpr, &QPushButton::clicked, this, &TsrSale::btnSprClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TsrSale::BitBtn1Click);
    connect(searchStr, &QLineEdit::returnPressed, this, &TsrSale::btnSprClick);
    auto *searchRow = new QHBoxLayout(pSearch);
    auto *searchLabel = new QLabel(QStringLiteral("Т&екст:"));
    searchLabel->setBuddy(searchStr);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(searchStr, 1);
    chk.addTo(searchRow);
    searchRow->addWidget(btnSpr);
    searchRow->addWidget(BitBtn1);

    // The sale window.
    pSale = new QFrame;
    pSale->setObjectName(QStringLiteral("pSale"));
    pSale->setFrameShape(QFrame::StyledPanel);
    // The clerk's ChangePrices right is handed to the sale fields, which decide from it whether
    // the price can be edited.
    m_saleFields = new SaleFields(m_multiCurrency, kit().session.allows(staff::Right::ChangePrices), this);
    lbPart = m_saleFields->lbPart;
    eAmnt = m_saleFields->eAmnt;
    ePrice = m_saleFields->ePrice;
    eVal = m_saleFields->eVal;
    listSN = m_saleFields->listSN;
    btnRec = common::ui::commandButton("btnRec", QStringLiteral("&Запис (Ctrl+S)"));
    btnCancel = common::ui::commandButton("btnCancel", QStringLiteral("&Отказ"));
    connect(btnRec, &QPushButton::clicked, this, &TsrSale::btnRecClick);
    connect(btnCancel, &QPushButton::clicked, this, &TsrSale::btnCancelClick);
    // activated fires only on a choice made by the user, so filling the form in openSale does not
    // trigger a reprice.
    connect(eVal, &QComboBox::activated, this, &TsrSale::currencyChanged);
    auto *saleGrid = new QGridLayout(pSale);
    m_saleFields->layOut(saleGrid);
    auto *saleButtons = new QHBoxLayout;
    saleButtons->addStretch();
    saleButtons->addWidget(btnRec);
    saleButtons->addWidget(btnCancel);
    saleGrid->addLayout(saleButtons, 3, 0, 1, 9);
    // These widgets are filtered so that any key in them restarts the idle timer and a plain Enter
    // records the sale.
    for (QWidget *field : std::initializer_list<QWidget *>{eAmnt, ePrice, eVal, listSN, btnRec, btnCancel})
        field->installEventFilter(this);

    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {btnSale, mnSearch, mnInfo})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addWidget(pSearch);
    layout->addWidget(pSale);
    layout->addWidget(grdParts, 1);

    // Both shortcuts work window-wide, so each is guarded: Ctrl+S records only while selling, and
    // Ctrl+F is ignored while selling.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this, [this] {
        if (selling())
            btnRecClick();
    });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this), &QShortcut::activated, this, [this] {
        if (!selling())
            mnSearchClick();
    });
}

bool TsrSale::selling() const
{
    // isHidden reflects an explicit hide, so this holds even before the screen itself is shown,
    // when isVisible would be false.
    return !pSale->isHidden();
}

bool TsrSale::searching() const
{
    return !pSearch->isHidden();
}

void TsrSale::updateCommands()
{
    const bool sale = selling();
    const bool search = searching();
    // The grid is locked while either panel is open, so the current article cannot change under
    // them. Selling also needs at least one row.
    grdParts->setEnabled(!sale && !search);
    btnSale->setEnabled(!sale && !search && m_model->rowCount() > 0);
    for (QPushButton *b : {mnSearch, mnInfo})
        b->setEnabled(!sale);
    pSearch->setEnabled(!sale);
}

qint64 TsrSale::currentId() const
{
    const QModelIndex current = grdParts->currentIndex();
    // 0 means no current row, and btnSaleClick treats it as nothing chosen.
    return current.isValid() ? m_model->article(current.row()).id : 0;
}

void TsrSale::selectArticle(qint64 id)
{
    const int row = m_model->rowOf(id);
    // An article missing from the current list leaves the selection as it was.
    if (row < 0)
        return;
    grdParts->setCurrentIndex(m_model->index(row, PartListModel::PartColumn));
    grdParts->scrollTo(grdParts->currentIndex());
}

void TsrSale::btnSaleClick()
{
    if (!selling() && !searching() && currentId() != 0)
        openSale(currentId());
}

void TsrSale::openSale(qint64 id)
{
    const auto start = attempt([&] { return m_services.counterSale.open(id); });
    if (!start)
        return;
    std::optional<store::DayRates> rates;
    // The rates are looked up only when needsRates asks for them. If none come back, the panel
    // does not open and the state of the last sale is untouched.
    if (CounterSale::needsRates(start->article, m_multiCurrency)) {
        rates = m_ratesOfDay(kit().clock.today());
        if (!rates)
            return;
    }
    // The start and the rates are stored only after every check passed.
    m_start = *start;
    m_rates = rates;
    SaleForm form = CounterSale::initialForm(*m_start);
    // Leva alone: the declared price, whatever its currency, is sold at in leva.
    if (!m_multiCurrency)
        form.currency = Currency::Leva;
    // The price is worked out for the currency the form ends up with, after leva may have been
    // forced above.
    form.price = CounterSale::declaredPrice(m_start->article, form.currency, m_rates);
    m_saleFields->open(*m_start);
    listSN->setVisible(m_start->serialised());
    m_saleFields->show(form);
    pSale->show();
    updateCommands();
    // Focus goes to the first widget in this order that is both enabled and visible, so a hidden
    // serial list or a locked field is skipped.
    for (QWidget *w : std::initializer_list<QWidget *>{eAmnt, ePrice, eVal, listSN, btnRec})
        if (w->isEnabled() && w->isVisible()) {
            w->setFocus();
            break;
        }
    // The freshly filled form counts as saved, so Esc right after opening closes the panel without
    // treating the defaults as typed input.
    markInputSaved();
    autoCancel->start();
}

void TsrSale::currencyChanged()
{
    if (!m_start)
        return;
    // A code that matches no currency falls back to leva.
    const Currency currency = store::currencyFromCode(eVal->currentData().toLongLong()).value_or(Currency::Leva);
    ePrice->setAmount(CounterSale::declaredPrice(m_start->article, currency, m_rates));
}

void TsrSale::btnRecClick()
{
    if (!selling() || !m_start)
        return;
    // Stopped so the timeout cannot close the screen while attemptAsking is putting questions to
    // the clerk.
    autoCancel->stop();
    const SaleForm form = m_saleFields->read();
    core::Answers answers;
    std::optional<core::DomainError> refused;
    const auto &clock = kit().clock;
    // refused is overwritten on every try, so afterwards it holds the error of the last try, or
    // nothing if that try succeeded.
    const bool sold = attemptAsking(answers, [&](const core::Answers &given) {
        auto done = m_services.counterSale.record(*m_start, form, given, m_rates, clock.today(), clock.timeOfDay(),
                                                  kit().session.clerkId);
        refused = done ? std::nullopt : std::optional(done.error());
        return done;
    });
    if (sold || (refused && *refused == StockLevels::notInStock())) {
        // Sold, or sold out meanwhile: either way this sale is over, and the screen too.
        closeSale();
        closeDiscarding();
        return;
    }
    // When the refusal names a field, the form is refilled with corrected values and that field
    // gets the focus. Other refusals leave the form as typed.
    if (refused && !refused->field.isEmpty()) {
        m_saleFields->show(CounterSale::corrected(*m_start, form, refused->field, m_rates));
        focusField(refused->field);
    }
    // The clerk gets the whole idle time again to correct the form.
    autoCancel->start();
}

void TsrSale::closeSale()
{
    autoCancel->stop();
    pSale->hide();
    // Clearing the start turns btnRecClick and currencyChanged into no-ops until the next
    // openSale.
    m_start.reset();
    markInputSaved();
    updateCommands();
    grdParts->setFocus();
}

void TsrSale::btnCancelClick()
{
    closeSale();
}

// A timeout drops the open sale and closes the screen without asking about the dropped input.
void TsrSale::autoCancelTimer()
{
    closeSale();
    closeDiscarding();
}

void TsrSale::showSearch(bool shown)
{
    pSearch->setVisible(shown);
    updateCommands();
    if (shown) {
        // The text is cleared on every opening, including the reopening after a search that found
        // nothing.
        searchStr->clear();
        searchStr->setFocus();
    } else {
        grdParts->setFocus();
    }
}

void TsrSale::mnSearchClick()
{
    if (!selling())
        showSearch(!searching());
}

void TsrSale::btnSprClick()
{
    if (!searching())
        return;
    const SearchSwitches columns = chk.checked();
    const auto filter = attempt([&] { return m_services.search.filter(searchStr->text(), columns, true); });
    // If either step fails, the search panel stays open with its text.
    if (!filter || !attempt([&] { m_model->show(*filter); }))
        return;
    showSearch(false);
    // Zero hits reopen the panel, which clears the text, and leave the grid showing the empty
    // result.
    if (m_model->rowCount() == 0) {
        showSearch(true);
        return;
    }
    grdParts->setCurrentIndex(m_model->index(0, PartListModel::PartColumn));
    grdParts->resizeColumnsToContents();
    updateCommands();
}

void TsrSale::BitBtn1Click()
{
    showSearch(false);
}

void TsrSale::mnInfoClick()
{
    // The description column shows exactly while the button is checked, and it is sized to its
    // contents when shown.
    grdParts->setColumnHidden(PartListModel::DescriptionColumn, !mnInfo->isChecked());
    if (mnInfo->isChecked())
        grdParts->resizeColumnToContents(PartListModel::DescriptionColumn);
}

void TsrSale::btnExitClick()
{
    reject();
}

void TsrSale::reject()
{
    // Esc in the sale window gives up the sale, the screen stays.
    if (selling()) {
        // The panel closes only if inputMayBeDropped allows it. Either way the screen stays open.
        if (inputMayBeDropped())
            closeSale();
        return;
    }
    Screen::reject();
}

void TsrSale::scannerCode(const QString &code)
{
    if (selling())
        return;
    // A scan closes the search panel, so the grid can take the scanned article.
    if (searching())
        showSearch(false);
    const auto id = scannedInStock(kit(), m_services.search, *m_model, code);
    // An empty result leaves the grid and the panels as they were.
    if (!id)
        return;
    selectArticle(*id);
    // The grid selection and the commands are brought up to date before the sale panel opens.
    updateCommands();
    openSale(*id);
}

bool TsrSale::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == grdParts) {
            if (enter) {
                btnSaleClick();
                return true;
            }
        } else if (selling()) {
            // Each key in the sale window gives the clerk the whole time again.
            autoCancel->start();
            // Enter on the cancel button is passed on so that it cancels. Enter with any modifier
            // is also passed on, not taken as a record.
            if (enter && watched != btnCancel && key->modifiers() == Qt::NoModifier) {
                btnRecClick();
                return true;
            }
        }
    }
    return Screen::eventFilter(watched, event);
}

} // namespace stock
