#include "finance/LedgerModel.h"

#include "core/DateText.h"
#include "report/Grid.h"

#include <QLocale>

namespace finance {

QString amountText(core::Money amount)
{
    const QString point = QLocale().decimalPoint();
    return amount.toString(point.isEmpty() ? QChar(u'.') : point.front());
}

LedgerModel::LedgerModel(Columns columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
{
}

void LedgerModel::load(PageReader reader)
{
    beginResetModel();
    m_reader = std::move(reader);
    m_rows = m_reader(std::nullopt, kPageSize);
    m_more = m_rows.size() == kPageSize;
    endResetModel();
}

void LedgerModel::clear()
{
    beginResetModel();
    m_reader = {};
    m_rows.clear();
    m_more = false;
    endResetModel();
}

int LedgerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LedgerModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

namespace {

// The amount a column shows of a row; empty when the column shows none for it.
std::optional<core::Money> amountOf(LedgerModel::Field field, const LedgerRow &row)
{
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
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const LedgerRow &row = m_rows[index.row()];
    const Field field = m_columns[index.column()].first;
    if (role == Qt::DisplayRole) {
        if (isAmount(field)) {
            const auto amount = amountOf(field, row);
            return amount ? amountText(*amount) : QString();
        }
        switch (field) {
        case Field::Day: return core::dateText(row.day);
        case Field::Time: return row.time.isValid() ? row.time.toString(QStringLiteral("HH:mm:ss")) : QString();
        case Field::Currency: return row.currency ? store::currencySign(*row.currency) : QString();
        case Field::Kind: return row.kind;
        case Field::Ground: return row.ground;
        case Field::Clerk: return row.clerk;
        default: return {};
        }
    }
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
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns[section].second;
}

bool LedgerModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_more;
}

void LedgerModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    const QList<LedgerRow> page = m_reader(m_rows.last(), kPageSize);
    m_more = page.size() == kPageSize;
    if (page.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    m_rows.append(page);
    endInsertRows();
}

} // namespace finance
