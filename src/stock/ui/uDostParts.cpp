/*
 * Serves two modes, chosen by whether a Delivery is given. In delivery mode, the parts catalogue
 * sits above the delivery's lines: articles are added through TsrDostData, a new article can be
 * recorded, and the delivery is finally recorded. In stock mode there is only the catalogue, with
 * an in-stock filter, price and amount correction, a delivery history window, returns to the
 * supplier, export and printing. The catalogue rows come from PartListModel; showCatalogue sets
 * its filter and m_wholeList. Three panels inside pNom, pEdit, pSearch and pPrice, together with
 * whether btnRecChanges is enabled, make up the screen's state. updateCommands derives every
 * enabled flag from that state, so each change of state is followed by a call to it. Scanned codes
 * arrive at scannerCode and act according to the mode.
 */
#include "stock/ui/uDostParts.h"

#include "common/ui/MoneyEdit.h"
#include "common/ui/uBar.h"
#include "common/ui/uHelp.h"
#include "core/DateText.h"
#include "report/ui/GridReport.h"
#include "stock/PartListModel.h"
#include "core/Clock.h"
#include "staff/Session.h"
#include "stock/Services.h"
#include "stock/ui/ScannerWhileActive.h"
#include "stock/ui/uBackDlvr.h"
#include "stock/ui/uDostData.h"
#include "stock/ui/uType.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stock {

using common::ui::commandButton;

namespace {

QLineEdit *lineEdit(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QFrame *panel(const char *name)
{
    auto *f = new QFrame;
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// Grid cells are selectable but not editable. Numbers are right-aligned.
QTableWidgetItem *cell(const QString &text, bool number = false)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number)
        item->setTextAlignment(int(Qt::AlignRight | Qt::AlignVCenter));
    return item;
}

} // namespace

