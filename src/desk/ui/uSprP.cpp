/*
 * Builds and runs the order search screen. A search form and a set of ready-made lists each
 * produce an OrderQuery, which the list model runs; a grouping proxy (m_rows) shows the results in
 * a tree grid. Moving in the grid calls rowChanged, which first keeps the note typed for the
 * previous order, then refreshes the note, the record counter, the enabled commands, the floating
 * panel of outside sendings and, when open, the parts and work details. Commands on the toolbar
 * and the grid's menu act on the current order through the desk services or the hooks handed in,
 * and most end by reloading that order so its row shows its new state. Closing keeps the pending
 * note and saves the grid's column layout.
 */
#include "desk/ui/uSprP.h"

#include "common/ui/OptionalDate.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "desk/OrderListModel.h"
#include "desk/Services.h"
#include "desk/ui/uRTFclima.h"
#include "orders/Services.h"
#include "orders/ui/uLoadRTF.h"
#include "orders/ui/uPrnCard.h"
#include "orders/ui/uSendOut.h"
#include "report/Grid.h"
#include "report/GroupedRows.h"
#include "report/ui/GridReport.h"
#include "staff/Session.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace desk {

namespace {

const QString kMessage = QStringLiteral("Съобщение");
// This is the first item of the search lists, and BitBtn2Click reads index 0 as no criterion.
const QString kNoChoice = QStringLiteral("Без избор");
using common::ui::OptionalDate;

// Every date field on this screen is made as an OptionalDate, which lets these helpers downcast a
// QDateEdit pointer to read or set a day that may be empty; a plain QDateEdit must not be passed
// here.
QDate dayOf(const QDateEdit *field) { return static_cast<const OptionalDate *>(field)->day(); }
void setDayOf(QDateEdit *field, const QDate &day) { static_cast<OptionalDate *>(field)->setDay(day); }

// Each new field gets as its object name the same name as the member it is stored in.
QLineEdit *lineEdit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Editable boxes use NoInsert, so text typed into them is read as the current text without being
// added to the list.
QComboBox *comboBox(const char *name, bool editable = false)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(editable);
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    // As wide as the form gives it, not as its longest item (a firm's name).
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Eight characters is the least width the box then asks for.
    box->setMinimumContentsLength(8);
    return box;
}

// Makes a read-only table with one column per caption and no row numbers, where a click selects
// the whole row. The caller sets the row count before setRow fills the rows.
QTableWidget *table(const char *name, const QStringList &captions)
{
    auto *t = new QTableWidget(0, int(captions.size()));
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(captions);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    return t;
}

// Fills one row's cells from left to right. The row must already exist, and the table takes
// ownership of each new item.
void setRow(QTableWidget *t, int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size(); ++c)
        t->setItem(row, c, new QTableWidgetItem(cells[c]));
}

// Gives true when the focused widget is one of the fields or lies inside one, such as the line
// edit within an editable combo box. A null focus or an empty list gives false.
bool within(const QWidget *focus, const QList<QWidget *> &fields)
{
    for (const QWidget *field : fields)
        if (focus && (focus == field || field->isAncestorOf(focus)))
            return true;
    return false;
}

} // namespace

