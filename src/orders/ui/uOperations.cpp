/*
 * Runs the work-operation catalogue: a tree of groups on the left, the current group's operations
 * in a table on the right, and floating panels for a new brand group, an operation's fields and
 * the SONY ERICSSON codes. Tree edits go through changeTree, which stores the change and reloads
 * the tree with a chosen node current. The current node's path drives the table's filter and
 * whether a group may be deleted. While a panel is shown, the menu, toolbar, splitter and picker
 * buttons stay disabled until hidePanel. In the picker modes a chosen operation, with codes and
 * part for SONY ERICSSON, is left in m_chosen and the dialog is accepted.
 */
#include "orders/ui/uOperations.h"

#include "common/ui/uHelp.h"
#include "core/Prompt.h"
#include "orders/Services.h"
#include "orders/OperationListModel.h"
#include "orders/OperationTreeModel.h"
#include "common/ui/EditCommitDelegate.h"
#include "common/ui/MoneyEdit.h"
#include "orders/ui/uFaults.h"
#include "orders/ui/uSymp.h"
#include "report/ui/GridReport.h"
#include "staff/Session.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace orders {

namespace {

// The window title, also the heading of every printout of the list.
const QString kCaption = QStringLiteral("Работни операции");
// What a price field accepts while typing; the amount is read when saved.

// A price typed below zero reaches the catalogue, which says why it refuses it.
QLineEdit *priceEdit(const QString &objectName)
{
    auto *edit = new common::ui::MoneyEdit(common::ui::MoneyEdit::Sign::MayBeNegative);
    edit->setObjectName(objectName);
    return edit;
}

// An empty field is 0.
QFrame *panel(const QString &objectName, QWidget *parent)
{
    // Panels are children of the screen but not of its layout, so they float over it at the point
    // showPanel moves them to; each starts hidden.
    auto *frame = new QFrame(parent);
    frame->setObjectName(objectName);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setAutoFillBackground(true);
    frame->hide();
    return frame;
}

QPushButton *button(const QString &objectName, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(objectName);
    return b;
}

} // namespace

