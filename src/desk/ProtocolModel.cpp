/*
 * Gives the protocol register grid its cell values and headers. Under DisplayRole each cell is
 * formatted text, while under report::ValueRole dates, numbers and sums come back raw and text
 * columns give nothing. The state column also gets a colour from the order state.
 */
#include "desk/ProtocolModel.h"

#include "core/DateText.h"
#include "desk/OrderStateLook.h"
#include "report/Grid.h"

namespace desk {

QVariant ProtocolModel::data(const QModelIndex &index, int role) const
{
    // A row outside the list gives a null pointer, and every role then gets an empty value.
    const ProtocolRow *r = rowAt(index.row());
    if (!r)
        return {};
    const auto state = orders::orderStateFromCode(r->state);
    if (role == Qt::DecorationRole && index.column() == StateColumn)
        return orderStateColour(state);
    if (role != Qt::DisplayRole && role != report::ValueRole)
        return {};
    const bool value = role == report::ValueRole;
    // An empty date stays empty in both roles, so a blank cell never shows a placeholder text.
    const auto day = [value](const QDate &d) {
        return !d.isValid() ? QVariant() : value ? QVariant(d) : QVariant(core::dateText(d));
    };
    // Text columns have no value form, so ValueRole leaves them empty.
    const auto text = [value](const QString &t) { return value ? QVariant() : QVariant(t); };
    switch (index.column()) {
    case NumberColumn:
        return value ? QVariant(r->number) : QVariant(QString::number(r->number));
    case DayColumn: return day(r->day);
    case ClientColumn: return text(r->client);
    case OrderColumn:
        return value ? QVariant(r->order) : QVariant(QString::number(r->order));
    case DeviceColumn: return text(r->device);
    case OldSerialColumn: return text(r->oldSerial);
    case NewSerialColumn: return text(r->newSerial);
    case ReceivedColumn: return day(r->received);
    case ReadyColumn: return day(r->ready);
    case PaidColumn: return day(r->paid);
    case SumColumn:
        return value ? QVariant::fromValue(r->sum) : QVariant(report::amountText(r->sum));
    case GuarantorColumn: return text(r->guarantor);
    case StateColumn: return text(orderStateListText(state));
    default: return {};
    }
}

QVariant ProtocolModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The order must follow the Column enum. There are thirteen captions, one for each column up
    // to ColumnCount.
    static const char *const captions[] = {"Протокол №", "Дата", "Клиент", "Поръчка №", "Уред", "Стар сериен №",
                                           "Нов сериен №", "Приета", "Готова", "Платена", "Сума", "Гаранция",
                                           "Състояние"};
    // Sections outside the columns get no caption, which keeps the array index in range.
    return section >= 0 && section < ColumnCount ? QVariant(QString::fromUtf8(captions[section])) : QVariant();
}

} // namespace desk
