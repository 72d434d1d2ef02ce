/*
 * Builds the delivery report screen: a filter panel of period, supplier and search text, with five
 * radio buttons that pick the article column the text is matched in, a read-only grid over
 * DeliveryReportModel, and print, export and exit commands. Show, or Enter in the text field,
 * builds the filter through DeliveryReport::filter, fills the model and makes the first row
 * current. Date edits go through DeliveryReport's fromChanged and toChanged, which return the pair
 * of dates to show. The grid's column layout is restored on opening and stored by done(). The
 * serial-number column is shown only when the caller asks for it.
 */
#include "stock/ui/uSprDost.h"

#include "common/ui/Screen.h"
#include "common/ui/uHelp.h"
#include "common/ui/uMess.h"
#include "core/DateText.h"
#include "report/ui/GridReport.h"
#include "core/Clock.h"
#include "stock/Services.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

// The model is parented to the screen; the widgets made here get their parent when the layouts
// below take them in.
TsrSprDost::TsrSprDost(Services &services, common::ui::ScreenKit &kit, bool serialNumbers, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_model(new DeliveryReportModel(services.deliveryReport, this))
    , pFilt(new QFrame)
    , date1(common::ui::dateField("date1"))
    , date2(common::ui::dateField("date2"))
    , searchStr(new QLineEdit)
    , eClient(new QComboBox)
    , btnSpr(common::ui::commandButton("btnSpr", QStringLiteral("&Покажи")))
    , grid(new QTableView)
    , BitBtn3(common::ui::commandButton("BitBtn3", QStringLiteral("&Печат")))
    , Button3(common::ui::commandButton("Button3", QStringLiteral("&Експорт")))
    , btnExit(common::ui::commandButton("btnExit", QStringLiteral("Изхо&д")))
{
    setObjectName(QStringLiteral("srSprDost"));
    setWindowTitle(QStringLiteral("Справка доставки"));
    setSizeGripEnabled(true);
    pFilt->setObjectName(QStringLiteral("pFilt"));
    pFilt->setFrameShape(QFrame::StyledPanel);
    searchStr->setObjectName(QStringLiteral("searchStr"));
    eClient->setObjectName(QStringLiteral("eClient"));
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->setColumnHidden(DeliveryReportModel::SerialColumn, !serialNumbers);
    setFields({{QStringLiteral("searchStr"), searchStr}});

    const QString captions[5] = {QStringLiteral("&1 Обозначение"), QStringLiteral("&2 Каталожен №"),
                                 QStringLiteral("&3 Каталози"), QStringLiteral("&4 Тип"), QStringLiteral("&5 Сериен №")};
    // Toggling a radio button makes Show available again; the index of the checked button becomes
    // the search column in btnSprClick.
    for (int i = 0; i < 5; ++i) {
        rb[i] = new QRadioButton(captions[i]);
        rb[i]->setObjectName(QStringLiteral("rb%1").arg(i + 1));
        connect(rb[i], &QRadioButton::toggled, this, &TsrSprDost::enableShow);
    }
    rb[0]->setChecked(true);

    const auto [from, to] = DeliveryReport::defaultPeriod(kit.clock.today());
    date1->setDate(from);
    date2->setDate(to);
    // Item data 0 stands for no supplier chosen; each supplier after it carries its id, which
    // btnSprClick reads back with currentData().
    eClient->addItem(QStringLiteral("--- без избор ---"), qint64(0));
    // If reading the suppliers fails, the box keeps only the no-choice entry.
    if (const auto all = attempt([&] { return services.suppliers.all(); }))
        for (const Supplier &s : *all)
            eClient->addItem(s.name, s.id);

    auto *filter = new QGridLayout(pFilt);
    // Puts a label in the given cell and its field in the next one; the label is the field's
    // buddy, so its & key focuses the field.
    const auto labelled = [&](int row, int column, const QString &text, QWidget *field) {
        auto *l = new QLabel(text);
        l->setBuddy(field);
        filter->addWidget(l, row, column);
        filter->addWidget(field, row, column + 1);
    };
    labelled(0, 0, QStringLiteral("&От:"), date1);
    labelled(0, 2, QStringLiteral("&До:"), date2);
    labelled(0, 4, QStringLiteral("Доставчи&к:"), eClient);
    labelled(1, 0, QStringLiteral("&Текст:"), searchStr);
    auto *columns = new QHBoxLayout;
    for (QRadioButton *r : rb)
        columns->addWidget(r);
    filter->addLayout(columns, 1, 2, 1, 4);
    // Show sits in column 6 across both filter rows; column 5 takes the spare width.
    filter->addWidget(btnSpr, 0, 6, 2, 1);
    filter->setColumnStretch(5, 1);

    auto *commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(BitBtn3);
    commands->addWidget(Button3);
    commands->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pFilt);
    layout->addWidget(grid, 1);
    layout->addLayout(commands);

    connect(date1, &QDateEdit::dateChanged, this, &TsrSprDost::date1Change);
    connect(date2, &QDateEdit::dateChanged, this, &TsrSprDost::date2Change);
    // The column choice matters only with a text to match, so the radio buttons are enabled only
    // while the text is not empty.
    connect(searchStr, &QLineEdit::textChanged, this, [this] {
        for (QRadioButton *r : rb)
            r->setEnabled(!searchStr->text().isEmpty());
        enableShow();
    });
    connect(searchStr, &QLineEdit::returnPressed, this, &TsrSprDost::btnSprClick);
    connect(eClient, &QComboBox::currentIndexChanged, this, &TsrSprDost::enableShow);
    connect(btnSpr, &QPushButton::clicked, this, &TsrSprDost::btnSprClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TsrSprDost::BitBtn3Click);
    connect(Button3, &QPushButton::clicked, this, &TsrSprDost::Button3Click);
    connect(btnExit, &QPushButton::clicked, this, &TsrSprDost::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { common::openHelp(QStringLiteral("СправкаДоставки"), this); });
    // The text starts empty, so the column choice starts disabled to agree with the text handler
    // above.
    for (QRadioButton *r : rb)
        r->setEnabled(false);
    btnSpr->setEnabled(true);
    // Tab moves through the widgets in this list, each linked to the one after it.
    const QList<QWidget *> order{date1, date2, eClient, searchStr, rb[0], rb[1], rb[2], rb[3], rb[4], btnSpr, grid, BitBtn3, Button3, btnExit};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The columns as the user left them last time.
    if (const auto layout = attempt([this] { return m_services.deliveryReportLayout(); }); layout && !layout->isEmpty())
        grid->horizontalHeader()->restoreState(*layout);
    // Set again after the restore, because a saved header state can carry the serial column's
    // visibility and would otherwise override the caller's choice.
    grid->setColumnHidden(DeliveryReportModel::SerialColumn, !serialNumbers);
    setPreferredSize(QSize(1000, 560));
    markInputSaved();
}

