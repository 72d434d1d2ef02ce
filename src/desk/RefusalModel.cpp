#include "desk/RefusalModel.h"

#include "core/DateText.h"
#include "desk/OrderStateLook.h"
#include "report/Grid.h"

namespace desk {

QVariant RefusalModel::data(const QModelIndex &index, int role) const
{
    const RefusalRow *r = rowAt(index.row());
    if (!r)
        return {};
    const auto state = r->state ? orders::orderStateFromCode(*r->state) : std::nullopt;
    if (role == Qt::DecorationRole && index.column() == StateColumn)
        return orderStateColour(state);
    if (role != Qt::DisplayRole && role != report::ValueRole)
        return {};
    const bool value = role == report::ValueRole;
    const auto day = [value](const QDate &d) {
        return !d.isValid() ? QVariant() : value ? QVariant(d) : QVariant(core::dateText(d));
    };
    const auto text = [value](const QString &t) { return value ? QVariant() : QVariant(t); };
    switch (index.column()) {
    case OrderColumn: return value ? QVariant(r->order) : QVariant(QString::number(r->order));
    case ReceivedColumn: return day(r->received);
    case ArticleColumn: return text(r->article);
    case BrandColumn: return text(r->brand);
    case ModelColumn: return text(r->model);
    case SerialColumn: return text(r->serial);
    case ClientColumn: return text(r->client);
    case AddressColumn: return text(r->address);
    case PhonesColumn: return text(r->phones);
    case TechnicianColumn: return text(r->technician);
    case ReadyColumn: return day(r->ready);
    case FiscalColumn: return text(r->fiscal);
    case WarrantyColumn: return text(r->warranty);
    case GuarantorColumn: return text(r->guarantor);
    case StateColumn: return text(orderStateListText(state));
    default: return {};
    }
}

QVariant RefusalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const captions[] = {"Поръчка №", "Приета", "Артикул", "Марка", "Модел", "Сериен №", "Клиент",
                                           "Адрес", "Телефони", "Техник", "Готова", "Външен №", "Гаранция", "Гарант",
                                           "Състояние"};
    return section >= 0 && section < ColumnCount ? QVariant(QString::fromUtf8(captions[section])) : QVariant();
}

} // namespace desk