TsrDostParts::TsrDostParts(Services &services, common::ui::ScreenKit &kit, std::optional<Delivery> delivery,
                           RatesOfDay ratesOfDay, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_delivery(std::move(delivery))
    , m_ratesOfDay(std::move(ratesOfDay))
    , m_model(new PartListModel(services.search, this))
{
    setObjectName(QStringLiteral("srDostParts"));
    // Codes from the scanner are delivered to scannerCode through this object.
    new ScannerWhileActive(*this, services, [this](const QString &code) { scannerCode(code); });
    // isDelivery is decided by whether a Delivery was passed in.
    setWindowTitle(isDelivery() ? m_delivery->title() : stockTitle());
    setSizeGripEnabled(true);
    // Must run before setFields and chk.check, which use the widgets it creates.
    buildForm();
    setFields({{QStringLiteral("part"), dbPart},
               {QStringLiteral("type"), LookType},
               {QStringLiteral("brand"), lookMarka},
               {QStringLiteral("barcode"), dbBarcode},
               {QStringLiteral("chk1"), chk.first()},
               {QStringLiteral("outPrice"), eOutPrice},
               {QStringLiteral("salePrice"), eSalePrice},
               {QStringLiteral("amount"), eAmnt}});
    chk.check(m_services.search.switches({true, false, false, false}));
    // The type and brand lists are needed only by the new-article panel, which exists in delivery
    // mode only.
    if (isDelivery())
        attempt([this] { fillLists(); });
    // buildForm checks mnNal only in stock mode, so the stock view opens on in-stock articles and
    // a delivery on the whole catalogue.
    showCatalogue(isDelivery() || !mnNal->isChecked() ? PartFilter::all() : PartFilter{PartFilter::Kind::InStock});
    // The screen opens with no panel shown. showLines fills the delivery list, and updateCommands
    // sets the buttons to match.
    pEdit->hide();
    pSearch->hide();
    pPrice->hide();
    showLines();
    updateCommands();
    setPreferredSize(QSize(1010, 580));
}

TsrDostParts::~TsrDostParts()
{
    delete m_history;
}

void TsrDostParts::buildForm()
{
    const bool delivery = isDelivery();
    const auto &session = kit().session;

    grdParts = new QTableView;
    grdParts->setObjectName(QStringLiteral("grdParts"));
    grdParts->setModel(m_model);
    grdParts->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdParts->setSelectionMode(QAbstractItemView::SingleSelection);
    grdParts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdParts->setTabKeyNavigation(false);
    grdParts->verticalHeader()->hide();
    // The description and catalogue columns are never shown here.
    grdParts->setColumnHidden(PartListModel::DescriptionColumn, true);
    grdParts->setColumnHidden(PartListModel::CatalogsColumn, true);
    // Purchase prices: never while a delivery is typed, in the stock view only with the right.
    const bool costs = !delivery && session.allows(staff::Right::SupplierTransactions);
    grdParts->setColumnHidden(PartListModel::InPriceColumn, !costs);
    grdParts->setColumnHidden(PartListModel::InCurrencyColumn, !costs);
    // A double-click adds the article only while typing a delivery; in stock view it does nothing.
    connect(grdParts, &QTableView::doubleClicked, this, [this] {
        if (isDelivery())
            btnAddClick();
    });
    // Moving through the catalogue refreshes the history window, if one is open.
    connect(grdParts->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TsrDostParts::followHistory);

    // The search panel, as the catalogue's.
    pSearch = panel("pSearch");
    searchStr = lineEdit("searchStr");
    searchStr->setPlaceholderText(QStringLiteral("* замества произволни символи"));
    btnSpr = commandButton("btnSpr", QStringLiteral("Т&ърси"));
    BitBtn1 = commandButton("BitBtn1", QStringLiteral("&Затвори"));
    connect(btnSpr, &QPushButton::clicked, this, &TsrDostParts::btnSprClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TsrDostParts::BitBtn1Click);
    connect(searchStr, &QLineEdit::returnPressed, this, &TsrDostParts::btnSprClick);
    auto *searchRow = new QHBoxLayout(pSearch);
    auto *searchLabel = new QLabel(QStringLiteral("Т&екст:"));
    searchLabel->setBuddy(searchStr);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(searchStr, 1);
    chk.addTo(searchRow);
    searchRow->addWidget(btnSpr);
    searchRow->addWidget(BitBtn1);

    // A new article, made while the delivery is typed.
    pEdit = panel("pEdit");
    dbPart = lineEdit("dbPart");
    LookType = new QComboBox;
    LookType->setObjectName(QStringLiteral("LookType"));
    lookMarka = new QComboBox;
    lookMarka->setObjectName(QStringLiteral("lookMarka"));
    dbPartNo = lineEdit("dbPartNo");
    // Part numbers and barcodes accept only capital Latin letters, digits and dashes. A barcode
    // holds at most 13 characters.
    dbPartNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Z0-9-]*")), dbPartNo));
    dbOpis = lineEdit("dbOpis");
    dbBarcode = lineEdit("dbBarcode");
    dbBarcode->setMaxLength(13);
    dbBarcode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Z0-9-]*")), dbBarcode));
    Button1 = commandButton("Button1", QStringLiteral("Видове..."));
    btnAddMarka = commandButton("btnAddMarka", QStringLiteral("Марки..."));
    btnRecNewPart = commandButton("btnRecNewPart", QStringLiteral("&Запис (Ctrl+S)"));
    btnCancel = commandButton("btnCancel", QStringLiteral("&Отказ"));
    connect(Button1, &QPushButton::clicked, this, &TsrDostParts::Button1Click);
    connect(btnAddMarka, &QPushButton::clicked, this, &TsrDostParts::btnAddMarkaClick);
    connect(btnRecNewPart, &QPushButton::clicked, this, &TsrDostParts::btnRecNewPartClick);
    connect(btnCancel, &QPushButton::clicked, this, &TsrDostParts::btnCancelClick);
    // Ctrl+Insert in either combo box opens the matching list, just like the button beside it.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert), LookType), &QShortcut::activated, this,
            &TsrDostParts::Button1Click);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert), lookMarka), &QShortcut::activated, this,
            &TsrDostParts::btnAddMarkaClick);
    auto *editGrid = new QGridLayout(pEdit);
    const auto labelled = [&](int row, int column, const QString &text, QWidget *field) {
        auto *l = new QLabel(text);
        l->setBuddy(field);
        editGrid->addWidget(l, row, column);
        editGrid->addWidget(field, row, column + 1);
    };
    labelled(0, 0, QStringLiteral("О&бозначение:"), dbPart);
    labelled(0, 2, QStringLiteral("&Каталожен №:"), dbPartNo);
    labelled(1, 0, QStringLiteral("&Тип:"), LookType);
    editGrid->addWidget(Button1, 1, 2);
    labelled(2, 0, QStringLiteral("&Марка:"), lookMarka);
    editGrid->addWidget(btnAddMarka, 2, 2);
    labelled(3, 0, QStringLiteral("О&писание:"), dbOpis);
    labelled(3, 2, QStringLiteral("&Баркод:"), dbBarcode);
    auto *editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(btnRecNewPart);
    editButtons->addWidget(btnCancel);
    editGrid->addLayout(editButtons, 4, 0, 1, 4);
    editGrid->setColumnStretch(1, 1);
    editGrid->setColumnStretch(3, 1);

    // The stock view's price change.
    pPrice = panel("pPrice");
    eOutPrice = new common::ui::MoneyEdit;
    eOutPrice->setObjectName(QStringLiteral("eOutPrice"));
    eSalePrice = new common::ui::MoneyEdit;
    eSalePrice->setObjectName(QStringLiteral("eSalePrice"));
    eOpVal = new QComboBox;
    eOpVal->setObjectName(QStringLiteral("eOpVal"));
    for (const store::Currency c : store::offeredCurrencies(false))
        eOpVal->addItem(store::currencySign(c), store::code(c));
    eAmnt = new QSpinBox;
    eAmnt->setObjectName(QStringLiteral("eAmnt"));
    eAmnt->setRange(0, 10000000);
    btnEditPrice = commandButton("btnEditPrice", QStringLiteral("&Редакция"));
    btnRecChanges = commandButton("btnRecChanges", QStringLiteral("&Запис"));
    btnCancelChanges = commandButton("btnCancelChanges", QStringLiteral("&Отказ"));
    btnRecChanges->setEnabled(false); // until an article is put into edit mode
    connect(btnEditPrice, &QPushButton::clicked, this, &TsrDostParts::btnEditPriceClick);
    connect(btnRecChanges, &QPushButton::clicked, this, &TsrDostParts::btnRecChangesClick);
    connect(btnCancelChanges, &QPushButton::clicked, this, &TsrDostParts::btnCancelChangesClick);
    auto *priceRow = new QHBoxLayout(pPrice);
    const auto priceField = [&](const QString &text, QWidget *field) {
        auto *l = new QLabel(text);
        l->setBuddy(field);
        priceRow->addWidget(l);
        priceRow->addWidget(field);
    };
    priceField(QStringLiteral("В поръчка:"), eOutPrice);
    priceField(QStringLiteral("Продажна:"), eSalePrice);
    priceRow->addWidget(eOpVal);
    priceField(QStringLiteral("Наличност:"), eAmnt);
    priceRow->addStretch();
    priceRow->addWidget(btnEditPrice);
    priceRow->addWidget(btnRecChanges);
    priceRow->addWidget(btnCancelChanges);

    // The delivery list.
    grdDost = new QTableWidget(0, 10);
    grdDost->setObjectName(QStringLiteral("grdDost"));
    grdDost->setHorizontalHeaderLabels({QStringLiteral("Тип"), QStringLiteral("Марка"), QStringLiteral("Обозначение"),
                                        QStringLiteral("Баркод"), QStringLiteral("Брой"), QStringLiteral("Доставна цена"),
                                        QStringLiteral("Валута"), QStringLiteral("Сума"), QStringLiteral("Цена в поръчка"),
                                        QStringLiteral("Продажна цена")});
    grdDost->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDost->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDost->setTabKeyNavigation(false);
    grdDost->verticalHeader()->hide();
    // Reopens the line's dialog with an empty discount proposal. The list is redrawn afterwards
    // however the dialog closed.
    connect(grdDost, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (!m_delivery || row < 0 || row >= m_delivery->lines().size())
            return;
        TsrDostData dialog(m_services, *m_delivery, {m_delivery->lines().at(row), {}}, kit(), this);
        dialog.exec();
        showLines();
    });
    lbTotal = new QLabel;
    lbTotal->setObjectName(QStringLiteral("lbTotal"));

    tbNom = commandButton("tbNom", QStringLiteral("&Номенклатура (F2)"));
    btnAdd = commandButton("btnAdd", QStringLiteral("&Добави"));
    btnNew = commandButton("btnNew", QStringLiteral("&Нов артикул"));
    btnHide = commandButton("btnHide", QStringLiteral("&Скрий"));
    btnDel = commandButton("btnDel", QStringLiteral("&Изтрий ред"));
    btnRec = commandButton("btnRec", QStringLiteral("&Запис на доставката"));
    prnDost = commandButton("prnDost", QStringLiteral("&Печат"));
    mnNal = commandButton("mnNal", QStringLiteral("Само &наличните"));
    mnNal->setCheckable(true);
    mnChPrice = commandButton("mnChPrice", QStringLiteral("Промяна на &цени"));
    N8 = commandButton("N8", QStringLiteral("&История на доставките"));
    mnBack = commandButton("mnBack", QStringLiteral("&Връщане към доставчик"));
    TBItem1 = commandButton("TBItem1", QStringLiteral("&Експорт"));
    mnPrn = commandButton("mnPrn", QStringLiteral("&Печат"));
    mnSearch = commandButton("mnSearch", QStringLiteral("&Търсене (Ctrl+F)"));
    btnExit = commandButton("btnExit", QStringLiteral("Изхо&д"));
    connect(tbNom, &QPushButton::clicked, this, &TsrDostParts::tbNomClick);
    connect(btnAdd, &QPushButton::clicked, this, &TsrDostParts::btnAddClick);
    connect(btnNew, &QPushButton::clicked, this, &TsrDostParts::btnNewClick);
    connect(btnHide, &QPushButton::clicked, this, &TsrDostParts::btnHideClick);
    connect(btnDel, &QPushButton::clicked, this, &TsrDostParts::btnDelClick);
    connect(btnRec, &QPushButton::clicked, this, &TsrDostParts::btnRecClick);
    connect(prnDost, &QPushButton::clicked, this, &TsrDostParts::prnDostClick);
    connect(mnNal, &QPushButton::clicked, this, &TsrDostParts::mnNalClick);
    connect(mnChPrice, &QPushButton::clicked, this, &TsrDostParts::mnChPriceClick);
    connect(N8, &QPushButton::clicked, this, &TsrDostParts::N8Click);
    connect(mnBack, &QPushButton::clicked, this, &TsrDostParts::mnBackClick);
    connect(TBItem1, &QPushButton::clicked, this, &TsrDostParts::TBItem1Click);
    connect(mnPrn, &QPushButton::clicked, this, &TsrDostParts::mnPrnClick);
    connect(mnSearch, &QPushButton::clicked, this, &TsrDostParts::mnSearchClick);
    connect(btnExit, &QPushButton::clicked, this, &TsrDostParts::reject);

    // Which of them each mode has.
    mnNal->setChecked(!delivery);
    for (QWidget *w : {static_cast<QWidget *>(mnNal), static_cast<QWidget *>(mnChPrice), static_cast<QWidget *>(N8),
                       static_cast<QWidget *>(TBItem1), static_cast<QWidget *>(mnPrn)})
        w->setVisible(!delivery);
    // Returns to the supplier need the Sales right. Price changes need ChangePrices, and new
    // articles need Deliveries.
    mnBack->setVisible(!delivery && session.allows(staff::Right::Sales));
    mnChPrice->setEnabled(session.allows(staff::Right::ChangePrices));
    for (QWidget *w : {static_cast<QWidget *>(tbNom), static_cast<QWidget *>(btnAdd), static_cast<QWidget *>(btnNew),
                       static_cast<QWidget *>(btnHide), static_cast<QWidget *>(btnDel), static_cast<QWidget *>(btnRec),
                       static_cast<QWidget *>(prnDost), static_cast<QWidget *>(grdDost), static_cast<QWidget *>(lbTotal)})
        w->setVisible(delivery);
    btnNew->setEnabled(session.allows(staff::Right::Deliveries));

    pNom = panel("pNom");
    auto *nomCommands = new QHBoxLayout;
    // pNom holds the catalogue commands, the three panels and the catalogue grid. btnHideClick
    // hides all of it to leave the delivery list.
    for (QPushButton *b : {btnAdd, btnNew, btnHide, mnNal, mnChPrice, N8, mnBack, mnSearch, mnPrn, TBItem1})
        nomCommands->addWidget(b);
    nomCommands->addStretch();
    auto *nomLayout = new QVBoxLayout(pNom);
    nomLayout->setContentsMargins(0, 0, 0, 0);
    nomLayout->addLayout(nomCommands);
    nomLayout->addWidget(pSearch);
    nomLayout->addWidget(pEdit);
    nomLayout->addWidget(pPrice);
    nomLayout->addWidget(grdParts, 1);

    auto *listCommands = new QHBoxLayout;
    for (QPushButton *b : {tbNom, btnDel, btnRec, prnDost})
        listCommands->addWidget(b);
    listCommands->addWidget(lbTotal, 1);
    listCommands->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    // The catalogue gets three parts of the height and the delivery list two.
    layout->addWidget(pNom, 3);
    layout->addWidget(grdDost, 2);
    layout->addLayout(listCommands);

    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this, &TsrDostParts::tbNomClick);
    // Ctrl+S records the new article first. Otherwise it records prices, but only after Edit has
    // loaded an article.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this, [this] {
        if (editing())
            btnRecNewPartClick();
        else if (changingPrices() && btnRecChanges->isEnabled())
            btnRecChangesClick();
    });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this), &QShortcut::activated, this,
            &TsrDostParts::mnSearchClick);
    // Insert in the catalogue adds the current article, in delivery mode only.
    connect(new QShortcut(QKeySequence(Qt::Key_Insert), grdParts), &QShortcut::activated, this, [this] {
        if (isDelivery())
            btnAddClick();
    });
    // Delete in the delivery list goes through btnDelClick, which asks for confirmation.
    connect(new QShortcut(QKeySequence(Qt::Key_Delete), grdDost), &QShortcut::activated, this, &TsrDostParts::btnDelClick);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { common::openHelp(QStringLiteral("ДоставкаЧасти"), this); });
}

