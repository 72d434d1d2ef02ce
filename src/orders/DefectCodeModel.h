#pragma once

#include "orders/DefectCodes.h"

#include <QAbstractTableModel>

namespace orders {

// The symptom or fault codes as their grid shows and edits them (the tables are small:
// read whole). One new row may be in entry, held here until it is stored.
class DefectCodeModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { IdColumn, DescriptionColumn, MarkaColumn, CodeColumn, ValueColumn, ColumnCount };

    explicit DefectCodeModel(DefectCodes &codes, QObject *parent = nullptr);

    void reload();

    const DefectCode &code(int row) const { return m_rows[row]; }
    // The row with one cell as typed; a cleared brand or code becomes null.
    static DefectCode edited(DefectCode code, int column, const QString &text);
    // Puts a row back as stored, or the new row as entered so far.
    void setCode(int row, const DefectCode &code);

    // Adds the new row at the end (value 0); returns its row.
    int insertNew();
    int newRow() const { return m_new ? int(m_rows.size()) - 1 : -1; }
    void dropNew();
    // The new row has been stored as `stored`.
    void newStored(const DefectCode &stored);
    // The row has been deleted.
    void removeCode(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    DefectCodes &m_codes;
    QList<DefectCode> m_rows;
    bool m_new = false;
};

} // namespace orders
