/*
 * Keeps a full copy of one code table's rows for a Qt table view, loaded from DefectCodes by
 * reload, and tracks at most one unsaved row at the end through m_new. Cell edits go through
 * edited, which returns a changed copy. The caller stores it and reports back with setCode,
 * newStored or removeCode, each of which updates m_rows and emits the matching model signals.
 * insertNew and dropNew add or withdraw the pending row, and newRow finds it as the last row while
 * m_new is set. Only description, brand and code can be edited; id and value are shown read-only
 * and right-aligned.
 */
#include "orders/DefectCodeModel.h"

#include "report/Grid.h"

namespace orders {

DefectCodeModel::DefectCodeModel(DefectCodes &codes, QObject *parent)
    : QAbstractTableModel(parent)
    , m_codes(codes)
{
    // Called here so the model is filled as soon as it exists.
    reload();
}

void DefectCodeModel::reload()
{
    // The reset makes views drop their old indexes, and m_new is cleared because the reloaded list
    // never contains the unsaved row.
    beginResetModel();
    m_rows = m_codes.all();
    m_new = false;
    endResetModel();
}

DefectCode DefectCodeModel::edited(DefectCode code, int column, const QString &text)
{
    // A blank brand or code, such as "  ", becomes a null QString and is later bound as a null
    // column; the description keeps the text as typed, since save trims it and refuses it when
    // empty.
    const QString nullWhenEmpty = text.trimmed().isEmpty() ? QString() : text;
    switch (column) {
    case DescriptionColumn: code.description = text; break;
    case MarkaColumn: code.marka = nullWhenEmpty; break;
    case CodeColumn: code.code = nullWhenEmpty; break;
    }
    return code;
}

void DefectCodeModel::setCode(int row, const DefectCode &code)
{
    m_rows[row] = code;
    // Signals every column of the row, 0 to ColumnCount - 1 (0 to 4).
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int DefectCodeModel::insertNew()
{
    // A second call returns the pending row instead of appending another, so at most one unsaved
    // row exists.
    if (m_new)
        return newRow();
    // The new row's index is the count before appending, e.g. 7 rows give row 7.
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append(DefectCode{});
    m_new = true;
    endInsertRows();
    return row;
}

void DefectCodeModel::dropNew()
{
    if (!m_new)
        return;
    const int row = newRow();
    beginRemoveRows({}, row, row);
    // The pending row is always last, so removeLast takes exactly it.
    m_rows.removeLast();
    m_new = false;
    endRemoveRows();
}

void DefectCodeModel::newStored(const DefectCode &stored)
{
    // The row is read before m_new is cleared, because newRow returns -1 once it is false.
    const int row = newRow();
    m_new = false;
    setCode(row, stored);
}

void DefectCodeModel::removeCode(int row)
{
    // Only mirrors a deletion already made in the store; the database is not touched here.
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

int DefectCodeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DefectCodeModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DefectCodeModel::data(const QModelIndex &index, int role) const
{
    // A row past the list's end, such as a stale index, yields an empty QVariant.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const DefectCode &code = m_rows[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        // An unsaved row (id 0) shows a blank number instead of 0.
        case IdColumn: return code.id == 0 ? QString() : QString::number(code.id);
        case DescriptionColumn: return code.description;
        case MarkaColumn: return code.marka;
        case CodeColumn: return code.code;
        case ValueColumn: return QString::number(code.value);
        }
    }
    // report::ValueRole hands out the number itself instead of its text; an unsaved id yields
    // nothing.
    if (role == report::ValueRole) {
        if (index.column() == IdColumn && code.id != 0)
            return code.id;
        if (index.column() == ValueColumn)
            return code.value;
    }
    if (role == Qt::TextAlignmentRole && (index.column() == IdColumn || index.column() == ValueColumn))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant DefectCodeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case IdColumn: return QStringLiteral("№");
    case DescriptionColumn: return QStringLiteral("Описание");
    case MarkaColumn: return QStringLiteral("Марка");
    case CodeColumn: return QStringLiteral("Код");
    case ValueColumn: return QStringLiteral("Стойност");
    }
    return {};
}

Qt::ItemFlags DefectCodeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The id and value columns are never editable.
    if (index.column() == DescriptionColumn || index.column() == MarkaColumn || index.column() == CodeColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

} // namespace orders