TfrmSprPor::TfrmSprPor(Services &services, common::ui::ScreenKit &kit, OrderListHooks hooks, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_hooks(std::move(hooks))
    // The profit of each order and its total are for a clerk who may see the profit report.
    , m_list(std::make_unique<OrderListModel>(services.search, kit.session.allows(staff::Right::ProfitReport)))
    , m_rows(std::make_unique<report::GroupedRows>(*m_list))
{
    // The order matters: buildForm makes every widget, fillLists fills the search lists,
    // initControlsClick then sets their defaults and checks the first preset, and setCommands
    // disables the per-order commands while no order is current.
    setObjectName(QStringLiteral("frmSprPor"));
    setWindowTitle(QStringLiteral("Справки за поръчки"));
    buildForm();
    fillLists();
    initControlsClick();
    setCommands();
    setPreferredSize(QSize(1200, 760));
}

TfrmSprPor::~TfrmSprPor() = default;

// Creates every widget and action, lays them out and wires their signals. The panels panExt and
// pExport are left hidden and are positioned later by placePanels.
void TfrmSprPor::buildForm()
{
    // The commands, on the toolbar and the grid's pop-up menu.
    m_toolbar = new QToolBar;
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Makes a QAction owned by the screen that calls the given member slot when triggered. The
    // default empty key sequence leaves the action without a shortcut.
    const auto command = [this](const char *name, const QString &caption, void (TfrmSprPor::*slot)(),
                                const QKeySequence &keys = {}) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        return action;
    };
    btnOtchet = command("btnOtchet", QStringLiteral("Отчет"), &TfrmSprPor::btnOtchetClick);
    btnPay = command("btnPay", QStringLiteral("Плащане"), &TfrmSprPor::btnPayClick);
    btnParts = command("btnParts", QStringLiteral("Части"), &TfrmSprPor::btnPartsClick);
    btnEditPor = command("btnEditPor", QStringLiteral("Редакция"), &TfrmSprPor::btnEditPorClick);
    mnWaitPart = command("mnWaitPart", QStringLiteral("Чака части"), &TfrmSprPor::mnWaitPartClick);
    btnExport = command("btnExport", QStringLiteral("Към външен сервиз"), &TfrmSprPor::btnExportClick);
    mnCancel = command("mnCancel", QStringLiteral("Анулиране"), &TfrmSprPor::mnCancelClick);
    prnPor = command("prnPor", QStringLiteral("Сервизна карта"), &TfrmSprPor::prnPorClick);
    popPrnCard = command("popPrnCard", QStringLiteral("Карта на поръчка"), &TfrmSprPor::popPrnCardClick);
    mnCopyImei = command("mnCopyImei", QStringLiteral("Копирай сериен номер"), &TfrmSprPor::mnCopyImeiClick,
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // Details is a checkable toggle, so it is wired to toggled rather than made through command;
    // mnInfoClick gets the new state and shows or hides pInfo.
    mnInfo = new QAction(QStringLiteral("Детайли"), this);
    mnInfo->setObjectName(QStringLiteral("mnInfo"));
    mnInfo->setCheckable(true);
    connect(mnInfo, &QAction::toggled, this, &TfrmSprPor::mnInfoClick);
    prnGrid = command("prnGrid", QStringLiteral("Печат"), &TfrmSprPor::prnGridClick, QKeySequence::Print);
    popExcel = command("popExcel", QStringLiteral("Excel"), &TfrmSprPor::popExcelClick);
    TBItem2 = command("TBItem2", QStringLiteral("Външни сервизи"), &TfrmSprPor::TBItem2Click);
    // These four act on the grid only, and their signals are connected near the end of buildForm.
    mnExpand = new QAction(QStringLiteral("Разгъни всички"), this);
    mnExpand->setObjectName(QStringLiteral("mnExpand"));
    mnCollapse = new QAction(QStringLiteral("Свий всички"), this);
    mnCollapse->setObjectName(QStringLiteral("mnCollapse"));
    mnBestFit = new QAction(QStringLiteral("Ширина по съдържанието"), this);
    mnBestFit->setObjectName(QStringLiteral("mnBestFit"));
    mnSaveLayout = new QAction(QStringLiteral("Запази изгледа"), this);
    mnSaveLayout->setObjectName(QStringLiteral("mnSaveLayout"));
    // The toolbar carries the order commands, then, after a separator, the commands on the whole
    // list. mnCopyImei and the grid layout commands appear only on the grid's pop-up menu.
    for (QAction *a : {btnOtchet, btnPay, btnParts, btnEditPor, mnWaitPart, btnExport, mnCancel, prnPor, popPrnCard})
        m_toolbar->addAction(a);
    m_toolbar->addSeparator();
    for (QAction *a : {mnInfo, prnGrid, popExcel, TBItem2})
        m_toolbar->addAction(a);
    // Until the shell hands their screens, these commands are not there.
    btnOtchet->setVisible(bool(m_hooks.report));
    btnPay->setVisible(bool(m_hooks.pay));
    btnParts->setVisible(bool(m_hooks.parts));
    TBItem2->setVisible(bool(m_hooks.outsideServices));

    // The search.
    ePorNo = lineEdit("ePorNo");
    // One number, or a list of order numbers and IMEIs.
    ePorNo->setMaxLength(4000);
    // Only digits, commas, semicolons and spaces can be entered, so the field refuses a typed or
    // pasted letter.
    ePorNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,; ]*")), ePorNo));
    ePorNo->setToolTip(QStringLiteral("Номер на поръчка, или няколко номера на поръчки и IMEI, разделени със запетая или интервал"));
    eNames = comboBox("eNames", true);
    eAdres = lineEdit("eAdres");
    ePhone = lineEdit("ePhone");
    eArt = comboBox("eArt");
    eMarka = comboBox("eMarka");
    eModel = lineEdit("eModel");
    eSN = lineEdit("eSN");
    eClerk = comboBox("eClerk");
    eWarr = comboBox("eWarr");
    eOuter = lineEdit("eOuter");
    fdate1 = new OptionalDate("fdate1");
    fdate2 = new OptionalDate("fdate2");
    BitBtn2 = new QPushButton(QStringLiteral("&Търсене"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    initControls = new QPushButton(QStringLiteral("&Изчисти"));
    initControls->setObjectName(QStringLiteral("initControls"));

    auto *criteria = new QGroupBox(QStringLiteral("Търсене по"));
    auto *cg = new QGridLayout(criteria);
    // Each criterion takes two grid columns, the label at column*2 and the field at column*2+1.
    // For example, place(1, 2, ...) puts the label in grid column 4 and the field in column 5, and
    // the client field with span 3 fills columns 3 to 5.
    const auto place = [cg](int row, int column, const QString &label, QWidget *field, int span = 1) {
        cg->addWidget(new QLabel(label), row, column * 2);
        cg->addWidget(field, row, column * 2 + 1, 1, span);
    };
    place(0, 0, QStringLiteral("Поръчка №:"), ePorNo);
    place(0, 1, QStringLiteral("Клиент:"), eNames, 3);
    place(1, 0, QStringLiteral("Адрес:"), eAdres);
    place(1, 1, QStringLiteral("Телефон:"), ePhone);
    place(1, 2, QStringLiteral("Външна поръчка:"), eOuter);
    place(2, 0, QStringLiteral("Артикул:"), eArt);
    place(2, 1, QStringLiteral("Марка:"), eMarka);
    place(2, 2, QStringLiteral("Модел:"), eModel);
    place(3, 0, QStringLiteral("Сериен №:"), eSN);
    place(3, 1, QStringLiteral("Техник:"), eClerk);
    place(3, 2, QStringLiteral("Гаранция:"), eWarr);
    auto *received = new QHBoxLayout;
    received->addWidget(fdate1);
    received->addWidget(new QLabel(QStringLiteral("до")));
    received->addWidget(fdate2);
    // The received period fills row 4 under the first criteria columns, with the search buttons to
    // its right in grid columns 4 and 5.
    cg->addWidget(new QLabel(QStringLiteral("Приета от:")), 4, 0);
    cg->addLayout(received, 4, 1, 1, 3);
    auto *searchButtons = new QHBoxLayout;
    searchButtons->addStretch();
    searchButtons->addWidget(BitBtn2);
    searchButtons->addWidget(initControls);
    cg->addLayout(searchButtons, 4, 4, 1, 2);

    // The ready-made lists.
    rb1 = new QRadioButton(QStringLiteral("Неотчетени ремонти"));
    rb6 = new QRadioButton(QStringLiteral("С изтекъл срок"));
    rb2 = new QRadioButton(QStringLiteral("Готови, непредадени"));
    rb3 = new QRadioButton(QStringLiteral("Приети уреди"));
    rb4 = new QRadioButton(QStringLiteral("Извършени ремонти"));
    rb5 = new QRadioButton(QStringLiteral("Платени ремонти"));
    m_presets = new QButtonGroup(this);
    // Each radio button's id in the group is its Preset value, which is how BitBtn1Click and the
    // period toggle turn the checked button back into a preset. The names array lines up with
    // presets by position.
    const QList<std::pair<QRadioButton *, Preset>> presets{{rb1, Preset::Unreported}, {rb6, Preset::Overdue},
                                                            {rb2, Preset::ReadyNotHandedBack}, {rb3, Preset::Received},
                                                            {rb4, Preset::Repaired}, {rb5, Preset::Paid}};
    const char *names[] = {"rb1", "rb6", "rb2", "rb3", "rb4", "rb5"};
    for (int i = 0; i < presets.size(); ++i) {
        presets[i].first->setObjectName(QString::fromLatin1(names[i]));
        m_presets->addButton(presets[i].first, int(presets[i].second));
    }
    date1 = new OptionalDate("date1");
    date2 = new OptionalDate("date2");
    BitBtn1 = new QPushButton(QStringLiteral("&Справка"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto *lists = new QGroupBox(QStringLiteral("Справки"));
    auto *lg = new QGridLayout(lists);
    lg->addWidget(rb1, 0, 0);
    lg->addWidget(rb3, 0, 1);
    lg->addWidget(rb6, 1, 0);
    lg->addWidget(rb4, 1, 1);
    lg->addWidget(rb2, 2, 0);
    lg->addWidget(rb5, 2, 1);
    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("от")));
    period->addWidget(date1);
    period->addWidget(new QLabel(QStringLiteral("до")));
    period->addWidget(date2);
    lg->addLayout(period, 3, 0, 1, 2);
    lg->addWidget(BitBtn1, 4, 1, Qt::AlignRight);

    // The search form and the lists share the collapsible filter frame, split three parts to two
    // in width.
    m_filter = new QFrame;
    m_filter->setObjectName(QStringLiteral("pFilter"));
    auto *filterLayout = new QHBoxLayout(m_filter);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->addWidget(criteria, 3);
    filterLayout->addWidget(lists, 2);
    m_filterToggle = new QToolButton;
    m_filterToggle->setObjectName(QStringLiteral("filterToggle"));
    m_filterToggle->setText(QStringLiteral("Търсене"));
    m_filterToggle->setCheckable(true);
    m_filterToggle->setChecked(true);
    m_filterToggle->setArrowType(Qt::DownArrow);
    m_filterToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The toggle shows or hides the whole filter frame, and a down arrow marks it open. Running a
    // search or a list unchecks the toggle, which folds the frame away.
    connect(m_filterToggle, &QToolButton::toggled, this, [this](bool open) {
        m_filter->setVisible(open);
        m_filterToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    lbFilter = new QLabel;
    lbFilter->setObjectName(QStringLiteral("lbFilter"));
    QFont bold = lbFilter->font();
    bold.setBold(true);
    lbFilter->setFont(bold);
    // Each grouping item carries the list column to group by as data, -1 for none, with one item
    // per column of the list model in column order. groupBy receives that value.
    m_grouping = comboBox("cmbGroup");
    m_grouping->addItem(QStringLiteral("Без групиране"), -1);
    for (int c = 0; c < m_list->columnCount(); ++c)
        m_grouping->addItem(m_list->headerData(c, Qt::Horizontal).toString(), c);
    auto *captionRow = new QHBoxLayout;
    captionRow->addWidget(m_filterToggle);
    captionRow->addWidget(lbFilter, 1);
    captionRow->addWidget(new QLabel(QStringLiteral("Групиране:")));
    captionRow->addWidget(m_grouping);

    // The grid, with the details of the current order beside it.
    grid = new QTreeView;
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_rows.get());
    grid->setUniformRowHeights(true);
    grid->setRootIsDecorated(false);
    grid->setAlternatingRowColors(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->header()->setSectionsMovable(true);
    // The header has its own menu, chooseColumns, for showing or hiding columns, while the grid's
    // body pops up the actions added to it.
    grid->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QAction *a : {btnOtchet, btnPay, btnParts, btnEditPor, mnWaitPart, btnExport, mnCancel, prnPor, popPrnCard,
                       mnCopyImei, mnInfo})
        grid->addAction(a);
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    grid->addAction(separator);
    for (QAction *a : {mnExpand, mnCollapse, mnBestFit, mnSaveLayout})
        grid->addAction(a);

    porParts = table("porParts", {QStringLiteral("Брой"), QStringLiteral("Част"), QStringLiteral("Вид")});
    porTrud = table("porTrud", {QStringLiteral("Операция"), QStringLiteral("Цена"), QStringLiteral("Техник")});
    // pInfo stays hidden until Details is checked. Its close button only unchecks the action,
    // whose toggled signal then hides the panel through mnInfoClick.
    pInfo = new QFrame;
    pInfo->setObjectName(QStringLiteral("pInfo"));
    pInfo->setFrameShape(QFrame::StyledPanel);
    auto *closeInfo = new QToolButton;
    closeInfo->setText(QStringLiteral("×"));
    closeInfo->setObjectName(QStringLiteral("closeInfo"));
    connect(closeInfo, &QToolButton::clicked, mnInfo, [this] { mnInfo->setChecked(false); });
    auto *infoHead = new QHBoxLayout;
    infoHead->addWidget(new QLabel(QStringLiteral("Вложени части")), 1);
    infoHead->addWidget(closeInfo);
    auto *infoLayout = new QVBoxLayout(pInfo);
    infoLayout->addLayout(infoHead);
    infoLayout->addWidget(porParts);
    infoLayout->addWidget(new QLabel(QStringLiteral("Извършени операции")));
    infoLayout->addWidget(porTrud);
    pInfo->hide();
    // The grid takes three parts of the width to the details' one.
    auto *split = new QSplitter;
    split->addWidget(grid);
    split->addWidget(pInfo);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    // The order's sendings, over the grid's bottom right.
    panExt = new QFrame(grid);
    panExt->setObjectName(QStringLiteral("panExt"));
    panExt->setFrameShape(QFrame::Box);
    panExt->setAutoFillBackground(true);
    tExt = table("tExt", {QStringLiteral("Изпратена"), QStringLiteral("Върната"), QStringLiteral("Ремонтирана"),
                          QStringLiteral("Сервиз"), QStringLiteral("Адрес"), QStringLiteral("Цена")});
    auto *extLayout = new QVBoxLayout(panExt);
    extLayout->setContentsMargins(2, 2, 2, 2);
    extLayout->addWidget(new QLabel(QStringLiteral("Външни ремонти")));
    extLayout->addWidget(tExt);
    panExt->resize(520, 110);
    panExt->hide();

    memoNote = new QPlainTextEdit;
    memoNote->setObjectName(QStringLiteral("memoNote"));
    memoNote->setMaximumHeight(52);
    memoNote->setTabChangesFocus(true);
    lbStatus = new QLabel;
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbTotals = new QLabel;
    lbTotals->setObjectName(QStringLiteral("lbTotals"));
    auto *bottom = new QGridLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Бележка:")), 0, 0, Qt::AlignTop);
    bottom->addWidget(memoNote, 0, 1, 2, 1);
    bottom->addWidget(lbTotals, 0, 2, Qt::AlignRight);
    bottom->addWidget(lbStatus, 1, 2, Qt::AlignRight);
    bottom->setColumnStretch(1, 1);

    // Sending the current order out.
    pExport = new QGroupBox(QStringLiteral("Изпращане към външен сервиз"), this);
    pExport->setObjectName(QStringLiteral("pExport"));
    pExport->setAutoFillBackground(true);
    eServName = comboBox("eServName", true);
    eServAdres = lineEdit("eServAdres");
    bRecExp = new QPushButton(QStringLiteral("&Изпрати"));
    bRecExp->setObjectName(QStringLiteral("bRecExp"));
    bCancel = new QPushButton(QStringLiteral("О&тказ"));
    bCancel->setObjectName(QStringLiteral("bCancel"));
    auto *exportForm = new QGridLayout(pExport);
    exportForm->addWidget(new QLabel(QStringLiteral("Сервиз:")), 0, 0);
    exportForm->addWidget(eServName, 0, 1, 1, 2);
    exportForm->addWidget(new QLabel(QStringLiteral("Адрес:")), 1, 0);
    exportForm->addWidget(eServAdres, 1, 1, 1, 2);
    exportForm->addWidget(bRecExp, 2, 1);
    exportForm->addWidget(bCancel, 2, 2);
    pExport->resize(440, 130);
    pExport->hide();
    setFields({{QStringLiteral("orderNumber"), ePorNo}, {QStringLiteral("workshop"), eServName},
               {QStringLiteral("note"), memoNote}});

    // Only the splitter stretches; the toolbar, caption row, filter and note area keep their
    // height.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_toolbar);
    layout->addLayout(captionRow);
    layout->addWidget(m_filter);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);

    connect(BitBtn2, &QPushButton::clicked, this, &TfrmSprPor::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmSprPor::BitBtn1Click);
    connect(initControls, &QPushButton::clicked, this, &TfrmSprPor::initControlsClick);
    connect(ePorNo, &QLineEdit::textChanged, this, &TfrmSprPor::ePorNoChange);
    connect(bRecExp, &QPushButton::clicked, this, &TfrmSprPor::bRecExpClick);
    connect(bCancel, &QPushButton::clicked, this, &TfrmSprPor::bCancelClick);
    // idToggled fires for the button switched off as well as the one switched on, so the lambda
    // reads checkedId rather than the signal's id. The period dates are enabled only for Received,
    // Repaired and Paid, and are disabled again when, say, Overdue is chosen.
    connect(m_presets, &QButtonGroup::idToggled, this, [this] {
        const int preset = m_presets->checkedId();
        const bool period = preset == int(Preset::Received) || preset == int(Preset::Repaired) || preset == int(Preset::Paid);
        date1->setEnabled(period);
        date2->setEnabled(period);
    });
    // The period's ends keep their order, and the end is never after today.
    for (auto [start, end] : {std::pair{fdate1, fdate2}, std::pair{date1, date2}}) {
        // Setting the day fires dateChanged again. The comparison makes that second call find the
        // day already kept and stop, so no loop forms.
        connect(start, &QDateEdit::dateChanged, this, [start, end] {
            const QDate kept = OrderSearch::startAfterChange(dayOf(start), dayOf(end));
            if (kept != dayOf(start))
                setDayOf(start, kept);
        });
        // The end gets the same guard, measured against today as given by the kit's clock.
        connect(end, &QDateEdit::dateChanged, this, [this, start, end] {
            const QDate kept = OrderSearch::endAfterChange(dayOf(start), dayOf(end), kit().clock.today());
            if (kept != dayOf(end))
                setDayOf(end, kept);
        });
    }
    // The current row drives the note, the counter, the commands and both side panels.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmSprPor::rowChanged);
    // A reset drops the grid's current index and its expanded groups. So afterwards the group rows
    // are spanned again, the groups reopened, and everything that hangs on the current row
    // refreshed through rowChanged.
    connect(m_rows.get(), &QAbstractItemModel::modelReset, this, [this] {
        // A group's caption reads across the row.
        for (int g = 0; m_rows->groupColumn() >= 0 && g < m_rows->rowCount(); ++g)
            grid->setFirstColumnSpanned(g, {}, true);
        openGroups();
        rowChanged();
    });
    // The list model reports its column totals through header data under report::TotalRole. Each
    // column with a non-empty total adds "caption: total" to the label, the entries are joined by
    // three spaces, and no totals at all clears the label.
    connect(m_list.get(), &QAbstractItemModel::headerDataChanged, this, [this] {
        QStringList totals;
        for (int c = 0; c < m_list->columnCount(); ++c) {
            const QString total = m_list->headerData(c, Qt::Horizontal, report::TotalRole).toString();
            if (!total.isEmpty())
                totals << m_list->headerData(c, Qt::Horizontal).toString() + QStringLiteral(": ") + total;
        }
        lbTotals->setText(totals.join(QStringLiteral("   ")));
    });
    // Changing the grouping passes the chosen item's column, or -1 for none.
    connect(m_grouping, &QComboBox::currentIndexChanged, this, [this] { groupBy(m_grouping->currentData().toInt()); });
    connect(mnExpand, &QAction::triggered, grid, &QTreeView::expandAll);
    connect(mnCollapse, &QAction::triggered, grid, &QTreeView::collapseAll);
    connect(mnBestFit, &QAction::triggered, this, [this] {
        for (int c = 0; c < m_rows->columnCount(); ++c)
            grid->resizeColumnToContents(c);
    });
    // Storing the layout saves the header's state (section order, widths and hidden columns)
    // through the services; done stores it again on closing.
    connect(mnSaveLayout, &QAction::triggered, this, [this] {
        attempt([this] { m_services.rememberOrderGridLayout(grid->header()->saveState()); });
    });
    connect(grid->header(), &QHeaderView::customContextMenuRequested, this, &TfrmSprPor::chooseColumns);
    orders::followWorkshopAddress(kit(), m_services.orders.sendOut, eServName, eServAdres);
}

// Refills the search lists from the search service. A list whose query fails, so that attempt
// gives no value, keeps what it had.
void TfrmSprPor::fillLists()
{
    const auto fill = [this](QComboBox *box, const QStringList &items) {
        box->clear();
        box->addItem(kNoChoice);
        box->addItems(items);
    };
    OrderSearch &search = m_services.search;
    if (const auto articles = attempt([&] { return search.articles(); }))
        fill(eArt, *articles);
    if (const auto brands = attempt([&] { return search.brands(); }))
        fill(eMarka, *brands);
    // The firm box starts with an empty item rather than the no-choice text, because BitBtn2Click
    // sends its text as the criterion unchanged, so an empty name means no client filter.
    if (const auto firms = attempt([&] { return search.firms(); })) {
        eNames->clear();
        eNames->addItem(QString());
        eNames->addItems(*firms);
    }
    eClerk->clear();
    eClerk->addItem(kNoChoice);
    // Each technician's id is kept as item data and sent as the criterion; the text is only shown.
    if (const auto technicians = attempt([&] { return search.technicians(); }))
        for (const TechnicianChoice &t : *technicians)
            eClerk->addItem(t.text, t.id);
    eWarr->clear();
    eWarr->addItem(kNoChoice);
    // Warranty items carry the type's code, which BitBtn2Click turns back into a type with
    // warrantyTypeFromCode.
    for (const auto type : {orders::WarrantyType::NonWarranty, orders::WarrantyType::Own, orders::WarrantyType::Guarantor})
        eWarr->addItem(orders::warrantyListText(type), orders::code(type));
}

// Its set-up runs once, on the first show; later shows only pass the event to Screen.
void TfrmSprPor::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The grid as the user left it; a layout that cannot be read is passed over.
    if (const auto layout = attempt([this] { return m_services.orderGridLayout(); }); layout && !layout->isEmpty())
        grid->header()->restoreState(*layout);
    // On a display 1024 pixels wide or less the screen opens maximised, because its preferred
    // width of 1200 would not fit.
    if (const QScreen *display = screen(); display && display->geometry().width() <= 1024)
        setWindowState(windowState() | Qt::WindowMaximized);
    ePorNo->setFocus();
}

void TfrmSprPor::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    placePanels();
}

