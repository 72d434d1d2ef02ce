/*
 * Lists the warranty claims for one guarantor and records what was paid on a claim. TfrmOtchWarr
 * reads the guarantors once, then on Show builds a ClaimRequest from the guarantor, the list kind
 * and, only for the settled-in-period kind, the two dates, and fills its model with the result.
 * The Show button then stays disabled until a filter changes again. Choosing an unsettled claim
 * opens TfrmAddWarr, which shows the claimed parts, labour and total beside editable paid amounts
 * and sends a Settlement through the same WarrantySettlements object. When that dialog is
 * accepted, the list is read again and the settled claim is reselected if it is still listed.
 * Print and export pass the table view to the grid report.
 */
#include "desk/ui/uOtchWarr.h"

#include "common/ui/MoneyEdit.h"
#include "common/ui/OptionalDate.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "desk/Services.h"
#include "desk/WarrantyClaimModel.h"
#include "report/Grid.h"
#include "report/ui/GridReport.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace desk {

namespace {

// A framed, right-aligned read-only panel for one claimed amount.
QLabel *amountLabel(const char *name, core::Money amount)
{
    auto *label = new QLabel(report::amountText(amount));
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}

// Negative entries are allowed so that labourFromTotal can show a negative difference; saving
// refuses them.
common::ui::MoneyEdit *amountField(const char *name)
{
    auto *edit = new common::ui::MoneyEdit(common::ui::MoneyEdit::Sign::MayBeNegative);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAmount(core::Money());
    return edit;
}

} // namespace

// The claimed amounts are fixed when the dialog is built; only the paid amounts are edited.
TfrmAddWarr::TfrmAddWarr(WarrantySettlements &settlements, common::ui::ScreenKit &kit, const WarrantyClaim &claim,
                         QWidget *parent)
    : Screen(kit, parent)
    , m_settlements(settlements)
    , m_claim(claim)
    , sPart(amountLabel("sPart", claim.claimedParts))
    , sTrud(amountLabel("sTrud", claim.claimedLabour))
    , sAll(amountLabel("sAll", claim.claimed()))
    , oPart(amountField("oPart"))
    , oTrud(amountField("oTrud"))
    , oAll(amountField("oAll"))
    , btnOtchet(common::ui::commandButton("btnOtchet", QStringLiteral("&Отчет")))
    , btnCancel(common::ui::commandButton("btnCancel", QStringLiteral("Отказ")))
{
    setObjectName(QStringLiteral("frmAddWarr"));
    setWindowTitle(QStringLiteral("Отчет по поръчка №") + QString::number(claim.order));
    btnOtchet->setDefault(true);
    setFields({{QStringLiteral("parts"), oPart}, {QStringLiteral("labour"), oTrud}});

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Очаквано")), 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Отчетено")), 0, 2);
    const QList<std::tuple<QString, QLabel *, common::ui::MoneyEdit *>> rows{
        {QStringLiteral("&Части:"), sPart, oPart},
        {QStringLiteral("&Труд:"), sTrud, oTrud},
        {QStringLiteral("&Общо:"), sAll, oAll}};
    for (int i = 0; i < rows.size(); ++i) {
        auto *caption = new QLabel(std::get<0>(rows[i]));
        caption->setBuddy(std::get<2>(rows[i]));
        form->addWidget(caption, i + 1, 0);
        form->addWidget(std::get<1>(rows[i]), i + 1, 1);
        form->addWidget(std::get<2>(rows[i]), i + 1, 2);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOtchet);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setTabOrder(oPart, oTrud);
    setTabOrder(oTrud, oAll);
    setTabOrder(oAll, btnOtchet);
    setTabOrder(btnOtchet, btnCancel);

    // textEdited fires only for the user's own edits, not for setAmount. Parts or labour therefore
    // update the total, and the total updates labour, without one edit setting off the other.
    connect(oPart, &QLineEdit::textEdited, this, &TfrmAddWarr::totalFromParts);
    connect(oTrud, &QLineEdit::textEdited, this, &TfrmAddWarr::totalFromParts);
    connect(oAll, &QLineEdit::textEdited, this, &TfrmAddWarr::labourFromTotal);
    connect(btnOtchet, &QPushButton::clicked, this, &TfrmAddWarr::btnOtchetClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmAddWarr::reject);
    markInputSaved();
}

void TfrmAddWarr::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // Selecting the text lets the first typed amount replace the zero.
    oPart->setFocus();
    oPart->selectAll();
}

Settlement TfrmAddWarr::typed() const
{
    // An empty field counts as zero: with parts empty and labour 30, the settlement is 0 and 30.
    return {m_claim.id, oPart->amount().value_or(core::Money()), oTrud->amount().value_or(core::Money())};
}

void TfrmAddWarr::totalFromParts()
{
    oAll->setAmount(typed().total());
}

void TfrmAddWarr::labourFromTotal()
{
    // Labour becomes the total minus the parts. For example, a total of 100 with parts of 120
    // gives labour of -20, which saving then refuses.
    oTrud->setAmount(oAll->amount().value_or(core::Money()) - oPart->amount().value_or(core::Money()));
}

