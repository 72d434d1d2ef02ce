/*
 * Keeps track of devices sent to outside workshops: it lists them, records their return and pays
 * the workshops. The filter picks one of four lists and, for two of them, a period; BitBtn3 builds
 * the query and run loads it into the model behind the grid, shows its caption and folds the
 * filter away. setButtons enables return and payment according to the current row. The return and
 * payment panels float over the list; while either is open the main area is disabled, so the row
 * they act on cannot change, and reject closes the panel before the screen. A return may chain
 * into a payment, and a payment in some cases needs the day's exchange rates from the ratesOfDay
 * hook first. Opened for one order, the screen runs that order's list when first shown.
 */
#include "desk/ui/uSprExternals.h"

#include "common/ui/MoneyEdit.h"
#include "core/Clock.h"
#include "desk/OrderSearch.h"
#include "desk/OutsideRepairModel.h"
#include "desk/Services.h"
#include "common/ui/OptionalDate.h"
#include "report/ui/GridReport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace desk {

namespace {

// Caption of the warning shown when a list is empty.
const QString kMessage = QStringLiteral("Съобщение");

// The panel is a child of the screen but belongs to no layout, so it floats above the other
// widgets and placePanels positions it. It fills its own background so the list does not show
// through. Callers add their rows to its QVBoxLayout.
QFrame *floatingPanel(const char *name, const QString &title, QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    auto *caption = new QLabel(QStringLiteral("<b>") + title + QStringLiteral("</b>"), panel);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(caption);
    panel->hide();
    return panel;
}

// F2 and Ctrl+S press the panel's confirm button while the focus is in the panel.
void confirmedBySaveKeys(QPushButton *button, QWidget *panel)
{
    button->setToolTip(QStringLiteral("F2 или Ctrl+S"));
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F2), QKeySequence(QKeySequence::Save)}) {
        auto *shortcut = new QShortcut(keys, panel);
        // Limited to the focused panel, so the two panels can share the same keys.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    }
}

// Each item's index is the currency's index in the given list, which is how a chosen index is
// turned back into a currency.
QComboBox *currencyList(const char *name, const QList<store::Currency> &currencies)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    for (store::Currency c : currencies)
        box->addItem(store::currencySign(c));
    return box;
}

} // namespace

// The offered currencies are worked out once; both currency boxes and every read-back of a chosen
// index rely on this same list.
TfrmExt::TfrmExt(Services &services, common::ui::ScreenKit &kit, ExternalsOptions options, QWidget *parent)
    : Screen(kit, parent)
    , m_repairs(services.outside)
    , m_options(std::move(options))
    , m_model(new OutsideRepairModel(services.outside, this))
    , m_currencies(store::offeredCurrencies(!m_options.severalCurrencies))
{
    setObjectName(QStringLiteral("frmExt"));
    setWindowTitle(QStringLiteral("Външни сервизи"));
    setSizeGripEnabled(true);
    buildForm();
    setPreferredSize(QSize(1000, 580));
    markInputSaved();
}

TfrmExt::~TfrmExt() = default;