// As in the other lists, each combo box starts with a blank entry with id 0, which choose falls
// back to.
void TsrDostParts::fillLists()
{
    LookType->clear();
    lookMarka->clear();
    LookType->addItem(QString(), qint64(0));
    lookMarka->addItem(QString(), qint64(0));
    for (const NamedEntry &t : m_services.catalogue.types())
        LookType->addItem(t.name, t.id);
    for (const NamedEntry &b : m_services.catalogue.brands())
        lookMarka->addItem(b.name, b.id);
}

void TsrDostParts::choose(QComboBox *box, qint64 id)
{
    const int index = box->findData(id);
    box->setCurrentIndex(index < 0 ? 0 : index);
}

bool TsrDostParts::editing() const
{
    return !pEdit->isHidden();
}

// The panel alone is not enough: btnRecChanges is enabled only between Edit and Record or Cancel,
// so an open panel with no article loaded does not lock the screen.
bool TsrDostParts::changingPrices() const
{
    return !pPrice->isHidden() && btnRecChanges->isEnabled();
}

void TsrDostParts::showCatalogue(const PartFilter &filter)
{
    // If the model cannot show the filter, the previous list and m_wholeList stay.
    if (!attempt([&] { m_model->show(filter); }))
        return;
    // Only the unfiltered and the in-stock lists count as whole. tbNomClick, TBItem1Click and
    // scannerCode behave differently for a partial list.
    m_wholeList = filter.kind == PartFilter::Kind::All || filter.kind == PartFilter::Kind::InStock;
    if (m_model->rowCount() > 0)
        grdParts->setCurrentIndex(m_model->index(0, PartListModel::PartColumn));
    grdParts->resizeColumnsToContents();
}