void TfrmAddWarr::btnOtchetClick()
{
    const Settlement settlement = typed();
    // Negative amounts are not taken: the dialog simply stays.
    if (!settlement.acceptable()) {
        (settlement.parts.isNegative() ? oPart : oTrud)->setFocus();
        return;
    }
    core::Answers answers;
    // settle runs through attemptAsking with an answer set that starts empty; on failure the
    // dialog stays open.
    if (!attemptAsking(answers, [&](const core::Answers &given) { return m_settlements.settle(settlement, given); }))
        return;
    markInputSaved();
    accept();
}

// The settlements object is the services' warranties, shared with each settle dialog opened from
// here.
TfrmOtchWarr::TfrmOtchWarr(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_settlements(services.warranties)
    , m_model(new WarrantyClaimModel(this))
    , cmbGarant(common::ui::named(new QComboBox, "cmbGarant"))
    , cmbFilt(common::ui::named(new QComboBox, "cmbFilt"))
    , date1(new common::ui::OptionalDate("date1"))
    , date2(new common::ui::OptionalDate("date2"))
    , Button1(common::ui::commandButton("Button1", QStringLiteral("&Покажи")))
    , lbFilt(common::ui::named(new QLabel, "lbFilt"))
    , grid(common::ui::named(new QTableView, "grid"))
    , btnShowOtchet(common::ui::commandButton("btnShowOtchet", QStringLiteral("&Отчет")))
    , BitBtn1(common::ui::commandButton("BitBtn1", QStringLiteral("П&ечат")))
    , BitBtn2(common::ui::commandButton("BitBtn2", QStringLiteral("&Експорт")))
    , BitBtn3(common::ui::commandButton("BitBtn3", QStringLiteral("Изхо&д")))
{
    setObjectName(QStringLiteral("frmOtchWarr"));
    setWindowTitle(QStringLiteral("Отчет на гаранции"));
    setSizeGripEnabled(true);
    // Each list kind is stored as int item data, which request and changed read back.
    for (const ClaimList list : {ClaimList::Unsettled, ClaimList::SettledInPeriod, ClaimList::All})
        cmbFilt->addItem(WarrantySettlements::caption(list), int(list));
    // When reading the guarantors fails, the combo stays empty and changed disables both the
    // guarantor combo and Show.
    if (const auto guarantors = attempt([this] { return m_settlements.guarantors(); }))
        m_guarantors = *guarantors;
    for (const Guarantor &g : m_guarantors)
        cmbGarant->addItem(g.name, g.id);
    const QDate today = kit.clock.today();
    // Both dates are capped at today; only the until date starts set, and the from date is left
    // unset.
    date1->setMaximumDate(today);
    date2->setMaximumDate(today);
    date2->setDay(today);

    auto *filter = new QGridLayout;
    auto *guarantor = new QLabel(QStringLiteral("&Гарант:"));
    guarantor->setBuddy(cmbGarant);
    auto *list = new QLabel(QStringLiteral("&Справка:"));
    list->setBuddy(cmbFilt);
    auto *from = new QLabel(QStringLiteral("О&т дата:"));
    from->setBuddy(date1);
    auto *until = new QLabel(QStringLiteral("&До дата:"));
    until->setBuddy(date2);
    filter->addWidget(guarantor, 0, 0);
    filter->addWidget(cmbGarant, 0, 1);
    filter->addWidget(list, 1, 0);
    filter->addWidget(cmbFilt, 1, 1);
    filter->addWidget(from, 0, 2);
    filter->addWidget(date1, 0, 3);
    filter->addWidget(until, 1, 2);
    filter->addWidget(date2, 1, 3);
    filter->addWidget(Button1, 0, 4, 2, 1);
    filter->setColumnStretch(1, 1);
    // Column 5 holds no widget, so its stretch takes the spare width to the right of the Show
    // button.
    filter->setColumnStretch(5, 1);
    cmbGarant->setMinimumContentsLength(24);

    QFont bold = lbFilt->font();
    bold.setBold(true);
    lbFilt->setFont(bold);
    grid->setModel(m_model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setAlternatingRowColors(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnShowOtchet);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(filter);
    layout->addWidget(lbFilt);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    setTabOrder(cmbGarant, cmbFilt);
    setTabOrder(cmbFilt, date1);
    setTabOrder(date1, date2);
    setTabOrder(date2, Button1);
    setTabOrder(Button1, grid);
    setTabOrder(grid, btnShowOtchet);

    connect(cmbGarant, &QComboBox::currentIndexChanged, this, &TfrmOtchWarr::changed);
    connect(cmbFilt, &QComboBox::currentIndexChanged, this, &TfrmOtchWarr::changed);
    connect(date1, &QDateEdit::dateChanged, this, [this] {
        // Keeps from no later than until: with from on the 10th and until on the 5th, until moves
        // to the 10th. Its own handler then sees the two equal and only calls changed.
        if (date1->day().isValid() && date2->day().isValid() && date1->day() > date2->day())
            date2->setDay(date1->day());
        changed();
    });
    connect(date2, &QDateEdit::dateChanged, this, [this] {
        if (date1->day().isValid() && date2->day().isValid() && date2->day() < date1->day())
            date1->setDay(date2->day());
        changed();
    });
    connect(Button1, &QPushButton::clicked, this, &TfrmOtchWarr::Button1Click);
    connect(btnShowOtchet, &QPushButton::clicked, this, &TfrmOtchWarr::btnShowOtchetClick);
    connect(grid, &QTableView::doubleClicked, this, &TfrmOtchWarr::btnShowOtchetClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmOtchWarr::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmOtchWarr::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmOtchWarr::reject);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmOtchWarr::setButtons);
    // Run once so that the enabled states match the starting filters and the empty table.
    changed();
    setButtons();
    setPreferredSize(QSize(980, 560));
    markInputSaved();
}

void TfrmOtchWarr::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    cmbGarant->setFocus();
}

