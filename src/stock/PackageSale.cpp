/*
 * Runs a sale of several articles to a client firm through the scratch table tmpSales, whose rows
 * are keyed by this workstation's identity. open() checks that an article can go on a line, and
 * add() takes its pieces out of stock and inserts the line. remove() and abandon() delete lines
 * and put their stock back, and record() turns every line into rows of a numbered goods receipt in
 * sprSales. Each writing method does its work inside store::retryOnConflict with a Transaction
 * that is committed as the last step, so an error returned before then leaves that transaction
 * uncommitted. receipt() reads a recorded receipt back by its number.
 */
#include "stock/PackageSale.h"

#include "core/DateText.h"
#include "stock/StockLevels.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/NumberSeries.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"

#include <QMap>

namespace stock {

using core::DomainError;
using core::Money;
using store::Currency;
using store::Query;

namespace {

// A code with no known currency reads as leva.
Currency currencyOf(qint64 code)
{
    return store::currencyFromCode(int(code)).value_or(Currency::Leva);
}

// The refusal used when a conversion lacks the rates of `day`.
DomainError missingRates(const QDate &day)
{
    return {QStringLiteral("Няма въведени валутни курсове за ") + core::dateText(day) + u'!'};
}

// The refusal names the field "client" and carries a warning icon.
DomainError noClient()
{
    return {QStringLiteral("Изберете клиент от списъка!"), QStringLiteral("Съобщение"), QStringLiteral("client"),
            core::PromptIcon::Warning};
}

// The select list ends in "from " so each caller appends the table and its condition. The column
// order is the one readLine() reads.
const QString kLineColumns = QStringLiteral("select s.id, s.idPart, p.Part, p.PartNo, s.Data, s.Price, s.idVal, s.amnt, "
                                            "s.notes, s.idClient from ");

// When the article is gone, the left join leaves part and partNo empty.
ReceiptLine readLine(const Query &q)
{
    return {q.integer(0), q.integer(1), q.text(2), q.text(3), q.date(4), q.money(5), currencyOf(q.integer(6)),
            q.integer(7), q.text(8), q.integer(9)};
}

} // namespace

PackageSale::PackageSale(store::Database &db, QString workstation)
    : m_db(db)
    , m_workstation(std::move(workstation))
{
}

// A firm with no Reduction gets a zero rate.
core::Result<ReceiptClient> PackageSale::client(qint64 firmId)
{
    Query q(m_db, QStringLiteral("select ID, Name, Reduction from firms where ID = :id"));
    q.bind(QStringLiteral(":id"), firmId).exec();
    if (!q.next())
        return noClient();
    return ReceiptClient{q.integer(0), q.text(1), q.isNull(2) ? core::Rate() : q.rate(2)};
}

// Takes the client of this workstation's oldest line (lowest id), so the client is found again
// after a restart.
std::optional<qint64> PackageSale::pendingClient()
{
    Query q(m_db, QStringLiteral("select idClient from tmpSales where pcID = :pc order by id limit 1"));
    q.bind(QStringLiteral(":pc"), m_workstation).exec();
    if (!q.next())
        return std::nullopt;
    return q.integer(0);
}

// Ordering by id gives the lines in the order they were added.
QList<ReceiptLine> PackageSale::lines()
{
    Query q(m_db, kLineColumns + QStringLiteral("tmpSales s left join parts p on p.id = s.idPart "
                                                "where s.pcID = :pc order by s.id"));
    q.bind(QStringLiteral(":pc"), m_workstation).exec();
    QList<ReceiptLine> out;
    while (q.next())
        out.append(readLine(q));
    return out;
}

// The stock check of CounterSale runs first, and its refusal is returned unchanged.
core::Result<SaleStart> PackageSale::open(qint64 partId)
{
    auto start = CounterSale(m_db).open(partId);
    if (!start)
        return start;
    Query q(m_db, QStringLiteral("select id from tmpSales where pcID = :pc and idPart = :part "
                                 "and coalesce(notes, '') = '' limit 1"));
    q.bind(QStringLiteral(":pc"), m_workstation).bind(QStringLiteral(":part"), partId).exec();
    // The serial number is stored in notes, so only a line without one blocks the article. An
    // article with serial numbers can have one line for each piece.
    if (q.next())
        return DomainError{QStringLiteral("Тази част вече е въведена в описа на продажбата!"),
                           QStringLiteral("Съобщение"), {}, core::PromptIcon::Information};
    return start;
}

core::Rate PackageSale::brandTypeDiscount(qint64 partId)
{
    Query q(m_db, QStringLiteral("select d.discSale from parts p join discounts d "
                                 "on d.idMarka = p.idMarka and d.idType = p.TypeID where p.id = :id "
                                 "order by d.id limit 1"));
    q.bind(QStringLiteral(":id"), partId).exec();
    // No discount row, or a null discount, gives a zero rate.
    if (!q.next() || q.isNull(0))
        return {};
    return q.rate(0);
}

Money PackageSale::discountedPrice(Money salePrice, core::Rate clientReduction, core::Rate brandTypeDiscount)
{
    // The two rates are added, not applied one after the other. With 10% and 5%, 100.00 becomes
    // 100.00 − 15.00 = 85.00.
    const auto both = core::Rate::fromMillionths(clientReduction.millionths() + brandTypeDiscount.millionths());
    return (salePrice - salePrice.percent(both)).rounded();
}

Money PackageSale::linePrice(const Article &article, core::Rate clientReduction, core::Rate brandTypeDiscount,
                             Currency currency, const std::optional<store::DayRates> &rates)
{
    const Money own = discountedPrice(article.salePrice, clientReduction, brandTypeDiscount);
    const Currency ownCurrency = currencyOf(article.saleCurrency);
    // No conversion is needed, or none is possible without rates.
    if (currency == ownCurrency || !rates)
        return own;
    // The price goes through leva. When either conversion fails, the price stays as it is in the
    // article's own currency.
    const auto leva = store::toLeva(own, ownCurrency, *rates);
    if (!leva)
        return own;
    return store::fromLeva(*leva, currency, *rates, core::Rounding::ToCents).value_or(own);
}

core::Result<qint64> PackageSale::add(const SaleStart &start, const SaleForm &form, qint64 clientId, const QDate &day)
{
    // The form is checked before anything touches the database.
    if (auto checked = CounterSale::checkLine(start, form); !checked)
        return checked.error();
    // Only an article with serial numbers keeps a serial number. Other articles store an empty
    // notes value, which is what open() looks for.
    const QString serial = start.serialised() ? form.serial.trimmed() : QString();
    // The lambda may run again after a conflict, so all it writes stays inside its own
    // transaction.
    return store::retryOnConflict(m_db, [&]() -> core::Result<qint64> {
        store::Transaction tx(m_db);
        StockLevels levels(m_db);
        // Stock is taken before the insert, so a refusal here returns with nothing committed.
        if (auto taken = levels.take(start.article.id, form.pieces); !taken)
            return taken.error();
        if (!serial.isEmpty())
            if (auto taken = levels.takeSerial(start.article.id, serial); !taken)
                return taken.error();
        qint64 id = 0;
        {
        Query q(m_db, QStringLiteral("insert into tmpSales (pcID, idPart, Data, Price, idVal, amnt, notes, idClient) "
                                     "values (:pc, :part, :day, :price, :currency, :pieces, :serial, :client) "
                                     "returning id"));
        q.bind(QStringLiteral(":pc"), m_workstation)
            .bind(QStringLiteral(":part"), start.article.id)
            .bind(QStringLiteral(":day"), day)
            .bind(QStringLiteral(":price"), form.price)
            .bind(QStringLiteral(":currency"), store::code(form.currency))
            .bind(QStringLiteral(":pieces"), form.pieces)
            .bind(QStringLiteral(":serial"), serial)
            .bind(QStringLiteral(":client"), clientId)
            .exec();
        // The `returning id` row gives the new line's id.
        q.next();
        id = q.integer(0);
        }
        tx.commit();
        return id;
    });
}

namespace {

// Deletes the line and puts back what it took; false when the line is gone already.
bool returnLine(store::Database &db, const ReceiptLine &line)
{
    // The delete comes first. Unless exactly one row went, the stock is not put back, so a line
    // removed twice returns its pieces only once.
    Query del(db, QStringLiteral("delete from tmpSales where id = :id"));
    del.bind(QStringLiteral(":id"), line.id).exec();
    if (del.rowsAffected() != 1)
        return false;
    StockLevels levels(db);
    // An article deleted meanwhile has no stock to go back to.
    (void)levels.putBack(line.partId, line.pieces);
    // A serial number goes back only when the line had one.
    if (!line.serial.isEmpty())
        levels.addSerial(line.partId, line.serial);
    return true;
}

} // namespace

// The line is looked up only among this workstation's rows. An unknown id commits no change and
// still succeeds.
core::Result<void> PackageSale::remove(qint64 lineId)
{
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction tx(m_db);
        std::optional<ReceiptLine> line;
        {
            Query q(m_db, kLineColumns + QStringLiteral("tmpSales s left join parts p on p.id = s.idPart "
                                                        "where s.id = :id and s.pcID = :pc"));
            q.bind(QStringLiteral(":id"), lineId).bind(QStringLiteral(":pc"), m_workstation).exec();
            if (q.next())
                line = readLine(q);
        }
        if (line)
            returnLine(m_db, *line);
        tx.commit();
        return {};
    });
}