// Example: with the viewport's right edge at 900 and its bottom at 500, the 520 by 110 sendings
// panel moves to (370, 380), 10 pixels in from the corner. Viewport geometry is in the grid's
// coordinates, the same ones panExt moves in. On a 1200 by 760 screen the 440 by 130 send-out
// panel goes to (380, 315).
void TfrmSprPor::placePanels()
{
    const QRect area = grid->viewport()->geometry();
    panExt->move(area.right() - panExt->width() - 10, area.bottom() - panExt->height() - 10);
    pExport->move((width() - pExport->width()) / 2, (height() - pExport->height()) / 2);
}

// Resets every criterion to empty or to its no-choice item.
void TfrmSprPor::initControlsClick()
{
    for (QLineEdit *edit : {ePorNo, eAdres, ePhone, eModel, eSN, eOuter})
        edit->clear();
    eNames->setCurrentIndex(0);
    eNames->setEditText(QString());
    for (QComboBox *box : {eArt, eMarka, eClerk, eWarr})
        box->setCurrentIndex(0);
    setDayOf(fdate1, {});
    setDayOf(fdate2, {});
    // The list period defaults to the current month so far: on the 17th of a month it runs from
    // the 1st of that month to the 17th.
    const QDate today = kit().clock.today();
    setDayOf(date1, QDate(today.year(), today.month(), 1));
    setDayOf(date2, today);
    // Checking the first list fires idToggled, which disables the period because the unreported
    // list takes none.
    rb1->setChecked(true);
}