void TfrmExt::buildForm()
{
    m_main = new QWidget(this);

    // The lists.
    m_filterToggle = new QToolButton;
    m_filterToggle->setObjectName(QStringLiteral("filterToggle"));
    m_filterToggle->setText(QStringLiteral("&Филтър"));
    m_filterToggle->setCheckable(true);
    m_filterToggle->setChecked(true);
    m_filter = new QFrame;
    m_filter->setObjectName(QStringLiteral("pFilter"));
    m_filter->setFrameShape(QFrame::StyledPanel);
    // Each button's id in the group is its OutsideReport value, so checkedId converts straight
    // back to the report.
    rb1 = new QRadioButton(OutsideRepairs::caption(OutsideReport::NotBack));
    rb2 = new QRadioButton(OutsideRepairs::caption(OutsideReport::RepairedUnpaid));
    rb3 = new QRadioButton(QStringLiteral("Изпратени уреди"));
    rb4 = new QRadioButton(QStringLiteral("Върнати уреди"));
    m_reports = new QButtonGroup(this);
    const QList<std::pair<QRadioButton *, OutsideReport>> reports{{rb1, OutsideReport::NotBack},
                                                                  {rb2, OutsideReport::RepairedUnpaid},
                                                                  {rb3, OutsideReport::Sent},
                                                                  {rb4, OutsideReport::Returned}};
    const char *names[] = {"rb1", "rb2", "rb3", "rb4"};
    for (int i = 0; i < reports.size(); ++i) {
        reports[i].first->setObjectName(QString::fromLatin1(names[i]));
        m_reports->addButton(reports[i].first, int(reports[i].second));
    }
    date1 = new common::ui::OptionalDate("date1");
    date2 = new common::ui::OptionalDate("date2");
    BitBtn3 = common::ui::commandButton("BitBtn3", QStringLiteral("&Покажи"));
    auto *filter = new QGridLayout(m_filter);
    filter->addWidget(rb1, 0, 0);
    filter->addWidget(rb2, 1, 0);
    filter->addWidget(rb3, 0, 1);
    filter->addWidget(rb4, 1, 1);
    auto *from = new QLabel(QStringLiteral("О&т дата:"));
    from->setBuddy(date1);
    auto *until = new QLabel(QStringLiteral("&До дата:"));
    until->setBuddy(date2);
    filter->addWidget(from, 0, 2);
    filter->addWidget(date1, 0, 3);
    filter->addWidget(until, 1, 2);
    filter->addWidget(date2, 1, 3);
    filter->addWidget(BitBtn3, 0, 4, 2, 1);
    // The stretch in column 5 keeps the filter packed to the left.
    filter->setColumnStretch(5, 1);

    // Shows the caption of the last list run, and is printed in the page header.
    lbFilt = new QLabel;
    lbFilt->setObjectName(QStringLiteral("lbFilt"));
    QFont bold = lbFilt->font();
    bold.setBold(true);
    lbFilt->setFont(bold);
    auto *captionRow = new QHBoxLayout;
    captionRow->addWidget(m_filterToggle);
    captionRow->addWidget(lbFilt, 1);

    grid = new QTableView;
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setAlternatingRowColors(true);

    btnBack = common::ui::commandButton("btnBack", QStringLiteral("&Върнат уред"));
    btnTransact = common::ui::commandButton("btnTransact", QStringLiteral("&Изплащане"));
    BitBtn1 = common::ui::commandButton("BitBtn1", QStringLiteral("П&ечат"));
    BitBtn2 = common::ui::commandButton("BitBtn2", QStringLiteral("&Експорт"));
    btnExit = common::ui::commandButton("btnExit", QStringLiteral("Изхо&д"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnBack);
    buttons->addWidget(btnTransact);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(btnExit);

    auto *main = new QVBoxLayout(m_main);
    main->setContentsMargins(0, 0, 0, 0);
    main->addLayout(captionRow);
    main->addWidget(m_filter);
    main->addWidget(grid, 1);
    main->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_main);

    // The return of a device.
    pGetBack = floatingPanel("pGetBack", QStringLiteral("Връщане на уреда"), this);
    cmbBackOk = new QComboBox;
    cmbBackOk->setObjectName(QStringLiteral("cmbBackOk"));
    cmbBackOk->addItems({QStringLiteral("Върнат ремонтиран"), QStringLiteral("Върнат без ремонт")});
    dateBack = common::ui::dateField("dateBack");
    ePrice1 = new common::ui::MoneyEdit(common::ui::MoneyEdit::Sign::MayBeNegative);
    ePrice1->setObjectName(QStringLiteral("ePrice1"));
    eVal1 = currencyList("eVal1", m_currencies);
    chkPayNow = new QCheckBox(QStringLiteral("&Изплащане веднага"));
    chkPayNow->setObjectName(QStringLiteral("chkPayNow"));
    btnYes = common::ui::commandButton("btnYes", QStringLiteral("&Запис"));
    btnNo = common::ui::commandButton("btnNo", QStringLiteral("&Отказ"));
    confirmedBySaveKeys(btnYes, pGetBack);
    auto *back = new QGridLayout;
    const auto label = [](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    back->addWidget(label(QStringLiteral("&Резултат:"), cmbBackOk), 0, 0);
    back->addWidget(cmbBackOk, 0, 1, 1, 2);
    back->addWidget(label(QStringLiteral("Д&ата на връщане:"), dateBack), 1, 0);
    back->addWidget(dateBack, 1, 1, 1, 2);
    back->addWidget(label(QStringLiteral("&Цена:"), ePrice1), 2, 0);
    back->addWidget(ePrice1, 2, 1);
    back->addWidget(eVal1, 2, 2);
    back->addWidget(chkPayNow, 3, 1, 1, 2);
    auto *backButtons = new QHBoxLayout;
    backButtons->addStretch();
    backButtons->addWidget(btnYes);
    backButtons->addWidget(btnNo);
    // The casts rely on floatingPanel having given the panel a QVBoxLayout.
    static_cast<QVBoxLayout *>(pGetBack->layout())->addLayout(back);
    static_cast<QVBoxLayout *>(pGetBack->layout())->addLayout(backButtons);
    pGetBack->adjustSize();

    // The payment of the workshop.
    pPay = floatingPanel("pPay", QStringLiteral("Изплащане на външен ремонт"), this);
    eSuma = new common::ui::MoneyEdit(common::ui::MoneyEdit::Sign::MayBeNegative);
    eSuma->setObjectName(QStringLiteral("eSuma"));
    eVal = currencyList("eVal", m_currencies);
    btnPay = common::ui::commandButton("btnPay", QStringLiteral("&Плащане"));
    CorelButton1 = common::ui::commandButton("CorelButton1", QStringLiteral("&Отказ"));
    confirmedBySaveKeys(btnPay, pPay);
    auto *pay = new QGridLayout;
    pay->addWidget(label(QStringLiteral("&Сума:"), eSuma), 0, 0);
    pay->addWidget(eSuma, 0, 1);
    pay->addWidget(eVal, 0, 2);
    auto *payButtons = new QHBoxLayout;
    payButtons->addStretch();
    payButtons->addWidget(btnPay);
    payButtons->addWidget(CorelButton1);
    static_cast<QVBoxLayout *>(pPay->layout())->addLayout(pay);
    static_cast<QVBoxLayout *>(pPay->layout())->addLayout(payButtons);
    pPay->adjustSize();

    setFields({{QStringLiteral("dateBack"), dateBack}, {QStringLiteral("price"), ePrice1},
               {QStringLiteral("amount"), eSuma}});

    connect(m_filterToggle, &QToolButton::toggled, m_filter, &QWidget::setVisible);
    // Only the sent and returned lists take a period, so for the other two the date fields are
    // disabled.
    connect(m_reports, &QButtonGroup::idToggled, this, [this] {
        const auto report = OutsideReport(m_reports->checkedId());
        const bool period = report == OutsideReport::Sent || report == OutsideReport::Returned;
        date1->setEnabled(period);
        date2->setEnabled(period);
        markInputSaved(); // a choice of list is nothing to keep
    });
    // The period's ends keep their order, and the end is never after today.
    connect(date1, &QDateEdit::dateChanged, this, [this] {
        const QDate kept = OrderSearch::startAfterChange(date1->day(), date2->day());
        if (kept != date1->day())
            date1->setDay(kept);
        markInputSaved();
    });
    connect(date2, &QDateEdit::dateChanged, this, [this] {
        const QDate kept = OrderSearch::endAfterChange(date1->day(), date2->day(), kit().clock.today());
        if (kept != date2->day())
            date2->setDay(kept);
        markInputSaved();
    });
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmExt::BitBtn3Click);
    // The buttons follow both the current row and every reload of the model.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmExt::setButtons);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TfrmExt::setButtons);
    connect(btnBack, &QPushButton::clicked, this, &TfrmExt::btnBackClick);
    connect(btnTransact, &QPushButton::clicked, this, &TfrmExt::btnTransactClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmExt::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmExt::BitBtn2Click);
    connect(btnExit, &QPushButton::clicked, this, &TfrmExt::reject);
    connect(cmbBackOk, &QComboBox::currentIndexChanged, this, &TfrmExt::cmbBackOkChange);
    connect(btnYes, &QPushButton::clicked, this, &TfrmExt::btnYesClick);
    connect(btnNo, &QPushButton::clicked, this, &TfrmExt::btnNoClick);
    connect(btnPay, &QPushButton::clicked, this, &TfrmExt::btnPayClick);
    connect(CorelButton1, &QPushButton::clicked, this, &TfrmExt::CorelButton1Click);

    // The first list starts checked; its toggle runs the handler above.
    rb1->setChecked(true);
    date1->setEnabled(false);
    date2->setEnabled(false);
    setTabOrder(m_filterToggle, rb1);
    setTabOrder(rb4, date1);
    setTabOrder(date1, date2);
    setTabOrder(date2, BitBtn3);
    setTabOrder(BitBtn3, grid);
    setTabOrder(grid, btnBack);
    // With the model still empty, all four list commands start disabled.
    setButtons();
}

