/*
 * Runs one order's worksheet in three modes: issuing parts, reporting the repair, and taking
 * payment. The constructor builds the widgets, and prepare loads the order, the technicians and
 * the day's rates before openSheet fills the screen and enables what the mode allows. Every write
 * to the order goes through change. change disables the screen, runs the service call, then
 * redraws from the returned Worksheet with showSheet and setMode. m_filling is set while the code
 * fills controls itself, so the change handlers do not write back. A successful report switches
 * the same screen to payment by opening the sheet again.
 */
#include "orders/ui/uOtchPor.h"

#include "common/ui/MoneyEdit.h"
#include "orders/Services.h"
#include "orders/ui/uChangeIMEI.h"
#include "orders/ui/uOperations.h"
#include "orders/ui/uPorParts.h"
#include "report/Grid.h"
#include "staff/Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orders {

namespace {

// The technician list shows this item with the id 0 when the order has outside work. A
// technicianId of 0 together with hasOutsideWork is what setMode treats as outside, which locks
// the work and part panels.
const QString kOutsideWorkshop = QStringLiteral("--- външен сервиз ---");
// setMode compares the order's brand to this without regard to case, and only under the session's
// zorvina flag, to decide whether the repair and warranty code lists are shown.
const QString kSiemens = QStringLiteral("SIEMENS");

// The items of the two code lists of the brand's report, chosen by position.
const QStringList kRepairCodes{QStringLiteral("1 - Ремонтиран"), QStringLiteral("2 - Заменен"),
                               QStringLiteral("3 - Непоправим"), QStringLiteral("4 - Отказан ремонт")};
// cmbStateChange selects items of this list by index: 1 for a warranty order, 4 for a non-warranty
// one, 6 when the warranty is refused. Inserting or reordering items changes what those indexes
// pick.
const QStringList kWarrantyCodes{QStringLiteral("1 - Без код"),
                                 QStringLiteral("2 - Гаранционен"),
                                 QStringLiteral("3 - Гаранционен, повторен"),
                                 QStringLiteral("4 - Гаранционен, с документ"),
                                 QStringLiteral("5 - Извънгаранционен"),
                                 QStringLiteral("6 - Извънгаранционен, повторен"),
                                 QStringLiteral("7 - Отказана гаранция")};

// Builds a read-only grid that selects one whole row, with one column per header. Its rows are
// filled by showSheet. Tab key navigation is off so that Tab leaves the grid and follows the
// screen's tab order to the buttons.
QTableWidget *lineGrid(const char *name, const QStringList &headers)
{
    // Starts with no rows; showSheet sets the row count for each sheet.
    auto *grid = new QTableWidget(0, int(headers.size()));
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(false);
    return grid;
}

// Makes one grid cell. A nonzero id is stored under Qt::UserRole, and currentLine reads it back
// from column 0. A cell built with id 0 reads back as 0, which the callers treat as no line
// selected.
QTableWidgetItem *cell(const QString &text, qint64 id = 0, bool number = false)
{
    auto *item = new QTableWidgetItem(text);
    if (id)
        item->setData(Qt::UserRole, id);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Makes a money field that accepts negative amounts. Only the fee, outside, discount and total
// fields are typed into; the parts, labour and technician figures are read-only results of the
// sheet.
common::ui::MoneyEdit *figure(const char *name, bool typed)
{
    auto *edit = new common::ui::MoneyEdit(common::ui::MoneyEdit::Sign::MayBeNegative);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(!typed);
    edit->setMaximumWidth(110);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Appends a percent sign to the rate text, as used for the firm's parts and labour discount
// labels.
QString percentText(core::Rate rate) { return report::rateText(rate) + QStringLiteral(" %"); }

} // namespace

// The context gets the order number and mode before the form is built. The caption table is
// indexed by the mode's value, so its three entries must stay in the order of SheetMode: parts,
// report, payment.
TfrmOtchet::TfrmOtchet(Services &services, common::ui::ScreenKit &kit, qint64 number, SheetMode mode, ReportHooks hooks,
                       QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_hooks(std::move(hooks))
{
    m_context.number = number;
    m_context.mode = mode;
    setObjectName(QStringLiteral("frmOtchet"));
    static const QString captions[] = {QStringLiteral("Изписване на резервни части към поръчка"),
                                       QStringLiteral("Отчет на поръчка"), QStringLiteral("Плащане на поръчка")};
    setWindowTitle(captions[int(mode)]);
    setSizeGripEnabled(true);
    buildForm();
    setFields({{QStringLiteral("technician"), cmbClerks}, {QStringLiteral("fee"), eTaksa}});
    setPreferredSize(QSize(1000, 590));
}

TfrmOtchet::~TfrmOtchet() = default;

// Creates and lays out every widget without any order data. prepare and openSheet fill the widgets
// later, and setMode decides what is visible and enabled.
void TfrmOtchet::buildForm()
{
    // The order.
    pInfo = new QWidget;
    pInfo->setObjectName(QStringLiteral("pInfo"));
    lbOrder = new QLabel;
    lbOrder->setObjectName(QStringLiteral("lbOrder"));
    QFont bold = lbOrder->font();
    bold.setBold(true);
    lbOrder->setFont(bold);
    lbClient = new QLabel;
    lbClient->setObjectName(QStringLiteral("lbClient"));
    lbDevice = new QLabel;
    lbDevice->setObjectName(QStringLiteral("lbDevice"));
    lbSerial = new QLabel;
    lbSerial->setObjectName(QStringLiteral("lbSerial"));
    dbSoldered = new QLineEdit;
    dbSoldered->setObjectName(QStringLiteral("dbSoldered"));
    dbSoldered->setReadOnly(true);
    dbSoldered->setMaximumWidth(160);
    // Picks the part whose number is recorded as cleaned or resoldered. The field next to it is
    // read-only and is set by lbSolderedClick.
    lbSoldered = common::ui::commandButton("lbSoldered", QStringLiteral("Почистена / презапоена &част..."));
    connect(lbSoldered, &QPushButton::clicked, this, &TfrmOtchet::lbSolderedClick);
    cmbRepCode = new QComboBox;
    cmbRepCode->setObjectName(QStringLiteral("cmbRepCode"));
    cmbRepCode->addItems(kRepairCodes);
    cmbWarCode = new QComboBox;
    cmbWarCode->setObjectName(QStringLiteral("cmbWarCode"));
    cmbWarCode->addItems(kWarrantyCodes);
    lbRepCode = new QLabel(QStringLiteral("Код ремонт:"));
    lbWarCode = new QLabel(QStringLiteral("Код гаранция:"));
    auto *info = new QGridLayout(pInfo);
    info->setContentsMargins(0, 0, 0, 0);
    info->addWidget(lbOrder, 0, 0);
    info->addWidget(lbClient, 0, 1, 1, 3);
    info->addWidget(lbDevice, 1, 0, 1, 2);
    info->addWidget(lbSerial, 1, 2, 1, 2);
    auto *soldered = new QHBoxLayout;
    soldered->addWidget(lbSoldered);
    soldered->addWidget(dbSoldered);
    soldered->addSpacing(12);
    soldered->addWidget(lbRepCode);
    soldered->addWidget(cmbRepCode);
    soldered->addWidget(lbWarCode);
    soldered->addWidget(cmbWarCode);
    soldered->addStretch();
    info->addLayout(soldered, 2, 0, 1, 4);

    // Who, under which warranty, with what outcome.
    cmbClerks = new QComboBox;
    cmbClerks->setObjectName(QStringLiteral("cmbClerks"));
    cmbClerks->setMinimumWidth(200);
    cmbWar = new QComboBox;
    cmbWar->setObjectName(QStringLiteral("cmbWar"));
    cmbWar->setMinimumWidth(220);
    cmbState = new QComboBox;
    cmbState->setObjectName(QStringLiteral("cmbState"));
    // Each outcome item carries code(outcome) as its data. cmbStateChange and btnReadyClick turn
    // that data back with orderStateFromCode, and Payment mode finds the stored outcome through
    // findData.
    for (OrderState outcome : kReportOutcomes)
        cmbState->addItem(orderStateText(outcome), code(outcome));
    auto *choices = new QHBoxLayout;
    const auto labelled = [&](const QString &text, QWidget *w) {
        auto *label = new QLabel(text);
        label->setBuddy(w);
        choices->addWidget(label);
        choices->addWidget(w);
    };
    labelled(QStringLiteral("&Техник:"), cmbClerks);
    labelled(QStringLiteral("&Гаранция:"), cmbWar);
    labelled(QStringLiteral("&Състояние:"), cmbState);
    choices->addStretch();
    // These handlers write to the order on a user's change. They return at once while m_filling is
    // set, because the code itself refills and reselects these lists.
    connect(cmbClerks, &QComboBox::currentIndexChanged, this, &TfrmOtchet::cmbClerksChange);
    connect(cmbWar, &QComboBox::currentIndexChanged, this, &TfrmOtchet::cmbWarChange);
    connect(cmbState, &QComboBox::currentIndexChanged, this, &TfrmOtchet::cmbStateChange);

    // The work lines.
    pnWork = new QGroupBox(QStringLiteral("Труд"));
    pnWork->setObjectName(QStringLiteral("pnWork"));
    porTrud = lineGrid("porTrud", {QStringLiteral("Операция"), QStringLiteral("Към клиента"), QStringLiteral("Техник")});
    porTrud->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    addWorkOp = common::ui::commandButton("addWorkOp", QStringLiteral("&Добави труд (Ins)"));
    delWork = common::ui::commandButton("delWork", QStringLiteral("&Махни труд"));
    connect(addWorkOp, &QPushButton::clicked, this, &TfrmOtchet::addWorkOpClick);
    connect(delWork, &QPushButton::clicked, this, &TfrmOtchet::delWorkClick);
    auto *work = new QVBoxLayout(pnWork);
    work->addWidget(porTrud, 1);
    auto *workButtons = new QHBoxLayout;
    workButtons->addWidget(addWorkOp);
    workButtons->addWidget(delWork);
    workButtons->addStretch();
    work->addLayout(workButtons);

    // The part lines.
    pnParts = new QGroupBox(QStringLiteral("Резервни части"));
    pnParts->setObjectName(QStringLiteral("pnParts"));
    porParts = lineGrid("porParts", {QStringLiteral("Част"), QStringLiteral("Каталожен №"), QStringLiteral("Бр."),
                                     QStringLiteral("Цена"), QStringLiteral("Сума")});
    porParts->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    btnAddPart = common::ui::commandButton("btnAddPart", QStringLiteral("Добави &част (F5)"));
    btnDelPart = common::ui::commandButton("btnDelPart", QStringLiteral("&Върни част"));
    btnProtSN = common::ui::commandButton("btnProtSN", QStringLiteral("Протокол за смяна на сериен №"));
    connect(btnAddPart, &QPushButton::clicked, this, &TfrmOtchet::btnAddPartClick);
    connect(btnDelPart, &QPushButton::clicked, this, &TfrmOtchet::btnDelPartClick);
    connect(btnProtSN, &QPushButton::clicked, this, &TfrmOtchet::btnProtSNClick);
    auto *parts = new QVBoxLayout(pnParts);
    parts->addWidget(porParts, 1);
    auto *partButtons = new QHBoxLayout;
    partButtons->addWidget(btnAddPart);
    partButtons->addWidget(btnDelPart);
    partButtons->addWidget(btnProtSN);
    partButtons->addStretch();
    parts->addLayout(partButtons);
    // The shortcut belongs to the whole screen, so it checks the same visibility and enabled state
    // that would let the button be clicked. Without this check, Insert could add work in the parts
    // or payment mode.
    auto *insert = new QShortcut(QKeySequence(Qt::Key_Insert), this);
    connect(insert, &QShortcut::activated, this, [this] {
        if (addWorkOp->isVisible() && addWorkOp->isEnabled() && pnWork->isEnabled())
            addWorkOpClick();
    });
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, [this] {
        if (btnAddPart->isVisible() && btnAddPart->isEnabled() && pnParts->isEnabled())
            btnAddPartClick();
    });

    // The figures.
    eParts = figure("eParts", false);
    eTrudClient = figure("eTrudClient", false);
    eTrudClerk = figure("eTrudClerk", false);
    eTaksa = figure("eTaksa", true);
    eOuter = figure("eOuter", true);
    eOtst = figure("eOtst", true);
    eSuma = figure("eSuma", true);
    eDiscParts = new QLabel;
    eDiscParts->setObjectName(QStringLiteral("eDiscParts"));
    eDiscJobs = new QLabel;
    eDiscJobs->setObjectName(QStringLiteral("eDiscJobs"));
    pnMsg = new QLabel(QStringLiteral("Цена към клиента"));
    pnMsg->setObjectName(QStringLiteral("pnMsg"));
    lbOuter = new QLabel(QStringLiteral("Външен сервиз:"));
    cmbPay = new QComboBox;
    cmbPay->setObjectName(QStringLiteral("cmbPay"));
    cmbPay->addItems({QStringLiteral("В брой"), QStringLiteral("По сметка на фирмата")});
    // textEdited fires only on typing, not on setAmount, so redrawing the figures does not call
    // these handlers again. The fee and the outside amount share one handler because it reads both
    // fields.
    connect(eTaksa, &QLineEdit::textEdited, this, &TfrmOtchet::eTaksaChange);
    connect(eOuter, &QLineEdit::textEdited, this, &TfrmOtchet::eTaksaChange);
    connect(eOtst, &QLineEdit::textEdited, this, &TfrmOtchet::eOtstChange);
    connect(eSuma, &QLineEdit::textEdited, this, &TfrmOtchet::eSumaChange);
    auto *figures = new QGridLayout;
    const auto place = [&](int row, int column, const QString &text, QWidget *w) {
        auto *label = new QLabel(text);
        label->setBuddy(w);
        figures->addWidget(label, row, column);
        figures->addWidget(w, row, column + 1);
    };
    place(0, 0, QStringLiteral("Части:"), eParts);
    figures->addWidget(pnMsg, 1, 0);
    figures->addWidget(eTrudClient, 1, 1);
    place(2, 0, QStringLiteral("За техника:"), eTrudClerk);
    place(0, 2, QStringLiteral("&Такса:"), eTaksa);
    figures->addWidget(lbOuter, 1, 2);
    figures->addWidget(eOuter, 1, 3);
    place(2, 2, QStringLiteral("Отстъпка &фирма:"), eDiscParts);
    figures->addWidget(eDiscJobs, 2, 4);
    place(0, 5, QStringLiteral("Отст&ъпка:"), eOtst);
    place(1, 5, QStringLiteral("&Обща сума:"), eSuma);
    figures->addWidget(cmbPay, 2, 6);
    figures->setColumnStretch(7, 1);

    btnReady = common::ui::commandButton("btnReady", QStringLiteral("&Готова"));
    btnPay = common::ui::commandButton("btnPay", QStringLiteral("&Плащане"));
    btnExit = common::ui::commandButton("btnExit", QStringLiteral("Изхо&д"));
    btnReady->hide(); // each shown in its own mode
    btnPay->hide();
    connect(btnReady, &QPushButton::clicked, this, &TfrmOtchet::btnReadyClick);
    connect(btnPay, &QPushButton::clicked, this, &TfrmOtchet::btnPayClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmOtchet::btnExitClick);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnReady);
    buttons->addWidget(btnPay);
    buttons->addWidget(btnExit);

    auto *lines = new QHBoxLayout;
    lines->addWidget(pnWork, 1);
    lines->addWidget(pnParts, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(figures, 1);
    bottom->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pInfo);
    layout->addLayout(choices);
    layout->addLayout(lines, 1);
    layout->addLayout(bottom);

    // The tab order follows the screen top to bottom: choices, work, parts, figures, then the
    // closing buttons.
    setTabOrder(cmbClerks, cmbWar);
    setTabOrder(cmbWar, cmbState);
    setTabOrder(cmbState, porTrud);
    setTabOrder(porTrud, addWorkOp);
    setTabOrder(addWorkOp, delWork);
    setTabOrder(delWork, porParts);
    setTabOrder(porParts, btnAddPart);
    setTabOrder(btnAddPart, btnDelPart);
    setTabOrder(btnDelPart, btnProtSN);
    setTabOrder(btnProtSN, eTaksa);
    setTabOrder(eTaksa, eOuter);
    setTabOrder(eOuter, eOtst);
    setTabOrder(eOtst, eSuma);
    setTabOrder(eSuma, cmbPay);
    setTabOrder(cmbPay, btnReady);
    setTabOrder(btnReady, btnPay);
    setTabOrder(btnPay, btnExit);
}

// Returns true when the day's rates are already held or the worksheet says none are needed for
// this order and part. Otherwise it asks the ratesOfDay hook. It returns false when the hook is
// missing, gives nothing, or the service call fails. m_ratesKnown is set only when rates were
// actually obtained, so a "not needed" answer is asked of the service again on the next call.
bool TfrmOtchet::ratesFor(qint64 partId)
{
    if (m_ratesKnown)
        return true;
    // An empty result from attempt means the call failed, and the caller gets false without any
    // rates.
    const auto needed = attempt([&] { return m_services.worksheet.ratesNeeded(m_context.number, partId); });
    if (!needed)
        return false;
    if (!*needed)
        return true;
    const auto rates = m_hooks.ratesOfDay ? m_hooks.ratesOfDay() : std::nullopt;
    if (!rates)
        return false;
    m_context.rates = *rates;
    m_ratesKnown = true;
    return true;
}

// The steps run in order: load the order, read the technicians, fill the technician list, get the
// rates, then open the sheet. Any step that fails ends with false and nothing opened. An order
// that is not found is refused by its number.
bool TfrmOtchet::prepare()
{
    const auto stored = attempt([&] { return m_services.worksheet.load(m_context); });
    if (!stored)
        return false;
    if (!*stored) {
        refuse(OrderWorksheet::noOrder(m_context.number));
        return false;
    }
    // m_sheet must be set before fillTechnicians, which reads its technician and its outside-work
    // flag.
    m_sheet = **stored;
    // The guarantor is kept apart from m_sheet because every change replaces m_sheet. showSheet
    // names the guarantor in the warranty list, and reject uses it to detect a guarantor's order
    // turned into one the client pays.
    m_guarantor = m_sheet.guarantor;
    const auto technicians = attempt([&] { return m_services.reception.technicians(); });
    if (!technicians)
        return false;
    m_technicians = *technicians;
    // Who the order is priced for: payment keeps the stored technician.
    fillTechnicians();
    // A day without rates is asked for once; without them nothing is written.
    if (!ratesFor())
        return false;
    // Payment starts as cash; the firm account is chosen only by the user.
    cmbPay->setCurrentIndex(0);
    return openSheet();
}

// Opens the sheet on the service and shows it. prepare uses it, and so does btnReadyClick once the
// screen has moved to payment. It sets the outcome, the mode and the focus, and marks the screen
// as saved.
bool TfrmOtchet::openSheet()
{
    const auto opened = attempt([&] { return m_services.worksheet.open(m_context); });
    if (!opened)
        return false;
    // showSheet comes first because setMode and the focus choice below read the sheet it stores.
    showSheet(*opened);
    {
        // The outcome list opens on the first outcome of a report; issuing parts shows
        // the order as registered, payment its stored outcome.
        const QScopedValueRollback<bool> filling(m_filling, true);
        if (m_context.mode == SheetMode::Parts) {
            cmbState->setPlaceholderText(QStringLiteral("Регистрирана"));
            cmbState->setCurrentIndex(-1);
        } else if (m_context.mode == SheetMode::Payment && m_sheet.state) {
            cmbState->setCurrentIndex(cmbState->findData(code(*m_sheet.state)));
        } else {
            cmbState->setCurrentIndex(0);
        }
    }
    // setMode runs after the sheet and the technician are known, since it reads the warranty, the
    // brand and technicianId.
    setMode();
    if (m_context.mode == SheetMode::Parts) {
        btnAddPart->setFocus();
    } else if (m_context.mode == SheetMode::Report) {
        cmbClerks->setFocus();
    } else if (eTaksa->isEnabled()) {
        eTaksa->setFocus();
        eTaksa->selectAll();
    } else {
        btnPay->setFocus(); // a warranty order has nothing to type
    }
    // An order that came back from an outside workshop with work or parts of the
    // service's own is reported by one of its technicians.
    if (m_context.mode == SheetMode::Report && m_context.technicianId == 0 && !m_technicians.isEmpty()
        && (!m_sheet.work.isEmpty() || !m_sheet.parts.isEmpty())) {
        // The user is told, then the first technician is chosen and written. m_filling keeps
        // cmbClerksChange from writing the same change a second time.
        refuse(OrderWorksheet::outsideWithLines());
        const QScopedValueRollback<bool> filling(m_filling, true);
        cmbClerks->setCurrentIndex(0);
        m_context.technicianId = m_technicians.first().id;
        change([&] { return m_services.worksheet.changeTechnician(m_context); });
    }
    // The freshly opened state counts as saved, so leaving at once loses nothing.
    markInputSaved();
    return true;
}

// The technician list: the active technicians, then the outside workshop when the order
// came back from one. The order's technician is selected; a new order's goes to the
// clerk at work when he is a technician.
void TfrmOtchet::fillTechnicians()
{
    // m_filling stops cmbClerksChange from writing while the list is cleared and refilled.
    const QScopedValueRollback<bool> filling(m_filling, true);
    cmbClerks->clear();
    for (const Technician &t : std::as_const(m_technicians))
        cmbClerks->addItem(t.name, t.id);
    if (m_sheet.hasOutsideWork)
        cmbClerks->addItem(kOutsideWorkshop, qint64(0));
    const auto indexOf = [&](qint64 id) { return cmbClerks->findData(id); };
    int index = 0;
    // In payment the stored technician is kept even when he is missing from the list, in which
    // case findData gives -1 and nothing is selected.
    if (m_context.mode == SheetMode::Payment) {
        index = indexOf(m_sheet.technicianId);
        m_context.technicianId = m_sheet.technicianId;
    } else if (m_sheet.technicianId == 0) {
        if (m_sheet.hasOutsideWork)
            index = indexOf(0);
        else if (const int own = indexOf(kit().session.clerkId); own >= 0)
            index = own;
    } else {
        index = indexOf(m_sheet.technicianId);
        // A stored technician who is no longer listed is replaced by the first one after a
        // warning. With an empty list the index stays -1 and the technician becomes 0.
        if (index < 0 && !m_technicians.isEmpty()) {
            prompt().warning(QStringLiteral("Съобщение"),
                             QStringLiteral("Служителят, който е определен за тази поръчка, вече не работи в сервиза!"));
            index = 0;
        }
    }
    cmbClerks->setCurrentIndex(index);
    // Outside payment, the context follows the selection. With no selection the technician is 0.
    if (m_context.mode != SheetMode::Payment)
        m_context.technicianId = index >= 0 ? cmbClerks->itemData(index).toLongLong() : 0;
}

// Replaces m_sheet and redraws everything from it: labels, warranty list, both grids and the
// figures. m_filling keeps the warranty list, cleared and refilled here, from firing cmbWarChange.
void TfrmOtchet::showSheet(const Worksheet &sheet)
{
    const QScopedValueRollback<bool> filling(m_filling, true);
    m_sheet = sheet;
    // The sheet's notice is shown every time a sheet arrives, including after each change.
    if (m_sheet.notice)
        prompt().show(*m_sheet.notice);
    lbOrder->setText(QStringLiteral("Поръчка № %1").arg(sheet.number));
    lbClient->setText(QStringLiteral("Клиент: ") + sheet.client);
    lbDevice->setText(sheet.art + u' ' + sheet.brand + u' ' + sheet.model);
    lbSerial->setText(QStringLiteral("Сериен №: ") + sheet.serial
                      + (sheet.newSerial.isEmpty() ? QString() : QStringLiteral("   нов: ") + sheet.newSerial));
    dbSoldered->setText(sheet.soldered);

    // Index 0 is a non-warranty repair and index 1 a warranty. cmbWarChange sends index == 1 as
    // the warranty flag, so this order must stay.
    cmbWar->clear();
    cmbWar->addItem(QStringLiteral("Негаранционен ремонт"));
    cmbWar->addItem(m_guarantor.isEmpty() ? QStringLiteral("Собствена гаранция")
                                          : QStringLiteral("Гаранция към ") + m_guarantor);
    cmbWar->setCurrentIndex(sheet.warranty == WarrantyType::NonWarranty ? 0 : 1);
    // When the guarantor pays, the labour column and the price label name the guarantor instead of
    // the client.
    const bool guarantor = sheet.cover() == Cover::Guarantor;
    porTrud->horizontalHeaderItem(1)->setText(guarantor ? QStringLiteral("От гаранта") : QStringLiteral("Към клиента"));
    pnMsg->setText(guarantor ? QStringLiteral("Цена към ") + sheet.guarantor : QStringLiteral("Цена към клиента"));

    // Column 0 of each row carries the line id that delWorkClick and btnDelPartClick remove.
    porTrud->setRowCount(int(sheet.work.size()));
    for (int row = 0; row < sheet.work.size(); ++row) {
        const WorkLine &w = sheet.work[row];
        porTrud->setItem(row, 0, cell(w.text, w.id));
        porTrud->setItem(row, 1, cell(report::amountText(w.clientPrice), 0, true));
        porTrud->setItem(row, 2, cell(report::amountText(w.technicianPay), 0, true));
    }
    porParts->setRowCount(int(sheet.parts.size()));
    for (int row = 0; row < sheet.parts.size(); ++row) {
        const PartLine &p = sheet.parts[row];
        QString name = p.part;
        if (!p.serials.isEmpty())
            name += QStringLiteral(" (") + p.serials.join(QStringLiteral(", ")) + u')';
        porParts->setItem(row, 0, cell(name, p.id));
        porParts->setItem(row, 1, cell(p.partNo));
        porParts->setItem(row, 2, cell(QString::number(p.pieces), 0, true));
        porParts->setItem(row, 3, cell(report::amountText(p.price), 0, true));
        porParts->setItem(row, 4, cell(report::amountText(p.sum()), 0, true));
    }
    porTrud->resizeColumnsToContents();
    porParts->resizeColumnsToContents();
    // The first row is selected when nothing is, so the remove buttons work without a click first.
    for (QTableWidget *grid : {porTrud, porParts})
        if (grid->rowCount() > 0 && grid->currentRow() < 0)
            grid->selectRow(0);
    // Shown once a serialised part is built in here, while its new serial stands.
    btnProtSN->setVisible(m_serialIssued && !sheet.newSerial.isEmpty());

    // The sheet's figures are copied so that typing can change them locally. The next change
    // replaces them again.
    m_figures = sheet.figures;
    eOuter->setVisible(sheet.hasOutsideWork);
    lbOuter->setVisible(sheet.hasOutsideWork);
    eDiscParts->setText(QStringLiteral("части ") + percentText(sheet.figures.partsDiscount));
    eDiscJobs->setText(QStringLiteral("труд ") + percentText(sheet.figures.labourDiscount));
    showFigures();
}

// Shows m_figures. It depends on setMode having already enabled or disabled eSuma, which setMode
// ensures by calling this at its end.
void TfrmOtchet::showFigures()
{
    eParts->setAmount(m_figures.parts);
    eTrudClient->setAmount(m_figures.labour);
    eTrudClerk->setAmount(m_figures.technicianPay);
    eOuter->setAmount(m_figures.outside);
    // A total that cannot be typed shows nothing to pay.
    const bool open = eSuma->isEnabled();
    eTaksa->setAmount(open ? m_figures.fee : core::Money());
    eOtst->setAmount(open ? m_figures.discount : core::Money());
    eSuma->setAmount(open ? m_figures.total : core::Money());
}

// The part buttons are hidden when the brand's panel is used. In that case parts come with an
// operation through the work picker, and removing work tells the service so.
bool TfrmOtchet::partButtonsShown() const
{
    return !usesSonyEricssonPanel(kit().session.zorvina, m_sheet.brand);
}

// Sets visibility and enabled state for the mode from the sheet and context, then redraws the
// figures.
void TfrmOtchet::setMode()
{
    const SheetMode mode = m_context.mode;
    const bool report = mode == SheetMode::Report;
    const bool warranty = m_sheet.warranty != WarrantyType::NonWarranty;
    const bool outside = m_context.technicianId == 0 && m_sheet.hasOutsideWork;
    // The brand's code lists are shown only for a matching brand under the session's zorvina flag.
    const bool codes = kit().session.zorvina && m_sheet.brand.compare(kSiemens, Qt::CaseInsensitive) == 0;
    for (QWidget *w : {static_cast<QWidget *>(cmbRepCode), static_cast<QWidget *>(cmbWarCode),
                       static_cast<QWidget *>(lbRepCode), static_cast<QWidget *>(lbWarCode)})
        w->setVisible(codes);
    if (codes) {
        // A stored code is selected only when it is found among the items; otherwise the current
        // selection stays.
        if (const int at = cmbRepCode->findText(m_sheet.repairCode); at >= 0)
            cmbRepCode->setCurrentIndex(at);
        if (const int at = cmbWarCode->findText(m_sheet.warrantyCode); at >= 0)
            cmbWarCode->setCurrentIndex(at);
    }
    cmbRepCode->setEnabled(report);
    cmbWarCode->setEnabled(report);
    const bool payment = mode == SheetMode::Payment;
    btnReady->setVisible(report);
    btnPay->setVisible(payment);
    // The pay button is shown in payment mode but works only with the PayOrder right.
    btnPay->setEnabled(kit().session.allows(staff::Right::PayOrder));
    // A registered firm may have the order put on its account.
    cmbPay->setVisible(payment && m_sheet.firmId > 0);
    // A warranty order cannot be put on the firm's account.
    cmbPay->setEnabled(!warranty);
    cmbWar->setEnabled(report);
    dbSoldered->setReadOnly(true);
    lbSoldered->setEnabled(report);
    cmbClerks->setEnabled(report);
    cmbState->setEnabled(report);
    pInfo->setEnabled(mode != SheetMode::Parts);
    // Parts can be issued or returned in parts and report mode, but not in payment or while the
    // outside workshop holds the order.
    pnParts->setEnabled(mode != SheetMode::Payment && !outside);
    pnWork->setEnabled(report && !outside);
    const bool parts = partButtonsShown();
    btnAddPart->setVisible(parts);
    btnDelPart->setVisible(parts);
    eOuter->setEnabled(report);
    // This reduces to a report or payment on a non-warranty order. For example, a warranty order
    // in report mode gets closed fields, and showFigures shows zero for the fee, discount and
    // total.
    const bool figuresOpen = (report && !warranty) || (mode == SheetMode::Payment && !warranty);
    eTaksa->setEnabled(figuresOpen);
    eSuma->setEnabled(figuresOpen);
    // A discount can be typed only against a positive total.
    eOtst->setEnabled(figuresOpen && m_figures.total > core::Money());
    showFigures();
}

// Runs one write to the order. On success the returned sheet is shown, the mode is reapplied and
// the input counts as saved. On failure the screen keeps the previous sheet and false is returned.
bool TfrmOtchet::change(const std::function<core::Result<Worksheet>()> &call)
{
    // The screen waits while the change is written, and is back whatever happened.
    const QPointer<QWidget> focused = focusWidget();
    setEnabled(false);
    // The guard enables the screen again on every path and gives focus back to the widget that had
    // it, if that widget can still take it.
    const auto enable = qScopeGuard([this, focused] {
        setEnabled(true);
        if (focused && focused->isEnabled() && focused->isVisible())
            focused->setFocus();
    });
    const auto changed = attempt(call);
    if (!changed)
        return false;
    showSheet(*changed);
    setMode();
    markInputSaved();
    return true;
}

// Returns the id stored in column 0 of the current row, or 0 when there is no row or no item.
qint64 TfrmOtchet::currentLine(QTableWidget *grid) const
{
    const int row = grid->currentRow();
    if (row < 0 || !grid->item(row, 0))
        return 0;
    return grid->item(row, 0)->data(Qt::UserRole).toLongLong();
}

// Only a report adds work. The picker lives in its own scope, so the dialog is gone before the
// write starts.
void TfrmOtchet::addWorkOpClick()
{
    if (m_context.mode != SheetMode::Report)
        return;
    const bool brandPanel = !partButtonsShown();
    std::optional<ChosenOperation> chosen;
    {
        TfrmWorkOp picker(m_services, kit(), brandPanel ? TfrmWorkOp::Mode::SonyEricssonPicker : TfrmWorkOp::Mode::Picker,
                          this);
        // The part picker is handed to the operation picker, which calls it for operations needing
        // a part. It passes kSonyEricsson where btnAddPartClick passes an empty value.
        picker.setPartPicker([this](const QString &caption) -> std::optional<ChosenPart> {
            const auto part = TfrmPorParts::pick(m_services, kit(), caption, kSonyEricsson, this);
            if (!part)
                return std::nullopt;
            return part->chosenPart();
        });
        // Cancelling or ending without a choice changes nothing.
        if (picker.exec() != QDialog::Accepted || !picker.chosen())
            return;
        chosen = picker.chosen();
    }
    // A missing symptom or fault is sent as an empty code.
    WorkPick pick{chosen->operation.id, chosen->symptom ? chosen->symptom->code : QString(),
                  chosen->fault ? chosen->fault->code : QString(), chosen->part};
    // Rates are needed only when the operation brings a part; without them nothing is written.
    if (pick.part && !ratesFor(pick.part->id))
        return;
    change([&] { return m_services.worksheet.addWork(m_context, pick); });
}

void TfrmOtchet::delWorkClick()
{
    const qint64 line = currentLine(porTrud);
    if (!line)
        return;
    // The third argument is true when the brand's panel is in use, the same case in which parts
    // arrive with work.
    change([&] { return m_services.worksheet.removeWork(m_context, line, !partButtonsShown()); });
}

void TfrmOtchet::btnAddPartClick()
{
    const auto part = TfrmPorParts::pick(m_services, kit(), TfrmPorParts::kAddingCaption, {}, this);
    if (!part || !ratesFor(part->article.id))
        return;
    // A part with a serial marks m_serialIssued, which showSheet also uses later. The protocol
    // button then appears once the order has a new serial.
    if (change([&] { return m_services.worksheet.issuePart(m_context, part->article.id, part->pieces, part->serial); })
        && !part->serial.isEmpty()) {
        m_serialIssued = true;
        btnProtSN->setVisible(!m_sheet.newSerial.isEmpty());
    }
}

void TfrmOtchet::btnProtSNClick()
{
    // The technician chosen here; the order's own when the outside workshop is chosen.
    const bool chosen = cmbClerks->currentIndex() >= 0 && cmbClerks->currentData().toLongLong() != 0;
    TfrmChangeIMEI(m_services, kit(), m_context.number, chosen ? cmbClerks->currentText() : QString(), this).print();
}

void TfrmOtchet::btnDelPartClick()
{
    const qint64 line = currentLine(porParts);
    if (!line)
        return;
    change([&] { return m_services.worksheet.returnPart(m_context, line); });
}

// Writes a new technician in report mode only. If the write fails, the previous one is selected
// again. If the previous one was the outside workshop (0) and technicians exist, the first
// technician takes the order. For example, previous 0 and technicians [7, 9] give 7, which is
// written.
void TfrmOtchet::cmbClerksChange(int index)
{
    if (m_filling || index < 0 || m_context.mode != SheetMode::Report)
        return;
    const qint64 previous = m_context.technicianId;
    m_context.technicianId = cmbClerks->itemData(index).toLongLong();
    if (change([&] { return m_services.worksheet.changeTechnician(m_context); }))
        return;
    // The outside workshop refused: the first technician takes the order instead.
    const QScopedValueRollback<bool> filling(m_filling, true);
    m_context.technicianId = previous;
    // A previous technician missing from the list falls back to the first item rather than
    // selecting nothing.
    cmbClerks->setCurrentIndex(std::max(0, cmbClerks->findData(previous)));
    if (m_context.technicianId != 0 || m_technicians.isEmpty())
        return;
    cmbClerks->setCurrentIndex(0);
    m_context.technicianId = m_technicians.first().id;
    change([&] { return m_services.worksheet.changeTechnician(m_context); });
}

// Writes the warranty choice, where index 1 means warranty, together with the kept guarantor. If
// the rates are missing or the write fails, showSheet puts the list back to the order's warranty.
void TfrmOtchet::cmbWarChange(int index)
{
    if (m_filling || index < 0 || m_context.mode != SheetMode::Report)
        return;
    if (!ratesFor()) {
        showSheet(m_sheet); // the list goes back to the order's warranty
        return;
    }
    if (!change([&] { return m_services.worksheet.changeWarranty(m_context, index == 1, m_guarantor); }))
        showSheet(m_sheet);
}

// Nothing is written here. The outcome is read again by btnReadyClick. This handler only presets
// the brand's codes and warns. Setting the warranty list to 0 below does fire cmbWarChange,
// because m_filling is not set, and so writes the warranty change.
void TfrmOtchet::cmbStateChange(int index)
{
    if (m_filling || index < 0)
        return;
    const auto outcome = orderStateFromCode(cmbState->itemData(index).toLongLong());
    if (!outcome)
        return;
    const bool codes = cmbRepCode->isVisible();
    if (codes) {
        cmbWarCode->setCurrentIndex(m_sheet.warranty == WarrantyType::NonWarranty ? 4 : 1);
        // Repair code index 3 for a refused repair, 2 for a beyond-repair outcome, otherwise 0.
        const int repair = *outcome == OrderState::RepairRefused ? 3 : *outcome == OrderState::BeyondRepair ? 2 : 0;
        cmbRepCode->setCurrentIndex(repair);
    }
    // The warning is shown, but the chosen outcome stays.
    if (const auto warning = OrderWorksheet::outcomeWarning(m_sheet, *outcome))
        refuse(*warning);
    if (*outcome == OrderState::WarrantyRefused) {
        if (codes)
            cmbWarCode->setCurrentIndex(6);
        if (cmbWar->currentIndex() != 0)
            cmbWar->setCurrentIndex(0); // the order becomes one the client pays
    }
}

// An empty fee or outside field counts as zero. feeChanged, told whether the screen is past
// issuing parts, recomputes the other figures, and its discount and total are then written back
// under m_filling.
void TfrmOtchet::eTaksaChange()
{
    if (m_filling)
        return;
    m_figures.fee = eTaksa->amount().value_or(core::Money());
    m_figures.outside = eOuter->amount().value_or(core::Money());
    m_figures.feeChanged(m_context.mode != SheetMode::Parts);
    const QScopedValueRollback<bool> filling(m_filling, true);
    eOtst->setEnabled(eSuma->isEnabled() && m_figures.total > core::Money());
    eOtst->setAmount(m_figures.discount);
    eSuma->setAmount(m_figures.total);
}

// The typed discount drives the total; an empty field counts as zero.
void TfrmOtchet::eOtstChange()
{
    if (m_filling)
        return;
    m_figures.discount = eOtst->amount().value_or(core::Money());
    m_figures.discountChanged();
    const QScopedValueRollback<bool> filling(m_filling, true);
    eSuma->setAmount(m_figures.total);
}

// The typed total drives the discount. Whether eSuma is enabled is passed on to totalChanged.
void TfrmOtchet::eSumaChange()
{
    if (m_filling)
        return;
    m_figures.total = eSuma->amount().value_or(core::Money());
    m_figures.totalChanged(eSuma->isEnabled());
    const QScopedValueRollback<bool> filling(m_filling, true);
    eOtst->setAmount(m_figures.discount);
}

// The cleaned part is written directly rather than through change, so the sheet is not reloaded.
// The field is updated only when the write succeeds.
void TfrmOtchet::lbSolderedClick()
{
    const auto part = TfrmPorParts::pick(m_services, kit(), TfrmPorParts::kCleaningCaption, {}, this);
    if (!part)
        return;
    if (attempt([&] { m_services.worksheet.setSoldered(m_context.number, part->article.partNo); }))
        dbSoldered->setText(part->article.partNo);
}

// Only the typed figures are sent, not the total; the closing service works from these.
ClosingFigures TfrmOtchet::typedFigures() const
{
    return {m_figures.fee, m_figures.outside, m_figures.discount};
}

// Runs a closing step through attemptAsking with a fresh set of answers. On failure the fee is
// selected for retyping if it has focus, and the input is not marked saved.
bool TfrmOtchet::closingStep(const std::function<core::Result<void>(const core::Answers &)> &step)
{
    core::Answers answers;
    if (!attemptAsking(answers, step)) {
        // A refused figure is typed again from scratch.
        if (eTaksa->hasFocus())
            eTaksa->selectAll();
        return false;
    }
    markInputSaved();
    return true;
}

// An outcome that cannot be read falls back to Repaired. The brand's codes come from the lists
// when they are shown, otherwise the stored codes are sent unchanged.
void TfrmOtchet::btnReadyClick()
{
    if (m_context.mode != SheetMode::Report)
        return;
    const OrderState outcome =
        orderStateFromCode(cmbState->currentData().toLongLong()).value_or(OrderState::Repaired);
    // isHidden reflects setMode's setVisible(false) even when the window itself is not shown.
    const bool codes = !cmbRepCode->isHidden();
    const ReportForm form{m_context.number, m_context.technicianId, outcome,
                          codes ? cmbRepCode->currentText() : m_sheet.repairCode,
                          codes ? cmbWarCode->currentText() : m_sheet.warrantyCode, typedFigures()};
    if (!closingStep([&](const core::Answers &given) { return m_services.closing.report(form, given); }))
        return;
    // Reported: the screen goes on to the payment.
    m_context.mode = SheetMode::Payment;
    setWindowTitle(QStringLiteral("Плащане на поръчка"));
    if (!openSheet())
        return;
    btnExit->setFocus();
    // The refusal protocol is offered only for a refused warranty, and only when a hook exists and
    // the user agrees.
    if (outcome == OrderState::WarrantyRefused && m_hooks.refusalProtocol
        && prompt().question(QStringLiteral("Печат протокол"),
                             QStringLiteral("Желаете ли да издадете протокол за отказ от гаранция?")))
        m_hooks.refusalProtocol(m_context.number);
}

// Payment needs the day's rates. The firm account is used only when that list is shown and its
// second item is chosen; success closes the screen as accepted.
void TfrmOtchet::btnPayClick()
{
    if (m_context.mode != SheetMode::Payment || !ratesFor())
        return;
    const PaymentForm form{m_context.number, typedFigures(), !cmbPay->isHidden() && cmbPay->currentIndex() > 0,
                           m_context.rates};
    if (closingStep([&](const core::Answers &given) { return m_services.closing.pay(form, given); }))
        accept();
}

void TfrmOtchet::btnExitClick()
{
    // Goes through reject, so the same confirmation applies as with Escape.
    reject();
}

void TfrmOtchet::reject()
{
    // A guarantor's order made one the client pays is closed only when the user says so.
    if (m_context.mode == SheetMode::Report && !m_guarantor.isEmpty() && m_sheet.warranty == WarrantyType::NonWarranty
        && !prompt().question(QStringLiteral("Внимание"),
                              QStringLiteral("Отказали сте гаранция на поръчката!\nЖелаете ли да продължите?")))
        return;
    Screen::reject();
}

} // namespace orders
