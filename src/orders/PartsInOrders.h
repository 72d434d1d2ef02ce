#pragma once

#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QString>

#include "report/PagedTableModel.h"

namespace store { class Database; }

namespace orders {

// One part line of an order, as the report of parts in orders lists it.
struct PartInOrder
{
    qint64 id = 0; // of the line
    qint64 order = 0;
    QDate received;
    QString brand, type, part, partNo;
    QString technician;
    qint64 pieces = 0;
    core::Money price; // each, in leva
};

// Which orders' parts: those not reported yet, or those reported, received within the
// days given (either may be left open).
struct PartsInOrdersQuery
{
    bool reported = false;
    QDate from, to;

    // What the report is headed with on the screen and on paper.
    QString caption() const;
};

// The parts built into orders, a page at a time, in the order of the orders.
class PartsInOrders
{
public:
    explicit PartsInOrders(store::Database &db);

    QList<PartInOrder> page(const PartsInOrdersQuery &query, const PartInOrder *after, int count);

    // The period's ends as the user changes one of them: never after today, and the
    // other end follows when they would cross.
    static std::pair<QDate, QDate> fromChanged(QDate from, QDate to, const QDate &today);
    static std::pair<QDate, QDate> toChanged(QDate from, QDate to, const QDate &today);

private:
    store::Database &m_db;
};

// The list of the report, read a page at a time.
class PartsInOrdersModel : public report::PagedTableModel<PartInOrder>
{
    Q_OBJECT

public:
    enum Column { OrderColumn, ReceivedColumn, BrandColumn, TypeColumn, PartColumn, PartNoColumn, PiecesColumn,
                  PriceColumn, SumColumn, TechnicianColumn, ColumnCount };

    explicit PartsInOrdersModel(PartsInOrders &report, QObject *parent = nullptr);

    void show(const PartsInOrdersQuery &query);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    PartsInOrders &m_report;
};

} // namespace orders
