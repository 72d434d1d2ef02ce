/*
 * Shows the part moves over a period chosen with two optional dates, and prints or exports them.
 * The constructor builds the grid over a PartMovesModel, presets both dates from DeliveryReport's
 * default period and wires the buttons. Each date edit goes through datesChanged, where
 * DeliveryReport adjusts the pair together. btnSprClick loads the model for the period, and the
 * print and export commands work on the grid as it stands.
 */
#include "stock/ui/uPartMoves.h"

#include "common/ui/OptionalDate.h"
#include "core/Clock.h"
#include "report/ui/GridReport.h"
#include "stock/DeliveryReport.h"
#include "stock/Services.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

TfrmPartMoves::TfrmPartMoves(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_model(new PartMovesModel(services.partMoves, this))
    , date1(new common::ui::OptionalDate("date1"))
    , date2(new common::ui::OptionalDate("date2"))
    , btnSpr(common::ui::commandButton("btnSpr", QStringLiteral("&Покажи")))
    , grid(new QTableView)
    , BitBtn3(common::ui::commandButton("BitBtn3", QStringLiteral("П&ечат")))
    , BitBtn2(common::ui::commandButton("BitBtn2", QStringLiteral("&Експорт")))
    , BitBtn4(common::ui::commandButton("BitBtn4", QStringLiteral("Изхо&д")))
{
    setObjectName(QStringLiteral("frmPartMoves"));
    setWindowTitle(QStringLiteral("Справка части в поръчки"));
    setSizeGripEnabled(true);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->resizeColumnsToContents();

    // The period the same as the delivery report's: this month, or last month on the 1st.
    const auto [from, to] = DeliveryReport::defaultPeriod(kit.clock.today());
    date1->setDay(from);
    date2->setDay(to);
    // Each editor says which end moved, so DeliveryReport knows which bound the user set and which
    // one to adjust.
    connect(date1, &QDateEdit::dateChanged, this, [this] { datesChanged(true); });
    connect(date2, &QDateEdit::dateChanged, this, [this] { datesChanged(false); });

    auto *filter = new QHBoxLayout;
    const auto labelled = [&](const QString &text, QWidget *field) {
        auto *l = new QLabel(text);
        l->setBuddy(field);
        filter->addWidget(l);
        filter->addWidget(field);
    };
    labelled(QStringLiteral("&От:"), date1);
    labelled(QStringLiteral("Д&о:"), date2);
    filter->addWidget(btnSpr);
    filter->addWidget(new QLabel(QStringLiteral("(празна дата: без граница)")));
    filter->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn4);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);

    connect(btnSpr, &QPushButton::clicked, this, &TfrmPartMoves::btnSprClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmPartMoves::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmPartMoves::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmPartMoves::reject);
    // The tab order follows the list pairwise: each widget's Tab goes to the next one in it.
    const QList<QWidget *> order{date1, date2, btnSpr, grid, BitBtn3, BitBtn2, BitBtn4};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    setPreferredSize(QSize(1000, 560));
    // The preset dates count as input already kept, as does the shown period after each report.
    markInputSaved();
    date1->setFocus();
}

void TfrmPartMoves::datesChanged(bool fromChanged)
{
    const QDate today = kit().clock.today();
    const auto [from, to] = fromChanged ? DeliveryReport::fromChanged(date1->day(), date2->day(), today)
                                        : DeliveryReport::toChanged(date1->day(), date2->day(), today);
    // Both editors' signals stay blocked while the adjusted pair is written back, so these writes
    // do not come back here as new edits.
    const QSignalBlocker quiet1(date1), quiet2(date2);
    date1->setDay(from);
    date2->setDay(to);
}

void TfrmPartMoves::btnSprClick()
{
    const PartMovesPeriod period{date1->day(), date2->day()};
    // If the model cannot be loaded, the input is not marked as kept and the grid is left alone.
    if (!attempt([&] { m_model->show(period); }))
        return;
    markInputSaved();
    // A first row exists to select and focus only when the period found rows; otherwise the focus
    // stays where it was.
    if (m_model->rowCount() > 0) {
        grid->setCurrentIndex(m_model->index(0, 0));
        grid->resizeColumnsToContents();
        grid->setFocus();
    }
}

void TfrmPartMoves::BitBtn3Click()
{
    // With no rows there is nothing to print, so no print dialog opens.
    if (m_model->rowCount() == 0)
        return;
    attempt([this] {
        report::ui::GridReport(*grid, kit().dialogs, prompt())
            .print({.header = report::PageHeader::titled(QStringLiteral("Справка части в поръчки")),
                    .footer = kit().print.footer(),
                    .orientation = QPageLayout::Landscape});
    });
}

void TfrmPartMoves::BitBtn2Click()
{
    // An empty list produces no workbook and no file dialog.
    if (m_model->rowCount() == 0)
        return;
    attempt([this] { report::ui::GridReport(*grid, kit().dialogs, prompt()).exportXlsx(report::ExportName::PartMoves); });
}

} // namespace stock
