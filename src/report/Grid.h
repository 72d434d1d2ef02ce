#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <functional>

namespace core {
class Money;
class Rate;
} // namespace core

namespace report {

// Roles a list model fills for its reports; DisplayRole keeps the text as the screen
// shows it.
enum Role {
    // The typed value of a cell: core::Money, QDate, an integer or a double. Workbooks
    // store it as a number or a date; a cell without it goes out as its display value.
    // Not EditRole: QStandardItemModel keeps EditRole and DisplayRole as one value, and
    // a query model's EditRole of a money column is the raw count of ten-thousandths.
    ValueRole = Qt::UserRole + 500,
    // The footer total under a column, as text: headerData(column, Qt::Horizontal, TotalRole).
    TotalRole,
};

// A grid as the screen shows it: the model and the model columns on screen, left to
// right. Rows are every row of the model at any depth, also inside collapsed groups.
struct Grid
{
    QAbstractItemModel *model = nullptr;
    QList<int> columns;

    static Grid allColumns(QAbstractItemModel &model);

    // The caption of the column at this position, as the header shows it.
    QString caption(int position) const;
    // The footer total at this position; empty when the column has none.
    QString total(int position) const;

    bool isEmpty() const;
    // Calls visit with the first cell of every row and its depth (0 for top-level rows),
    // each parent before its children. Pages the model has not fetched yet are fetched.
    void forEachRow(const std::function<void(const QModelIndex &row, int depth)> &visit) const;
    // The cell of a row (as given to visit) at a column position.
    QModelIndex cell(const QModelIndex &row, int position) const;
};

// The text of a cell as a view would show it: dates as "dd.MM.yyyy", amounts with two
// decimals, anything else as its own text.
QString displayText(const QVariant &display);
inline QString displayText(const QModelIndex &cell) { return displayText(cell.data(Qt::DisplayRole)); }

// An amount, a rate or a percentage as the lists and fields show them, with the
// workstation's decimal separator.
QString amountText(core::Money amount);
QString rateText(core::Rate rate);

} // namespace report