// The panels are placed on each show, but the first list runs only on the first one.
void TfrmExt::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    placePanels();
    if (m_shown)
        return;
    m_shown = true;
    if (m_options.order)
        run(m_repairs.ofOrder(*m_options.order));
    else
        rb1->setFocus();
}

void TfrmExt::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    placePanels();
}

// Each panel sits 24 pixels in from the list's bottom-right corner, but never closer than 6 to the
// screen's edge. A list whose rectangle ends at 900 and 500 holding a 300 by 200 panel puts it at
// 576, 276.
void TfrmExt::placePanels()
{
    // Over the foot of the list, where they leave the rows they act on in sight.
    const QRect list(grid->mapTo(this, QPoint(0, 0)), grid->size());
    for (QFrame *panel : {pGetBack, pPay}) {
        panel->adjustSize();
        panel->move(std::max(6, list.right() - panel->width() - 24), std::max(6, list.bottom() - panel->height() - 24));
    }
}

// The row is -1 with no current index; every caller treats a null result as no usable row.
const OutsideRepair *TfrmExt::currentSending() const
{
    return m_model->sendingAt(grid->currentIndex().row());
}

void TfrmExt::BitBtn3Click()
{
    run(m_repairs.query({OutsideReport(m_reports->checkedId()), date1->day(), date2->day()}));
}