void TfrmSprPor::ePorNoChange(const QString &text)
{
    // A number is all the search needs: the other criteria rest meanwhile.
    const bool others = text.trimmed().isEmpty();
    // Every other criterion, the received dates included, is disabled while the number field holds
    // anything but spaces, and is enabled again once it is blank.
    for (QWidget *w : std::initializer_list<QWidget *>{eNames, eAdres, ePhone, eArt, eMarka, eModel, eSN, eClerk, eWarr,
                                                       eOuter, fdate1, fdate2})
        w->setEnabled(others);
}

// Opens an order from outside the form. The number goes into the field, which disables the other
// criteria through ePorNoChange, and the search runs at once.
void TfrmSprPor::showOrder(qint64 number)
{
    ePorNo->setText(QString::number(number));
    BitBtn2Click();
}

// Reads the form into SearchCriteria, has the search service build a query from it, and runs that
// query into the grid.
void TfrmSprPor::BitBtn2Click()
{
    SearchCriteria c;
    // Texts are searched trimmed, and the fields show what was searched.
    const auto trimmed = [](QLineEdit *edit) {
        edit->setText(edit->text().trimmed());
        return edit->text();
    };
    c.orderNumber = trimmed(ePorNo);
    eNames->setEditText(eNames->currentText().trimmed());
    c.clientName = eNames->currentText();
    c.address = trimmed(eAdres);
    c.phone = trimmed(ePhone);
    // Index 0 is the no-choice item, so only a real pick becomes a criterion.
    c.article = eArt->currentIndex() > 0 ? eArt->currentText() : QString();
    c.brand = eMarka->currentIndex() > 0 ? eMarka->currentText() : QString();
    c.model = trimmed(eModel);
    c.serial = trimmed(eSN);
    if (eClerk->currentIndex() > 0)
        c.technicianId = eClerk->currentData().toLongLong();
    if (eWarr->currentIndex() > 0)
        c.warranty = orders::warrantyTypeFromCode(eWarr->currentData().toLongLong());
    c.external = trimmed(eOuter);
    c.receivedFrom = dayOf(fdate1);
    c.receivedUntil = dayOf(fdate2);
    // A query that cannot be built leaves the list and the form unchanged, with the filter still
    // open.
    const auto query = attempt([&] { return m_services.search.byCriteria(c); });
    if (!query)
        return;
    // The query's caption names the search above the grid and, through prnGridClick, on the
    // printed page.
    lbFilter->setText(query->caption());
    m_filterToggle->setChecked(false);
    run(*query);
}

