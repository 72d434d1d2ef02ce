/*
 * Runs the article catalogue: a grid over PartListModel, with a search panel and an article editor
 * above it that the code never lets be open together. editing() and searching() are read from
 * whether each panel is hidden, and updateCommands, called after each panel change, derives from
 * them what the grid and the buttons accept. Recording goes through the catalogue service, after
 * which the list reloads and selects the stored article, showing it alone if the current filter
 * leaves it out. Scanned codes come in through a ScannerWhileActive helper: while editing they
 * fill the barcode, otherwise the search service decides whether to select a row, show one article
 * alone or offer a new one.
 */
#include "stock/ui/uParts.h"

#include "common/ui/uHelp.h"
#include "report/ui/GridReport.h"
#include "stock/PartListModel.h"
#include "stock/Services.h"
#include "stock/ui/ScannerWhileActive.h"
#include "stock/ui/uType.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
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
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

namespace {

const QString kTitle = QStringLiteral("Номенклатура на резервни части");

QLineEdit *lineEdit(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Part numbers and barcodes hold capital Latin letters, digits and "-": other keys, and
// a pasted text with anything else, are not taken.
void codeCharactersOnly(QLineEdit *edit)
{
    // Lowercase letters are refused too, not raised to capitals, so "ab-12" cannot be typed while
    // "AB-12" can.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Z0-9-]*")), edit));
}

} // namespace

TsrParts::TsrParts(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_model(new PartListModel(services.search, this))
{
    setObjectName(QStringLiteral("srParts"));
    // Every scanned code is handed to scannerCode, which decides by the panel that is open.
    new ScannerWhileActive(*this, services, [this](const QString &code) { scannerCode(code); });
    setWindowTitle(kTitle);
    setSizeGripEnabled(true);
    buildForm();
    setFields({{QStringLiteral("part"), dbPart},
               {QStringLiteral("type"), LookType},
               {QStringLiteral("brand"), lookMarka},
               {QStringLiteral("barcode"), dbBarcode},
               {QStringLiteral("chk1"), chk.first()}});
    // The lists and the first load share one attempt, so if fillLists fails the list is not loaded
    // either.
    attempt([this] {
        fillLists();
        m_model->show(PartFilter::all());
    });
    if (m_model->rowCount() > 0)
        grdParts->setCurrentIndex(m_model->index(0, PartListModel::PartColumn));
    grdParts->resizeColumnsToContents();
    // Both panels start hidden, so the screen opens in browsing mode and updateCommands enables
    // the grid.
    pEdit->hide();
    pSearch->hide();
    updateCommands();
    setPreferredSize(QSize(1000, 560));
}

TsrParts::~TsrParts() = default;

void TsrParts::buildForm()
{
    grdParts = new QTableView;
    grdParts->setObjectName(QStringLiteral("grdParts"));
    grdParts->setModel(m_model);
    grdParts->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdParts->setSelectionMode(QAbstractItemView::SingleSelection);
    grdParts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdParts->setTabKeyNavigation(false);
    grdParts->verticalHeader()->hide();
    // The description column stays hidden until mnInfo is checked; the currency and purchase-price
    // columns are never shown on this screen.
    grdParts->setColumnHidden(PartListModel::DescriptionColumn, true);
    for (const int column : {PartListModel::SaleCurrencyColumn, PartListModel::InPriceColumn, PartListModel::InCurrencyColumn})
        grdParts->setColumnHidden(column, true);
    // The filter catches Ins and Enter on the grid to open the editor.
    grdParts->installEventFilter(this);
    connect(grdParts, &QTableView::doubleClicked, this, &TsrParts::btnEditClick);

    btnIns = common::ui::commandButton("btnIns", QStringLiteral("&Нов (Ins)"));
    btnEdit = common::ui::commandButton("btnEdit", QStringLiteral("&Редакция"));
    mnSearch = common::ui::commandButton("mnSearch", QStringLiteral("&Търсене (Ctrl+F)"));
    mnInfo = common::ui::commandButton("mnInfo", QStringLiteral("&Описание"));
    mnInfo->setCheckable(true);
    mnPrn = common::ui::commandButton("mnPrn", QStringLiteral("&Печат"));
    mnExport = common::ui::commandButton("mnExport", QStringLiteral("&Експорт"));
    mnHelp = common::ui::commandButton("mnHelp", QStringLiteral("Помо&щ"));
    btnExit = common::ui::commandButton("btnExit", QStringLiteral("Изхо&д"));
    connect(btnIns, &QPushButton::clicked, this, &TsrParts::btnInsClick);
    connect(btnEdit, &QPushButton::clicked, this, &TsrParts::btnEditClick);
    connect(mnSearch, &QPushButton::clicked, this, &TsrParts::mnSearchClick);
    connect(mnInfo, &QPushButton::clicked, this, &TsrParts::mnInfoClick);
    connect(mnPrn, &QPushButton::clicked, this, &TsrParts::mnPrnClick);
    connect(mnExport, &QPushButton::clicked, this, &TsrParts::mnExportClick);
    connect(mnHelp, &QPushButton::clicked, this, &TsrParts::Action1Execute);
    connect(btnExit, &QPushButton::clicked, this, &TsrParts::btnExitClick);

    // The search panel.
    pSearch = new QFrame;
    pSearch->setObjectName(QStringLiteral("pSearch"));
    pSearch->setFrameShape(QFrame::StyledPanel);
    searchStr = lineEdit("searchStr");
    searchStr->setPlaceholderText(QStringLiteral("* замества произволни символи"));
    searchStr->setMinimumWidth(240);
    // Only the default; each time the search panel opens, the boxes are reset from what the search
    // service gives back.
    chk.first()->setChecked(true);
    btnSpr = common::ui::commandButton("btnSpr", QStringLiteral("Т&ърси"));
    BitBtn1 = common::ui::commandButton("BitBtn1", QStringLiteral("&Затвори"));
    connect(btnSpr, &QPushButton::clicked, this, &TsrParts::btnSprClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TsrParts::BitBtn1Click);
    connect(searchStr, &QLineEdit::returnPressed, this, &TsrParts::btnSprClick);
    auto *searchRow = new QHBoxLayout(pSearch);
    auto *searchLabel = new QLabel(QStringLiteral("Т&екст:"));
    searchLabel->setBuddy(searchStr);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(searchStr, 1);
    chk.addTo(searchRow);
    searchRow->addWidget(btnSpr);
    searchRow->addWidget(BitBtn1);

    // The article editor.
    pEdit = new QFrame;
    pEdit->setObjectName(QStringLiteral("pEdit"));
    pEdit->setFrameShape(QFrame::StyledPanel);
    dbPart = lineEdit("dbPart");
    LookType = new QComboBox;
    LookType->setObjectName(QStringLiteral("LookType"));
    lookMarka = new QComboBox;
    lookMarka->setObjectName(QStringLiteral("lookMarka"));
    // The filter lets Ins in either combo box open its list window.
    LookType->installEventFilter(this);
    lookMarka->installEventFilter(this);
    Button1 = common::ui::commandButton("Button1", QStringLiteral("Видове..."));
    btnAddMarka = common::ui::commandButton("btnAddMarka", QStringLiteral("Марки..."));
    dbPartNo = lineEdit("dbPartNo");
    codeCharactersOnly(dbPartNo);
    dbOpis = lineEdit("dbOpis");
    dbBarcode = lineEdit("dbBarcode");
    dbBarcode->setMaxLength(13);
    codeCharactersOnly(dbBarcode);
    dbCatalogs = lineEdit("dbCatalogs");
    dbCatalogs->setMaxLength(200);
    btnRec = common::ui::commandButton("btnRec", QStringLiteral("&Запис (Ctrl+S)"));
    btnCancel = common::ui::commandButton("btnCancel", QStringLiteral("&Отказ"));
    connect(Button1, &QPushButton::clicked, this, &TsrParts::Button1Click);
    connect(btnAddMarka, &QPushButton::clicked, this, &TsrParts::btnAddMarkaClick);
    connect(btnRec, &QPushButton::clicked, this, &TsrParts::btnRecClick);
    connect(btnCancel, &QPushButton::clicked, this, &TsrParts::btnCancelClick);
    auto *editGrid = new QGridLayout(pEdit);
    const auto label = [](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    editGrid->addWidget(label(QStringLiteral("О&бозначение:"), dbPart), 0, 0);
    editGrid->addWidget(dbPart, 0, 1, 1, 3);
    editGrid->addWidget(label(QStringLiteral("&Тип (Ins: списък):"), LookType), 1, 0);
    editGrid->addWidget(LookType, 1, 1);
    editGrid->addWidget(Button1, 1, 2);
    editGrid->addWidget(label(QStringLiteral("&Марка (Ins: списък):"), lookMarka), 2, 0);
    editGrid->addWidget(lookMarka, 2, 1);
    editGrid->addWidget(btnAddMarka, 2, 2);
    editGrid->addWidget(label(QStringLiteral("&Каталожен №:"), dbPartNo), 3, 0);
    editGrid->addWidget(dbPartNo, 3, 1, 1, 3);
    editGrid->addWidget(label(QStringLiteral("О&писание:"), dbOpis), 4, 0);
    editGrid->addWidget(dbOpis, 4, 1, 1, 3);
    editGrid->addWidget(label(QStringLiteral("&Баркод:"), dbBarcode), 5, 0);
    editGrid->addWidget(dbBarcode, 5, 1);
    editGrid->addWidget(label(QStringLiteral("К&аталози:"), dbCatalogs), 6, 0);
    editGrid->addWidget(dbCatalogs, 6, 1, 1, 3);
    auto *editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(btnRec);
    editButtons->addWidget(btnCancel);
    editGrid->addLayout(editButtons, 7, 0, 1, 4);
    editGrid->setColumnStretch(1, 1);

    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {btnIns, btnEdit, mnSearch, mnInfo, mnPrn, mnExport, mnHelp})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addWidget(pSearch);
    layout->addWidget(pEdit);
    layout->addWidget(grdParts, 1);

    // Ctrl+S records only while the editor is open, and Ctrl+F toggles search only while it is
    // closed, just as the buttons allow.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this, [this] {
        if (editing())
            btnRecClick();
    });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this), &QShortcut::activated, this, [this] {
        if (!editing())
            mnSearchClick();
    });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, &TsrParts::Action1Execute);
}

