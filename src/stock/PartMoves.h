#pragma once

#include "report/PagedTableModel.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

namespace store { class Database; }

namespace stock {

// A piece taken from stock for a repair order, or brought back (`part_moves`), with the
// clerk, the article and the order's warranty. Names of what is gone read empty.
struct PartMove
{
    qint64 id = 0;
    QDate day;
    QTime time;
    QString clerk;
    QString part, brand, type;
    qint64 order = 0;
    QString warranty; // the order's warranty type as the order lists show it
    qint64 amount = 0; // negative: taken from stock
    QString serial;

    // "Изтеглена от склада" for pieces taken, "Върната в склада" otherwise.
    static QString condition(qint64 amount);
    QString condition() const { return condition(amount); }
};

// The period of the report, both days counted; a day left empty bounds nothing.
struct PartMovesPeriod
{
    QDate from, to;
};

// The moves of parts between the stock and the repair orders in a period, a page at a
// time, in the order they happened.
class PartMoves
{
public:
    explicit PartMoves(store::Database &db);

    QList<PartMove> page(const PartMovesPeriod &period, const PartMove *after, int count);

private:
    store::Database &m_db;
};

// The moves as the grid reads them.
class PartMovesModel : public report::FilteredPagedModel<PartMoves, PartMove, PartMovesPeriod>
{
    Q_OBJECT

public:
    enum Column {
        DateColumn,
        TimeColumn,
        ClerkColumn,
        TypeColumn,
        BrandColumn,
        PartColumn,
        SerialColumn,
        AmountColumn,
        OrderColumn,
        WarrantyColumn,
        ConditionColumn,
        ColumnCount
    };

    explicit PartMovesModel(PartMoves &moves, QObject *parent = nullptr);
    void clear() { clearRows(); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

} // namespace stock
