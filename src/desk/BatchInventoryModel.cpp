/*
 * Serves the batch inventory's rows to a view on top of RowListModel, which holds the devices and
 * gives rowAt(). Under the display role each column shows a field of the device's reception form
 * as text. Under report::ValueRole only the running number, the order number and the promised day
 * carry a typed value, and the text columns give nothing. headerData() gives the captions in the
 * order of the Column enum.
 */
#include "desk/BatchInventoryModel.h"

#include "core/DateText.h"
#include "orders/ReceptionText.h"
#include "report/Grid.h"

namespace desk {

QVariant BatchInventoryModel::data(const QModelIndex &index, int role) const
{
    // rowAt() gives null for a row outside the list. Roles other than display and
    // report::ValueRole give nothing.
    const BatchDevice *device = rowAt(index.row());
    if (!device || (role != Qt::DisplayRole && role != report::ValueRole))
        return {};
    const BatchDevice &d = *device;
    const orders::ReceptionForm &f = d.form;
    const bool value = role == report::ValueRole;
    // Text columns give an empty QVariant under the value role, so there only number and date
    // columns hold a value.
    const auto text = [value](const QString &t) { return value ? QVariant() : QVariant(t); };
    switch (index.column()) {
    // The running number counts from 1, so row 0 shows "1".
    case RowColumn: return value ? QVariant(index.row() + 1) : QVariant(QString::number(index.row() + 1));
    case OrderColumn:
        // A device not stored yet has order 0 and shows an empty cell, not "0".
        if (!d.stored())
            return {};
        return value ? QVariant(d.order) : QVariant(QString::number(d.order));
    case ArticleColumn: return text(f.article);
    case BrandColumn: return text(f.brand);
    case ModelColumn: return text(f.model);
    case SerialColumn: return text(f.serial);
    case AccessoriesColumn: return text(f.accessories);
    // The defect text joins its lines with CRLF, and each break becomes "; " so the cell stays on
    // one line: two lines "A" and "B" show as "A; B".
    case DefectColumn: return text(orders::reception::defectText(f.symptomLines, f.defectMore).replace(QStringLiteral("\r\n"), QStringLiteral("; ")));
    case FiscalColumn: return text(f.fiscal);
    case WarrantyColumn: return text(orders::warrantyListText(f.warranty));
    // A guarantor typed in the form shows only while the warranty type is Guarantor.
    case GuarantorColumn: return text(f.warranty == orders::WarrantyType::Guarantor ? f.guarantor : QString());
    case PromisedColumn:
        // An invalid promised day gives an empty cell in both roles. Otherwise the value role
        // keeps the QDate itself.
        return !f.promised.isValid() ? QVariant() : value ? QVariant(f.promised) : QVariant(core::dateText(f.promised));
    case CodeGetColumn: return text(f.codeGet);
    case DeliveryColumn: return text(f.delivery);
    default: return {};
    }
}

QVariant BatchInventoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // One caption per Column value, in the same order. The check against ColumnCount relies on the
    // array holding exactly that many entries.
    static const char *const captions[] = {"№", "Поръчка №", "Артикул", "Марка", "Модел", "Сериен №", "Аксесоари",
                                           "Повреда", "Външен №", "Гаранция", "Гарант", "Срок", "Код при приемане",
                                           "Получена"};
    return section >= 0 && section < ColumnCount ? QVariant(QString::fromUtf8(captions[section])) : QVariant();
}

} // namespace desk