void TsrSprDost::done(int result)
{
    // Stores the grid's header state, column order and widths included, whichever way the screen
    // closes, before the base class closes it.
    attempt([this] { m_services.rememberDeliveryReportLayout(grid->horizontalHeader()->saveState()); });
    Screen::done(result);
}

void TsrSprDost::enableShow()
{
    // Any change to the filter makes Show available again after a run has disabled it.
    btnSpr->setEnabled(true);
}

void TsrSprDost::date1Change()
{
    // The helper returns the pair of dates to show; signals are blocked while both are set, so
    // these handlers are not re-entered by their own changes.
    const auto [from, to] = DeliveryReport::fromChanged(date1->date(), date2->date(), kit().clock.today());
    const QSignalBlocker a(date1), b(date2);
    date1->setDate(from);
    date2->setDate(to);
    enableShow();
}

void TsrSprDost::date2Change()
{
    const auto [from, to] = DeliveryReport::toChanged(date1->date(), date2->date(), kit().clock.today());
    const QSignalBlocker a(date1), b(date2);
    date1->setDate(from);
    date2->setDate(to);
    enableShow();
}

void TsrSprDost::btnSprClick()
{
    // The radio buttons are exclusive, so at most one index is set; with none checked, column 0 is
    // used.
    int column = 0;
    for (int i = 0; i < 5; ++i)
        if (rb[i]->isChecked())
            column = i;
    const DeliveryFilter filter = DeliveryReport::filter(
        {date1->date(), date2->date(), searchStr->text(), ArticleSearchColumn(column), eClient->currentData().toLongLong()});
    // A text too short is said, and the report runs without it.
    if (filter.note)
        refuse(*filter.note);
    common::TfmMess wait(QStringLiteral("Извличане на справка пo зададените данни ..."), this);
    wait.show();
    wait.repaint();
    // After a run that succeeds, Show stays disabled until a filter field changes; after a failed
    // run it is enabled again at once.
    btnSpr->setEnabled(false);
    if (!attempt([&] { m_model->show(filter); }))
        btnSpr->setEnabled(true);
    wait.hide();
    // With rows, the first becomes current and the columns fit their contents.
    if (m_model->rowCount() > 0) {
        grid->setCurrentIndex(m_model->index(0, 0));
        grid->resizeColumnsToContents();
    }
    grid->setFocus();
}

void TsrSprDost::BitBtn3Click()
{
    // Nothing is printed for an empty result.
    if (m_model->rowCount() == 0)
        return;
    report::PageHeader header;
    // The header's centre holds the title and, under it, the period from the two date fields as
    // dateText writes them.
    header.centre = {{QStringLiteral("Справка доставки за периода"), report::PageHeader::titleFont()},
                     {QStringLiteral("от ") + core::dateText(date1->date()) + QStringLiteral(" до ") + core::dateText(date2->date()),
                      report::PageHeader::textFont()}};
    attempt([&] {
        report::ui::GridReport(*grid, kit().dialogs, prompt())
            .print({.header = header, .footer = kit().print.footer(), .orientation = QPageLayout::Landscape});
    });
}

void TsrSprDost::Button3Click()
{
    if (m_model->rowCount() == 0)
        return;
    // An empty result is not exported; the workbook takes the export name shared with the sales
    // screen.
    attempt([&] { report::ui::GridReport(*grid, kit().dialogs, prompt()).exportXlsx(report::ExportName::DeliveriesAndSales); });
}

} // namespace stock
