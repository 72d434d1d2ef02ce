/*
 * Runs a counter sale of one stocked article. open loads the article and its serial numbers,
 * initialForm and corrected fill and tidy the sale form, and checkLine validates it. record then
 * rereads the cost, takes the pieces (and serial) from stock, posts the cash, writes the audit and
 * the `sprSales` row, and accrues the profit, all in one transaction. Prices in other currencies
 * are converted through leva with the day's rates when given.
 */
#include "stock/CounterSale.h"

#include "core/DateText.h"
#include "stock/StockLevels.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"

namespace stock {

using store::Currency;
using store::Query;

namespace {

Currency currencyOf(int code)
{
    // An unknown currency code counts as leva.
    return store::currencyFromCode(code).value_or(Currency::Leva);
}

core::DomainError refusal(const QString &text, const QString &field)
{
    // Refusals carry the field to focus and an error icon.
    return {text, QStringLiteral("Съобщение"), field, core::PromptIcon::Error};
}

// These names both tag refusals and tell corrected which field was left.
const QString kPriceField = QStringLiteral("price");
const QString kPiecesField = QStringLiteral("pieces");

} // namespace

CounterSale::CounterSale(store::Database &db)
    : m_db(db)
{
}

core::Result<SaleStart> CounterSale::open(qint64 partId)
{
    Query q(m_db, QStringLiteral("select p.id, p.Part, p.PartNo, p.Opis, p.barcode, p.amnt, p.inPrice, p.ipVal, "
                                 "p.salePrice, p.opVal, t.Type, m.Marka from parts p "
                                 "left join typeparts t on t.id = p.TypeID left join partMarka m on m.id = p.idMarka "
                                 "where p.id = :id and p.amnt > 0"));
    q.bind(QStringLiteral(":id"), partId).exec();
    // Only articles with stock above zero open; a missing or sold-out article gives the
    // not-in-stock error.
    if (!q.next())
        return StockLevels::notInStock();
    // Only the fields read here are set; type and brand ids, catalogues and out price keep their
    // defaults.
    SaleStart start;
    Article &a = start.article;
    a.id = q.integer(0);
    a.part = q.text(1);
    a.partNo = q.text(2);
    a.description = q.text(3);
    a.barcode = q.text(4);
    a.amount = q.integer(5);
    a.inPrice = q.money(6);
    a.inCurrency = int(q.integer(7));
    a.salePrice = q.money(8);
    a.saleCurrency = int(q.integer(9));
    a.type = q.text(10);
    a.brand = q.text(11);
    // Serials come in id order, so the first one entered is offered first.
    Query sn(m_db, QStringLiteral("select SN from PartSN where idPart = :id order by id"));
    sn.bind(QStringLiteral(":id"), partId).exec();
    while (sn.next())
        start.serials.append(sn.text(0));
    return start;
}

core::DomainError CounterSale::unknownBarcode()
{
    return {QStringLiteral("Този баркод не е намерен в наличните части!"), QStringLiteral("Съобщение"), {},
            core::PromptIcon::Information};
}

bool CounterSale::needsRates(const Article &article, bool multiCurrency)
{
    // Rates are needed when the sale may be in another currency, or when the article's sale or
    // purchase price is not in leva.
    return multiCurrency || currencyOf(article.saleCurrency) != Currency::Leva
        || currencyOf(article.inCurrency) != Currency::Leva;
}

core::Money CounterSale::declaredPrice(const Article &article, Currency currency,
                                       const std::optional<store::DayRates> &rates)
{
    const Currency own = currencyOf(article.saleCurrency);
    // Without rates, or when already in the asked currency, the article's own sale price is
    // declared unchanged.
    if (currency == own || !rates)
        return article.salePrice;
    const auto leva = store::toLeva(article.salePrice, own, *rates);
    // A failed conversion to leva, or from it below, also falls back to the unconverted sale
    // price.
    if (!leva)
        return article.salePrice;
    // The converted price is rounded to cents.
    return store::fromLeva(*leva, currency, *rates, core::Rounding::ToCents).value_or(article.salePrice);
}

SaleForm CounterSale::initialForm(const SaleStart &start)
{
    SaleForm form;
    // The form starts at one piece at the article's sale price and currency, with the first serial
    // when the article is serialised.
    form.pieces = 1;
    form.price = start.article.salePrice;
    form.currency = currencyOf(start.article.saleCurrency);
    if (start.serialised())
        form.serial = start.serials.first();
    return form;
}

SaleForm CounterSale::corrected(const SaleStart &start, SaleForm form, const QString &field,
                                const std::optional<store::DayRates> &rates)
{
    // Leaving the price restores the declared price in the form's currency. Leaving the pieces
    // clamps them to 1..stock, so 0 becomes 1, and 7 with 5 in stock becomes 5. Other fields pass
    // through.
    if (field == kPriceField) {
        form.price = declaredPrice(start.article, form.currency, rates);
    } else if (field == kPiecesField) {
        if (form.pieces <= 0)
            form.pieces = 1;
        else if (form.pieces > start.article.amount)
            form.pieces = start.article.amount;
    }
    return form;
}

core::Result<void> CounterSale::checkLine(const SaleStart &start, const SaleForm &form)
{
    // Checks stop at the first failure: price, pieces, stock, then serial.
    if (form.price <= core::Money())
        return refusal(QStringLiteral("Въведете положителна цена!"), kPriceField);
    if (form.pieces <= 0)
        return refusal(QStringLiteral("Въведете положително количество!"), kPiecesField);
    if (form.pieces > start.article.amount)
        return refusal(QStringLiteral("Въвели сте по-голямо количество от наличността!"), kPiecesField);
    // A serialised article sells the piece with the chosen number, alone.
    if (start.serialised() && (form.serial.trimmed().isEmpty() || form.pieces != 1))
        return StockLevels::notInStock();
    return {};
}

core::Result<void> CounterSale::record(const SaleStart &start, const SaleForm &form, const core::Answers &answers,
                                       const std::optional<store::DayRates> &rates, const QDate &today,
                                       const QTime &now, qint64 clerkId)
{
    const Article &a = start.article;
    // The different-price question comes before the line checks; once the kDifferentPrice answer
    // is given, the price is accepted as typed.
    if (form.price != declaredPrice(a, form.currency, rates) && !answers.contains(kDifferentPrice))
        return core::DomainError{QStringLiteral("Въвели сте различна цена от обявената!\nЖелаете ли да продължите?"),
                                 QStringLiteral("Съобщение"), kPriceField, core::PromptIcon::Question,
                                 kDifferentPrice};
    if (auto checked = checkLine(start, form); !checked)
        return checked;
    const QString serial = form.serial.trimmed();
    // Leva alone needs no rates: a leva rate is always 1.
    const store::DayRates dayRates = rates.value_or(store::DayRates{});

    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction tx(m_db);
        // The cost as it stands now: a delivery meanwhile may have changed it.
        Query cost(m_db, QStringLiteral("select inPrice, ipVal from parts where id = :id"));
        cost.bind(QStringLiteral(":id"), a.id).exec();
        if (!cost.next())
            return StockLevels::notInStock();
        // Profit is figured from the current cost and its currency against the sold price and
        // pieces.
        const store::PartsSale line{cost.money(0), currencyOf(int(cost.integer(1))), form.price, form.currency,
                                    form.pieces};
        const auto profit = store::saleProfit(line, dayRates);
        // No profit means a rate needed for the conversion is missing, and nothing has been
        // written yet.
        if (!profit)
            return core::DomainError{QStringLiteral("Няма въведени валутни курсове за ") + core::dateText(today) + u'!'};

        StockLevels levels(m_db);
        // Pieces are taken first, then the serial; a failure at either returns without commit.
        if (auto taken = levels.take(a.id, form.pieces); !taken)
            return taken.error();
        if (start.serialised())
            if (auto taken = levels.takeSerial(a.id, serial); !taken)
                return taken.error();
        // The cash entry is the price times the pieces, in the sale currency.
        store::postCashEntry(m_db, {today, now, form.price * form.pieces, form.currency, kGround, clerkId});
        store::AuditChanges sold;
        sold.added(QStringLiteral("idPart"), a.id)
            .added(QStringLiteral("amnt"), form.pieces)
            .added(QStringLiteral("Price"), form.price)
            .added(QStringLiteral("idVal"), store::code(form.currency));
        if (start.serialised())
            sold.added(QStringLiteral("serial"), serial);
        store::recordAudit(m_db, store::AuditEvent::Sale, 0, sold);
        // The serial, when there is one, is kept in the notes column.
        Query(m_db, QStringLiteral("insert into sprSales (idPart, Data, Price, idVal, amnt, notes) "
                                   "values (:part, :day, :price, :currency, :pieces, :serial)"))
            .bind(QStringLiteral(":part"), a.id)
            .bind(QStringLiteral(":day"), today)
            .bind(QStringLiteral(":price"), form.price)
            .bind(QStringLiteral(":currency"), store::code(form.currency))
            .bind(QStringLiteral(":pieces"), form.pieces)
            .bind(QStringLiteral(":serial"), start.serialised() ? serial : QString())
            .exec();
        // Profit is accrued in the cost's currency.
        store::accrueProfit(m_db, {today, store::ProfitSource::PartsSale, line.costCurrency, *profit});
        tx.commit();
        return {};
    });
}

} // namespace stock
