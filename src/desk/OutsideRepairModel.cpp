/*
 * Shows sendings to outside workshops as a paged table. run() gives the model a loader that reads
 * each page from OutsideRepairs after the last row already shown, and data() turns every
 * OutsideRepair into display text, raw values under report::ValueRole, and right alignment for the
 * order number and the price. reload() replaces one shown row with a fresh read of the same
 * sending by its id.
 */
#include "desk/OutsideRepairModel.h"

#include "core/DateText.h"
#include "orders/OrderState.h"
#include "report/Grid.h"

namespace desk {

namespace {

// A day not given becomes a null QVariant rather than an invalid QDate, so consumers of ValueRole
// see no value.
QVariant dayValue(const QDate &day) { return day.isValid() ? QVariant(day) : QVariant(); }
QString yesNo(bool value) { return value ? QStringLiteral("Да") : QStringLiteral("Не"); }

// Same wording as orderStateListText, but starting from the stored numeric code. A code that
// yields no state gives an empty text.
QString stateText(int code)
{
    const auto state = orders::orderStateFromCode(code);
    if (state == orders::OrderState::Annulled)
        return QStringLiteral("Анулирана");
    return state ? orders::orderStateText(*state) : QString();
}

} // namespace

OutsideRepairModel::OutsideRepairModel(OutsideRepairs &repairs, QObject *parent)
    : PagedTableModel({kPageSize, kPageSize}, parent)
    , m_repairs(repairs)
{
}

void OutsideRepairModel::run(const OutsideQuery &query)
{
    // The lambda holds its own copy of query, so every later page of this run reads with the same
    // criteria.
    load([this, query](const OutsideRepair *after, int count) { return m_repairs.page(query, after, count); });
}

const OutsideRepair *OutsideRepairModel::sendingAt(int row) const
{
    // A row out of range gives null instead of touching rowAt(), so callers such as reload() may
    // pass any row.
    return row >= 0 && row < rowCount() ? &rowAt(row) : nullptr;
}

void OutsideRepairModel::reload(int row)
{
    // A sending that can no longer be read leaves the shown row as it was.
    if (const OutsideRepair *shown = sendingAt(row))
        if (auto fresh = m_repairs.sending(shown->id))
            replaceRow(row, *fresh);
}

int OutsideRepairModel::columnCount(const QModelIndex &parent) const
{
    // The table is flat: child indexes have no columns.
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OutsideRepairModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const OutsideRepair &r = rowAt(index.row());
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        switch (column) {
        case OrderColumn: return r.order;
        case SentColumn: return core::dateText(r.sent);
        case WorkshopColumn: return r.workshop;
        case AddressColumn: return r.address;
        case BackColumn: return core::dateText(r.back);
        // Whether it was repaired, and its price, mean something only once the device is back, so
        // both stay blank before that.
        case RepairedColumn: return r.returned ? yesNo(r.repaired) : QString();
        case PriceColumn: return r.returned ? report::amountText(r.price) : QString();
        // The currency is optional; with none, the cell is empty.
        case CurrencyColumn: return r.currency ? store::currencySign(*r.currency) : QString();
        case PaidColumn: return yesNo(r.paid);
        case DeviceColumn: return r.device;
        case SerialColumn: return r.serial;
        case ClientColumn: return r.client;
        case PhonesColumn: return r.phones;
        case DefectColumn: return r.defect;
        case StateColumn: return stateText(r.orderState);
        }
        return {};
    }
    if (role == report::ValueRole) {
        switch (column) {
        case OrderColumn: return r.order;
        case SentColumn: return dayValue(r.sent);
        case BackColumn: return dayValue(r.back);
        case PriceColumn: return r.returned ? QVariant::fromValue(r.price) : QVariant();
        }
        return {};
    }
    if (role == Qt::TextAlignmentRole && (column == OrderColumn || column == PriceColumn))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant OutsideRepairModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class's defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case OrderColumn: return QStringLiteral("Поръчка №");
    case SentColumn: return QStringLiteral("Изпратен");
    case WorkshopColumn: return QStringLiteral("Сервиз");
    case AddressColumn: return QStringLiteral("Адрес");
    case BackColumn: return QStringLiteral("Върнат");
    case RepairedColumn: return QStringLiteral("Ремонтиран");
    case PriceColumn: return QStringLiteral("Цена");
    case CurrencyColumn: return QStringLiteral("Валута");
    case PaidColumn: return QStringLiteral("Платен");
    case DeviceColumn: return QStringLiteral("Уред");
    case SerialColumn: return QStringLiteral("Сериен номер");
    case ClientColumn: return QStringLiteral("Клиент");
    case PhonesColumn: return QStringLiteral("Телефони");
    case DefectColumn: return QStringLiteral("Дефект");
    case StateColumn: return QStringLiteral("Състояние");
    }
    return {};
}

} // namespace desk
