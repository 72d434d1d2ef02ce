/*
 * Shows a read-only table of a device's repairs, one row per repair in the order given, under a
 * label with the warranty that still covers the device. Each row joins the order's dates, defect
 * and warranty with the repair's work, parts and replaced serial. All data arrives through the
 * constructor, so the screen reads nothing itself.
 */
#include "orders/ui/uDeviceHistory.h"

#include "core/DateText.h"
#include "orders/OrderState.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace orders {

TfrmDeviceHistory::TfrmDeviceHistory(const QString &serial, const QList<DeviceRepair> &repairs,
                                     const std::optional<WarrantyCoverage> &coverage, common::ui::ScreenKit &kit,
                                     QWidget *parent)
    : Screen(kit, parent)
{
    setObjectName(QStringLiteral("frmDeviceHistory"));
    setWindowTitle(QStringLiteral("История на апарат ") + serial);
    // With no coverage the label says so in the default style; only a coverage is shown bold and
    // green.
    lbCoverage = new QLabel(coverage ? coverage->text() : QStringLiteral("Няма ремонт в гаранция"));
    lbCoverage->setObjectName(QStringLiteral("lbCoverage"));
    if (coverage)
        lbCoverage->setStyleSheet(QStringLiteral("font-weight: bold; color: #006000;"));

    const QStringList headers{QStringLiteral("Поръчка №"), QStringLiteral("Приета"),     QStringLiteral("Готова"),
                              QStringLiteral("Издадена"),  QStringLiteral("Повреда"),    QStringLiteral("Работа"),
                              QStringLiteral("Части"),     QStringLiteral("Статус"),     QStringLiteral("Гаранция"),
                              QStringLiteral("Гаранция до"), QStringLiteral("Смяна на сериен номер")};
    grid = new QTableWidget(int(repairs.size()), int(headers.size()));
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels(headers);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setWordWrap(true);
    grid->verticalHeader()->hide();
    for (int row = 0; row < repairs.size(); ++row) {
        const DeviceRepair &r = repairs[row];
        const OrderRow &o = r.order;
        // The cells follow the header order. Several work or part lines stack in one cell. The
        // state column shows the state's text, Анулирана for an annulled order, and nothing for an
        // order with no state. A missing warranty type counts as non-warranty.
        const QStringList cells{
            QString::number(o.number),
            core::dateText(o.received),
            core::dateText(o.ready),
            core::dateText(o.paid),
            o.defect.value_or(QString()),
            r.work.join(u'\n'),
            r.parts.join(u'\n'),
            o.state && *o.state != OrderState::Annulled ? orderStateText(*o.state)
                                                        : (o.state ? QStringLiteral("Анулирана") : QString()),
            warrantyDocumentText(o.warranty.value_or(WarrantyType::NonWarranty), o.guarantor),
            core::dateText(r.warrantyUntil),
            r.replaced,
        };
        for (int column = 0; column < cells.size(); ++column)
            grid->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // Columns first take their content's width and are then capped at 150 pixels, so a 400-pixel
    // defect column becomes 150 and its text wraps. Rows are sized after the cap so their height
    // fits the wrapped text.
    grid->resizeColumnsToContents();
    // Long texts wrap within their column rather than push the warranty out of sight.
    for (int column = 0; column < grid->columnCount(); ++column)
        grid->setColumnWidth(column, std::min(grid->columnWidth(column), 150));
    grid->resizeRowsToContents();
    grid->horizontalHeader()->setStretchLastSection(true);
    // The last row is taken as the newest, so the list is read as oldest first; an empty history
    // selects nothing.
    if (!repairs.isEmpty())
        grid->selectRow(int(repairs.size()) - 1); // the newest

    auto *close = new QPushButton(QStringLiteral("Затвори"));
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbCoverage);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    setPreferredSize(QSize(960, 420));
    // The table takes the focus rather than the button, so the keys move through the rows at once.
    grid->setFocus();
}

} // namespace orders
