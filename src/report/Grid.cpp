/*
 * Describes a list model as the screen shows it, for the exporters. A Grid maps column positions
 * to model columns. It walks every row depth-first, fetching pages the model has not loaded yet.
 * The free functions turn cell values into the text a view would show, using the workstation's
 * decimal separator for amounts and rates.
 */
#include "report/Grid.h"

#include "core/DateText.h"
#include "core/Money.h"
#include "core/Rate.h"

#include <QDate>
#include <QLocale>
#include <climits>

namespace report {

namespace {

// Reads pages below parent until it holds more than `atLeast` rows or has no more to
// give; a model that offers more but adds nothing does not hold us in a loop.
int fetchedRowCount(QAbstractItemModel &model, const QModelIndex &parent, int atLeast = INT_MAX)
{
    int rows = model.rowCount(parent);
    // The loop stops once more than atLeast rows are held. It also stops when fetchMore adds no
    // rows, even though canFetchMore is still true.
    while (rows <= atLeast && model.canFetchMore(parent)) {
        model.fetchMore(parent);
        const int now = model.rowCount(parent);
        if (now == rows)
            break;
        rows = now;
    }
    return rows;
}

void walk(QAbstractItemModel &model, const QModelIndex &parent, int depth,
          const std::function<void(const QModelIndex &, int)> &visit)
{
    const int rows = fetchedRowCount(model, parent);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex row = model.index(r, 0, parent);
        visit(row, depth);
        // Children are visited right after their parent and before the next sibling. Their pages
        // are fetched by the recursive call.
        if (model.hasChildren(row))
            walk(model, row, depth + 1, visit);
    }
}

} // namespace

Grid Grid::allColumns(QAbstractItemModel &model)
{
    Grid grid{&model, {}};
    for (int c = 0; c < model.columnCount(); ++c)
        grid.columns.append(c);
    return grid;
}

QString Grid::caption(int position) const
{
    return model->headerData(columns[position], Qt::Horizontal, Qt::DisplayRole).toString();
}

QString Grid::total(int position) const
{
    return model->headerData(columns[position], Qt::Horizontal, TotalRole).toString();
}

bool Grid::isEmpty() const
{
    // With atLeast at 0, fetching stops at the first page that yields a row, so an empty check
    // does not load the whole model.
    return fetchedRowCount(*model, {}, 0) == 0;
}

void Grid::forEachRow(const std::function<void(const QModelIndex &row, int depth)> &visit) const
{
    walk(*model, {}, 0, visit);
}

QModelIndex Grid::cell(const QModelIndex &row, int position) const
{
    // Takes the row's number and parent from the given index but the model column from columns, so
    // position counts on-screen columns, not model columns.
    return model->index(row.row(), columns[position], row.parent());
}

QString displayText(const QVariant &display)
{
    switch (display.typeId()) {
    case QMetaType::QString: return display.toString();
    case QMetaType::QDate: return core::dateText(display.toDate());
    default: break;
    }
    // Money's type id is known only at run time, so it cannot be a case label and is tested after
    // the switch.
    if (display.typeId() == qMetaTypeId<core::Money>())
        return display.value<core::Money>().toString();
    return display.toString();
}

namespace {
QChar decimalPoint()
{
    const QString point = QLocale().decimalPoint();
    // An empty separator falls back to '.'. Otherwise the separator's first character is used.
    return point.isEmpty() ? QChar(u'.') : point.front();
}
} // namespace

QString amountText(core::Money amount)
{
    return amount.toString(decimalPoint());
}

QString rateText(core::Rate rate)
{
    return rate.toString(decimalPoint());
}

} // namespace report