// Runs a ready-made list. The filter folds away first, and byPreset may need answers from the
// user, which are gathered and passed in through attemptAsking.
void TfrmSprPor::showList(const PresetRequest &request)
{
    m_filterToggle->setChecked(false);
    core::Answers answers;
    const auto query = attemptAsking(answers, [&](const core::Answers &given) {
        return m_services.search.byPreset(request, given);
    });
    if (!query)
        return;
    lbFilter->setText(query->caption());
    run(*query);
}

void TfrmSprPor::BitBtn1Click()
{
    // The checked button's id is read back as its Preset. The period dates are sent even while
    // disabled.
    showList({Preset(m_presets->checkedId()), dayOf(date1), dayOf(date2)});
}

// Acts as the default action for Enter. Focus in a search field runs the search, focus on a list
// button or period date runs the list, and focus anywhere else does nothing.
void TfrmSprPor::btnDeffClick()
{
    QWidget *focus = focusWidget();
    if (within(focus, {ePorNo, eNames, eAdres, ePhone, eArt, eMarka, eModel, eSN, eClerk, eWarr, eOuter, fdate1, fdate2}))
        BitBtn2Click();
    else if (within(focus, {rb1, rb2, rb3, rb4, rb5, rb6, date1, date2}))
        BitBtn1Click();
}

