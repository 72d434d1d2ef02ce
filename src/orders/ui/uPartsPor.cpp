/*
 * Lists parts in orders, for either the unfinished orders or the finished ones received between
 * two dates, and lets the list be printed or exported. The radio buttons choose the kind of list,
 * and the two dates can be edited only while the second one is checked. Each date change goes
 * through PartsInOrders, which returns the corrected pair. "Справка" turns the choice into a
 * PartsInOrdersQuery and loads it into the model that the grid shows. The query's caption then
 * becomes the window title, and the print uses that title as its header.
 */
#include "orders/ui/uPartsPor.h"

#include "common/ui/OptionalDate.h"
#include "core/Clock.h"
#include "orders/Services.h"
#include "report/ui/GridReport.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

namespace orders {

TsrPartsPor::TsrPartsPor(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_model(new PartsInOrdersModel(services.partsInOrders, this))
{
    setObjectName(QStringLiteral("srPartsPor"));
    setWindowTitle(QStringLiteral("Вложени части в поръчки"));
    setSizeGripEnabled(true);

    rb1 = new QRadioButton(QStringLiteral("&Неизпълнени поръчки"));
    rb1->setObjectName(QStringLiteral("rb1"));
    rb2 = new QRadioButton(QStringLiteral("&Готови поръчки, приети:"));
    rb2->setObjectName(QStringLiteral("rb2"));
    // The group makes the two choices exclusive. rb1 starts checked, so the dates start disabled.
    auto *choice = new QButtonGroup(this);
    choice->addButton(rb1);
    choice->addButton(rb2);
    rb1->setChecked(true);
    date1 = new common::ui::OptionalDate("date1");
    date2 = new common::ui::OptionalDate("date2");
    date1->setEnabled(false);
    date2->setEnabled(false);
    // The dates follow rb2: they can be edited only while the received-orders choice is on.
    connect(rb2, &QRadioButton::toggled, this, [this](bool on) {
        date1->setEnabled(on);
        date2->setEnabled(on);
    });
    // Each date passes which end moved, so the correction keeps that end and adjusts the other.
    connect(date1, &QDateEdit::dateChanged, this, [this] { datesChanged(true); });
    connect(date2, &QDateEdit::dateChanged, this, [this] { datesChanged(false); });

    btnSpr = common::ui::commandButton("btnSpr", QStringLiteral("&Справка"));
    btnPrint = common::ui::commandButton("btnPrint", QStringLiteral("&Печат"));
    TBItem1 = common::ui::commandButton("TBItem1", QStringLiteral("&Експорт"));
    btnExit = common::ui::commandButton("btnExit", QStringLiteral("Изхо&д"));
    connect(btnSpr, &QPushButton::clicked, this, &TsrPartsPor::btnSprClick);
    connect(btnPrint, &QPushButton::clicked, this, &TsrPartsPor::btnPrintClick);
    connect(TBItem1, &QPushButton::clicked, this, &TsrPartsPor::TBItem1Click);
    connect(btnExit, &QPushButton::clicked, this, &TsrPartsPor::btnExitClick);

    lbCaption = new QLabel;
    lbCaption->setObjectName(QStringLiteral("lbCaption"));
    grid = new QTableView;
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();

    auto *filter = new QHBoxLayout;
    filter->addWidget(rb1);
    filter->addSpacing(12);
    filter->addWidget(rb2);
    filter->addWidget(new QLabel(QStringLiteral("от")));
    filter->addWidget(date1);
    filter->addWidget(new QLabel(QStringLiteral("до")));
    filter->addWidget(date2);
    filter->addWidget(btnSpr);
    filter->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnPrint);
    buttons->addWidget(TBItem1);
    buttons->addStretch();
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(lbCaption);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    setPreferredSize(QSize(980, 560));
}

TsrPartsPor::~TsrPartsPor() = default;

void TsrPartsPor::datesChanged(bool fromChanged)
{
    // The corrected pair is worked out against today's date from the kit's clock, not the system
    // clock.
    const QDate today = kit().clock.today();
    const auto [from, to] = fromChanged ? PartsInOrders::fromChanged(date1->day(), date2->day(), today)
                                        : PartsInOrders::toChanged(date1->day(), date2->day(), today);
    // Blocking both editors stops setDay from emitting dateChanged and re-entering this method.
    // The blockers last to the end of the function.
    const QSignalBlocker quiet1(date1), quiet2(date2);
    date1->setDay(from);
    date2->setDay(to);
}

void TsrPartsPor::btnSprClick()
{
    PartsInOrdersQuery query;
    // The dates go into the query only for received orders; otherwise from and to stay at their
    // defaults.
    query.reported = rb2->isChecked();
    if (query.reported) {
        query.from = date1->day();
        query.to = date2->day();
    }
    // When loading fails, the title and caption keep their previous text.
    if (!attempt([&] { m_model->show(query); }))
        return;
    const QString caption = query.caption();
    // The caption is also the window title, which btnPrintClick prints as the page header.
    setWindowTitle(caption);
    lbCaption->setText(caption);
    // A row is selected and the focus moved only when the query returned rows; columns are resized
    // to the new data.
    if (m_model->rowCount() > 0) {
        grid->setCurrentIndex(m_model->index(0, 0));
        grid->resizeColumnsToContents();
        grid->setFocus();
    }
}

void TsrPartsPor::btnPrintClick()
{
    attempt([this] {
        // Before any query this prints under the screen's initial title.
        report::ui::GridReport(*grid, kit().dialogs, prompt()).print(windowTitle(), kit().print.footer());
    });
}

void TsrPartsPor::TBItem1Click()
{
    // With no rows nothing is exported and nothing is said; printing has no such check.
    if (m_model->rowCount() == 0)
        return;
    attempt([this] { report::ui::GridReport(*grid, kit().dialogs, prompt()).exportXlsx(report::ExportName::PartsInOrders); });
}

void TsrPartsPor::btnExitClick()
{
    reject();
}

} // namespace orders