void TsrDostParts::showLines()
{
    // In stock view there is no delivery, and the line grid stays hidden.
    if (!m_delivery)
        return;
    const auto &lines = m_delivery->lines();
    grdDost->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const DeliveryLine &l = lines[row];
        grdDost->setItem(row, 0, cell(l.type));
        grdDost->setItem(row, 1, cell(l.brand));
        grdDost->setItem(row, 2, cell(l.part));
        grdDost->setItem(row, 3, cell(l.barcode));
        grdDost->setItem(row, 4, cell(QString::number(l.count), true));
        grdDost->setItem(row, 5, cell(report::amountText(l.inPrice), true));
        grdDost->setItem(row, 6, cell(store::currencySign(l.inCurrency)));
        grdDost->setItem(row, 7, cell(report::amountText(l.sum()), true));
        grdDost->setItem(row, 8, cell(report::amountText(l.outPrice) + u' ' + store::currencySign(l.outCurrency), true));
        grdDost->setItem(row, 9, cell(report::amountText(l.salePrice) + u' ' + store::currencySign(l.outCurrency), true));
    }
    grdDost->resizeColumnsToContents();
    QStringList totals;
    // One total per currency, each rounded. Example: lines in two currencies give two sums joined
    // by a comma; no lines leave the label empty.
    for (const auto &[currency, sum] : m_delivery->totals())
        totals << report::amountText(sum.rounded()) + u' ' + store::currencySign(currency);
    lbTotal->setText(totals.isEmpty() ? QString() : QStringLiteral("Общо: ") + totals.join(QStringLiteral(", ")));
    updateCommands();
}

