/*
 * Searches replaced serial numbers and lets the user open the order of a found row. The trimmed
 * search text goes to the model's search, and the grid shows the result rows. Export writes the
 * grid through GridReport to an XLSX file. A double click, Enter on a row, or the Order button
 * passes the row's order number to the openOrder callback. Without a callback, the Order button is
 * hidden and activating a row does nothing.
 */
#include "orders/ui/uReplacedSN.h"

#include "orders/Services.h"
#include "report/ui/GridReport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orders {

TfrmReplacedSN::TfrmReplacedSN(Services &services, common::ui::ScreenKit &kit, std::function<void(qint64)> openOrder,
                               QWidget *parent)
    : Screen(kit, parent)
    , m_model(new ReplacedSerialsModel(services.replacedSerials, this))
    , m_openOrder(std::move(openOrder))
    , eSearch(new QLineEdit)
    , Button1(common::ui::commandButton("Button1", QStringLiteral("&Търси")))
    , gridOp(new QTableView)
    , btnOrder(common::ui::commandButton("btnOrder", QStringLiteral("&Поръчка")))
    , TBItem1(common::ui::commandButton("TBItem1", QStringLiteral("&Експорт")))
    , btnExit(common::ui::commandButton("btnExit", QStringLiteral("Изхо&д")))
{
    setObjectName(QStringLiteral("frmReplacedSN"));
    setWindowTitle(QStringLiteral("Сменени серийни номера"));
    setSizeGripEnabled(true);
    eSearch->setObjectName(QStringLiteral("eSearch"));
    eSearch->setPlaceholderText(QStringLiteral("част от стария или новия сериен номер, * за произволен текст"));
    gridOp->setObjectName(QStringLiteral("gridOp"));
    gridOp->setModel(m_model);
    gridOp->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridOp->setSelectionMode(QAbstractItemView::SingleSelection);
    gridOp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridOp->setTabKeyNavigation(false);
    gridOp->verticalHeader()->hide();
    gridOp->horizontalHeader()->setStretchLastSection(true);
    // An empty std::function hides the button, and gridOpDblClick checks for the callback again.
    btnOrder->setVisible(bool(m_openOrder));

    auto *search = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Сериен №:"));
    label->setBuddy(eSearch);
    search->addWidget(label);
    search->addWidget(eSearch, 1);
    search->addWidget(Button1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnOrder);
    buttons->addWidget(TBItem1);
    buttons->addStretch();
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(gridOp, 1);
    layout->addLayout(buttons);

    connect(eSearch, &QLineEdit::returnPressed, this, &TfrmReplacedSN::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &TfrmReplacedSN::Button1Click);
    // A double click, or Enter on a row.
    connect(gridOp, &QAbstractItemView::activated, this, &TfrmReplacedSN::gridOpDblClick);
    connect(btnOrder, &QPushButton::clicked, this, &TfrmReplacedSN::gridOpDblClick);
    connect(TBItem1, &QPushButton::clicked, this, &TfrmReplacedSN::TBItem1Click);
    connect(btnExit, &QPushButton::clicked, this, &TfrmReplacedSN::reject);
    // Each widget is chained to the one before it: six widgets give five setTabOrder calls.
    const QList<QWidget *> order{eSearch, Button1, gridOp, btnOrder, TBItem1, btnExit};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    setPreferredSize(QSize(820, 520));
    markInputSaved();
    eSearch->setFocus();
}

void TfrmReplacedSN::Button1Click()
{
    // The trimmed text is written back, so the field shows exactly what was searched.
    eSearch->setText(eSearch->text().trimmed());
    // When the search fails, the function returns before markInputSaved and before any focus
    // change.
    if (!attempt([this] { m_model->search(eSearch->text()); }))
        return;
    markInputSaved();
    // With no rows, focus stays in the search field, ready for another text.
    if (m_model->rowCount() > 0) {
        gridOp->setCurrentIndex(m_model->index(0, 0));
        gridOp->resizeColumnsToContents();
        gridOp->setFocus();
    }
}

void TfrmReplacedSN::TBItem1Click()
{
    // An empty result exports nothing and shows no message.
    if (m_model->rowCount() == 0)
        return;
    attempt([this] {
        // The export reads the grid view, so it writes the rows and columns as they are shown.
        report::ui::GridReport(*gridOp, kit().dialogs, prompt()).exportXlsx(report::ExportName::ReplacedSerials);
    });
}

void TfrmReplacedSN::gridOpDblClick()
{
    const QModelIndex current = gridOp->currentIndex();
    // Nothing happens without a current row or without a callback.
    if (!current.isValid() || !m_openOrder)
        return;
    // The view uses m_model directly, with no proxy, so the view row is the model row.
    m_openOrder(m_model->rowAt(current.row()).order);
}

} // namespace orders
