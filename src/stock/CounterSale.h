#pragma once

#include "core/Money.h"
#include "core/Result.h"
#include "stock/Article.h"
#include "store/Currency.h"
#include "store/Postings.h"

#include <QDate>
#include <QStringList>
#include <QTime>
#include <optional>

namespace store { class Database; }

namespace stock {

// What the sale window opens on: the article as the list showed it and the serial
// numbers of its pieces on the shelf (a serialised article sells one piece at a time).
struct SaleStart
{
    Article article;
    QStringList serials;

    bool serialised() const { return !serials.isEmpty(); }
};

// What the sale window sends to be recorded.
struct SaleForm
{
    qint64 pieces = 1;
    core::Money price; // of one piece, in `currency`
    store::Currency currency = store::Currency::Leva;
    QString serial; // of the piece sold, when the article is serialised
};

// A sale of pieces of one article over the counter, for cash: the pieces and the serial
// number leave the stock, the cash book takes the money, the sales log gets its row and
// the day's profit of parts sales grows, in one transaction.
class CounterSale
{
public:
    // The confirm key of the question asked when the price differs from the declared one.
    static inline const QString kDifferentPrice = QStringLiteral("differentPrice");
    // The cash ground of a counter sale.
    static inline const QString kGround = QStringLiteral("Продажба");

    explicit CounterSale(store::Database &db);

    // Refused ("Артикулът не е намерен в наличността!") when nothing of it is in stock.
    core::Result<SaleStart> open(qint64 partId);

    // The refusal of a scanned code no article in stock has.
    static core::DomainError unknownBarcode();

    // Whether the day's rates must be read: always with several currencies, and with leva
    // alone only while the article is still priced or bought in another currency.
    static bool needsRates(const Article &article, bool multiCurrency);
    // The declared sale price in the picked currency, rounded to cents; the declared
    // price itself when the currency is its own or a rate is missing.
    static core::Money declaredPrice(const Article &article, store::Currency currency,
                                     const std::optional<store::DayRates> &rates);
    // The form the window opens with: one piece (the first serial number) at the
    // declared price in the article's own currency.
    static SaleForm initialForm(const SaleStart &start);
    // What a refused field is set back to, by the refusal's field key.
    static SaleForm corrected(const SaleStart &start, SaleForm form, const QString &field,
                              const std::optional<store::DayRates> &rates);

    // The checks of a line's price, pieces and stock (as the list showed it), in this
    // order, shared by every sale of pieces.
    static core::Result<void> checkLine(const SaleStart &start, const SaleForm &form);

    // Checks in this order: a price other than the declared one (a question), the price,
    // the pieces, the stock as the list showed it; then records. Refused with
    // StockLevels::notInStock(), writing nothing, when another workstation sold the
    // pieces or the serial number meanwhile. `rates` are the day's, when needsRates().
    core::Result<void> record(const SaleStart &start, const SaleForm &form, const core::Answers &answers,
                              const std::optional<store::DayRates> &rates, const QDate &today, const QTime &now,
                              qint64 clerkId);

private:
    store::Database &m_db;
};

} // namespace stock