void TsrDostParts::updateCommands()
{
    const bool edit = editing();
    const bool pricing = changingPrices();
    const bool search = !pSearch->isHidden();
    // While a new article or a price change is open, the catalogue and its commands are locked.
    grdParts->setEnabled(!edit && !pricing);
    for (QPushButton *b : {btnAdd, btnHide, mnSearch, mnNal, N8, mnBack, TBItem1, mnPrn})
        b->setEnabled(!edit && !pricing);
    // Disabled while the history window exists, so only one is ever open.
    N8->setEnabled(!edit && !pricing && !m_history);
    // No new article while the search panel is open.
    btnNew->setEnabled(!edit && !search && kit().session.allows(staff::Right::Deliveries));
    mnChPrice->setEnabled(!pricing && kit().session.allows(staff::Right::ChangePrices));
    // Deleting, recording and printing need at least one line, and are not allowed while a new
    // article is being edited.
    const bool lines = m_delivery && !m_delivery->isEmpty();
    for (QPushButton *b : {btnDel, btnRec, prnDost})
        b->setEnabled(lines && !edit);
    btnEditPrice->setEnabled(!pricing);
    for (QWidget *w : {static_cast<QWidget *>(eOutPrice), static_cast<QWidget *>(eSalePrice),
                       static_cast<QWidget *>(eOpVal), static_cast<QWidget *>(eAmnt),
                       static_cast<QWidget *>(btnCancelChanges)})
        w->setEnabled(pricing);
    // The currency box is usable only while pricing and when there is more than one currency to
    // choose.
    eOpVal->setEnabled(pricing && eOpVal->count() > 1);
}

qint64 TsrDostParts::currentId() const
{
    const QModelIndex current = grdParts->currentIndex();
    // 0 stands for no current row. addArticle and mnBackClick ignore it.
    return current.isValid() ? m_model->article(current.row()).id : 0;
}

std::optional<Article> TsrDostParts::currentArticle() const
{
    const QModelIndex current = grdParts->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return m_model->article(current.row());
}

void TsrDostParts::selectArticle(qint64 id)
{
    // An id that is not in the list shown leaves the selection unchanged.
    const int row = m_model->rowOf(id);
    if (row < 0)
        return;
    grdParts->setCurrentIndex(m_model->index(row, PartListModel::PartColumn));
    grdParts->scrollTo(grdParts->currentIndex());
}

void TsrDostParts::addArticle(qint64 id)
{
    if (!m_delivery || id == 0)
        return;
    // The Delivery proposes the line for the article; a refusal ends it here.
    const auto proposal = attempt([&] { return m_delivery->propose(id); });
    if (!proposal)
        return;
    TsrDostData dialog(m_services, *m_delivery, *proposal, kit(), this);
    // After a line is accepted, the catalogue is hidden so the delivery list is in view.
    if (dialog.exec() == QDialog::Accepted)
        btnHideClick();
    showLines();
}

void TsrDostParts::btnAddClick()
{
    if (isDelivery() && !editing())
        addArticle(currentId());
}