void TsrParts::fillLists()
{
    // The chosen ids are read before the boxes are cleared, so a refill keeps the selection; an id
    // no longer listed falls back to the blank entry.
    const qint64 type = LookType->currentData().toLongLong();
    const qint64 brand = lookMarka->currentData().toLongLong();
    LookType->clear();
    lookMarka->clear();
    // Each box starts with a blank entry carrying id 0, the choice for no type or no brand.
    LookType->addItem(QString(), qint64(0));
    lookMarka->addItem(QString(), qint64(0));
    for (const NamedEntry &t : m_services.catalogue.types())
        LookType->addItem(t.name, t.id);
    for (const NamedEntry &b : m_services.catalogue.brands())
        lookMarka->addItem(b.name, b.id);
    choose(LookType, type);
    choose(lookMarka, brand);
}

void TsrParts::choose(QComboBox *box, qint64 id)
{
    const int index = box->findData(id);
    // An id not in the box (findData gives -1) picks the blank first entry instead of leaving no
    // selection.
    box->setCurrentIndex(index < 0 ? 0 : index);
}

bool TsrParts::editing() const
{
    return !pEdit->isHidden();
}

bool TsrParts::searching() const
{
    return !pSearch->isHidden();
}

void TsrParts::updateCommands()
{
    const bool edit = editing();
    const bool search = searching();
    // With either panel open, the grid and Ins/Edit are off; search, info, print, export and exit
    // go off only while editing; btnSpr works only with the search panel open.
    grdParts->setEnabled(!edit && !search);
    for (QPushButton *b : {btnIns, btnEdit})
        b->setEnabled(!edit && !search);
    for (QPushButton *b : {mnSearch, mnInfo, mnPrn, mnExport, btnExit})
        b->setEnabled(!edit);
    pSearch->setEnabled(!edit);
    btnSpr->setEnabled(search);
}

