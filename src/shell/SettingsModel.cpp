/*
 * Shows the rows of a SettingsStore as a six-column table and reads them from the store's rows on
 * every call. Each edit goes back to the store through saveRow at once. A model row is the store
 * row at the same position, so inserts and removals report positions that must match the store's
 * list. Every column but id can be edited.
 */
#include "shell/SettingsModel.h"

#include "core/Decimal.h"
#include "store/SettingsStore.h"

namespace shell {

namespace {
enum Column { Id, Key, Str, Num, Int, Reg, ColumnCount };
}

SettingsModel::SettingsModel(store::SettingsStore &settings, QObject *parent)
    : QAbstractTableModel(parent)
    , m_settings(settings)
{
}

int SettingsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_settings.rows().size());
}

int SettingsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SettingsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const store::SettingRow &row = m_settings.rows().at(index.row());
    switch (index.column()) {
    case Id: return row.id;
    case Key: return row.key;
    case Str: return row.str;
    // A stored number is shown with four decimals and a dot separator; a missing one shows as
    // empty.
    case Num: return row.num ? core::decimal::format(row.num->units(), 4, -1, u'.') : QString();
    case Int: return row.integer ? QString::number(*row.integer) : QString();
    case Reg: return row.reg;
    }
    return {};
}

QVariant SettingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char *names[] = {"id", "key", "str", "num", "int", "reg"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromLatin1(names[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags SettingsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The id column stays read-only; it identifies the row for saving and removal.
    if (index.isValid() && index.column() != Id)
        f |= Qt::ItemIsEditable;
    return f;
}

bool SettingsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // The row is copied, changed in one field and saved whole.
    store::SettingRow row = m_settings.rows().at(index.row());
    const QString text = value.toString();
    switch (index.column()) {
    case Key:
        // An empty or blank key is refused and nothing is saved.
        if (text.trimmed().isEmpty())
            return false;
        row.key = text;
        break;
    case Str: row.str = text; break;
    // A value that is not a number is kept as empty, as it would read anyway.
    case Num: row.num = core::Money::parse(text); break;
    case Int: {
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        // E.g. " 12 " stores 12, while "abc" or an empty text clears the value.
        row.integer = ok ? std::optional<qint64>(n) : std::nullopt;
        break;
    }
    case Reg: row.reg = text; break;
    default: return false;
    }
    m_settings.saveRow(row);
    // The whole row is reported as changed, from id to the last column.
    Q_EMIT dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(ColumnCount - 1));
    return true;
}

void SettingsModel::appendSetting(const QString &key)
{
    if (key.trimmed().isEmpty())
        return;
    // The new row is reported at the current end, saved with id 0 and the trimmed key, every value
    // empty.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_settings.saveRow(store::SettingRow{0, key.trimmed(), {}, {}, {}, {}});
    endInsertRows();
}

void SettingsModel::removeSetting(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    // The store row is removed by the id of the row at that position.
    m_settings.removeRow(m_settings.rows().at(row).id);
    endRemoveRows();
}

void SettingsModel::reload()
{
    // A reset makes views read everything from the store again.
    beginResetModel();
    endResetModel();
}

} // namespace shell