core::Result<void> PackageSale::abandon()
{
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction tx(m_db);
        // The lines are read inside the transaction, so each one returned is also deleted in it.
        for (const ReceiptLine &line : lines())
            returnLine(m_db, line);
        tx.commit();
        return {};
    });
}

bool PackageSale::needsRates(bool multiCurrency)
{
    // Without several currencies, recording never converts, so no rates are needed.
    if (!multiCurrency)
        return false;
    Query q(m_db, QStringLiteral("select s.id from tmpSales s left join parts p on p.id = s.idPart "
                                 "where s.pcID = :pc and (s.idVal <> 1 or coalesce(p.ipVal, 1) <> 1) limit 1"));
    q.bind(QStringLiteral(":pc"), m_workstation).exec();
    return q.next();
}

qint64 PackageSale::nextNumber()
{
    Query q(m_db, QStringLiteral("select max(RazpNo) from sprSales"));
    q.exec();
    // One more than the highest receipt number, or 1 when there are no receipts yet.
    return (q.next() && !q.isNull(0) ? q.integer(0) : 0) + 1;
}

QString PackageSale::invoicingText(qint64 number, const QDate &day)
{
    return QStringLiteral("Резервни части - стокова разп. №") + QString::number(number) + u'/' + core::dateText(day);
}