qint64 TsrParts::currentId() const
{
    const QModelIndex current = grdParts->currentIndex();
    // Gives 0 when the grid has no current row, which btnEditClick reads as no article.
    return current.isValid() ? m_model->article(current.row()).id : 0;
}

void TsrParts::selectArticle(qint64 id)
{
    const int row = m_model->rowOf(id);
    // An id not among the loaded rows leaves the current selection as it is.
    if (row < 0)
        return;
    grdParts->setCurrentIndex(m_model->index(row, PartListModel::PartColumn));
    grdParts->scrollTo(grdParts->currentIndex());
}

void TsrParts::openEditor(const Article &article)
{
    // The id is kept for btnRecClick, which sends it back with the form so the catalogue knows
    // which article is recorded.
    m_editedId = article.id;
    dbPart->setText(article.part);
    choose(LookType, article.typeId);
    choose(lookMarka, article.brandId);
    dbPartNo->setText(article.partNo);
    dbOpis->setText(article.description);
    dbBarcode->setText(article.barcode);
    dbCatalogs->setText(article.catalogs);
    pEdit->show();
    updateCommands();
    dbPart->setFocus();
    dbPart->selectAll();
}

void TsrParts::btnInsClick()
{
    if (editing() || searching())
        return;
    openEditor(Article{});
}