void TfrmSprPor::keyPressEvent(QKeyEvent *event)
{
    // Enter on the main keyboard or the keypad, with no modifier other than the keypad one, runs
    // the default action and is consumed when focus lies in the filter frame. Any other key, or
    // Enter elsewhere such as in the grid or the note, goes on to Screen.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && within(focusWidget(), {m_filter})) {
        btnDeffClick();
        return;
    }
    Screen::keyPressEvent(event);
}

void TfrmSprPor::run(const OrderQuery &query)
{
    // The note is kept before the list is replaced, while the edited order's row can still be
    // found.
    keepNote();
    // attempt reports a failure as false rather than leaving the block, so the wait cursor is
    // always restored.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ran = attempt([&] { m_list->run(query); });
    QApplication::restoreOverrideCursor();
    if (!ran)
        return;
    // An empty result shows a warning, and setCommands then disables both the commands tied to a
    // current order and those that need rows.
    if (m_list->foundCount() == 0) {
        prompt().warning(kMessage, QStringLiteral("Няма намерени данни по зададените критерии!"));
        setCommands();
        return;
    }
    openGroups();
    // When the view is grouped, row 0 is a group caption, so the first order is that group's first
    // child.
    QModelIndex first = m_rows->index(0, 0);
    if (m_rows->isGroupRow(first))
        first = m_rows->index(0, 0, first);
    grid->setCurrentIndex(first);
    for (int c = 0; c < m_rows->columnCount(); ++c)
        grid->resizeColumnToContents(c);
    grid->setFocus();
    setCommands();
}

// Maps the grid's current index through m_rows to a row of the list. No current index, or an index
// with no list row behind it, gives null. The pointer points into the list model, and callers copy
// the order or its number before anything reloads the list.
const FoundOrder *TfrmSprPor::currentOrder() const
{
    const QModelIndex row = m_rows->mapToSource(grid->currentIndex());
    return row.isValid() ? m_list->orderAt(row.row()) : nullptr;
}

void TfrmSprPor::rowChanged()
{
    // The note typed for the previous order is kept before the field is loaded with the new
    // order's note.
    keepNote();
    const FoundOrder *order = currentOrder();
    // m_noteOrder is 0 when no order is current, which keepNote reads as nothing to keep.
    m_noteOrder = order ? order->number() : 0;
    memoNote->setPlainText(order ? order->note : QString());
    // The freshly loaded text is marked unmodified, so only the clerk's own edits make keepNote
    // save.
    memoNote->document()->setModified(false);
    // "Запис n от m": the row's place among the orders, as the grid shows them.
    if (order) {
        const QModelIndex at = grid->currentIndex();
        // Example: in a grouped view, the third order (row 2) of group 2, after groups of 4 and 5
        // orders, gets place 2 + 1 + 4 + 5 = 12. Ungrouped, the parent is invalid and the place is
        // just the row plus one.
        qint64 place = at.row() + 1;
        for (int g = 0; at.parent().isValid() && g < at.parent().row(); ++g)
            place += m_rows->rowCount(m_rows->index(g, 0));
        lbStatus->setText(QStringLiteral("Запис %1 от %2").arg(place).arg(m_list->foundCount()));
    } else {
        lbStatus->clear();
    }
    setCommands();
    showSendings();
    if (mnInfo->isChecked())
        showDetails();
}

void TfrmSprPor::setCommands()
{
    const FoundOrder *order = currentOrder();
    // With no current order, every command comes from a default OrderCommands.
    const OrderCommands c = order ? m_services.actions.commandsFor(*order) : OrderCommands{};
    btnOtchet->setEnabled(c.report);
    btnPay->setEnabled(c.pay);
    btnParts->setEnabled(c.parts);
    btnEditPor->setEnabled(c.edit);
    mnWaitPart->setEnabled(c.waitForParts);
    btnExport->setEnabled(c.sendOut);
    mnCancel->setEnabled(c.annul);
    prnPor->setEnabled(c.printCard);
    popPrnCard->setEnabled(c.reprintCard);
    mnCopyImei->setEnabled(order && !order->order.serial.isEmpty());
    // The note can be typed in only when the commands allow editing it. Read-only also makes
    // keepNote skip saving.
    memoNote->setReadOnly(!c.editNote);
    const bool found = m_list->foundCount() > 0;
    for (QAction *a : {prnGrid, popExcel, mnExpand, mnCollapse, mnInfo})
        a->setEnabled(found);
    // Unchecking Details fires toggled, which hides pInfo.
    if (!found)
        mnInfo->setChecked(false);
}

void TfrmSprPor::keepNote()
{
    // A note changed under the list is kept when the clerk moves on, as it was typed.
    if (!m_noteOrder || !memoNote->document()->isModified() || memoNote->isReadOnly())
        return;
    // The modified flag is cleared before saving, so a keepNote reached again while the list
    // reloads below finds nothing to keep.
    memoNote->document()->setModified(false);
    // The order is found by its number rather than as the current row, because by now the grid may
    // already show another order. If no order is found there, nothing is saved.
    const int row = m_list->rowOf(m_noteOrder);
    const FoundOrder *order = m_list->orderAt(row);
    if (!order)
        return;
    // saveNote gets a copy of the order as it was shown, and the list row is reloaded only when
    // the save succeeds.
    const FoundOrder shown = *order;
    const QString note = memoNote->toPlainText();
    if (attempt([&] { return m_services.actions.saveNote(shown, note); }))
        attempt([&] { m_list->reloadOrder(shown.number()); });
}