ClaimRequest TfrmOtchWarr::request() const
{
    const auto list = ClaimList(cmbFilt->currentData().toInt());
    // Dates are sent only for the settled-in-period list; other lists get invalid dates.
    return {cmbGarant->currentData().toLongLong(), list, list == ClaimList::SettledInPeriod ? date1->day() : QDate(),
            list == ClaimList::SettledInPeriod ? date2->day() : QDate()};
}

void TfrmOtchWarr::changed()
{
    const bool period = ClaimList(cmbFilt->currentData().toInt()) == ClaimList::SettledInPeriod;
    date1->setEnabled(period);
    date2->setEnabled(period);
    // Without a guarantor there is nothing to show.
    Button1->setEnabled(!m_guarantors.isEmpty());
    cmbGarant->setEnabled(!m_guarantors.isEmpty());
}

void TfrmOtchWarr::setButtons()
{
    // With no current row the index row is -1, and a null claim disables the button, as does a
    // settled one.
    const WarrantyClaim *c = m_model->claimAt(grid->currentIndex().row());
    btnShowOtchet->setEnabled(c && !c->settled);
}

void TfrmOtchWarr::Button1Click()
{
    if (m_guarantors.isEmpty())
        return;
    const ClaimRequest asked = request();
    const auto claims = attempt([&] { return m_settlements.claims(asked); });
    if (!claims)
        return;
    m_model->setClaims(*claims);
    // The caption is the guarantor and the list; a period adds its start when one is set, and its
    // end, which is today when the until date is unset.
    QString caption = cmbGarant->currentText() + QStringLiteral(" - ") + cmbFilt->currentText();
    if (asked.list == ClaimList::SettledInPeriod) {
        if (asked.from.isValid())
            caption += QStringLiteral(" от ") + core::dateText(asked.from);
        caption += QStringLiteral(" до ") + core::dateText(asked.until.isValid() ? asked.until : kit().clock.today());
    }
    lbFilt->setText(caption);
    grid->resizeColumnsToContents();
    // Selecting the first row gives setButtons a claim to judge.
    if (m_model->rowCount() > 0)
        grid->setCurrentIndex(m_model->index(0, 0));
    Button1->setEnabled(false);
    setButtons();
    grid->setFocus();
}

void TfrmOtchWarr::btnShowOtchetClick()
{
    const WarrantyClaim *c = m_model->claimAt(grid->currentIndex().row());
    if (!c || c->settled)
        return;
    // Copied before the dialog opens because the reload below refills the model that c points
    // into.
    const WarrantyClaim claim = *c;
    TfrmAddWarr dialog(m_settlements, kit(), claim, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The list as it is now, on the claim just settled when it is still listed.
    Button1->setEnabled(true);
    Button1Click();
    // rowOf is negative when the claim is no longer listed; the current row then stays on the
    // first row set by the reload.
    const int row = m_model->rowOf(claim.id);
    if (row >= 0)
        grid->setCurrentIndex(m_model->index(row, 0));
    setButtons();
    grid->setFocus();
}

void TfrmOtchWarr::BitBtn1Click()
{
    report::PageHeader header = report::PageHeader::titled(windowTitle());
    // Before the first Show the caption is empty, and a single space is sent in its place.
    header.centre.append({lbFilt->text().isEmpty() ? QStringLiteral(" ") : lbFilt->text(), report::PageHeader::textFont()});
    attempt([&] {
        // Printed in landscape with the window title and the list caption as header; a failure is
        // handled by attempt.
        report::ui::GridReport(*grid, kit().dialogs, prompt())
            .print({.header = header, .footer = kit().print.footer(), .orientation = QPageLayout::Landscape});
    });
}

void TfrmOtchWarr::BitBtn2Click()
{
    // Exports the table as it is currently shown, with the warranty-report export name.
    attempt([&] { report::ui::GridReport(*grid, kit().dialogs, prompt()).exportXlsx(report::ExportName::WarrantyReports); });
}

} // namespace desk