void TsrDostParts::btnNewClick()
{
    // Only in delivery mode, not while already editing, and only with the Deliveries right.
    if (!isDelivery() || editing() || !kit().session.allows(staff::Right::Deliveries))
        return;
    for (QLineEdit *e : {dbPart, dbPartNo, dbOpis, dbBarcode})
        e->clear();
    choose(LookType, 0);
    choose(lookMarka, 0);
    // pNom is shown too, since btnHideClick may have hidden the panel's container.
    pNom->show();
    pEdit->show();
    updateCommands();
    dbPart->setFocus();
}

void TsrDostParts::btnRecNewPartClick()
{
    if (!editing())
        return;
    // Id 0 makes this a new article. The last field is left empty.
    const ArticleForm form{0,
                           dbPart->text(),
                           LookType->currentData().toLongLong(),
                           lookMarka->currentData().toLongLong(),
                           dbPartNo->text(),
                           dbOpis->text(),
                           dbBarcode->text(),
                           {}};
    const auto id = attempt([&] { return Delivery::recordArticle(m_services.catalogue, form); });
    if (!id)
        return;
    pEdit->hide();
    updateCommands();
    // If the new article is not in the current list, for example a search result, it is shown
    // alone so that it can be selected.
    attempt([&] {
        m_model->reload();
        if (m_model->rowOf(*id) < 0)
            m_model->show(PartFilter::single(*id));
    });
    selectArticle(*id);
    grdParts->resizeColumnsToContents();
    grdParts->setFocus();
}

void TsrDostParts::btnCancelClick()
{
    pEdit->hide();
    updateCommands();
    grdParts->setFocus();
}

void TsrDostParts::Button1Click()
{
    if (!editing())
        return;
    TsrType list(m_services, kit(), this);
    list.exec();
    attempt([this] { fillLists(); });
    // The list's chosen id is picked. An id not in the refilled list selects the blank entry.
    choose(LookType, list.chosenId());
    LookType->setFocus();
}

void TsrDostParts::btnAddMarkaClick()
{
    if (!editing())
        return;
    TsrPartMarka list(m_services, kit(), this);
    list.exec();
    attempt([this] { fillLists(); });
    choose(lookMarka, list.chosenId());
    lookMarka->setFocus();
}

void TsrDostParts::tbNomClick()
{
    if (!isDelivery())
        return;
    // A search result or a single article is replaced by the whole catalogue first.
    if (!m_wholeList)
        showCatalogue(PartFilter::all());
    pNom->show();
    grdParts->setFocus();
}

void TsrDostParts::btnHideClick()
{
    // The catalogue cannot be hidden while a new article is edited, since the panel lives inside
    // it.
    if (!isDelivery() || editing())
        return;
    pNom->hide();
    grdDost->setFocus();
}

void TsrDostParts::btnDelClick()
{
    if (!m_delivery || m_delivery->isEmpty())
        return;
    const int row = grdDost->currentRow();
    if (row < 0 || row >= m_delivery->lines().size())
        return;
    if (!kit().confirm({QStringLiteral("Желаете ли да изтриете избраниия запис от описа на доставката?"),
                        QStringLiteral("Изтриване"), {}, core::PromptIcon::Question, QStringLiteral("delete")}))
        return;
    // The line is removed by its article id, not by its row.
    m_delivery->removeLine(m_delivery->lines().at(row).partId);
    showLines();
}

// The order matters: confirm closing, ask whether it is paid now, get the day's rates if the
// Delivery needs them, then record. Either answer to the paid-now question goes on; only declining
// to close stops.
void TsrDostParts::btnRecClick()
{
    if (!m_delivery || m_delivery->isEmpty())
        return;
    // Both questions come before anything is written.
    if (!kit().confirm(Delivery::closeQuestion()))
        return;
    const bool paidNow = kit().confirm(Delivery::paidNowQuestion());
    const auto needs = attempt([&] { return m_delivery->needsRates(); });
    if (!needs)
        return;
    if (*needs) {
        // Without a rates callback, or with no rates for the day, nothing is recorded and the list
        // stays.
        const auto rates = m_ratesOfDay ? m_ratesOfDay(m_delivery->day()) : std::nullopt;
        if (!rates)
            return;
        m_delivery->setRates(rates);
    }
    common::TfrmBar bar(this);
    // The progress bar's length is the number of lines.
    bar.start(QStringLiteral("Запис на доставка"), int(m_delivery->lines().size()));
    bar.show();
    const bool recorded = attempt([&] {
        return m_delivery->record(paidNow, kit().clock.today(), kit().clock.timeOfDay(), kit().session.clerkId);
    });
    bar.hide();
    if (!recorded)
        return; // the list stays for another try
    // After a successful record the list is redrawn and the screen closes without the leave
    // question.
    showLines();
    closeDiscarding();
}

void TsrDostParts::prnDostClick()
{
    if (!m_delivery || m_delivery->isEmpty())
        return;
    // Prints the delivery list exactly as it is shown, under the window title.
    report::ui::GridReport(*grdDost, kit().dialogs, prompt()).print(windowTitle(), kit().print.footer());
}

void TsrDostParts::mnNalClick()
{
    if (isDelivery())
        return;
    showCatalogue(mnNal->isChecked() ? PartFilter{PartFilter::Kind::InStock} : PartFilter::all());
}