// If loading fails, the caption and filter stay as they were.
void TfrmExt::run(const OutsideQuery &query)
{
    if (!attempt([&] { m_model->run(query); }))
        return;
    lbFilt->setText(query.caption());
    m_filterToggle->setChecked(false);
    // An empty result is reported and the filter is reopened so the criteria can be changed.
    if (m_model->rowCount() == 0) {
        prompt().warning(kMessage, QStringLiteral("Няма намерени данни по зададените критерии"));
        m_filterToggle->setChecked(true);
        setButtons();
        return;
    }
    grid->resizeColumnsToContents();
    grid->setCurrentIndex(m_model->index(0, 0));
    grid->setFocus();
    setButtons();
}

// Return and payment depend on the state of the current sending; print and export need only some
// rows.
void TfrmExt::setButtons()
{
    const OutsideRepair *s = currentSending();
    btnBack->setEnabled(s && s->mayReturn());
    btnTransact->setEnabled(s && s->mayPay());
    const bool found = m_model->rowCount() > 0;
    BitBtn1->setEnabled(found);
    BitBtn2->setEnabled(found);
}

void TfrmExt::openPanel(QFrame *panel, QWidget *focus)
{
    // Disabling the main area keeps the current row fixed while the panel is open, since the
    // panel's confirm handlers read it again.
    m_main->setEnabled(false);
    placePanels();
    panel->show();
    panel->raise();
    // Called after the caller has filled the panel, so those values become the baseline.
    markInputSaved();
    focus->setFocus();
}

void TfrmExt::closePanel()
{
    // Both are hidden, whichever of them was open.
    pGetBack->hide();
    pPay->hide();
    m_main->setEnabled(true);
    markInputSaved();
    setButtons();
    grid->setFocus();
}

// With a panel open, Escape or exit closes just the panel, after asking whether typed input may be
// dropped.
void TfrmExt::reject()
{
    if (pGetBack->isVisible() || pPay->isVisible()) {
        if (inputMayBeDropped())
            closePanel();
        return;
    }
    closeDiscarding(); // the lists hold nothing typed
}

void TfrmExt::btnBackClick()
{
    const OutsideRepair *s = currentSending();
    if (!s || !s->mayReturn())
        return;
    // Called explicitly because setCurrentIndex emits no change when the index is already 0.
    cmbBackOk->setCurrentIndex(0);
    cmbBackOkChange();
    dateBack->setDate(kit().clock.today());
    ePrice1->setAmount(core::Money());
    eVal1->setCurrentIndex(0);
    openPanel(pGetBack, cmbBackOk);
}

void TfrmExt::cmbBackOkChange()
{
    // Index 0 means repaired. A device returned without repair has no price, no currency and
    // nothing to pay, so these are disabled and pay-now is cleared.
    const bool repaired = cmbBackOk->currentIndex() == 0;
    chkPayNow->setEnabled(repaired);
    chkPayNow->setChecked(repaired);
    ePrice1->setEnabled(repaired);
    eVal1->setEnabled(repaired);
}

