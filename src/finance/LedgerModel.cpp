/*
 * Turns ledger rows into a paged Qt table whose columns come from a (field, caption) list given at
 * construction. load hands the base class an adapter that turns its last-row pointer into the
 * optional after-row of a PageReader. data maps each row and column to display text, a raw value
 * under report::ValueRole, or right alignment for amounts. A single signed amount appears under In
 * when positive and, negated, under Out when negative. headerData reads the captions from the same
 * list.
 */
#include "finance/LedgerModel.h"

#include "core/DateText.h"
#include "report/Grid.h"

namespace finance {

LedgerModel::LedgerModel(Columns columns, QObject *parent)
    : PagedTableModel({kPageSize, kPageSize}, parent)
    , m_columns(std::move(columns))
{
}

void LedgerModel::load(PageReader reader)
{
    // The base passes the last loaded row, or null for the first page. A copy of that row becomes
    // the optional after-row.
    PagedTableModel::load([reader = std::move(reader)](const LedgerRow *after, int count) {
        return reader(after ? std::optional(*after) : std::nullopt, count);
    });
}

void LedgerModel::clear()
{
    clearRows();
}

int LedgerModel::columnCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_columns.size());
}

namespace {

// The amount a column shows of a row; empty when the column shows none for it.
std::optional<core::Money> amountOf(LedgerModel::Field field, const LedgerRow &row)
{
    // +30 shows 30 under In; −30 shows 30 under Out; 0 shows in neither. Amount shows the signed
    // value.
    switch (field) {
    case LedgerModel::Field::In: return row.amount > core::Money() ? std::optional(row.amount) : std::nullopt;
    case LedgerModel::Field::Out: return row.amount < core::Money() ? std::optional(-row.amount) : std::nullopt;
    case LedgerModel::Field::Amount: return row.amount;
    default: return std::nullopt;
    }
}

bool isAmount(LedgerModel::Field field)
{
    return field == LedgerModel::Field::In || field == LedgerModel::Field::Out || field == LedgerModel::Field::Amount;
}

} // namespace

QVariant LedgerModel::data(const QModelIndex &index, int role) const
{
    // Out-of-range indexes answer an empty QVariant rather than reaching rowAt.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return {};
    const LedgerRow &row = rowAt(index.row());
    const Field field = m_columns[index.column()].first;
    if (role == Qt::DisplayRole) {
        if (isAmount(field)) {
            const auto amount = amountOf(field, row);
            return amount ? report::amountText(*amount) : QString();
        }
        switch (field) {
        case Field::Day: return core::dateText(row.day);
        // An invalid time, as rows without one have, shows as empty.
        case Field::Time: return row.time.isValid() ? row.time.toString(QStringLiteral("HH:mm:ss")) : QString();
        case Field::Currency: return row.currency ? store::currencySign(*row.currency) : QString();
        case Field::Kind: return row.kind;
        case Field::Ground: return row.ground;
        case Field::Clerk: return row.clerk;
        default: return {};
        }
    }
    // Raw values: the Money itself for amounts and the QDate for the day. The other fields give
    // nothing under this role.
    if (role == report::ValueRole) {
        if (isAmount(field)) {
            const auto amount = amountOf(field, row);
            return amount ? QVariant::fromValue(*amount) : QVariant();
        }
        if (field == Field::Day)
            return row.day;
        return {};
    }
    if (role == Qt::TextAlignmentRole && isAmount(field))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant LedgerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns[section].second;
}

} // namespace finance
