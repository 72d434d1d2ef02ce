/*
 * Builds the activity-log screen: a filter panel (period, number, clerk, event), a read-only grid
 * fed by ActivityLogModel, and print, export and exit commands. The Show command, reached by its
 * button or by Enter in the number field, turns the current filter fields into a filter through
 * ActivityLog::filter and hands it to the model. Print and export both work from the grid view as
 * it stands, and do nothing while it has no rows. The clerk and event boxes carry their ids as
 * item data, and the leading entry with data 0 stands for every clerk or every event.
 */
#include "admin/ui/uActivity.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "report/ui/GridReport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace admin {

TsrActivity::TsrActivity(ActivityLog &log, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_log(log)
    , m_model(new ActivityLogModel(log, this))
    , date1(common::ui::dateField("date1"))
    , date2(common::ui::dateField("date2"))
    , eClerk(new QComboBox)
    , eEvent(new QComboBox)
    , eNumber(new QLineEdit)
    , btnShow(common::ui::commandButton("btnShow", QStringLiteral("&Покажи")))
    , grid(new QTableView)
    , btnPrint(common::ui::commandButton("btnPrint", QStringLiteral("П&ечат")))
    , btnExport(common::ui::commandButton("btnExport", QStringLiteral("&Експорт")))
    , btnExit(common::ui::commandButton("btnExit", QStringLiteral("Изхо&д")))
{
    setObjectName(QStringLiteral("srActivity"));
    setWindowTitle(QStringLiteral("Действия на служителите"));
    setSizeGripEnabled(true);
    eClerk->setObjectName(QStringLiteral("eClerk"));
    eEvent->setObjectName(QStringLiteral("eEvent"));
    eNumber->setObjectName(QStringLiteral("eNumber"));
    // Only digits may be typed, and the field may stay empty, so the filter always receives an
    // empty or all-digit number.
    eNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), eNumber));
    eNumber->setMaximumWidth(120);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    setFields({{QStringLiteral("eNumber"), eNumber}});

    // Today's work by default.
    date1->setDate(kit.clock.today());
    date2->setDate(kit.clock.today());
    // The entry with data 0 means every clerk; btnShowClick passes currentData().toLongLong(), so
    // 0 goes to the filter as is.
    eClerk->addItem(QStringLiteral("--- всички ---"), qint64(0));
    // When the clerks cannot be read, the box keeps only the every-clerk entry and the screen
    // still opens.
    if (const auto clerks = attempt([&] { return log.clerks(); }))
        for (const ActivityClerk &c : *clerks)
            eClerk->addItem(c.name, c.id);
    eEvent->addItem(QStringLiteral("--- всички ---"), 0);
    // Each event code is stored as item data and read back with toInt when the filter is built.
    for (const auto &[code, name] : ActivityLog::events())
        eEvent->addItem(name, code);

    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("pFilt"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *filter = new QGridLayout(panel);
    // Puts the label in the given column and its field in the next one; the buddy makes the
    // label's & mnemonic move focus to the field.
    const auto labelled = [&](int row, int column, const QString &text, QWidget *field) {
        auto *l = new QLabel(text);
        l->setBuddy(field);
        filter->addWidget(l, row, column);
        filter->addWidget(field, row, column + 1);
    };
    labelled(0, 0, QStringLiteral("&От:"), date1);
    labelled(0, 2, QStringLiteral("&До:"), date2);
    labelled(0, 4, QStringLiteral("&Номер:"), eNumber);
    labelled(1, 0, QStringLiteral("&Служител:"), eClerk);
    labelled(1, 2, QStringLiteral("Д&ействие:"), eEvent);
    // Columns 0 to 5 hold the label and field pairs. The Show button spans both rows in column 7,
    // and the stretch on the empty column 6 pushes it to the right edge.
    filter->addWidget(btnShow, 0, 7, 2, 1);
    filter->setColumnStretch(6, 1);

    auto *commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(btnPrint);
    commands->addWidget(btnExport);
    commands->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(grid, 1);
    layout->addLayout(commands);

    // Enter in the number field runs the same search as the Show button.
    connect(eNumber, &QLineEdit::returnPressed, this, &TsrActivity::btnShowClick);
    connect(btnShow, &QPushButton::clicked, this, &TsrActivity::btnShowClick);
    connect(btnPrint, &QPushButton::clicked, this, &TsrActivity::btnPrintClick);
    connect(btnExport, &QPushButton::clicked, this, &TsrActivity::btnExportClick);
    connect(btnExit, &QPushButton::clicked, this, &TsrActivity::reject);
    btnShow->setDefault(true);
    // Focus moves through the filters first, then Show, the grid and the commands; each widget is
    // chained to the one before it.
    const QList<QWidget *> order{date1, date2, eNumber, eClerk, eEvent, btnShow, grid, btnPrint, btnExport, btnExit};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    setPreferredSize(QSize(1000, 560));
    markInputSaved();
}

void TsrActivity::btnShowClick()
{
    const auto filter = attempt([this] {
        // The five fields go to the filter in this order: from, to, clerk id, event code, number.
        // If the filter cannot be built, nothing is shown.
        return ActivityLog::filter({date1->date(), date2->date(), eClerk->currentData().toLongLong(),
                                    eEvent->currentData().toInt(), eNumber->text()});
    });
    if (!filter)
        return;
    attempt([&] { m_model->show(*filter); });
    // Only a non-empty result gets its first row selected and its columns fitted to content; focus
    // moves to the grid in either case.
    if (m_model->rowCount() > 0) {
        grid->setCurrentIndex(m_model->index(0, 0));
        grid->resizeColumnsToContents();
    }
    grid->setFocus();
}

void TsrActivity::btnExportClick()
{
    // An empty grid has nothing to export.
    if (m_model->rowCount() == 0)
        return;
    // The report is built from the grid view itself, so the exported workbook follows what the
    // grid currently holds.
    attempt([&] { report::ui::GridReport(*grid, kit().dialogs, prompt()).exportXlsx(report::ExportName::ActivityLog); });
}

void TsrActivity::btnPrintClick()
{
    if (m_model->rowCount() == 0)
        return;
    // The left part of the page header shows the filtered period as the two formatted dates joined
    // by " - ".
    report::PageHeader header = report::PageHeader::titled(QStringLiteral("Действия на служителите"));
    header.left = {{core::dateText(date1->date()) + QStringLiteral(" - ") + core::dateText(date2->date()),
                    report::PageHeader::textFont()}};
    // Printed in landscape with the kit's common page footer; as with export, an empty grid prints
    // nothing.
    attempt([&] {
        report::ui::GridReport(*grid, kit().dialogs, prompt())
            .print({.header = header, .footer = kit().print.footer(), .orientation = QPageLayout::Landscape});
    });
}

} // namespace admin