void TfrmExt::btnYesClick()
{
    const OutsideRepair *s = currentSending();
    if (!s || !pGetBack->isVisible())
        return;
    // Row and order are taken before recording, because the reload afterwards may replace the row
    // behind s.
    const int row = grid->currentIndex().row();
    const qint64 order = s->order;
    // An index outside the currency list falls back to leva.
    const ReturnForm form{s->id, cmbBackOk->currentIndex() == 0, dateBack->date(), ePrice1->amount(),
                          m_currencies.value(eVal1->currentIndex(), store::Currency::Leva)};
    core::Answers answers;
    QString refused;
    const bool recorded = attemptAsking(answers, [&](const core::Answers &a) {
        auto outcome = m_repairs.recordReturn(form, a);
        // The name of the refused field is kept so that the date can be reset below.
        refused = outcome.ok() ? QString() : outcome.error().field;
        return outcome;
    });
    if (!recorded) {
        // A return day the service refused starts again from today.
        if (refused == u"dateBack")
            dateBack->setDate(kit().clock.today());
        return;
    }
    // Each order with a recorded return is listed once.
    if (!m_returned.contains(order))
        m_returned << order;
    attempt([&] { m_model->reload(row); });
    grid->resizeColumnsToContents();
    // Read before the panel closes; a disabled box, as for a return without repair, never leads on
    // to payment.
    const bool payNow = chkPayNow->isEnabled() && chkPayNow->isChecked();
    closePanel();
    if (payNow)
        btnTransactClick();
}

void TfrmExt::btnNoClick()
{
    if (inputMayBeDropped())
        closePanel();
}

void TfrmExt::btnTransactClick()
{
    const OutsideRepair *s = currentSending();
    if (!s || !s->mayPay())
        return;
    // The panel starts with the sending's price and currency. With no currency, leva is looked
    // for, and a currency not on offer gives index -1, so the first offered is chosen.
    eSuma->setAmount(s->price);
    eVal->setCurrentIndex(std::max(0, int(m_currencies.indexOf(s->currency.value_or(store::Currency::Leva)))));
    openPanel(pPay, eSuma);
    eSuma->selectAll();
}

void TfrmExt::btnPayClick()
{
    const OutsideRepair *s = currentSending();
    if (!s || !pPay->isVisible())
        return;
    const int row = grid->currentIndex().row();
    const OutsidePayment payment{s->id, eSuma->amount(), m_currencies.value(eVal->currentIndex(), store::Currency::Leva)};
    core::Answers answers;
    // The payment is checked first; the answers gathered here are handed to pay.
    if (!attemptAsking(answers, [&](const core::Answers &a) { return m_repairs.checkPayment(payment, a); }))
        return;
    // The day's rates come before the payment; without them nothing is paid.
    std::optional<store::DayRates> rates;
    if (OutsideRepairs::needsRates(payment)) {
        // Without a ratesOfDay hook rates stay absent, so a payment that needs them is not made.
        if (m_options.ratesOfDay)
            rates = m_options.ratesOfDay(kit().clock.today(), this);
        if (!rates)
            return;
    }
    if (!attempt([&] { return m_repairs.pay(payment, rates, answers); }))
        return;
    // The same row is reloaded, so the list shows the new state of the sending.
    attempt([&] { m_model->reload(row); });
    grid->resizeColumnsToContents();
    closePanel();
}

void TfrmExt::CorelButton1Click()
{
    if (inputMayBeDropped())
        closePanel();
}

void TfrmExt::BitBtn1Click()
{
    // The header carries the window title and, below it, the caption of the list shown.
    report::PageHeader header = report::PageHeader::titled(windowTitle());
    header.centre.append({lbFilt->text().isEmpty() ? QStringLiteral(" ") : lbFilt->text(), report::PageHeader::textFont()});
    attempt([&] {
        report::ui::GridReport(*grid, kit().dialogs, prompt())
            .print({.header = header, .footer = kit().print.footer(), .orientation = QPageLayout::Landscape});
    });
}

void TfrmExt::BitBtn2Click()
{
    // The export takes the grid as shown, under the outside-repairs export name.
    attempt([&] { report::ui::GridReport(*grid, kit().dialogs, prompt()).exportXlsx(report::ExportName::OutsideRepairs); });
}

} // namespace desk
