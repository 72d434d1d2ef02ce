/*
 * Lists the quick services done in a date period, starting on the period Period::recentMonth gives
 * for the clock's today. The two date fields keep their order through the OrderSearch helpers, and
 * any change of the period enables Show again. Show runs the model over the period and disables
 * itself until the period changes. Print and export hand the grid, as it stands, to GridReport.
 */
#include "desk/ui/uSprShorts.h"

#include "common/ui/OptionalDate.h"
#include "core/Clock.h"
#include "desk/OrderSearch.h"
#include "desk/QuickServiceModel.h"
#include "desk/Services.h"
#include "finance/Period.h"
#include "report/ui/GridReport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace desk {

TfrmSprShorts::TfrmSprShorts(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_model(new QuickServiceModel(services.quick, this))
    , date1(new common::ui::OptionalDate("date1"))
    , date2(new common::ui::OptionalDate("date2"))
    , btnSpr(common::ui::commandButton("btnSpr", QStringLiteral("&Покажи")))
    , grid(new QTableView)
{
    setObjectName(QStringLiteral("frmSprShorts"));
    setWindowTitle(QStringLiteral("Справка услуги"));
    setSizeGripEnabled(true);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    auto *print = common::ui::commandButton("BitBtn1", QStringLiteral("П&ечат"));
    auto *exportXlsx = common::ui::commandButton("BitBtn2", QStringLiteral("&Експорт"));
    auto *exit = common::ui::commandButton("BitBtn3", QStringLiteral("Изхо&д"));

    // The first dates are set before the handlers below are connected, so these values go through
    // no order check.
    const QDate today = kit.clock.today();
    const finance::Period period = finance::Period::recentMonth(today);
    date1->setDay(period.from);
    date2->setDay(period.to);
    // The period's ends keep their order, and the end is never after today.
    connect(date1, &QDateEdit::dateChanged, this, [this] {
        // The corrected start is written back only when it differs, since setDay raises
        // dateChanged again and re-enters this handler; once the kept day equals the shown one,
        // that repeat stops.
        const QDate kept = OrderSearch::startAfterChange(date1->day(), date2->day());
        if (kept != date1->day())
            date1->setDay(kept);
        // Rows from an earlier run no longer match the new period, so Show is offered again.
        btnSpr->setEnabled(true);
        markInputSaved(); // a period is no input to keep
    });
    connect(date2, &QDateEdit::dateChanged, this, [this] {
        // Unlike the start, the end is also checked against the clock's today, taken from the kit
        // at the time of the change.
        const QDate kept = OrderSearch::endAfterChange(date1->day(), date2->day(), this->kit().clock.today());
        if (kept != date2->day())
            date2->setDay(kept);
        btnSpr->setEnabled(true);
        markInputSaved();
    });
    connect(btnSpr, &QPushButton::clicked, this, &TfrmSprShorts::btnSprClick);
    connect(print, &QPushButton::clicked, this, &TfrmSprShorts::BitBtn1Click);
    connect(exportXlsx, &QPushButton::clicked, this, &TfrmSprShorts::BitBtn2Click);
    // Exit closes the dialog as rejected.
    connect(exit, &QPushButton::clicked, this, &TfrmSprShorts::reject);

    auto *from = new QLabel(QStringLiteral("&От:"));
    // The ampersand in the label text gives the Alt key, and the buddy moves the focus to the date
    // field.
    from->setBuddy(date1);
    auto *until = new QLabel(QStringLiteral("Д&о:"));
    until->setBuddy(date2);
    auto *top = new QHBoxLayout;
    top->addWidget(from);
    top->addWidget(date1);
    top->addWidget(until);
    top->addWidget(date2);
    top->addWidget(btnSpr);
    top->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(exportXlsx);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    setTabOrder(date1, date2);
    setTabOrder(date2, btnSpr);
    setTabOrder(btnSpr, grid);
    setPreferredSize(QSize(600, 480));
    // Show starts enabled and as the default button, so Enter in a date field runs the first
    // search.
    btnSpr->setEnabled(true);
    btnSpr->setDefault(true);
    btnSpr->setFocus();
    markInputSaved();
}

void TfrmSprShorts::btnSprClick()
{
    // When the run fails, the method leaves at once: Show stays enabled, so the same period can be
    // tried again.
    if (!attempt([this] { m_model->run(date1->day(), date2->day()); }))
        return;
    // Only a date change enables Show again, so repeating the run without a change is not offered.
    btnSpr->setEnabled(false);
    grid->resizeColumnsToContents();
    // An empty result leaves the focus on the Show button; otherwise the first row is selected and
    // the grid takes the focus.
    if (m_model->rowCount() > 0) {
        grid->selectRow(0);
        grid->setFocus();
    }
    markInputSaved();
}

void TfrmSprShorts::BitBtn1Click()
{
    attempt([this] {
        // Prints the rows the grid holds from the last run, with the kit's print footer.
        report::ui::GridReport(*grid, kit().dialogs, prompt())
            .print(QStringLiteral("Справка услуги"), kit().print.footer());
    });
}

void TfrmSprShorts::BitBtn2Click()
{
    attempt([this] {
        // Exports the same grid rows to an xlsx file under the quick-services export name.
        report::ui::GridReport(*grid, kit().dialogs, prompt()).exportXlsx(report::ExportName::QuickServices);
    });
}

} // namespace desk
