#pragma once

#include "core/Money.h"
#include "core/Result.h"
#include "report/PagedTableModel.h"
#include "stock/ArticleRows.h"
#include "store/Currency.h"

#include <QDate>
#include <QList>
#include <optional>

namespace store { class Database; }

namespace stock {

// A row of the delivery log with its article and supplier.
struct DeliveryRow
{
    qint64 id = 0;
    QDate day;
    QString supplier;
    QString part, partNo, type, description, brand;
    core::Money price;
    store::Currency currency = store::Currency::Leva;
    qint64 amount = 0;
    QString serial;

    core::Money sum() const { return price * amount; }
};

// What the report's filter panel holds.
struct DeliveryReportForm
{
    QDate from, to; // either may be empty
    QString text;
    ArticleSearchColumn column = ArticleSearchColumn::Part;
    qint64 supplierId = 0; // 0: every supplier
};

// The filter as it runs, with the note shown when the text was too short to search by
// (the report then runs without it).
struct DeliveryFilter
{
    DeliveryReportForm form;
    std::optional<core::DomainError> note;
};

// The delivery log of a period, optionally of articles matching a text and of one
// supplier, read a page at a time in the order of the deliveries.
class DeliveryReport
{
public:
    explicit DeliveryReport(store::Database &db);

    // From the first of this month to today; on the 1st, from the first of the last month.
    static std::pair<QDate, QDate> defaultPeriod(const QDate &today);
    // A from-date after today becomes today, then a to-date before it becomes the from-date.
    static std::pair<QDate, QDate> fromChanged(QDate from, QDate to, const QDate &today);
    // A to-date after today becomes today, then a from-date after it becomes the to-date.
    static std::pair<QDate, QDate> toChanged(QDate from, QDate to, const QDate &today);

    // A text of fewer than 3 characters is dropped, with its note (field "searchStr").
    static DeliveryFilter filter(const DeliveryReportForm &form);
    QList<DeliveryRow> page(const DeliveryFilter &filter, const DeliveryRow *after, int count);
    // The deliveries of one article, newest first.
    QList<DeliveryRow> historyOf(qint64 partId, int count = 200);

private:
    store::Database &m_db;
};

// The report's rows as a grid reads them.
class DeliveryReportModel : public report::FilteredPagedModel<DeliveryReport, DeliveryRow, DeliveryFilter>
{
    Q_OBJECT

public:
    enum Column {
        DateColumn,
        SupplierColumn,
        TypeColumn,
        BrandColumn,
        PartColumn,
        PartNoColumn,
        DescriptionColumn,
        SerialColumn,
        AmountColumn,
        PriceColumn,
        CurrencyColumn,
        SumColumn,
        ColumnCount
    };

    explicit DeliveryReportModel(DeliveryReport &report, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

} // namespace stock