// Reloads one order, makes it current again, and refreshes everything that hangs on the current
// row.
void TfrmSprPor::reloadOrder(qint64 number)
{
    attempt([&] { m_list->reloadOrder(number); });
    selectOrder(number);
    rowChanged();
}

void TfrmSprPor::selectOrder(qint64 number)
{
    // A number that is not in the list leaves the selection as it is.
    const int row = m_list->rowOf(number);
    if (row < 0)
        return;
    // mapFromSource turns the list row into the grid's index, which sits under its group when
    // grouped; that group is expanded first so the row can be seen.
    const QModelIndex at = m_rows->mapFromSource(m_list->index(row, 0));
    if (at.parent().isValid())
        grid->expand(at.parent());
    grid->setCurrentIndex(at);
}

// Runs a screen handed in by the shell on the current order; an empty hook or no current order
// does nothing. The number is taken and the note kept before the hook runs, the hook runs under
// kit().guard, and afterwards the order is reloaded whatever the hook did.
void TfrmSprPor::runHook(const std::function<void(qint64)> &hook)
{
    const FoundOrder *order = currentOrder();
    if (!hook || !order)
        return;
    const qint64 number = order->number();
    keepNote();
    kit().guard([&] { hook(number); });
    reloadOrder(number);
}

void TfrmSprPor::btnOtchetClick() { runHook(m_hooks.report); }
void TfrmSprPor::btnPayClick() { runHook(m_hooks.pay); }
void TfrmSprPor::btnPartsClick() { runHook(m_hooks.parts); }

void TfrmSprPor::TBItem2Click()
{
    // Opens the outside-services register, starting on the current order if there is one. The hook
    // returns the numbers of the orders whose devices came back.
    if (!m_hooks.outsideServices)
        return;
    keepNote();
    const FoundOrder *order = currentOrder();
    const std::optional<qint64> current = order ? std::optional(order->number()) : std::nullopt;
    QList<qint64> returned;
    kit().guard([&] { returned = m_hooks.outsideServices(current); });
    // The orders back from a workshop show their new state.
    for (qint64 number : returned)
        if (m_list->rowOf(number) >= 0)
            attempt([&] { m_list->reloadOrder(number); });
    // The order current before the register opened is selected again.
    if (current)
        selectOrder(*current);
    rowChanged();
}

// Edits the current order in the TfrmEditPor dialog, which also gets the hook for adding a firm.
// The row is reloaded only when the dialog is accepted.
void TfrmSprPor::btnEditPorClick()
{
    const FoundOrder *order = currentOrder();
    // The enabled check applies the action's own rule to direct calls as well.
    if (!order || !btnEditPor->isEnabled())
        return;
    keepNote();
    const qint64 number = order->number();
    TfrmEditPor dialog(m_services, kit(), *order, m_hooks.newFirm, this);
    if (dialog.exec() == QDialog::Accepted)
        reloadOrder(number);
}

void TfrmSprPor::mnWaitPartClick()
{
    const FoundOrder *order = currentOrder();
    if (!order || !mnWaitPart->isEnabled())
        return;
    // The order and the typed note are taken together, since the note is saved with the waiting
    // state.
    const FoundOrder shown = *order;
    const QString note = memoNote->toPlainText();
    memoNote->document()->setModified(false); // the note goes with the waiting
    // Waiting now, or changed meanwhile: either way the row shows the order as it is.
    attempt([&] { return m_services.actions.waitForParts(shown, note); });
    reloadOrder(shown.number());
}

void TfrmSprPor::btnExportClick()
{
    // Opens the send-out panel for the current order, filled from the service's choice for it.
    const FoundOrder *order = currentOrder();
    if (!order || !btnExport->isEnabled())
        return;
    keepNote();
    const qint64 number = order->number();
    const auto choice = attempt([&] { return m_services.orders.sendOut.choice(number); });
    if (!choice)
        return;
    orders::showSendOutChoice(*choice, eServName, eServAdres);
    setSendOutOpen(true);
    // A fixed choice only needs confirming, so focus goes to the send button; otherwise the
    // workshop is to be picked first.
    if (choice->fixed)
        bRecExp->setFocus();
    else
        eServName->setFocus();
}

void TfrmSprPor::setSendOutOpen(bool open)
{
    // While the panel is open, the filter, grid, toolbar and note are disabled, so the current
    // order cannot change under the panel; closing enables them again. The panel is placed before
    // it is shown, so it appears centred.
    for (QWidget *area : std::initializer_list<QWidget *>{m_filter, m_filterToggle, grid, m_toolbar, memoNote})
        area->setEnabled(!open);
    placePanels();
    pExport->setVisible(open);
    if (open)
        pExport->raise();
}

// Sends the current order to the workshop and address in the panel. On failure the panel stays
// open with what was entered; on success it closes and the order's row is reloaded.
void TfrmSprPor::bRecExpClick()
{
    const FoundOrder *order = currentOrder();
    if (!order)
        return;
    const qint64 number = order->number();
    if (!attempt([&] { return m_services.orders.sendOut.send(number, eServName->currentText(), eServAdres->text()); }))
        return;
    setSendOutOpen(false);
    reloadOrder(number);
    grid->setFocus();
}

void TfrmSprPor::bCancelClick()
{
    // Closes the panel without sending anything and hands focus back to the grid.
    setSendOutOpen(false);
    grid->setFocus();
}

void TfrmSprPor::mnCancelClick()
{
    // Annuls the current order; the service may need answers from the user, which attemptAsking
    // gathers.
    const FoundOrder *order = currentOrder();
    if (!order || !mnCancel->isEnabled())
        return;
    keepNote();
    const FoundOrder shown = *order;
    core::Answers answers;
    attemptAsking(answers, [&](const core::Answers &given) { return m_services.actions.annul(shown, given); });
    // Annulled, or changed meanwhile: either way the row shows the order as it is now.
    reloadOrder(shown.number());
}

