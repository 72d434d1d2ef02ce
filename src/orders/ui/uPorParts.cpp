/*
 * Lets the user pick a stock article for an order in a modal dialog. The caption sets the mode:
 * any caption other than kCleaningCaption means adding. In cleaning mode, choosing a row accepts
 * it at once with one piece. In adding mode, choosing opens the quantity panel pAmnt with the
 * serials in stock; btnRecClick checks the amount, checks the stock again and stores the
 * PartChoice before it accepts. m_picked holds the article between choosing and confirming, and
 * m_chosen is what pick returns. The search panel and its switch boxes chk feed showList, which
 * refills the model.
 */
#include "orders/ui/uPorParts.h"

#include "orders/Services.h"
#include "stock/PartListModel.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace orders {

const QString TfrmPorParts::kAddingCaption = QStringLiteral("Добавяне на части в поръчка");
const QString TfrmPorParts::kCleaningCaption = QStringLiteral("Почистване / презапояване на резервни части");

TfrmPorParts::TfrmPorParts(Services &services, common::ui::ScreenKit &kit, const QString &caption,
                           const QString &brandOnly, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_adding(caption != kCleaningCaption)
    , m_brandOnly(!brandOnly.isEmpty())
    , m_model(new stock::PartListModel(services.partSearch, this))
{
    setObjectName(QStringLiteral("frmPorParts"));
    setWindowTitle(caption);
    setSizeGripEnabled(true);
    buildForm();
    setFields({{QStringLiteral("amount"), eAmnt}, {QStringLiteral("chk1"), chk.first()}});
    // The cleaning list shows the brand's parts until a search asks for more.
    const QString brand = m_brandOnly ? brandOnly : (m_adding ? QString() : kSonyEricsson);
    if (!brand.isEmpty())
        attempt([&] { m_brandId = m_services.worksheet.partBrandId(brand); });
    attempt([this] {
        // The boxes are checked from what partSearch.switches returns when given the default of
        // the first switch alone.
        chk.check(m_services.partSearch.switches({true, false, false, false}));
    });
    pAmnt->hide();
    pSearch->hide();
    // The first list uses empty text: the articles in stock, narrowed to the brand where one
    // applies.
    showList({});
    setPreferredSize(QSize(900, 520));
}

TfrmPorParts::~TfrmPorParts() = default;

std::optional<PartChoice> TfrmPorParts::pick(Services &services, common::ui::ScreenKit &kit, const QString &caption,
                                             const QString &brandOnly, QWidget *parent)
{
    TfrmPorParts picker(services, kit, caption, brandOnly, parent);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return picker.chosen();
}

void TfrmPorParts::buildForm()
{
    pSearch = new QFrame;
    pSearch->setObjectName(QStringLiteral("pSearch"));
    pSearch->setFrameShape(QFrame::StyledPanel);
    searchStr = new QLineEdit;
    searchStr->setObjectName(QStringLiteral("searchStr"));
    searchStr->setPlaceholderText(QStringLiteral("* замества произволни символи"));
    btnSpr = common::ui::commandButton("btnSpr", QStringLiteral("Т&ърси"));
    BitBtn1 = common::ui::commandButton("BitBtn1", QStringLiteral("&Затвори"));
    auto *searchRow = new QHBoxLayout(pSearch);
    auto *searchLabel = new QLabel(QStringLiteral("Т&екст:"));
    searchLabel->setBuddy(searchStr);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(searchStr, 1);
    chk.addTo(searchRow);
    searchRow->addWidget(btnSpr);
    searchRow->addWidget(BitBtn1);
    connect(searchStr, &QLineEdit::returnPressed, this, &TfrmPorParts::btnSprClick);
    connect(btnSpr, &QPushButton::clicked, this, &TfrmPorParts::btnSprClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmPorParts::BitBtn1Click);

    gridParts = new QTableView;
    gridParts->setObjectName(QStringLiteral("gridParts"));
    gridParts->setModel(m_model);
    gridParts->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridParts->setSelectionMode(QAbstractItemView::SingleSelection);
    gridParts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridParts->setTabKeyNavigation(false);
    gridParts->verticalHeader()->hide();
    // These columns stay in the model but are hidden from the picker.
    for (int column : {stock::PartListModel::DescriptionColumn, stock::PartListModel::BarcodeColumn,
                       stock::PartListModel::CatalogsColumn, stock::PartListModel::SalePriceColumn})
        gridParts->setColumnHidden(column, true);
    // The filter catches Enter on the grid so that Enter chooses the row.
    gridParts->installEventFilter(this);
    connect(gridParts, &QTableView::doubleClicked, this, &TfrmPorParts::Button1Click);

    Button1 = common::ui::commandButton("Button1", QStringLiteral("&Избор (Enter)"));
    mnSearch = common::ui::commandButton("mnSearch", QStringLiteral("&Търсене (Ctrl+F)"));
    btnBestFit = common::ui::commandButton("btnBestFit", QStringLiteral("&Ширина на колоните"));
    mnExit = common::ui::commandButton("mnExit", QStringLiteral("Изхо&д"));
    connect(Button1, &QPushButton::clicked, this, &TfrmPorParts::Button1Click);
    connect(mnSearch, &QPushButton::clicked, this, &TfrmPorParts::mnSearchClick);
    connect(btnBestFit, &QPushButton::clicked, this, &TfrmPorParts::btnBestFitClick);
    connect(mnExit, &QPushButton::clicked, this, &TfrmPorParts::mnExitClick);
    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, &TfrmPorParts::mnSearchClick);

    // The quantity panel: over the list, which it disables while it is shown.
    pAmnt = new QFrame;
    pAmnt->setObjectName(QStringLiteral("pAmnt"));
    pAmnt->setFrameShape(QFrame::StyledPanel);
    lbPart = new QLabel;
    lbPart->setObjectName(QStringLiteral("lbPart"));
    eAmnt = new QLineEdit;
    eAmnt->setObjectName(QStringLiteral("eAmnt"));
    eAmnt->setMaximumWidth(90);
    listSN = new QComboBox;
    listSN->setObjectName(QStringLiteral("listSN"));
    listSN->setMinimumWidth(200);
    btnRec = common::ui::commandButton("btnRec", QStringLiteral("&Потвърди"));
    btnNo = common::ui::commandButton("btnNo", QStringLiteral("&Отказ"));
    auto *amountLabel = new QLabel(QStringLiteral("&Количество:"));
    amountLabel->setBuddy(eAmnt);
    auto *serialLabel = new QLabel(QStringLiteral("&Сериен №:"));
    serialLabel->setBuddy(listSN);
    auto *amountGrid = new QGridLayout(pAmnt);
    amountGrid->addWidget(lbPart, 0, 0, 1, 4);
    amountGrid->addWidget(amountLabel, 1, 0);
    amountGrid->addWidget(eAmnt, 1, 1);
    amountGrid->addWidget(serialLabel, 1, 2);
    amountGrid->addWidget(listSN, 1, 3);
    auto *amountButtons = new QHBoxLayout;
    amountButtons->addStretch();
    amountButtons->addWidget(btnRec);
    amountButtons->addWidget(btnNo);
    amountGrid->addLayout(amountButtons, 2, 0, 1, 4);
    connect(eAmnt, &QLineEdit::returnPressed, this, &TfrmPorParts::btnRecClick);
    connect(btnRec, &QPushButton::clicked, this, &TfrmPorParts::btnRecClick);
    connect(btnNo, &QPushButton::clicked, this, &TfrmPorParts::btnNoClick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(mnSearch);
    buttons->addWidget(btnBestFit);
    buttons->addStretch();
    buttons->addWidget(mnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pSearch);
    layout->addWidget(gridParts, 1);
    layout->addWidget(pAmnt);
    layout->addLayout(buttons);
    setTabOrder(searchStr, gridParts);
    setTabOrder(gridParts, eAmnt);
    setTabOrder(eAmnt, listSN);
    setTabOrder(listSN, btnRec);
    setTabOrder(btnRec, btnNo);
    setTabOrder(btnNo, Button1);
}

void TfrmPorParts::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    gridParts->setFocus();
}

