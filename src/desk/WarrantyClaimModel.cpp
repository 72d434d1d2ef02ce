/*
 * Holds a guarantor's claims in memory and presents them as eleven columns. setClaims() swaps the
 * whole list in one model reset. data() serves each cell in three ways: display text, the raw
 * value under report::ValueRole, and right alignment for the order number and the money columns.
 */
#include "desk/WarrantyClaimModel.h"

#include "core/DateText.h"
#include "report/Grid.h"

namespace desk {

void WarrantyClaimModel::setClaims(QList<WarrantyClaim> claims)
{
    // The list is replaced wholesale, so a reset makes views drop every index into the old rows.
    beginResetModel();
    m_claims = std::move(claims);
    endResetModel();
}

const WarrantyClaim *WarrantyClaimModel::claimAt(int row) const
{
    // Null for any row out of range, including the -1 of an invalid index; data() relies on this
    // as its only index check.
    return row >= 0 && row < m_claims.size() ? &m_claims[row] : nullptr;
}

int WarrantyClaimModel::rowOf(qint64 claimId) const
{
    // A linear scan that returns the first row with the id.
    for (int row = 0; row < m_claims.size(); ++row)
        if (m_claims[row].id == claimId)
            return row;
    return -1;
}

int WarrantyClaimModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_claims.size());
}

int WarrantyClaimModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WarrantyClaimModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, so this null check also covers it.
    const WarrantyClaim *c = claimAt(index.row());
    if (!c || (role != Qt::DisplayRole && role != report::ValueRole && role != Qt::TextAlignmentRole))
        return {};
    // The six money columns are ClaimedParts through Difference, which holds only as long as they
    // stay in that order in the enum.
    const bool amount = index.column() >= ClaimedPartsColumn && index.column() <= DifferenceColumn;
    if (role == Qt::TextAlignmentRole)
        return amount || index.column() == OrderColumn ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    std::optional<core::Money> money;
    switch (index.column()) {
    case OrderColumn:
        // The order is a number under ValueRole and its text for display.
        return role == report::ValueRole ? QVariant(c->order) : QVariant(QString::number(c->order));
    case ClientColumn:
        // Client and device have no ValueRole value; they give only display text.
        return role == report::ValueRole ? QVariant() : QVariant(c->client);
    case DeviceColumn:
        return role == report::ValueRole ? QVariant() : QVariant(c->device);
    case ClaimedPartsColumn:
        money = c->claimedParts;
        break;
    case ClaimedLabourColumn:
        money = c->claimedLabour;
        break;
    case ClaimedColumn:
        money = c->claimed();
        break;
    case SettledPartsColumn:
        // An unsettled claim leaves its settled cells blank rather than showing zero, just as
        // settledTotal() and difference() return empty then.
        money = c->settled ? std::optional(c->settledParts) : std::nullopt;
        break;
    case SettledLabourColumn:
        money = c->settled ? std::optional(c->settledLabour) : std::nullopt;
        break;
    case SettledColumn:
        money = c->settledTotal();
        break;
    case DifferenceColumn:
        money = c->difference();
        break;
    case SettledOnColumn:
        // A null date, as on an unsettled claim, gives an empty cell.
        if (!c->settledOn.isValid())
            return {};
        return role == report::ValueRole ? QVariant(c->settledOn) : QVariant(core::dateText(c->settledOn));
    default:
        return {};
    }
    if (!money)
        return {};
    // For example, a claim of 100.00 settled at 80.00 reaches here with a difference of -20.00.
    // That is the raw Money under ValueRole, or its amountText otherwise.
    return role == report::ValueRole ? QVariant::fromValue(*money) : QVariant(report::amountText(*money));
}

QVariant WarrantyClaimModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case OrderColumn:
        return QStringLiteral("Поръчка №");
    case ClientColumn:
        return QStringLiteral("Клиент");
    case DeviceColumn:
        return QStringLiteral("Уред");
    case ClaimedPartsColumn:
        return QStringLiteral("Части");
    case ClaimedLabourColumn:
        return QStringLiteral("Труд");
    case ClaimedColumn:
        return QStringLiteral("Сума");
    case SettledPartsColumn:
        return QStringLiteral("Отч. части");
    case SettledLabourColumn:
        return QStringLiteral("Отч. труд");
    case SettledColumn:
        return QStringLiteral("Отчет");
    case DifferenceColumn:
        return QStringLiteral("Разлика");
    case SettledOnColumn:
        return QStringLiteral("Дата отчет");
    default:
        return {};
    }
}

} // namespace desk