// The edit right is read once from the session, so it holds for as long as the screen is open;
// both models work over the services' operation catalogue and have the screen as their Qt parent.
TfrmWorkOp::TfrmWorkOp(Services &services, common::ui::ScreenKit &kit, Mode mode, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_mode(mode)
    , m_canEdit(kit.session.allows(staff::Right::EditCatalogues))
    , m_treeModel(new OperationTreeModel(services.operations, this))
    , m_opModel(new OperationListModel(services.operations, this))
{
    setObjectName(QStringLiteral("frmWorkOp"));
    setWindowTitle(kCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    m_menu = new QMenuBar(this);
    m_toolbar = new QToolBar(this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    QMenu *groups = m_menu->addMenu(QStringLiteral("&Групи"));
    // addAction ties each command to its slot and key; a key only acts inside the widget the
    // action is later added to, see the loop after the splitter.
    m_btnAdd = addAction(QStringLiteral("btnAdd"), QStringLiteral("Нова група"), &TfrmWorkOp::btnAddClick, Qt::Key_Insert);
    m_btnAddChild = addAction(QStringLiteral("btnAddChild"), QStringLiteral("Нова подгрупа"),
                              &TfrmWorkOp::btnAddChildClick, Qt::CTRL | Qt::Key_Insert);
    m_btnDelete = addAction(QStringLiteral("btnDelete"), QStringLiteral("Изтриване на група"), &TfrmWorkOp::btnDeleteClick);
    QAction *expand = addAction(QStringLiteral("btnFullExpand"), QStringLiteral("Разгъване на всички"),
                                &TfrmWorkOp::btnFullExpandClick);
    QAction *collapse = addAction(QStringLiteral("btnFullCollapse"), QStringLiteral("Свиване на всички"),
                                  &TfrmWorkOp::btnFullCollapseClick);
    // The drag and table-price commands are toggles; applyRights unticks them, and their slots
    // read the tick each time it changes.
    m_mnDrag = addAction(QStringLiteral("mnDrag"), QStringLiteral("Разрешено преместване с мишката"), &TfrmWorkOp::mnDragClick);
    m_mnDrag->setCheckable(true);
    m_mnDrag->setIconText(QStringLiteral("Влачене"));
    groups->addActions({m_btnAdd, m_btnAddChild, m_btnDelete});
    groups->addSeparator();
    groups->addActions({expand, collapse});
    groups->addSeparator();
    groups->addAction(m_mnDrag);

    QMenu *operations = m_menu->addMenu(QStringLiteral("&Операции"));
    m_opNew = addAction(QStringLiteral("opNew"), QStringLiteral("Нова операция"), &TfrmWorkOp::opNewClick, Qt::CTRL | Qt::Key_N);
    m_opEdit = addAction(QStringLiteral("opEdit"), QStringLiteral("Редакция"), &TfrmWorkOp::opEditClick, Qt::CTRL | Qt::Key_E);
    m_opDelete = addAction(QStringLiteral("opDelete"), QStringLiteral("Изтриване"), &TfrmWorkOp::opDeleteClick,
                           Qt::CTRL | Qt::Key_Delete);
    m_mnEditPrices = addAction(QStringLiteral("mnEditPrices"), QStringLiteral("Редакция на цените в таблицата"),
                               &TfrmWorkOp::mnEditPricesClick);
    m_mnEditPrices->setCheckable(true);
    m_mnEditPrices->setIconText(QStringLiteral("Цени в таблицата"));
    QAction *search = addAction(QStringLiteral("Action1"), QStringLiteral("Търсене по код"), &TfrmWorkOp::Action1Execute,
                                Qt::CTRL | Qt::Key_F);
    operations->addActions({m_opNew, m_opEdit, m_opDelete});
    operations->addSeparator();
    operations->addActions({m_mnEditPrices, search});

    QMenu *print = m_menu->addMenu(QStringLiteral("&Печат"));
    print->addAction(addAction(QStringLiteral("opPrint"), QStringLiteral("Печат на всички операции"), &TfrmWorkOp::opPrintClick));
    print->addAction(addAction(QStringLiteral("TBItem1"), QStringLiteral("Печат на текущата група"), &TfrmWorkOp::TBItem1Click));
    print->addSeparator();
    print->addAction(addAction(QStringLiteral("TBItem3"), QStringLiteral("Експорт на текущата група"), &TfrmWorkOp::TBItem3Click));
    print->addAction(addAction(QStringLiteral("TBItem2"), QStringLiteral("Експорт на всички операции"), &TfrmWorkOp::TBItem2Click));
    QMenu *help = m_menu->addMenu(QStringLiteral("Помо&щ"));
    QAction *helpAction = addAction(QStringLiteral("Action2"), QStringLiteral("Помощ"), &TfrmWorkOp::Action2Execute, Qt::Key_F1);
    help->addAction(helpAction);

    m_toolbar->addActions({m_btnAdd, m_btnAddChild, m_btnDelete});
    m_toolbar->addSeparator();
    m_toolbar->addActions({m_opNew, m_opEdit, m_opDelete});
    m_toolbar->addSeparator();
    m_toolbar->addActions({m_mnDrag, m_mnEditPrices});

    // The tree of groups.
    m_panTree = new QWidget;
    m_panTree->setObjectName(QStringLiteral("panTree"));
    m_tree = new QTreeView;
    m_tree->setObjectName(QStringLiteral("DBTreeList"));
    m_tree->setModel(m_treeModel);
    m_tree->setHeaderHidden(true);
    // A drop moves the node by default; dropping itself is switched on only by mnDragClick.
    m_tree->setDefaultDropAction(Qt::MoveAction);
    m_treeDelegate = new common::ui::EditCommitDelegate(m_tree);
    m_tree->setItemDelegate(m_treeDelegate);
    connect(m_treeDelegate, &QAbstractItemDelegate::closeEditor, this, &TfrmWorkOp::DBTreeListEdited);
    // Each change of the current node refilters the operations through chnNodeClick.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmWorkOp::chnNodeClick);
    // The tree only reports drops; the move is stored after the drop has ended.
    connect(m_treeModel, &OperationTreeModel::nodeDropped, this, &TfrmWorkOp::nodeDropped, Qt::QueuedConnection);
    connect(m_treeModel, &OperationTreeModel::operationsDropped, this, &TfrmWorkOp::operationsDropped,
            Qt::QueuedConnection);
    auto *treeLayout = new QVBoxLayout(m_panTree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(m_tree);

    // The operations.
    m_panOp = new QWidget;
    m_panOp->setObjectName(QStringLiteral("panOp"));
    m_eSearch = new QLineEdit;
    m_eSearch->setObjectName(QStringLiteral("eSearch"));
    m_eSearch->setPlaceholderText(QStringLiteral("код, * за произволни знаци"));
    auto *go = button(QStringLiteral("btnGo"), QStringLiteral("&Търсене"));
    go->setAutoDefault(false);
    // The button is not auto default, so Enter pressed in other fields of the dialog does not run
    // a search.
    connect(m_eSearch, &QLineEdit::returnPressed, this, &TfrmWorkOp::btnGoClick);
    connect(go, &QPushButton::clicked, this, &TfrmWorkOp::btnGoClick);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("gridOp"));
    m_grid->setModel(m_opModel);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->verticalHeader()->hide();
    // Rows are one font height plus 6 pixels, so the table stays compact at any font size.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(OperationListModel::CodeColumn, 70);
    m_grid->setColumnWidth(OperationListModel::NameColumn, 220);
    m_grid->setColumnWidth(OperationListModel::LevelColumn, 60);
    // Price columns are at least 80 pixels wide, wider when their header needs it.
    for (int column = OperationListModel::ClientPriceColumn; column <= OperationListModel::FromGarantColumn; ++column)
        m_grid->setColumnWidth(column, std::max(80, m_grid->horizontalHeader()->sectionSizeHint(column)));
    m_gridDelegate = new common::ui::EditCommitDelegate(m_grid);
    // Price cells get the same pattern as the panel's price fields, so a minus sign can be typed
    // in a cell too.
    for (int column = OperationListModel::ClientPriceColumn; column <= OperationListModel::FromGarantColumn; ++column)
        m_gridDelegate->setValidator(column, common::ui::MoneyEdit::pattern(common::ui::MoneyEdit::Sign::MayBeNegative));
    m_grid->setItemDelegate(m_gridDelegate);
    // Each closed editor ends in gridOpEdited, which takes what the delegate committed.
    connect(m_gridDelegate, &QAbstractItemDelegate::closeEditor, this, &TfrmWorkOp::gridOpEdited);
    connect(m_grid, &QTableView::doubleClicked, this, &TfrmWorkOp::gridOpDblClick);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Търсене по код:")));
    searchRow->addWidget(m_eSearch, 1);
    searchRow->addWidget(go);
    auto *opLayout = new QVBoxLayout(m_panOp);
    opLayout->setContentsMargins(0, 0, 0, 0);
    opLayout->addLayout(searchRow);
    opLayout->addWidget(m_grid);

    m_splitter = new QSplitter;
    m_splitter->addWidget(m_panTree);
    m_splitter->addWidget(m_panOp);
    m_splitter->setStretchFactor(1, 1);
    // The tree starts at 230 pixels; the table takes the rest and any later growth.
    m_splitter->setSizes({230, 770});
    // The keys of the commands work from the tree and the list, not while a panel is open
    // (it disables them); help works everywhere.
    for (QAction *action : findChildren<QAction *>(Qt::FindDirectChildrenOnly))
        (action == helpAction ? static_cast<QWidget *>(this) : m_splitter)->addAction(action);

    // OK and Cancel of the picker.
    m_panButtons = new QWidget;
    m_panButtons->setObjectName(QStringLiteral("panButtons"));
    auto *ok = button(QStringLiteral("btnOk"), QStringLiteral("OK"));
    auto *cancel = button(QStringLiteral("btnCancel"), QStringLiteral("От&каз"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TfrmWorkOp::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout(m_panButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // OK and Cancel show only in the plain picker; the SONY ERICSSON picker accepts through its
    // codes panel instead.
    m_panButtons->setVisible(m_mode == Mode::Picker);

    auto *status = new QStatusBar;
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setSizeGripEnabled(false);
    m_lbPath = new QLabel;
    m_lbPath->setObjectName(QStringLiteral("lbPath"));
    status->addWidget(m_lbPath, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menu);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_panButtons);
    layout->addWidget(status);

    // buildPanels comes first because setFields maps form keys to the panels' widgets.
    buildPanels();
    setFields({{QStringLiteral("search"), m_eSearch},
               {QStringLiteral("code"), m_eCode},
               {QStringLiteral("name"), m_eOperation},
               {QStringLiteral("clientPrice"), m_eClientPrice},
               {QStringLiteral("warrantyPrice"), m_eWarrantyPrice},
               {QStringLiteral("workerPrice"), m_eWorkerPrice},
               {QStringLiteral("fromGarant"), m_eFromGarant},
               {QStringLiteral("operationCode"), m_eACode},
               {QStringLiteral("symptom"), m_listSymp},
               {QStringLiteral("fault"), m_listFault},
               {QStringLiteral("partNo"), m_ePartNo}});
    // applyRights unticks both toggles, and the two calls after it apply that state: drag and drop
    // off, price cells read-only.
    applyRights();
    mnDragClick();
    mnEditPricesClick();

    resize(1000, 640);
    // On a primary screen narrower than 1024 pixels the screen opens maximized instead of at 1000
    // by 640.
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->availableGeometry().width() < 1024)
        setWindowState(windowState() | Qt::WindowMaximized);

    // reloadTree falls back to the first top node when no node has id 0, and making it current
    // fills the table.
    reloadTree(0);
    m_tree->setFocus();
}

TfrmWorkOp::~TfrmWorkOp() = default;

// Creates a command with the screen as its Qt parent. Its WidgetWithChildrenShortcut context
// limits its key to the widget it is added to and that widget's children.
QAction *TfrmWorkOp::addAction(const QString &objectName, const QString &text, void (TfrmWorkOp::*slot)(),
                               const QKeySequence &shortcut)
{
    auto *action = new QAction(text, this);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

// Builds the three floating panels: the new brand group, an operation's fields and the SONY
// ERICSSON codes; each stays hidden until showPanel.
void TfrmWorkOp::buildPanels()
{
    // A new top node is named after a brand.
    m_addRoot = panel(QStringLiteral("addRoot"), this);
    m_eMarka = new QComboBox;
    m_eMarka->setObjectName(QStringLiteral("eMarka"));
    m_eMarka->setEditable(true);
    // Typing never adds a brand to the list itself; eMarkaExit offers an unknown brand to the
    // device catalogue when editing finishes.
    m_eMarka->setInsertPolicy(QComboBox::NoInsert);
    m_eMarka->setMinimumWidth(220);
    connect(m_eMarka->lineEdit(), &QLineEdit::editingFinished, this, &TfrmWorkOp::eMarkaExit);
    auto *recExp = button(QStringLiteral("bRecExp"), QStringLiteral("OK"));
    auto *cancelRoot = button(QStringLiteral("bCancel"), QStringLiteral("От&каз"));
    connect(recExp, &QPushButton::clicked, this, &TfrmWorkOp::bRecExpClick);
    connect(cancelRoot, &QPushButton::clicked, this, &TfrmWorkOp::bCancelClick);
    auto *rootLayout = new QVBoxLayout(m_addRoot);
    rootLayout->addWidget(new QLabel(QStringLiteral("Нова марка:")));
    rootLayout->addWidget(m_eMarka);
    auto *rootButtons = new QHBoxLayout;
    rootButtons->addStretch();
    rootButtons->addWidget(recExp);
    rootButtons->addWidget(cancelRoot);
    rootLayout->addLayout(rootButtons);

    // A new or edited operation.
    m_addOp = panel(QStringLiteral("addOp"), this);
    m_eCode = new QLineEdit;
    m_eCode->setObjectName(QStringLiteral("eCode"));
    m_cmbNivo = new QComboBox;
    m_cmbNivo->setObjectName(QStringLiteral("cmbNivo"));
    // The level is the combo's row index, as fillOperationPanel and operationPanelFields read and
    // write it.
    m_cmbNivo->addItems(repairLevels());
    m_eOperation = new QLineEdit;
    m_eOperation->setObjectName(QStringLiteral("eOperation"));
    m_eOperation->setMinimumWidth(320);
    m_eClientPrice = priceEdit(QStringLiteral("eClientPrice"));
    m_eWarrantyPrice = priceEdit(QStringLiteral("eWarrantyPrice"));
    m_eWorkerPrice = priceEdit(QStringLiteral("eWorkerPrice"));
    m_eFromGarant = priceEdit(QStringLiteral("eFromGarant"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Код:"), m_eCode);
    form->addRow(QStringLiteral("Ниво:"), m_cmbNivo);
    form->addRow(QStringLiteral("Операция:"), m_eOperation);
    form->addRow(QStringLiteral("Цена за клиента:"), m_eClientPrice);
    form->addRow(QStringLiteral("Техник при гаранция:"), m_eWarrantyPrice);
    form->addRow(QStringLiteral("Техник без гаранция:"), m_eWorkerPrice);
    form->addRow(QStringLiteral("Плаща гарантът:"), m_eFromGarant);
    auto *recOp = button(QStringLiteral("btnRecOp"), QStringLiteral("&Запис"));
    auto *cancelOp = button(QStringLiteral("btnCancelOp"), QStringLiteral("От&каз"));
    connect(recOp, &QPushButton::clicked, this, &TfrmWorkOp::btnRecOpClick);
    connect(cancelOp, &QPushButton::clicked, this, &TfrmWorkOp::btnCancelOpClick);
    auto *opButtons = new QHBoxLayout;
    opButtons->addStretch();
    opButtons->addWidget(recOp);
    opButtons->addWidget(cancelOp);
    auto *opLayout = new QVBoxLayout(m_addOp);
    opLayout->addLayout(form);
    opLayout->addLayout(opButtons);

    // The SONY ERICSSON codes of a picked operation.
    m_panSony = panel(QStringLiteral("panSony"), this);
    m_eACode = new QLineEdit;
    m_eACode->setObjectName(QStringLiteral("eACode"));
    // The code, part number and serial are filled by code rather than typed; the part and its
    // serial come from the part picker.
    m_eACode->setReadOnly(true);
    m_listSymp = new QListWidget;
    m_listSymp->setObjectName(QStringLiteral("listSymp"));
    m_listFault = new QListWidget;
    m_listFault->setObjectName(QStringLiteral("listFault"));
    m_ePartNo = new QLineEdit;
    m_ePartNo->setObjectName(QStringLiteral("ePartNo"));
    m_ePartNo->setReadOnly(true);
    m_ePartNoButton = new QToolButton;
    m_ePartNoButton->setObjectName(QStringLiteral("ePartNoButton"));
    m_ePartNoButton->setText(QStringLiteral("..."));
    connect(m_ePartNoButton, &QToolButton::clicked, this, &TfrmWorkOp::ePartNoButtonClick);
    m_eSN = new QLineEdit;
    m_eSN->setObjectName(QStringLiteral("eSN"));
    m_eSN->setReadOnly(true);
    auto *lbSymp = new QLabel(QStringLiteral("<a href=\"symptoms\">Симптом</a>"));
    lbSymp->setObjectName(QStringLiteral("lbSymp"));
    connect(lbSymp, &QLabel::linkActivated, this, &TfrmWorkOp::lbSympClick);
    auto *lbFault = new QLabel(QStringLiteral("<a href=\"faults\">Повреда</a>"));
    lbFault->setObjectName(QStringLiteral("lbFault"));
    connect(lbFault, &QLabel::linkActivated, this, &TfrmWorkOp::lbFaultClick);
    auto *sonyOk = button(QStringLiteral("CorelButton1"), QStringLiteral("OK"));
    auto *sonyCancel = button(QStringLiteral("CorelButton2"), QStringLiteral("От&каз"));
    connect(sonyOk, &QPushButton::clicked, this, &TfrmWorkOp::CorelButton1Click);
    connect(sonyCancel, &QPushButton::clicked, this, &TfrmWorkOp::CorelButton2Click);
    auto *part = new QHBoxLayout;
    part->addWidget(m_ePartNo, 1);
    part->addWidget(m_ePartNoButton);
    auto *sonyForm = new QFormLayout;
    sonyForm->addRow(QStringLiteral("Код на операцията:"), m_eACode);
    sonyForm->addRow(lbSymp, m_listSymp);
    sonyForm->addRow(lbFault, m_listFault);
    sonyForm->addRow(QStringLiteral("Резервна част:"), part);
    sonyForm->addRow(QStringLiteral("Сериен номер:"), m_eSN);
    auto *sonyButtons = new QHBoxLayout;
    sonyButtons->addStretch();
    sonyButtons->addWidget(sonyOk);
    sonyButtons->addWidget(sonyCancel);
    auto *sonyLayout = new QVBoxLayout(m_panSony);
    sonyLayout->addLayout(sonyForm);
    sonyLayout->addLayout(sonyButtons);
}

// Only one panel can be open at a time, because showPanel disables every command that opens
// another, so the order of these checks decides nothing between panels.
void TfrmWorkOp::reject()
{
    // Esc closes what is open on top first: a panel, then the screen (whose closing
    // commits an open cell first).
    if (m_addOp->isVisible())
        btnCancelOpClick();
    else if (m_addRoot->isVisible())
        bCancelClick();
    else if (m_panSony->isVisible())
        CorelButton2Click();
    else
        Screen::reject();
}

// Without the edit right every editing command is disabled and tree nodes cannot be renamed; both
// toggles are unticked either way.
void TfrmWorkOp::applyRights()
{
    for (QAction *action : {m_mnDrag, m_mnEditPrices, m_btnAdd, m_btnAddChild, m_btnDelete, m_opNew, m_opEdit, m_opDelete})
        action->setEnabled(m_canEdit);
    m_mnDrag->setChecked(false);
    m_mnEditPrices->setChecked(false);
    m_tree->setEditTriggers(m_canEdit ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
}

// ---- the tree ----------------------------------------------------------------------

template<typename Change, typename Select>
void TfrmWorkOp::changeTree(Change change, Select selectAfter)
{
    // Runs change inside attempt and tells three outcomes apart. If the call fails, changed stays
    // empty and nothing more happens. If the change is refused, its error is reported. If it is
    // stored, the tree reloads with the id that selectAfter takes from the result, for example an
    // added node's own id.
    std::optional<decltype(change())> changed;
    if (!attempt([&] { changed.emplace(change()); }))
        return;
    if (!*changed)
        refuse(changed->error());
    else
        attempt([&] { reloadTree(selectAfter(*changed)); });
}

// Collects the ids of open nodes depth first, skipping the children of closed ones, and reopens
// them after the reload. The node of selectId is then made current, or the first top node when
// that id is gone, and its ancestors are expanded so it can be seen.
void TfrmWorkOp::reloadTree(qint64 selectId)
{
    // A reload keeps the nodes that were open open.
    QList<qint64> expanded;
    const std::function<void(const QModelIndex &)> collect = [&](const QModelIndex &parent) {
        for (int row = 0; row < m_treeModel->rowCount(parent); ++row) {
            const QModelIndex node = m_treeModel->index(row, 0, parent);
            if (m_tree->isExpanded(node)) {
                expanded.append(m_treeModel->nodeId(node));
                collect(node);
            }
        }
    };
    collect({});
    m_treeModel->reload();
    for (const qint64 id : expanded)
        m_tree->expand(m_treeModel->indexOf(id));
    QModelIndex current = m_treeModel->indexOf(selectId);
    if (!current.isValid())
        current = m_treeModel->index(0, 0);
    for (QModelIndex up = current.parent(); up.isValid(); up = up.parent())
        m_tree->expand(up);
    // A reset leaves no current node: setting one reports it.
    if (current.isValid())
        m_tree->setCurrentIndex(current);
    else
        chnNodeClick();
}

// The unnamed placeholder made current by startNaming is skipped, so the table keeps its parent's
// operations while a new node is named. Otherwise the node's path becomes m_path, and the table
// shows that node's operations, or none when no node is current, with its first row current.
void TfrmWorkOp::chnNodeClick()
{
    const QModelIndex node = m_tree->currentIndex();
    if (m_treeModel->isUnnamed(node))
        return;
    m_path = m_treeModel->path(node);
    m_lbPath->setText(m_path);
    m_opModel->show(node.isValid() ? OperationFilter::node(m_path) : OperationFilter::none());
    if (m_opModel->rowCount() > 0)
        m_grid->setCurrentIndex(m_opModel->index(0, OperationListModel::CodeColumn));
    updateNodeCommands();
}

// The table's row count stands for the node's operations only while its filter is the node's own.
// After a code search the filter differs, and deleting stays disabled until the node is chosen
// again.
void TfrmWorkOp::updateNodeCommands()
{
    const QModelIndex node = m_tree->currentIndex();
    // Only a node that holds nothing can go.
    m_btnDelete->setEnabled(m_canEdit && node.isValid() && !m_treeModel->isUnnamed(node)
                            && m_treeModel->rowCount(node) == 0 && m_opModel->filter() == OperationFilter::node(m_path)
                            && m_opModel->rowCount() == 0);
}

// With no node or a top node current, the new group is a top one named after a brand in the brand
// panel; under a lower node a sibling is added and named in the tree itself.
void TfrmWorkOp::btnAddClick()
{
    if (!m_canEdit)
        return;
    const QModelIndex current = m_tree->currentIndex();
    if (!current.isValid() || m_treeModel->isTop(current)) {
        m_eMarka->clear();
        m_eMarka->addItems(m_services.devices.brands());
        m_eMarka->setCurrentIndex(-1);
        m_eMarka->setEditText(QString());
        showPanel(m_addRoot, QPoint(32, 88));
        m_eMarka->setFocus();
        return;
    }
    startNaming(current.parent());
}

// No child can be added under the placeholder that is still being named.
void TfrmWorkOp::btnAddChildClick()
{
    const QModelIndex current = m_tree->currentIndex();
    if (m_canEdit && current.isValid() && !m_treeModel->isUnnamed(current))
        startNaming(current);
}

// Inserts a placeholder row under parent and opens its editor; DBTreeListEdited removes the
// placeholder when the editor closes and adds a node only if a name was committed.
void TfrmWorkOp::startNaming(const QModelIndex &parent)
{
    m_tree->expand(parent);
    const QModelIndex unnamed = m_treeModel->insertUnnamed(parent);
    m_tree->setCurrentIndex(unnamed);
    m_tree->edit(unnamed);
}

// Handles every closed tree editor. If a placeholder exists, the editor was naming a new node: the
// placeholder goes, its parent becomes current, and a committed name is added under it; naming
// under node 12 adds a child of 12 and selects it. Otherwise the editor renamed an existing node.
void TfrmWorkOp::DBTreeListEdited()
{
    const auto committed = m_treeDelegate->takeCommitted();
    const QModelIndex unnamed = m_treeModel->unnamed();
    if (unnamed.isValid()) {
        // The parent's id is read before the placeholder is removed, since the placeholder's index
        // is no longer valid after that.
        const qint64 parent = m_treeModel->nodeId(unnamed.parent());
        m_treeModel->removeUnnamed();
        m_tree->setCurrentIndex(m_treeModel->indexOf(parent));
        if (!committed)
            return;
        changeTree([&] { return m_services.operations.addNode(parent, committed->text); },
                   [](const auto &added) { return added->id; });
        return;
    }
    if (!committed || !committed->index.isValid())
        return;
    const qint64 id = m_treeModel->nodeId(committed->index);
    // Trimmed text equal to the shown name is no rename, so added spaces alone store nothing;
    // renameNode still gets the untrimmed text.
    if (committed->text.trimmed() == committed->index.data().toString())
        return;
    changeTree([&] { return m_services.operations.renameNode(id, committed->text); },
               [&](const auto &) { return id; });
}

// Runs each time the brand editor finishes, but acts only while the brand panel is shown and the
// text is not blank. An unknown brand is offered for the device catalogue. Yes adds it and refills
// the list with it current; no clears the text and keeps the focus here. A failed check does
// nothing.
void TfrmWorkOp::eMarkaExit()
{
    const QString brand = m_eMarka->currentText().trimmed();
    if (!m_addRoot->isVisible() || brand.isEmpty())
        return;
    const auto known = attempt([&] { return m_services.devices.hasBrand(brand); });
    if (!known || *known)
        return;
    if (const auto ask = DeviceCatalogue::brandQuestion(brand); prompt().question(ask.caption, ask.text)) {
        attempt([&] {
            m_services.devices.addBrand(brand);
            m_eMarka->clear();
            m_eMarka->addItems(m_services.devices.brands());
            m_eMarka->setCurrentIndex(m_eMarka->findText(brand));
        });
    } else {
        m_eMarka->setEditText(QString());
        m_eMarka->setFocus();
    }
}

// A blank brand keeps the panel open. The panel closes before the store, and the top node takes
// the brand's text whether or not the catalogue knows it; once stored, it becomes current.
void TfrmWorkOp::bRecExpClick()
{
    const QString brand = m_eMarka->currentText().trimmed();
    if (brand.isEmpty()) {
        m_eMarka->setFocus();
        return;
    }
    hidePanel(m_addRoot);
    changeTree([&] { return m_services.operations.addNode(OperationNode::kNoParent, brand); },
               [](const auto &added) { return added->id; });
}

void TfrmWorkOp::bCancelClick()
{
    hidePanel(m_addRoot);
}

// Deletes the current node after a yes, and only while updateNodeCommands leaves the command
// enabled.
void TfrmWorkOp::btnDeleteClick()
{
    const QModelIndex node = m_tree->currentIndex();
    if (!m_canEdit || !m_btnDelete->isEnabled() || !node.isValid())
        return;
    if (!prompt().question(QStringLiteral("Изтриване"), QStringLiteral("Изтриване на селекцията?")))
        return;
    // The tree goes to the node above the deleted one, or to its parent.
    const QModelIndex near = node.row() > 0 ? node.sibling(node.row() - 1, 0) : node.parent();
    // The neighbour's id is taken before the delete. Deleting a third child makes the second one
    // current; deleting a first child makes its parent current.
    const qint64 nearId = m_treeModel->nodeId(near);
    changeTree([&] { return m_services.operations.deleteNode(m_treeModel->nodeId(node)); },
               [&](const auto &) { return nearId; });
}

void TfrmWorkOp::btnFullExpandClick()
{
    m_tree->expandAll();
}

void TfrmWorkOp::btnFullCollapseClick()
{
    m_tree->collapseAll();
}

// The tree both drags and accepts drops, while the table only drags, so operations move by
// dropping their rows on a group; without the edit right drag and drop stays off even when ticked.
void TfrmWorkOp::mnDragClick()
{
    const bool on = m_canEdit && m_mnDrag->isChecked();
    m_tree->setDragEnabled(on);
    m_tree->setAcceptDrops(on);
    m_tree->setDropIndicatorShown(on);
    m_tree->setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    m_grid->setDragEnabled(on);
    m_grid->setDragDropMode(on ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
}

// The move is stored only if the edit right and the drag tick still hold when the queued signal
// arrives; once stored, the moved node stays current.
void TfrmWorkOp::nodeDropped(qint64 nodeId, qint64 targetId)
{
    if (!m_canEdit || !m_mnDrag->isChecked())
        return;
    changeTree([&] { return m_services.operations.moveNode(nodeId, targetId); },
               [&](const auto &) { return nodeId; });
}

// After the move the current node is shown again, so the moved rows leave the table.
void TfrmWorkOp::operationsDropped(const QList<qint64> &ids, qint64 targetId)
{
    if (!m_canEdit || !m_mnDrag->isChecked())
        return;
    if (attempt([&] { return m_services.operations.moveOperations(ids, targetId); }))
        chnNodeClick();
}

// ---- operations ----------------------------------------------------------------------

std::optional<Operation> TfrmWorkOp::currentOperation() const
{
    // Returns nothing when no row is current or the current row lies past the model's rows.
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid() || current.row() >= m_opModel->rowCount())
        return std::nullopt;
    return m_opModel->operation(current.row());
}

// Makes the row of id current, the first row when that id is not shown, and none when the table is
// empty.
void TfrmWorkOp::selectOperation(qint64 id)
{
    const int row = m_opModel->rowOf(id);
    if (row >= 0)
        m_grid->setCurrentIndex(m_opModel->index(row, OperationListModel::CodeColumn));
    else if (m_opModel->rowCount() > 0)
        m_grid->setCurrentIndex(m_opModel->index(0, OperationListModel::CodeColumn));
}

// Disables everything around the panel; the commands' keys live on the splitter, so disabling it
// silences them as well.
void TfrmWorkOp::showPanel(QFrame *panel, const QPoint &at)
{
    m_menu->setEnabled(false);
    m_toolbar->setEnabled(false);
    m_splitter->setEnabled(false);
    m_panButtons->setEnabled(false);
    panel->adjustSize();
    panel->move(at);
    panel->show();
    panel->raise();
}

void TfrmWorkOp::hidePanel(QFrame *panel)
{
    panel->hide();
    m_menu->setEnabled(true);
    m_toolbar->setEnabled(true);
    m_splitter->setEnabled(true);
    m_panButtons->setEnabled(true);
}

// A level outside the combo's rows falls back to the first; prices are written with a comma as the
// separator.
void TfrmWorkOp::fillOperationPanel(const OperationFields &fields)
{
    m_eCode->setText(fields.code);
    m_cmbNivo->setCurrentIndex(fields.level >= 0 && fields.level < m_cmbNivo->count() ? fields.level : 0);
    m_eOperation->setText(fields.name);
    m_eClientPrice->setText(fields.clientPrice.toString(u','));
    m_eWarrantyPrice->setText(fields.warrantyPrice.toString(u','));
    m_eWorkerPrice->setText(fields.workerPrice.toString(u','));
    m_eFromGarant->setText(fields.fromGarant.toString(u','));
}

// A new operation needs a current node to go under; m_editedId 0 marks the panel as adding rather
// than editing.
void TfrmWorkOp::opNewClick()
{
    if (!m_canEdit)
        return;
    if (!m_tree->currentIndex().isValid()) {
        refuse(OperationCatalogue::noNodes());
        return;
    }
    m_editedId = 0;
    fillOperationPanel({});
    showPanel(m_addOp, QPoint(328, 88));
    m_eCode->setFocus();
}

// The code is kept so that a refused code can be put back in the field.
void TfrmWorkOp::opEditClick()
{
    const auto operation = currentOperation();
    if (!m_canEdit || !operation)
        return;
    m_editedId = operation->id;
    m_editedCode = operation->fields.code;
    fillOperationPanel(operation->fields);
    showPanel(m_addOp, QPoint(328, 88));
    m_eCode->setFocus();
}

// Reads the panel into fields. Each price goes through typedPrice in the order client, warranty,
// worker, guarantor. The first price that fails is refused under its field's key and nothing is
// returned. A combo with no row counts as level 0.
std::optional<OperationFields> TfrmWorkOp::operationPanelFields()
{
    OperationFields fields;
    fields.code = m_eCode->text();
    fields.name = m_eOperation->text();
    fields.level = std::max(0, m_cmbNivo->currentIndex());
    const struct
    {
        QLineEdit *edit;
        core::Money *price;
        const char *field;
    } prices[] = {{m_eClientPrice, &fields.clientPrice, "clientPrice"},
                  {m_eWarrantyPrice, &fields.warrantyPrice, "warrantyPrice"},
                  {m_eWorkerPrice, &fields.workerPrice, "workerPrice"},
                  {m_eFromGarant, &fields.fromGarant, "fromGarant"}};
    for (const auto &[edit, price, field] : prices) {
        const auto typed = OperationCatalogue::typedPrice(edit->text(), QString::fromLatin1(field));
        if (!typed) {
            refuse(typed.error());
            return std::nullopt;
        }
        *price = *typed;
    }
    return fields;
}

// Adds under the current node when m_editedId is 0 and otherwise edits that operation; both
// outcomes become the stored id or an error. A failed call or a refusal leaves the panel open. On
// success the table reloads with the stored operation current.
void TfrmWorkOp::btnRecOpClick()
{
    const auto fields = operationPanelFields();
    if (!fields)
        return;
    // saved stays empty when attempt fails before a result is set.
    std::optional<core::Result<qint64>> saved;
    const bool ran = attempt([&] {
        if (m_editedId == 0)
            saved.emplace(m_services.operations.addOperation(m_treeModel->nodeId(m_tree->currentIndex()), *fields));
        else if (const auto edited = m_services.operations.editOperation(m_editedId, *fields); !edited)
            saved.emplace(edited.error());
        else
            saved.emplace(m_editedId);
    });
    if (!ran)
        return;
    if (!*saved) {
        // A refused code goes back to what the edited operation had.
        if (saved->error().field == u"code" && m_editedId != 0)
            m_eCode->setText(m_editedCode);
        refuse(saved->error());
        return;
    }
    hidePanel(m_addOp);
    attempt([&] {
        m_opModel->reload();
        selectOperation(**saved);
    });
    updateNodeCommands();
    m_grid->setFocus();
}

void TfrmWorkOp::btnCancelOpClick()
{
    hidePanel(m_addOp);
    m_grid->setFocus();
}

// Deletes every selected row, not just the current one, after a single question; the table then
// returns to its first row.
void TfrmWorkOp::opDeleteClick()
{
    if (!m_canEdit)
        return;
    QList<qint64> ids;
    // Whole-row selection makes selectedRows return one index per selected operation.
    for (const QModelIndex &row : m_grid->selectionModel()->selectedRows())
        ids.append(m_opModel->operation(row.row()).id);
    if (ids.isEmpty())
        return;
    if (!prompt().question(QStringLiteral("Изтриване"),
                           QStringLiteral("Ще изтриете всички селектирани редове, \nжелаете ли да продължите?")))
        return;
    attempt([&] {
        m_services.operations.deleteOperations(ids);
        m_opModel->reload();
    });
    if (m_opModel->rowCount() > 0)
        m_grid->setCurrentIndex(m_opModel->index(0, OperationListModel::CodeColumn));
    updateNodeCommands();
}

// With the tick on, a price cell opens its editor on a click on a selected cell, the edit key or
// any typed key; with it off the table is read-only.
void TfrmWorkOp::mnEditPricesClick()
{
    const bool on = m_canEdit && m_mnEditPrices->isChecked();
    m_grid->setEditTriggers(on ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                     | QAbstractItemView::AnyKeyPressed
                               : QAbstractItemView::NoEditTriggers);
}

// Stores a committed cell only if it is a price column and editing prices is allowed; other cells
// are dropped. A price that cannot be read is refused. In both cases the row is then refreshed
// from the catalogue, so a refused entry shows the stored price again.
void TfrmWorkOp::gridOpEdited()
{
    const auto committed = m_gridDelegate->takeCommitted();
    if (!committed || !committed->index.isValid())
        return;
    const int row = committed->index.row();
    const auto column = OperationListModel::priceColumn(committed->index.column());
    if (!column || !m_canEdit || !m_mnEditPrices->isChecked())
        return;
    const auto price = OperationCatalogue::typedPrice(committed->text);
    if (price)
        attempt([&] { return m_services.operations.setPrice(m_opModel->operation(row).id, *column, *price); });
    else
        refuse(price.error());
    attempt([&] { m_opModel->refresh(row); });
}

void TfrmWorkOp::Action1Execute()
{
    m_eSearch->setFocus();
    m_eSearch->selectAll();
}

// Searches by code, with * standing for any characters. If the catalogue returns no search, the
// field keeps its text. Otherwise the table shows the matches with the row from searchPosition
// current, or the first row when that is negative, and the field is cleared.
void TfrmWorkOp::btnGoClick()
{
    const QString text = m_eSearch->text();
    const auto search = attempt([&] { return m_services.operations.codeSearch(text); });
    if (!search || !search->has_value())
        return;
    attempt([&] { m_opModel->show(**search); });
    updateNodeCommands();
    if (m_opModel->rowCount() > 0) {
        const int position = m_opModel->searchPosition(text);
        m_grid->setFocus();
        m_grid->setCurrentIndex(m_opModel->index(std::max(0, position), OperationListModel::CodeColumn));
    }
    m_eSearch->clear();
}

void TfrmWorkOp::Action2Execute()
{
    common::openHelp(QStringLiteral("WorkOperations"), this);
}

// ---- printing and export -------------------------------------------------------------

void TfrmWorkOp::withList(const OperationFilter &filter, const std::function<void()> &work)
{
    // The grid shows the list to print for as long as it is printed, then what it showed.
    const OperationFilter shown = m_opModel->filter();
    // The current operation is remembered by id and found again after the old filter returns; work
    // runs only when the list has rows, so an empty list prints or exports nothing.
    const auto current = currentOperation();
    m_opModel->show(filter);
    if (m_opModel->rowCount() > 0)
        work();
    // The earlier filter comes back even when work did not run.
    m_opModel->show(shown);
    if (current)
        selectOperation(current->id);
}

// Prints the whole catalogue under the screen caption, with the configured print footer.
void TfrmWorkOp::opPrintClick()
{
    withList(OperationFilter::all(), [this] {
        report::ui::GridReport(*m_grid, kit().dialogs, prompt()).print(kCaption, kit().print.footer());
    });
}

// Needs a chosen group, whose path becomes the second line of the heading.
void TfrmWorkOp::TBItem1Click()
{
    if (m_path.isEmpty())
        return;
    withList(OperationFilter::node(m_path), [this] {
        report::ui::GridReport(*m_grid, kit().dialogs, prompt()).print(kCaption + u'\n' + m_path, kit().print.footer());
    });
}

void TfrmWorkOp::TBItem2Click()
{
    withList(OperationFilter::all(), [this] {
        report::ui::GridReport(*m_grid, kit().dialogs, prompt()).exportXlsx(report::ExportName::WorkOperations);
    });
}

// Exports the current group's operations; nothing happens until a group has been chosen.
void TfrmWorkOp::TBItem3Click()
{
    if (m_path.isEmpty())
        return;
    withList(OperationFilter::node(m_path), [this] {
        report::ui::GridReport(*m_grid, kit().dialogs, prompt()).exportXlsx(report::ExportName::WorkOperations);
    });
}

// ---- picking -------------------------------------------------------------------------

void TfrmWorkOp::gridOpDblClick()
{
    // A double click edits in the catalogue and picks in the plain picker. In the SONY ERICSSON
    // picker it opens the codes panel, but only for operations under that brand's group; for any
    // other operation it says so and moves the tree to that group when it exists.
    const auto operation = currentOperation();
    if (!operation)
        return;
    switch (m_mode) {
    case Mode::Catalogue: opEditClick(); return;
    case Mode::Picker: btnOkClick(); return;
    case Mode::SonyEricssonPicker: break;
    }
    if (!isSonyEricssonPath(operation->path)) {
        prompt().error(QStringLiteral("Съобщение"), QStringLiteral("Изберете работна операция от групата на SONY ERICSSON"));
        const QModelIndex sony = m_treeModel->topNamed(kSonyEricsson);
        if (sony.isValid())
            m_tree->setCurrentIndex(sony);
        return;
    }
    showSonyPanel(*operation);
}

// Picks the current operation with no codes or part and accepts; with no current row nothing
// happens.
void TfrmWorkOp::btnOkClick()
{
    const auto operation = currentOperation();
    if (!operation)
        return;
    m_chosen = ChosenOperation{*operation, std::nullopt, std::nullopt, std::nullopt};
    accept();
}

// Loads the SONY ERICSSON codes into both the list and rows, so a list row's index is its code's
// index in rows; no row is left chosen.
void TfrmWorkOp::fillCodes(QListWidget *list, QList<DefectCode> &rows, DefectCodes &codes)
{
    rows = codes.ofBrand(kSonyEricsson);
    list->clear();
    for (const DefectCode &code : rows)
        list->addItem(code.code + QStringLiteral(" - ") + code.description);
    list->setCurrentRow(-1);
    list->clearSelection();
}

// The part number field and its button are enabled only for codes that needsPart accepts; the
// serial starts empty and disabled, and any earlier part is forgotten.
void TfrmWorkOp::showSonyPanel(const Operation &operation)
{
    m_sonyOperation = operation;
    const QString code = operation.fields.code.trimmed();
    m_eACode->setText(code);
    fillCodes(m_listSymp, m_sympRows, m_services.symptoms);
    fillCodes(m_listFault, m_faultRows, m_services.faults);
    m_ePartNo->clear();
    m_ePartNo->setEnabled(needsPart(code));
    m_ePartNoButton->setEnabled(needsPart(code));
    m_eSN->clear();
    m_eSN->setEnabled(false);
    m_part.reset();
    showPanel(m_panSony, QPoint(24, 64));
    m_listSymp->setFocus();
}

// Uses the part picker set on this screen, if there is one; a cancelled pick or a part refused by
// checkPart changes nothing.
void TfrmWorkOp::ePartNoButtonClick()
{
    const QString code = m_eACode->text();
    if (!needsPart(code) || !m_partPicker)
        return;
    auto part = m_partPicker(partPickerCaption(code));
    if (!part)
        return;
    if (const auto fits = checkPart(*part); !fits) {
        refuse(fits.error());
        return;
    }
    // Only the part built in (code "1") is issued with its serial number.
    if (code != u"1")
        part->serial.clear();
    m_eSN->setEnabled(!part->serial.isEmpty());
    m_eSN->setText(part->serial);
    m_ePartNo->setText(part->partNo);
    m_part = part;
}

// Reads the chosen rows, -1 for none, and lets checkChoice decide. A refusal on the part reopens
// the part picker, and one on the operation code closes the panel. Only a passed check goes on to
// index the rows.
void TfrmWorkOp::CorelButton1Click()
{
    const auto chosenRow = [](const QListWidget *list) {
        const QList<QListWidgetItem *> selected = list->selectedItems();
        return selected.isEmpty() ? -1 : list->row(selected.first());
    };
    const int symptom = chosenRow(m_listSymp);
    const int fault = chosenRow(m_listFault);
    const auto checked = checkChoice({m_eACode->text(), m_ePartNo->text(), fault >= 0, symptom >= 0});
    if (!checked) {
        refuse(checked.error());
        if (checked.error().field == u"partNo")
            ePartNoButtonClick();
        else if (checked.error().field == u"operationCode")
            CorelButton2Click();
        return;
    }
    m_chosen = ChosenOperation{m_sonyOperation, m_sympRows[symptom], m_faultRows[fault], m_part};
    accept();
}

void TfrmWorkOp::CorelButton2Click()
{
    hidePanel(m_panSony);
    m_grid->setFocus();
}

// Opens the catalogue for the given kind of codes, modal over this screen; both callers refill
// their list afterwards so any codes added or changed there show at once.
void TfrmWorkOp::openCodes(DefectCodes &codes)
{
    attempt([&] {
        if (codes.kind() == DefectCodes::Kind::Symptom) {
            TfrmSymp screen(m_services, kit(), TfrmSymp::Mode::Catalogue, this);
            screen.exec();
        } else {
            TfrmFaults screen(m_services, kit(), TfrmSymp::Mode::Catalogue, this);
            screen.exec();
        }
    });
}

void TfrmWorkOp::lbSympClick()
{
    openCodes(m_services.symptoms);
    fillCodes(m_listSymp, m_sympRows, m_services.symptoms);
}

void TfrmWorkOp::lbFaultClick()
{
    openCodes(m_services.faults);
    fillCodes(m_listFault, m_faultRows, m_services.faults);
}

} // namespace orders
