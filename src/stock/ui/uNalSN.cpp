/*
 * Lists the serial numbers in stock through `SerialStockModel` over the serials service, shown in
 * a read-only grid that selects whole rows. `Button1Click` trims the search text, writes it back
 * to the field and asks the model to search with it. The constructor runs `Button1Click` once with
 * the field empty. `TBItem1Click` exports whatever the grid shows to a workbook through
 * `GridReport`.
 */
#include "stock/ui/uNalSN.h"

#include "report/ui/GridReport.h"
#include "stock/Services.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

TfrmNalSN::TfrmNalSN(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_model(new SerialStockModel(services.serials, this))
    , eSearch(new QLineEdit)
    , Button1(common::ui::commandButton("Button1", QStringLiteral("&Търси")))
    , grid(new QTableView)
    , TBItem1(common::ui::commandButton("TBItem1", QStringLiteral("&Експорт")))
    , btnExit(common::ui::commandButton("btnExit", QStringLiteral("Изхо&д")))
{
    setObjectName(QStringLiteral("frmNalSN"));
    setWindowTitle(QStringLiteral("Наличност серийни номера"));
    setSizeGripEnabled(true);
    eSearch->setObjectName(QStringLiteral("eSearch"));
    eSearch->setPlaceholderText(QStringLiteral("част от серийния номер, * за произволен текст"));
    // Enter in the search text searches; the button itself stays out of sight.
    Button1->hide();
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Turning off tab-key navigation makes Tab leave the grid for the export button, following the
    // tab order set below, instead of moving between cells.
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();

    auto *search = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Сериен №:"));
    label->setBuddy(eSearch);
    search->addWidget(label);
    search->addWidget(eSearch, 1);
    search->addWidget(Button1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(TBItem1);
    buttons->addStretch();
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);

    connect(eSearch, &QLineEdit::returnPressed, this, &TfrmNalSN::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &TfrmNalSN::Button1Click);
    connect(TBItem1, &QPushButton::clicked, this, &TfrmNalSN::TBItem1Click);
    connect(btnExit, &QPushButton::clicked, this, &TfrmNalSN::reject);
    // The tab order runs search field, grid, export, exit; the hidden search button is left out of
    // it.
    setTabOrder(eSearch, grid);
    setTabOrder(grid, TBItem1);
    setTabOrder(TBItem1, btnExit);
    setPreferredSize(QSize(860, 540));

    // Every serial in stock to begin with.
    Button1Click();
    markInputSaved();
    eSearch->setFocus();
}

void TfrmNalSN::Button1Click()
{
    // The trimmed text is written back, so the field shows exactly the text that was searched for.
    eSearch->setText(eSearch->text().trimmed());
    // On a failed search the method returns before touching the current row or the column widths.
    if (!attempt([this] { m_model->search(eSearch->text()); }))
        return;
    // Column widths are resized only when there are rows, so an empty result keeps the widths of
    // the previous search.
    if (m_model->rowCount() > 0) {
        grid->setCurrentIndex(m_model->index(0, 0));
        grid->resizeColumnsToContents();
    }
    // A search is no input to keep.
    markInputSaved();
}

void TfrmNalSN::TBItem1Click()
{
    // An empty grid has nothing to export, so the method returns without any message.
    if (m_model->rowCount() == 0)
        return;
    // The report is built from the grid view itself rather than from the model, under the
    // serial-stock export name.
    attempt([this] { report::ui::GridReport(*grid, kit().dialogs, prompt()).exportXlsx(report::ExportName::SerialStock); });
}

} // namespace stock
