#pragma once

#include "core/Money.h"
#include "core/Rate.h"
#include "core/Result.h"
#include "stock/CounterSale.h"
#include "store/Currency.h"
#include "store/Postings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace store { class Database; }

namespace stock {

// The client firm a goods receipt is made out to, with its discount on parts.
struct ReceiptClient
{
    qint64 id = 0;
    QString name;
    core::Rate reduction; // percent
};

// A line of the receipt being made (`tmpSales`): its pieces are already out of stock.
struct ReceiptLine
{
    qint64 id = 0;
    qint64 partId = 0;
    QString part;
    QString partNo;
    QDate day;
    core::Money price; // of one piece, in `currency`
    store::Currency currency = store::Currency::Leva;
    qint64 pieces = 0;
    QString serial;
    qint64 clientId = 0;

    core::Money total() const { return price * pieces; }
    bool operator==(const ReceiptLine &) const = default;
};

// A receipt as recorded: its number, day, client and the lines logged under it.
struct Receipt
{
    qint64 number = 0;
    QDate day;
    ReceiptClient client;
    QList<ReceiptLine> lines;
};

// How the receipt is closed: to whom, and whether the client pays now (cash book) or on
// credit (the client's account).
struct ReceiptForm
{
    qint64 clientId = 0;
    bool payNow = true;
};

// A sale of several articles to a client firm on one goods receipt. Each line takes its
// pieces (and serial number) out of stock when it is added and keeps them in `tmpSales`
// under this workstation's identity, so that a sale the program did not finish is found
// again at the next start. Recording numbers the receipt and, in one transaction, logs
// every line as a sale, accrues the profit, books the totals to the cash book or to the
// client's account and leaves the receipt's value for invoicing.
class PackageSale
{
public:
    // The cash ground of a receipt paid now is this and the client's name.
    static inline const QString kCashGround = QStringLiteral("Продажба към ");
    // The client-account ground of a receipt on credit.
    static inline const QString kAccountGround = QStringLiteral("От продажба рез. части ");

    PackageSale(store::Database &db, QString workstation);

    const QString &workstation() const { return m_workstation; }

    // The client firm; refused when there is no such firm any more.
    core::Result<ReceiptClient> client(qint64 firmId);
    // The firm of this workstation's unfinished lines, when there are any.
    std::optional<qint64> pendingClient();
    // This workstation's lines, in the order they were added.
    QList<ReceiptLine> lines();

    // The article for a new line, refused when it is not in stock, or when it is a line
    // already and carries no serial number (a serialised article takes one line for each
    // piece). `serials` lists only the pieces not yet on a line.
    core::Result<SaleStart> open(qint64 partId);
    // The sale discount of the article's brand and type, 0 when there is none.
    core::Rate brandTypeDiscount(qint64 partId);

    // salePrice − salePrice × (client's + brand-and-type discount) ÷ 100, to cents.
    static core::Money discountedPrice(core::Money salePrice, core::Rate clientReduction, core::Rate brandTypeDiscount);
    // The discounted price turned from the article's sale currency into `currency`, to
    // cents; as in its own currency when that is the one, or a rate is missing.
    static core::Money linePrice(const Article &article, core::Rate clientReduction, core::Rate brandTypeDiscount,
                                 store::Currency currency, const std::optional<store::DayRates> &rates);

    // Adds a line for the client on the day; the pieces (and the serial number) leave the
    // stock in the same transaction. Refused, writing nothing, for pieces or a price of 0
    // or less, and with StockLevels::notInStock() when the stock no longer has them.
    core::Result<qint64> add(const SaleStart &start, const SaleForm &form, qint64 clientId, const QDate &day);
    // Deletes a line and puts its pieces (and serial number) back, in one transaction.
    core::Result<void> remove(qint64 lineId);
    // Deletes every line of this workstation, putting all back: closing without recording.
    core::Result<void> abandon();

    // Whether recording needs the day's rates: with several currencies, when a line or
    // the cost of its article is in another currency than leva.
    bool needsRates(bool multiCurrency);
    // The number the next receipt will take, as a preview shows it.
    qint64 nextNumber();

    // Records this workstation's lines as one receipt (see the class); refused, writing
    // nothing and keeping the lines, when there are none, the firm is gone or a rate the
    // lines need is missing from `rates`. Returns the receipt as stored.
    core::Result<Receipt> record(const ReceiptForm &form, const std::optional<store::DayRates> &rates,
                                 const QDate &today, const QTime &now, qint64 clerkId);
    // A recorded receipt, from its rows, for printing.
    core::Result<Receipt> receipt(qint64 number);

    // The ground of the receipt's value left for invoicing.
    static QString invoicingText(qint64 number, const QDate &day);

private:
    store::Database &m_db;
    QString m_workstation;
};

} // namespace stock