void TsrParts::btnEditClick()
{
    // Nothing opens while a panel is already open or no row is current.
    if (editing() || searching() || currentId() == 0)
        return;
    // The article as stored now, not as the list read it a while ago.
    if (const auto article = attempt([this] { return m_services.catalogue.article(currentId()); }); article && *article)
        openEditor(**article);
}

void TsrParts::btnRecClick()
{
    if (!editing())
        return;
    // The trimmed name goes back into the field so what is shown matches what is recorded.
    dbPart->setText(dbPart->text().trimmed());
    const ArticleForm form{m_editedId,
                           dbPart->text(),
                           LookType->currentData().toLongLong(),
                           lookMarka->currentData().toLongLong(),
                           dbPartNo->text(),
                           dbOpis->text(),
                           dbBarcode->text(),
                           dbCatalogs->text()};
    // On failure the editor stays open with the input as typed, ready to correct.
    const auto id = attempt([&] { return m_services.catalogue.record(form); });
    if (!id)
        return;
    pEdit->hide();
    updateCommands();
    attempt([&] {
        // The reload keeps the current filter, so a new or renamed article may fall outside it.
        m_model->reload();
        // An article the list does not take in is shown alone.
        if (m_model->rowOf(*id) < 0)
            m_model->show(PartFilter::single(*id));
    });
    selectArticle(*id);
    grdParts->resizeColumnsToContents();
    grdParts->setFocus();
}

void TsrParts::btnCancelClick()
{
    pEdit->hide();
    updateCommands();
    grdParts->setFocus();
}

void TsrParts::Button1Click()
{
    // The list window is modal; the combo boxes are refilled after it closes whether or not
    // something was chosen, since types can be added there.
    TsrType list(m_services, kit(), this);
    list.exec();
    attempt([this] { fillLists(); });
    if (list.chosenId() != 0)
        choose(LookType, list.chosenId());
    LookType->setFocus();
}

void TsrParts::btnAddMarkaClick()
{
    // As with the types: brands are refilled after the window closes, and a chosen brand is
    // selected.
    TsrPartMarka list(m_services, kit(), this);
    list.exec();
    attempt([this] { fillLists(); });
    if (list.chosenId() != 0)
        choose(lookMarka, list.chosenId());
    lookMarka->setFocus();
}