bool TfrmPorParts::eventFilter(QObject *watched, QEvent *event)
{
    // Both Return and the keypad Enter choose the row. Returning true consumes the key, so neither
    // the table nor the dialog sees it.
    if (watched == gridParts && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Button1Click();
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

// The list of a search text (empty: the articles in stock). The picker never lists an
// article with nothing on the shelf.
void TfrmPorParts::showList(const QString &text)
{
    // The checked boxes say which columns the text is matched against.
    const stock::SearchSwitches columns = chk.checked();
    // The cleaning list's brand holds only until a text is searched for.
    const qint64 brand = m_brandOnly || (!m_adding && text.trimmed().isEmpty()) ? m_brandId : 0;
    const auto filter = attempt([&] { return m_services.partSearch.filter(text, columns, true, brand); });
    if (!filter)
        return;
    // pSearch is hidden only after a list was read and shown, so a failed search leaves the panel
    // open for a new try.
    if (!attempt([&] { m_model->show(*filter); }))
        return;
    pSearch->hide();
    if (m_model->rowCount() > 0)
        gridParts->setCurrentIndex(m_model->index(0, stock::PartListModel::PartColumn));
    gridParts->resizeColumnsToContents();
    gridParts->setFocus();
}

const stock::Article *TfrmPorParts::currentArticle() const
{
    const QModelIndex index = gridParts->currentIndex();
    // This guards against an index that points past the rows after the model was refilled.
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return nullptr;
    // Callers copy the article (into m_picked or m_chosen) instead of keeping this pointer.
    return &m_model->article(index.row());
}

void TfrmPorParts::setQuantityShown(bool shown)
{
    // While quantities are typed, the grid, Choose and Search are disabled, so the picked row
    // cannot change under the panel.
    pAmnt->setVisible(shown);
    gridParts->setEnabled(!shown);
    Button1->setEnabled(!shown);
    mnSearch->setEnabled(!shown);
}

void TfrmPorParts::Button1Click()
{
    const stock::Article *article = currentArticle();
    // A double click or Enter that arrives while the quantity panel is open is ignored.
    if (!article || pAmnt->isVisible())
        return;
    // In cleaning mode the choice is always one piece with no serial, and no quantity is asked.
    if (!m_adding) {
        m_chosen = PartChoice{*article, 1, {}};
        accept();
        return;
    }
    m_picked = *article;
    const auto serials = attempt([&] { return m_services.worksheet.serialsInStock(article->id); });
    if (!serials)
        return;
    listSN->clear();
    listSN->addItems(*serials);
    // A part counts as numbered as soon as any serial of it is in stock, and then a serial must be
    // picked.
    const bool numbered = !serials->isEmpty();
    listSN->setEnabled(numbered);
    // The upper bound is the stock clamped to 1..1000000, which also keeps it inside int. Example:
    // a stock of 0 gives 1..1, a stock of 5 gives 1..5, and a stock of 2000000 gives 1..1000000.
    eAmnt->setValidator(new QIntValidator(1, int(std::clamp<qint64>(article->amount, 1, 1000000)), eAmnt));
    eAmnt->setText(QStringLiteral("1"));
    // A numbered piece, and a part of a brand operation, go one at a time.
    eAmnt->setEnabled(!numbered && !m_brandOnly);
    lbPart->setText(article->part + QStringLiteral("   ") + article->partNo
                    + QStringLiteral("   (наличност: %1)").arg(article->amount));
    setQuantityShown(true);
    // Focus goes to the first control the user must act on: the amount, else the serial list, else
    // Confirm.
    if (eAmnt->isEnabled()) {
        eAmnt->setFocus();
        eAmnt->selectAll();
    } else if (numbered) {
        listSN->setFocus();
    } else {
        btnRec->setFocus();
    }
}

void TfrmPorParts::btnRecClick()
{
    if (!m_picked)
        return;
    // A serial is passed only for numbered parts. Otherwise it is empty.
    const QString serial = listSN->isEnabled() ? listSN->currentText() : QString();
    const auto pieces = OrderWorksheet::typedPieces(eAmnt->text(), m_picked->amount);
    if (!pieces.ok()) {
        // An empty field is only typed again; 0 or too many is cleared first.
        if (!pieces.error().text.isEmpty())
            refuse(pieces.error());
        if (!eAmnt->text().trimmed().isEmpty())
            eAmnt->clear();
        eAmnt->setFocus();
        return;
    }
    // The panel is closed before the stock check, so after a refusal the grid can be used at once.
    setQuantityShown(false);
    // The stock may have gone since the list was read: the issue itself checks again.
    if (!attempt([&] { return m_services.worksheet.checkInStock(m_picked->id, pieces.value(), serial); })) {
        m_picked.reset();
        gridParts->setFocus();
        return;
    }
    // The picked copy is used instead of the grid row, which may be a different row by now.
    m_chosen = PartChoice{*m_picked, pieces.value(), serial};
    accept();
}

void TfrmPorParts::btnNoClick()
{
    // Only the quantity step is undone. The picker stays open and m_chosen is left unchanged.
    setQuantityShown(false);
    m_picked.reset();
    gridParts->setFocus();
}

void TfrmPorParts::mnSearchClick()
{
    // The boxes are checked again from partSearch, starting from the boxes now checked, each time
    // the panel opens.
    attempt([this] {
        chk.check(m_services.partSearch.switches(chk.checked()));
    });
    pSearch->show();
    searchStr->setFocus();
    searchStr->selectAll();
}

void TfrmPorParts::btnSprClick()
{
    showList(searchStr->text());
}

void TfrmPorParts::BitBtn1Click()
{
    // The panel is hidden without a search, so the list shown stays as it was.
    pSearch->hide();
    gridParts->setFocus();
}

void TfrmPorParts::btnBestFitClick()
{
    gridParts->resizeColumnsToContents();
}

void TfrmPorParts::mnExitClick()
{
    // Exit goes through reject, so it too closes the quantity panel first.
    reject();
}

void TfrmPorParts::reject()
{
    // Esc leaves the quantity first; the picker closes only without it.
    if (pAmnt->isVisible()) {
        btnNoClick();
        return;
    }
    closeDiscarding();
}

} // namespace orders
