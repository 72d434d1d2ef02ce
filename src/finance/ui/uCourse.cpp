/*
 * Read-only dialog of the stored exchange rates. A RateHistoryModel built on the services' rates
 * fills a table that allows no editing and selects one whole row at a time. Close rejects the
 * dialog and Help opens the help topic of the rates.
 */
#include "finance/ui/uCourse.h"

#include "common/ui/uHelp.h"
#include "finance/RateHistoryModel.h"
#include "finance/Services.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace finance {

TsrCourse::TsrCourse(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_model(new RateHistoryModel(services.rates, this))
    , m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("srCourse"));
    setWindowTitle(QStringLiteral("Валутни курсове"));
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { common::openHelp(QStringLiteral("ВалутниКурсове"), this); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(buttons);
    resize(360, 420);
}

// Selection waits for the dialog to be shown, so on opening the first row is selected and focused;
// an empty model leaves the focus alone.
void TsrCourse::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    if (m_model->rowCount() > 0) {
        m_grid->selectRow(0);
        m_grid->setFocus();
    }
}

} // namespace finance