core::Result<Receipt> PackageSale::record(const ReceiptForm &form, const std::optional<store::DayRates> &rates,
                                          const QDate &today, const QTime &now, qint64 clerkId)
{
    // Leva alone needs no rates: a leva rate is always 1.
    const store::DayRates dayRates = rates.value_or(store::DayRates{});
    return store::retryOnConflict(m_db, [&]() -> core::Result<Receipt> {
        store::Transaction tx(m_db);
        // The series is locked before nextNumber() reads the highest number, so the number and the
        // rows written under it share the lock.
        store::lockNumberSeries(m_db, store::NumberSeries::GoodsReceipts);
        // `this->` is needed because the local `client` hides the member function from its own
        // initialiser.
        auto client = this->client(form.clientId);
        if (!client)
            return client.error();
        // The lines are read inside the transaction, after the lock.
        Receipt receipt{nextNumber(), today, *client, lines()};
        if (receipt.lines.isEmpty())
            return DomainError{QStringLiteral("Няма въведени артикули в описа на продажбата!"),
                               QStringLiteral("Съобщение"), {}, core::PromptIcon::Information};

        QMap<Currency, Money> totals;
        QList<store::ProfitAccrual> accruals;
        for (ReceiptLine &line : receipt.lines) {
            Query cost(m_db, QStringLiteral("select inPrice, ipVal from parts where id = :id"));
            cost.bind(QStringLiteral(":id"), line.partId).exec();
            // An article that is gone counts with a zero cost in leva.
            const bool known = cost.next();
            const store::PartsSale sold{known ? cost.money(0) : Money(), known ? currencyOf(cost.integer(1)) : Currency::Leva,
                                        line.price, line.currency, line.pieces};
            // Computing the profit may need rates; without them the whole receipt is refused.
            const auto profit = store::saleProfit(sold, dayRates);
            if (!profit)
                return missingRates(today);
            accruals.append({today, store::ProfitSource::PartsSale, sold.costCurrency, *profit});
            Query(m_db, QStringLiteral("insert into sprSales (idPart, Data, Price, idVal, amnt, idClient, RazpNo, notes) "
                                       "values (:part, :day, :price, :currency, :pieces, :client, :number, :serial)"))
                .bind(QStringLiteral(":part"), line.partId)
                .bind(QStringLiteral(":day"), today)
                .bind(QStringLiteral(":price"), line.price)
                .bind(QStringLiteral(":currency"), store::code(line.currency))
                .bind(QStringLiteral(":pieces"), line.pieces)
                .bind(QStringLiteral(":client"), client->id)
                .bind(QStringLiteral(":number"), receipt.number)
                .bind(QStringLiteral(":serial"), line.serial)
                .exec();
            Query del(m_db, QStringLiteral("delete from tmpSales where id = :id"));
            del.bind(QStringLiteral(":id"), line.id).exec();
            // A line already deleted elsewhere refuses the recording, leaving the transaction
            // uncommitted.
            if (del.rowsAffected() != 1)
                return DomainError{QStringLiteral("Продажбата е променена междувременно! Опитайте отново.")};
            line.day = today;
            line.clientId = client->id;
            // Totals are kept per line currency, for booking each currency separately.
            totals[line.currency] += line.total();
        }
        store::accrueProfits(m_db, accruals);

        Money inLeva;
        // Currencies are booked in a fixed order. A total of zero or less books nothing.
        for (const Currency currency : {Currency::Leva, Currency::Usd, Currency::Eur}) {
            const Money total = totals.value(currency);
            if (total <= Money())
                continue;
            if (form.payNow)
                store::postCashEntry(m_db, {today, now, total, currency, kCashGround + client->name, clerkId});
            else
                store::postClientEntry(m_db, {today, now, total, currency, kAccountGround, client->id});
            // Each booked total is also summed in leva for the audit and invoicing entries.
            const auto leva = store::toLeva(total, currency, dayRates);
            if (!leva)
                return missingRates(today);
            inLeva += *leva;
        }
        store::recordAudit(m_db, store::AuditEvent::Sale, receipt.number,
                           store::AuditChanges()
                               .added(QStringLiteral("client"), client->name)
                               .added(QStringLiteral("lines"), qint64(receipt.lines.size()))
                               .added(form.payNow ? QStringLiteral("kasa") : QStringLiteral("payClient"),
                                      inLeva.rounded()));
        // Leaves the receipt's value in leva, rounded, under the client, to be invoiced later.
        Query(m_db, QStringLiteral("insert into payNoFact (idClient, data, opis, suma) "
                                   "values (:client, :day, :text, :amount)"))
            .bind(QStringLiteral(":client"), client->id)
            .bind(QStringLiteral(":day"), today)
            .bind(QStringLiteral(":text"), invoicingText(receipt.number, today))
            .bind(QStringLiteral(":amount"), inLeva.rounded())
            .exec();
        tx.commit();
        return receipt;
    });
}

// The rows are read by receipt number in the order they were written.
core::Result<Receipt> PackageSale::receipt(qint64 number)
{
    Query q(m_db, kLineColumns + QStringLiteral("sprSales s left join parts p on p.id = s.idPart "
                                                "where s.RazpNo = :n order by s.id"));
    q.bind(QStringLiteral(":n"), number).exec();
    Receipt out;
    out.number = number;
    while (q.next())
        out.lines.append(readLine(q));
    if (out.lines.isEmpty())
        return DomainError{QStringLiteral("Няма стокова разписка с този номер!")};
    // Day and client come from the first line. If the firm is gone, the client keeps only its id.
    out.day = out.lines.first().day;
    if (const auto firm = client(out.lines.first().clientId))
        out.client = *firm;
    else
        out.client.id = out.lines.first().clientId;
    return out;
}

} // namespace stock