void TsrParts::showSearch(bool shown)
{
    pSearch->setVisible(shown);
    updateCommands();
    if (shown) {
        searchStr->clear();
        // The boxes are set to whatever the search service returns for the currently checked ones.
        chk.check(m_services.search.switches(chk.checked()));
        searchStr->setFocus();
    } else {
        grdParts->setFocus();
    }
}

void TsrParts::mnSearchClick()
{
    if (!editing())
        showSearch(!searching());
}

void TsrParts::btnSprClick()
{
    if (!searching())
        return;
    // The checked boxes tell the search service which columns the text is matched in.
    const SearchSwitches columns = chk.checked();
    const auto filter = attempt([&] { return m_services.search.filter(searchStr->text(), columns); });
    if (!filter)
        return;
    if (!attempt([&] { m_model->show(*filter); }))
        return;
    // An empty result reopens the panel, and since showSearch(true) clears the text, the user
    // types the search afresh.
    showSearch(false);
    if (m_model->rowCount() == 0) {
        showSearch(true);
        return;
    }
    grdParts->setCurrentIndex(m_model->index(0, PartListModel::PartColumn));
    grdParts->resizeColumnsToContents();
}

void TsrParts::BitBtn1Click()
{
    showSearch(false);
}

void TsrParts::mnInfoClick()
{
    // The description column follows mnInfo's checked state, and is fitted to its content each
    // time it is shown.
    grdParts->setColumnHidden(PartListModel::DescriptionColumn, !mnInfo->isChecked());
    if (mnInfo->isChecked())
        grdParts->resizeColumnToContents(PartListModel::DescriptionColumn);
}

void TsrParts::mnPrnClick()
{
    // Print has no check for an empty list, unlike export.
    if (!editing())
        report::ui::GridReport(*grdParts, kit().dialogs, prompt()).print(kTitle, kit().print.footer());
}

void TsrParts::mnExportClick()
{
    if (!editing() && m_model->rowCount() > 0)
        report::ui::GridReport(*grdParts, kit().dialogs, prompt()).exportXlsx(report::ExportName::PartsCatalogue);
}

void TsrParts::btnExitClick()
{
    reject();
}

void TsrParts::reject()
{
    if (editing())
        return;
    Screen::reject();
}

void TsrParts::Action1Execute()
{
    common::openHelp(QStringLiteral("Номенклатура"), this);
}

void TsrParts::scannerCode(const QString &code)
{
    // While editing, a scan only fills the barcode, reduced by PartSearch::barcodeOf, and nothing
    // is searched.
    if (editing()) {
        dbBarcode->setText(PartSearch::barcodeOf(code));
        return;
    }
    // The search panel is closed first so that the outcome can show in the grid.
    if (searching())
        showSearch(false);
    // The search service judges the code against the list's current filter.
    const auto outcome = attempt([&] { return m_services.search.scanned(m_model->filter(), code); });
    if (!outcome)
        return;
    switch (outcome->kind) {
    case ScanOutcome::Kind::Select:
        attempt([&] { selectArticle(outcome->id); });
        break;
    case ScanOutcome::Kind::ShowAlone:
        if (attempt([&] { m_model->show(PartFilter::single(outcome->id)); }))
            selectArticle(outcome->id);
        break;
    case ScanOutcome::Kind::OfferNew:
        // After confirmation the editor opens empty, with the scanned code as its barcode.
        if (kit().confirm(PartSearch::newArticleQuestion())) {
            btnInsClick();
            dbBarcode->setText(outcome->code);
        }
        break;
    }
    updateCommands();
}

bool TsrParts::eventFilter(QObject *watched, QEvent *event)
{
    // Only Ins without modifiers is taken, on the type box, the brand box or the grid, and Enter
    // or Return on the grid; returning true keeps the widget from also handling the key.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            if (watched == LookType) {
                Button1Click();
                return true;
            }
            if (watched == lookMarka) {
                btnAddMarkaClick();
                return true;
            }
            if (watched == grdParts) {
                btnInsClick();
                return true;
            }
        }
        if (watched == grdParts && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            btnEditClick();
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

} // namespace stock
