/*
 * Shows a profit report for a period in a grid, which can be printed or exported to a spreadsheet.
 * A change on the period bar enables Show, and btnShowClick loads the model from the profit
 * service's reader for the chosen period. Print and export both render that same grid through
 * GridReport. The constructor runs one load before the user acts, so the screen opens with the
 * recent-month period already filled.
 */
#include "finance/ui/uSprPech.h"

#include "common/ui/uHelp.h"
#include "core/Clock.h"
#include "finance/Services.h"
#include "finance/ui/LedgerWidgets.h"
#include "report/ui/GridReport.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace finance {

TsrSprPech::TsrSprPech(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_model(new LedgerModel(ProfitReport::columns(), this))
    , m_period(new ui::PeriodBar(kit.clock.today(), Period::recentMonth(kit.clock.today()), "dtFrom", "dtTo"))
    , m_show(common::ui::commandButton("btnShow", QStringLiteral("&Покажи")))
    , m_grid(ui::ledgerGrid(m_model))
{
    setObjectName(QStringLiteral("srSprPech"));
    setWindowTitle(QStringLiteral("Справка печалби"));
    setSizeGripEnabled(true);
    auto *print = common::ui::commandButton("btnPrn", QStringLiteral("П&ечат"));
    auto *exportXlsx = common::ui::commandButton("btnExp", QStringLiteral("&Експорт"));
    auto *help = common::ui::commandButton("btnHelp", QStringLiteral("Помо&щ"));
    auto *exit = common::ui::commandButton("btnExit", QStringLiteral("Изхо&д"));
    // Show starts disabled and only a period change enables it, while a successful load disables
    // it again, so an enabled Show means the grid no longer matches the period.
    m_show->setEnabled(false);
    connect(m_period, &ui::PeriodBar::changed, this, [this] {
        m_show->setEnabled(true);
        markInputSaved(); // a period is no input to keep
    });
    connect(m_show, &QPushButton::clicked, this, &TsrSprPech::btnShowClick);
    connect(print, &QPushButton::clicked, this, &TsrSprPech::btnPrnClick);
    connect(exportXlsx, &QPushButton::clicked, this, &TsrSprPech::btnExpClick);
    connect(help, &QPushButton::clicked, this, [this] { common::openHelp(QStringLiteral("Печалби"), this); });
    connect(exit, &QPushButton::clicked, this, &TsrSprPech::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(m_period);
    top->addWidget(m_show);
    top->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(exportXlsx);
    buttons->addStretch();
    buttons->addWidget(help);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setPreferredSize(QSize(640, 520));
    setTabOrder(m_period->fromEdit(), m_show);
    setTabOrder(m_show, m_grid);
    // Loads the default period at once, so the grid is filled when the screen opens.
    btnShowClick();
    m_period->fromEdit()->setFocus();
}

void TsrSprPech::btnShowClick()
{
    // attempt returns whether the load succeeded, and only then is Show turned off and the columns
    // fitted; after a failure Show keeps its state.
    if (attempt([this] { m_model->load(m_services.profit.reader(m_period->period())); })) {
        m_show->setEnabled(false);
        m_grid->resizeColumnsToContents();
        if (m_model->rowCount() > 0)
            m_grid->selectRow(0);
    }
    // Runs whether or not the load succeeded, so neither outcome leaves the screen holding input
    // to keep.
    markInputSaved();
}

void TsrSprPech::btnPrnClick()
{
    attempt([this] {
        report::ui::GridReport(*m_grid, kit().dialogs, prompt())
            .print(QStringLiteral("Справка печалби за периода\n") + m_period->printedLine(), kit().print.footer());
    });
}

void TsrSprPech::btnExpClick()
{
    attempt([this] { report::ui::GridReport(*m_grid, kit().dialogs, prompt()).exportXlsx(report::ExportName::Profit); });
}

} // namespace finance