void TsrDostParts::mnChPriceClick()
{
    if (isDelivery() || !kit().session.allows(staff::Right::ChangePrices))
        return;
    // Toggles the price panel, and always drops any loaded article, so reopening starts clean.
    pPrice->setVisible(pPrice->isHidden());
    m_priced.reset();
    updateCommands();
    if (!pPrice->isHidden())
        btnEditPrice->setFocus();
}

void TsrDostParts::btnEditPriceClick()
{
    if (pPrice->isHidden() || changingPrices())
        return;
    // The article as stored now: what the change is measured against.
    const auto article = attempt([&] { return m_services.catalogue.article(currentId()); });
    // Nothing happens if the read fails or the article is not found.
    if (!article || !*article)
        return;
    m_priced = **article;
    eOutPrice->setAmount(m_priced->outPrice);
    eSalePrice->setAmount(m_priced->salePrice);
    // The sale currency is looked up among the box's codes; an unknown one selects the first
    // entry.
    eOpVal->setCurrentIndex(std::max(0, eOpVal->findData(m_priced->saleCurrency)));
    eAmnt->setValue(int(m_priced->amount));
    // Enabling Record is what makes changingPrices true; updateCommands then locks the catalogue.
    btnRecChanges->setEnabled(true);
    updateCommands();
    eOutPrice->setFocus();
}

void TsrDostParts::btnRecChangesClick()
{
    if (!changingPrices() || !m_priced)
        return;
    const StockCorrectionForm form{eOutPrice->amount(), eSalePrice->amount(), int(eOpVal->currentData().toLongLong()),
                                   eAmnt->value()};
    // The correction is measured against m_priced, the article as it was stored when Edit was
    // pressed.
    if (!attempt([&] { return m_services.correction.correct(*m_priced, form); }))
        return;
    // The id is taken before btnCancelChangesClick clears m_priced.
    const qint64 id = m_priced->id;
    btnCancelChangesClick();
    attempt([&] { m_model->reload(); });
    selectArticle(id);
}

void TsrDostParts::btnCancelChangesClick()
{
    m_priced.reset();
    btnRecChanges->setEnabled(false);
    updateCommands();
    grdParts->setFocus();
}

void TsrDostParts::followHistory()
{
    // Only while the history window is open.
    if (!m_historyGrid)
        return;
    const qint64 id = currentId();
    // On a failed read the previous rows stay.
    const auto rows = attempt([&] { return m_services.deliveryReport.historyOf(id); });
    if (!rows)
        return;
    m_historyGrid->setRowCount(int(rows->size()));
    for (int row = 0; row < rows->size(); ++row) {
        const DeliveryRow &r = rows->at(row);
        m_historyGrid->setItem(row, 0, cell(core::dateText(r.day)));
        m_historyGrid->setItem(row, 1, cell(QString::number(r.amount), true));
        m_historyGrid->setItem(row, 2, cell(report::amountText(r.price), true));
        m_historyGrid->setItem(row, 3, cell(store::currencySign(r.currency)));
        m_historyGrid->setItem(row, 4, cell(r.supplier));
    }
    m_historyGrid->resizeColumnsToContents();
}

void TsrDostParts::N8Click()
{
    if (isDelivery() || m_history)
        return;
    // A tool window that stays on top and is deleted when closed.
    m_history = new QWidget(this, Qt::Tool | Qt::WindowStaysOnTopHint);
    m_history->setObjectName(QStringLiteral("frmHistory"));
    m_history->setWindowTitle(QStringLiteral("История на доставките"));
    m_history->setAttribute(Qt::WA_DeleteOnClose);
    m_historyGrid = new QTableWidget(0, 5, m_history);
    m_historyGrid->setObjectName(QStringLiteral("grdHistory"));
    m_historyGrid->setHorizontalHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Брой"), QStringLiteral("Цена"),
                                              QStringLiteral("Валута"), QStringLiteral("Доставчик")});
    m_historyGrid->verticalHeader()->hide();
    // Purchase prices only for those who may see them.
    const bool prices = kit().session.allows(staff::Right::SupplierTransactions);
    // The price and currency columns hide without the SupplierTransactions right.
    m_historyGrid->setColumnHidden(2, !prices);
    m_historyGrid->setColumnHidden(3, !prices);
    auto *layout = new QVBoxLayout(m_history);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_historyGrid);
    // Once the window is destroyed the pointers are cleared, which lets N8 open a new one.
    connect(m_history, &QObject::destroyed, this, [this] {
        m_history = nullptr;
        m_historyGrid = nullptr;
        updateCommands();
    });
    m_history->resize(420, 240);
    // Placed at the top-right corner of the parent's window, or of this screen's own window if it
    // has no parent.
    const QWidget *main = parentWidget() ? parentWidget()->window() : window();
    m_history->move(main->geometry().topRight() - QPoint(m_history->width(), 0));
    // Filled for the current article before it is shown.
    followHistory();
    m_history->show();
    updateCommands();
}