void TfrmSprPor::prnPorClick()
{
    const FoundOrder *order = currentOrder();
    if (!order || !prnPor->isEnabled())
        return;
    // A card is printed only for an order not yet reported; a ready order gets a warning instead.
    if (order->ready) {
        prompt().warning(kMessage, QStringLiteral("Не можете да отпечатате сервизна карта\n"
                                                  "за поръчка, която вече е отчетена"));
        return;
    }
    const qint64 number = order->number();
    // An air conditioner has a work card of its own.
    if (order->airConditioner()) {
        const auto card = attempt([&] { return m_services.conditioners.card(number); });
        // attempt returns an optional holding an optional card, so both must hold a value to
        // print: a failed query, or an order without a card, prints nothing.
        if (card && *card)
            TfrmRTFclima::print(this, kit(), **card);
        return;
    }
    const auto values = attempt([&] { return m_services.orders.cardOfOrder(number); });
    if (values && *values)
        orders::printServiceCard(this, kit(), **values);
}

void TfrmSprPor::popPrnCardClick()
{
    // Reprints the order card, with the printing footer taken from the kit.
    const FoundOrder *order = currentOrder();
    if (!order || !popPrnCard->isEnabled())
        return;
    const qint64 number = order->number();
    const auto card = attempt([&] { return m_services.orders.orderCard(number); });
    if (card && *card)
        orders::TfrmPrnCard(**card, kit().print.footer()).print(this, kit().dialogs);
}

void TfrmSprPor::prnGridClick()
{
    // Prints the grid as shown, in landscape, titled with the screen's title and, once a search or
    // list has run, with its caption centred beneath.
    report::PageHeader header = report::PageHeader::titled(windowTitle());
    if (!lbFilter->text().isEmpty())
        header.centre.append({lbFilter->text(), report::PageHeader::textFont()});
    report::ui::GridReport(*grid, kit().dialogs, prompt())
        .print({.header = header, .footer = kit().print.footer(), .orientation = QPageLayout::Landscape});
}

void TfrmSprPor::popExcelClick()
{
    // Exports the grid as shown to an xlsx file under the order-search export name.
    report::ui::GridReport(*grid, kit().dialogs, prompt()).exportXlsx(report::ExportName::OrderSearch);
}

void TfrmSprPor::mnCopyImeiClick()
{
    // Puts the serial number on the clipboard, and does nothing when the order has none.
    if (const FoundOrder *order = currentOrder(); order && !order->order.serial.isEmpty())
        QApplication::clipboard()->setText(order->order.serial);
}

void TfrmSprPor::mnInfoClick(bool checked)
{
    // The tables are loaded only when the details are shown, and rowChanged keeps them current
    // only while the action stays checked.
    pInfo->setVisible(checked);
    if (checked)
        showDetails();
}

void TfrmSprPor::showDetails()
{
    // Both tables are emptied first, so with no order, or when a query fails, they show nothing
    // rather than the previous order's lines.
    porParts->setRowCount(0);
    porTrud->setRowCount(0);
    const FoundOrder *order = currentOrder();
    if (!order)
        return;
    const qint64 number = order->number();
    if (const auto parts = attempt([&] { return m_services.search.partLines(number); })) {
        // The row count is set before setRow fills the rows.
        porParts->setRowCount(int(parts->size()));
        for (int r = 0; r < parts->size(); ++r)
            setRow(porParts, r, {QString::number(parts->at(r).pieces), parts->at(r).part, parts->at(r).type});
    }
    if (const auto work = attempt([&] { return m_services.search.workLines(number); })) {
        porTrud->setRowCount(int(work->size()));
        for (int r = 0; r < work->size(); ++r)
            setRow(porTrud, r, {work->at(r).work, report::amountText(work->at(r).price), report::amountText(work->at(r).technician)});
    }
    porParts->resizeColumnsToContents();
    porTrud->resizeColumnsToContents();
}

void TfrmSprPor::showSendings()
{
    const FoundOrder *order = currentOrder();
    std::optional<QList<Sending>> sendings;
    if (order) {
        const qint64 number = order->number();
        sendings = attempt([&] { return m_services.search.sendings(number); });
    }
    // The panel hides when there is no current order, when the query fails, or when the order was
    // never sent out.
    if (!sendings || sendings->isEmpty()) {
        panExt->hide();
        return;
    }
    tExt->setRowCount(int(sendings->size()));
    // The repaired flag shows as yes or no text.
    const auto yes = [](bool b) { return b ? QStringLiteral("Да") : QStringLiteral("Не"); };
    for (int r = 0; r < sendings->size(); ++r) {
        const Sending &s = sendings->at(r);
        setRow(tExt, r, {core::dateText(s.sent), core::dateText(s.back), yes(s.repaired), s.workshop, s.address,
                         report::amountText(s.price)});
    }
    tExt->resizeColumnsToContents();
    // The panel is placed again before it is shown, because the grid's size can change, as through
    // the splitter, without a call to the screen's resizeEvent.
    placePanels();
    panExt->show();
    panExt->raise();
}

void TfrmSprPor::openGroups()
{
    // An ungrouped list has nothing to open, and opening it all would have the view read
    // page after page of it at once.
    if (m_rows->groupColumn() >= 0)
        grid->expandAll();
}

void TfrmSprPor::groupBy(int column)
{
    // Regroups by the given column, -1 for none, keeping the current order selected. The tree
    // decorations are shown only when grouped, since only then do rows have children.
    const qint64 current = currentOrder() ? currentOrder()->number() : 0;
    attempt([&] { m_rows->groupBy(column); });
    grid->setRootIsDecorated(column >= 0);
    openGroups();
    if (current)
        selectOrder(current);
}

void TfrmSprPor::chooseColumns(const QPoint &at)
{
    // Builds a menu with one checkable entry per list column, checked while that column is shown;
    // toggling an entry hides or shows the header section at once. The menu lives only for this
    // call, and exec blocks until it closes.
    QMenu menu(this);
    QHeaderView *header = grid->header();
    for (int c = 0; c < m_list->columnCount(); ++c) {
        QAction *a = menu.addAction(m_list->headerData(c, Qt::Horizontal).toString());
        a->setCheckable(true);
        a->setChecked(!header->isSectionHidden(c));
        connect(a, &QAction::toggled, header, [header, c](bool shown) { header->setSectionHidden(c, !shown); });
    }
    menu.exec(header->mapToGlobal(at));
}

void TfrmSprPor::done(int result)
{
    // On closing, a pending note is kept and the grid's layout saved before Screen closes the
    // screen; a failed save does not stop the close.
    keepNote();
    attempt([this] { m_services.rememberOrderGridLayout(grid->header()->saveState()); });
    Screen::done(result);
}

} // namespace desk
