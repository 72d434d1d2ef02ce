#pragma once

#include "core/Money.h"
#include "core/Result.h"
#include "report/PagedTableModel.h"
#include "stock/ArticleRows.h"
#include "stock/Article.h"
#include "store/Currency.h"

#include <QDate>
#include <QList>
#include <QTime>
#include <optional>

namespace store { class Database; }

namespace stock {

// A row of the sales log with its article and client.
struct SaleRow
{
    qint64 id = 0;
    qint64 partId = 0;
    QDate day;
    QString part, type, partNo, description, brand;
    QString client;
    qint64 clientId = 0; // 0: a counter sale
    qint64 receipt = 0;  // the goods receipt; 0: none
    core::Money price;
    store::Currency currency = store::Currency::Leva;
    qint64 amount = 0;
    QString serial;

    core::Money sum() const { return price * amount; }
};

// What the register's filter panel holds.
struct SalesRegisterForm
{
    QString receipt; // as typed (or pasted); when given, the only criterion
    QDate from, to;  // either may be empty
    QString text;
    ArticleSearchColumn column = ArticleSearchColumn::Part;
    qint64 clientId = 0; // 0: every client
};

// The filter as it runs, with the note shown when the text was too short to search by
// (the register then runs on the other criteria).
struct SalesFilter
{
    std::optional<qint64> receipt;
    SalesRegisterForm form;
    std::optional<core::DomainError> note;
};

// What the cancellation dialog sends.
struct SaleCancelForm
{
    qint64 pieces = 1;
    bool clientCorrection = false; // lower the client's debt rather than pay the cash back
};

// What a cancellation did besides its rows.
struct SaleCancelled
{
    bool serialAlreadyInStock = false; // its number was on the shelf: not shelved again
};

// The sales log: read by goods receipt or by period, article text and client, a page at
// a time; a sale cancelled wholly or in part.
class SalesRegister
{
public:
    explicit SalesRegister(store::Database &db);

    // Refused ("Невалиден номер на разписка!", field "eSklad") for a receipt number that
    // is not a whole number; a text of fewer than 3 characters is dropped with its note
    // (field "searchStr").
    static core::Result<SalesFilter> filter(const SalesRegisterForm &form);
    QList<SaleRow> page(const SalesFilter &filter, const SaleRow *after, int count);
    // The client firms to choose from, by name.
    QList<NamedEntry> clients();

    // The amount the dialog shows for the pieces.
    static core::Money refund(const SaleRow &row, qint64 pieces) { return row.price * pieces; }

    // Puts the pieces (and the serial number) back into stock, pays the amount back out
    // of the cash book or lowers the client's debt by it, and lowers or deletes the row,
    // in one transaction. Refused, writing nothing, when the row no longer holds the
    // pieces it was read with. The sale's profit stays.
    core::Result<SaleCancelled> cancel(const SaleRow &row, const SaleCancelForm &form, const QDate &today,
                                       const QTime &now, qint64 clerkId);

    static core::DomainError changedMeanwhile();

private:
    store::Database &m_db;
};

// The register's rows as a grid reads them.
class SalesRegisterModel : public report::FilteredPagedModel<SalesRegister, SaleRow, SalesFilter>
{
    Q_OBJECT

public:
    enum Column {
        DateColumn,
        ReceiptColumn,
        ClientColumn,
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

    explicit SalesRegisterModel(SalesRegister &registerOfSales, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

} // namespace stock