void TsrDostParts::mnBackClick()
{
    // Needs stock view, the Sales right and a non-empty list.
    if (isDelivery() || !kit().session.allows(staff::Right::Sales) || m_model->rowCount() == 0)
        return;
    const qint64 id = currentId();
    if (id == 0)
        return;
    TfrmBackDlvr screen(m_services, kit(), id, this);
    // Only an accepted return reloads the list and reselects the article.
    if (screen.exec() == QDialog::Accepted) {
        attempt([&] { m_model->reload(); });
        selectArticle(id);
    }
}

void TsrDostParts::TBItem1Click()
{
    // Export needs stock view, a whole list and at least one row. The export name follows the
    // in-stock filter.
    if (isDelivery() || !m_wholeList || m_model->rowCount() == 0)
        return;
    report::ui::GridReport(*grdParts, kit().dialogs, prompt())
        .exportXlsx(mnNal->isChecked() ? report::ExportName::Stock : report::ExportName::PartsCatalogue);
}

void TsrDostParts::mnPrnClick()
{
    // Prints the catalogue grid, in stock view only.
    if (!isDelivery())
        report::ui::GridReport(*grdParts, kit().dialogs, prompt())
            .print(QStringLiteral("Номенклатура на резервни части"), kit().print.footer());
}

void TsrDostParts::showSearch(bool shown)
{
    pSearch->setVisible(shown);
    updateCommands();
    // Opening the search shows pNom and clears the text. Closing it returns focus to the
    // catalogue.
    if (shown) {
        pNom->show();
        searchStr->clear();
        searchStr->setFocus();
    } else {
        grdParts->setFocus();
    }
}

void TsrDostParts::mnSearchClick()
{
    // Toggles the search panel, except while an article or a price is being edited.
    if (!editing() && !changingPrices())
        showSearch(pSearch->isHidden());
}

void TsrDostParts::btnSprClick()
{
    if (pSearch->isHidden())
        return;
    const SearchSwitches columns = chk.checked();
    // The in-stock limit applies only in stock view with the filter checked.
    const bool inStock = !isDelivery() && mnNal->isChecked();
    const auto filter = attempt([&] { return m_services.search.filter(searchStr->text(), columns, inStock); });
    if (!filter)
        return;
    showCatalogue(*filter);
    // A search result always counts as a partial list, whatever filter kind the search returns.
    m_wholeList = false;
    showSearch(false);
}

void TsrDostParts::BitBtn1Click()
{
    showSearch(false);
}

void TsrDostParts::scannerCode(const QString &code)
{
    // While a new article is edited, the scanned code only fills its barcode field.
    if (editing()) {
        dbBarcode->setText(PartSearch::barcodeOf(code));
        return;
    }
    if (!isDelivery()) {
        const QString cut = PartSearch::barcodeOf(code);
        // In stock view the rows already shown are searched first, by the barcode cut from the
        // code.
        const int row = m_model->findRow([&](const Article &a) { return a.barcode == cut; });
        if (row >= 0) {
            selectArticle(m_model->article(row).id);
            return;
        }
        // A whole list has already been searched, so the catalogue is asked only when a partial
        // list is shown. With a whole list the outer optional is empty and the code is refused
        // below.
        const auto id = m_wholeList ? std::optional<std::optional<qint64>>(std::nullopt)
                                    : attempt([&] { return m_services.search.byBarcode(cut, mnNal->isChecked()); });
        // A found article is shown alone, which makes the list partial.
        if (id && *id) {
            showCatalogue(PartFilter::single(**id));
            m_wholeList = false;
            return;
        }
        refuse({QStringLiteral("Този баркод не е намерен!"), QStringLiteral("Съобщение"), {}, core::PromptIcon::Warning});
        return;
    }
    // In delivery mode the search service decides, given the current filter, whether to select the
    // article, show it alone, or offer a new one.
    const auto outcome = attempt([&] { return m_services.search.scanned(m_model->filter(), code); });
    if (!outcome)
        return;
    switch (outcome->kind) {
    case ScanOutcome::Kind::Select:
        selectArticle(outcome->id);
        addArticle(outcome->id);
        break;
    case ScanOutcome::Kind::ShowAlone:
        showCatalogue(PartFilter::single(outcome->id));
        m_wholeList = false;
        addArticle(outcome->id);
        break;
    case ScanOutcome::Kind::OfferNew:
        // Declining does nothing. Otherwise the new-article panel opens with the scanned code as
        // its barcode.
        if (kit().confirm(Delivery::newArticleQuestion())) {
            btnNewClick();
            dbBarcode->setText(outcome->code);
        }
        break;
    }
}

void TsrDostParts::reject()
{
    // Closing is ignored while a new article or a price is being edited.
    if (editing() || changingPrices())
        return;
    // A delivery with lines asks before it is left.
    if (m_delivery && !m_delivery->isEmpty() && !kit().confirm(Delivery::leaveQuestion()))
        return;
    if (m_history)
        m_history->close();
    // Closes through closeDiscarding, the same call btnRecClick makes after a delivery is
    // recorded.
    closeDiscarding();
}

} // namespace stock
