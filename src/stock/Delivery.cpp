/*
 * Builds one supplier delivery in memory and writes it in a single transaction. propose() fills a
 * new line from the article row, the supplier's brand and type discount and the last delivery
 * price, and putLine() checks the dialog's prices in leva before it replaces or appends the
 * article's line in m_lines. record() reruns on conflict and adds the stock, averages the cost
 * prices, logs each line, stores serial numbers, audits and posts the per-currency totals. m_rates
 * is used by every conversion and can be replaced through setRates() before recording; m_lines is
 * emptied only after a commit.
 */
#include "stock/Delivery.h"

#include "core/DateText.h"
#include "stock/ArticleRows.h"
#include "stock/StockLevels.h"
#include "store/Audit.h"
#include "store/DbError.h"
#include "store/Grounds.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace stock {

using core::DomainError;
using core::Money;
using store::Currency;
using store::Query;

namespace {

// Caption shared by every input refusal here and by missingRates().
const QString kError = QStringLiteral("Грешка");

// The field key tells the dialog which field to send back to the user.
DomainError lineError(const QString &text, const QString &field)
{
    return {QStringLiteral("Грешно въведени данни - ") + text, kError, field};
}

// An amount not typed as a number counts as not positive, and so does zero.
bool positive(const std::optional<Money> &amount)
{
    return amount && *amount > Money();
}

// A currency code the store does not know falls back to `otherwise`.
Currency currencyOr(qint64 code, Currency otherwise)
{
    return store::currencyFromCode(code).value_or(otherwise);
}

} // namespace

Delivery::Delivery(store::Database &db, const DeliveryOptions &options, const Supplier &supplier, const QDate &day,
                   std::optional<store::DayRates> rates)
    : m_db(db)
    , m_options(options)
    , m_supplier(supplier)
    , m_day(day)
    , m_rates(std::move(rates))
{
}

QString Delivery::title() const
{
    return store::grounds::deliveryTitle(m_supplier.name, m_day);
}

DomainError Delivery::alreadyListed()
{
    // The caption as the users have always seen it.
    return {QStringLiteral("Тази част вече е въведена в описа на доставката!"), QStringLiteral("Съобение"), {},
            core::PromptIcon::Warning};
}

// The last argument is the confirm key by which the caller recognises the answer to this question.
DomainError Delivery::newArticleQuestion()
{
    return {QStringLiteral("Този баркод не е намерен, желаете ли\nда създадете нов артикул с този код?"),
            QStringLiteral("Съобщение"), {}, core::PromptIcon::Question, QStringLiteral("newArticle")};
}

DomainError Delivery::closeQuestion()
{
    return {QStringLiteral("Желаете ли да приключите доставката?"), QStringLiteral("Приключване"), {},
            core::PromptIcon::Question, QStringLiteral("close")};
}

DomainError Delivery::paidNowQuestion()
{
    return {QStringLiteral("Веднага ли са платени сумите по доставката?\n\n"
                           "   Yes - сумите се отразяват директно в касата\n"
                           "   No  - сумите се записват като задължение към доставчика"),
            QStringLiteral("Запис на сумите"), {}, core::PromptIcon::Question, QStringLiteral("paidNow")};
}

DomainError Delivery::leaveQuestion()
{
    return {QStringLiteral("Желаете ли да излезете без запис на данните за доставка?"), QStringLiteral("Внимание"), {},
            core::PromptIcon::Question, QStringLiteral("leave")};
}

// Names the delivery day, not today, because m_rates belongs to that day.
DomainError Delivery::missingRates() const
{
    return {QStringLiteral("Няма въведени валутни курсове за ") + core::dateText(m_day) + u'!', kError};
}

// Leva needs no rates. Any other currency gives nullopt when no rates are held or when
// store::toLeva finds no rate for it.
std::optional<Money> Delivery::toLeva(Money amount, Currency currency) const
{
    if (currency == Currency::Leva)
        return amount;
    if (!m_rates)
        return std::nullopt;
    return store::toLeva(amount, currency, *m_rates);
}

// Finds at most one line, since putLine() replaces an article's line rather than adding a second
// one.
std::optional<DeliveryLine> Delivery::line(qint64 partId) const
{
    for (const DeliveryLine &l : m_lines)
        if (l.partId == partId)
            return l;
    return std::nullopt;
}

core::Result<LineProposal> Delivery::propose(qint64 partId)
{
    // The list is checked before any query, so an article already listed never reaches the
    // database.
    if (line(partId))
        return alreadyListed();
    Query a(m_db, articleColumns() + QStringLiteral("where p.id = :id"));
    a.bind(QStringLiteral(":id"), partId).exec();
    // An id with no article row gets the same refusal as stock that is gone.
    if (!a.next())
        return StockLevels::notInStock();
    const Article article = readArticle(a);

    LineProposal proposal;
    DeliveryLine &l = proposal.line;
    l.partId = article.id;
    l.part = article.part;
    l.type = article.type;
    l.description = article.description;
    l.brand = article.brand;
    l.barcode = article.barcode;

    Query d(m_db, QStringLiteral("select discDlvr from discounts where idMarka = :brand and idType = :type"));
    d.bind(QStringLiteral(":brand"), article.brandId).bind(QStringLiteral(":type"), article.typeId).exec();
    // With no discount row for this brand and type, the proposal keeps the default rate.
    if (d.next())
        proposal.discount = d.rate(0);

    // The last price from this supplier: the newest delivery of the article from it.
    Query last(m_db, QStringLiteral("select Price, idVal from sprDost where partID = :part and idDost = :supplier "
                                    "order by Data desc, id desc limit 1"));
    last.bind(QStringLiteral(":part"), partId).bind(QStringLiteral(":supplier"), m_supplier.id).exec();
    // With no earlier delivery from this supplier, the line keeps its default price and stays in
    // leva.
    if (last.next()) {
        l.inPrice = last.money(0);
        l.inCurrency = currencyOr(last.integer(1), Currency::Leva);
    }
    // A stored order price brings its own currency. Without one, the order currency follows the
    // last delivery's currency, so the user types both prices in the same currency.
    if (article.outPrice > Money()) {
        l.outPrice = article.outPrice;
        l.outCurrency = currencyOr(article.saleCurrency, Currency::Leva);
    } else {
        l.outCurrency = l.inCurrency;
    }
    // A zero counter price is left unset, so the dialog starts it empty.
    if (article.salePrice > Money())
        l.salePrice = article.salePrice;
    // With leva alone every price is in leva, whatever older entries say.
    if (!m_options.multiCurrency) {
        l.inCurrency = Currency::Leva;
        l.outCurrency = Currency::Leva;
    }
    return proposal;
}

core::Result<std::pair<Money, Money>> Delivery::convertSalePrices(Money outPrice, Money salePrice, Currency from,
                                                                   Currency to) const
{
    // In the same currency the prices come back as given, unrounded, and no rates are needed.
    if (from == to)
        return std::pair{outPrice, salePrice};
    if (!m_rates)
        return missingRates();
    // Conversion always goes through leva and is rounded to cents on the way out.
    const auto convert = [&](Money amount) -> std::optional<Money> {
        const auto leva = store::toLeva(amount, from, *m_rates);
        if (!leva)
            return std::nullopt;
        return store::fromLeva(*leva, to, *m_rates, core::Rounding::ToCents);
    };
    const auto out = convert(outPrice);
    const auto sale = convert(salePrice);
    // A missing rate for either price refuses both, so no half-converted pair is returned.
    if (!out || !sale)
        return missingRates();
    return std::pair{*out, *sale};
}

core::Result<Money> Delivery::markedUp(Money inPrice, Currency inCurrency, core::Rate markup, Currency outCurrency) const
{
    // For example, 10.00 with a 20% markup gives 12.00, rounded, and then converted. Only the
    // first element of the converted pair is used.
    const Money price = (inPrice + inPrice.percent(markup)).rounded();
    const auto converted = convertSalePrices(price, price, inCurrency, outCurrency);
    if (!converted)
        return converted.error();
    return converted->first;
}

Money Delivery::discounted(Money salePrice, core::Rate discount)
{
    // For example, 50.00 with a 10% discount gives 45.00.
    return (salePrice - salePrice.percent(discount)).rounded();
}

core::Result<QString> Delivery::checkSerial(qint64 partId, const QString &serial, const QStringList &typedHere) const
{
    // The serial is trimmed before every check, and repeats are matched without regard to case.
    const QString sn = serial.trimmed();
    const auto same = [&](const QString &other) { return other.compare(sn, Qt::CaseInsensitive) == 0; };
    bool repeated = std::any_of(typedHere.begin(), typedHere.end(), same);
    // Only other articles' lines are searched, because the edited article's current serials come
    // in through `typedHere`.
    for (const DeliveryLine &l : m_lines)
        if (l.partId != partId)
            repeated = repeated || std::any_of(l.serials.begin(), l.serials.end(), same);
    if (sn.isEmpty() || repeated)
        return DomainError{QStringLiteral("Невалиден сериен номер!\n"
                                          "вече е въведен в таблицата или не сте въвели нищо в полето!"),
                           kError, QStringLiteral("serial")};
    // The equality condition depends on the engine, and any PartSN row that matches refuses the
    // serial.
    Query q(m_db, QStringLiteral("select id from PartSN where ")
                      + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("SN"), QStringLiteral(":sn")));
    q.bind(QStringLiteral(":sn"), sn).exec();
    if (q.next())
        return DomainError{QStringLiteral("Такъв сериен номер вече съществува в базата данни!"), kError,
                           QStringLiteral("serial")};
    return sn;
}

core::Result<DeliveryLine> Delivery::putLine(const DeliveryLineForm &form)
{
    // The form is copied so that the rules below can overwrite fields. Without a separate sale
    // price, the counter price mirrors the order price.
    DeliveryLineForm f = form;
    if (!m_options.separateSalePrice)
        f.salePrice = f.outPrice;
    if (!m_options.multiCurrency) {
        f.inCurrency = Currency::Leva;
        f.outCurrency = Currency::Leva;
    }
    // The checks run in the dialog's order, and the first failure decides which field is named.
    if (!positive(f.inPrice))
        return lineError(QStringLiteral("доставната цена трябва да е положително число!"), QStringLiteral("inPrice"));
    if (!f.count || *f.count <= 0)
        return lineError(QStringLiteral("количеството трябва да е положително число!"), QStringLiteral("count"));
    // Serial numbers decide the count. Five pieces typed with three serials become three, after
    // the count was already checked to be positive.
    if (!f.serials.isEmpty() && f.serials.size() != *f.count)
        f.count = f.serials.size();
    if (!positive(f.outPrice))
        return lineError(QStringLiteral("цената в поръчка трябва да е положително число!"), QStringLiteral("outPrice"));
    if (!positive(f.salePrice))
        return lineError(QStringLiteral("продажната цена трябва да е положително число!"), QStringLiteral("salePrice"));
    const auto in = toLeva(*f.inPrice, f.inCurrency);
    const auto out = toLeva(*f.outPrice, f.outCurrency);
    // The counter price shares the order price's currency.
    const auto sale = toLeva(*f.salePrice, f.outCurrency);
    if (!in || !out || !sale)
        return missingRates();
    // Both selling prices must exceed the delivery price, compared in leva. For example, in 10.00,
    // out 12.00 and sale 10.00 is refused on "inPrice".
    if (!(*out > *in && *sale > *in))
        return lineError(QStringLiteral("доставната цена е по-голяма или равна на продажната или цената в поръчка!"),
                         QStringLiteral("inPrice"));

    DeliveryLine l;
    // A listed line keeps its descriptive fields. Otherwise propose() reads them, and it refuses
    // an unknown article.
    if (const auto listed = line(f.partId)) {
        l = *listed;
    } else {
        auto proposal = propose(f.partId);
        if (!proposal)
            return proposal.error();
        l = proposal->line;
    }
    l.count = *f.count;
    l.inPrice = *f.inPrice;
    l.inCurrency = f.inCurrency;
    l.outPrice = *f.outPrice;
    l.salePrice = *f.salePrice;
    l.outCurrency = f.outCurrency;
    l.serials = f.serials;
    // Replacing in place keeps the line's position in the list, and a new article goes to the end.
    for (DeliveryLine &listed : m_lines)
        if (listed.partId == l.partId) {
            listed = l;
            return l;
        }
    m_lines.append(l);
    return l;
}

void Delivery::removeLine(qint64 partId)
{
    // Removing an article that is not listed changes nothing.
    m_lines.removeIf([&](const DeliveryLine &l) { return l.partId == partId; });
}

core::Result<qint64> Delivery::recordArticle(PartsCatalogue &catalogue, const ArticleForm &form)
{
    // A designation of only spaces is refused here. Everything else is left to the catalogue's own
    // checks.
    if (form.part.trimmed().isEmpty())
        return DomainError{QStringLiteral("Моля въведете означение за частта!"), QStringLiteral("Внимание"),
                           QStringLiteral("part"), core::PromptIcon::Warning};
    return catalogue.record(form);
}

// This is false whenever rates are already held, and it queries the database once per line until
// it finds a reason.
bool Delivery::needsRates()
{
    if (m_rates)
        return false;
    for (const DeliveryLine &l : m_lines) {
        if (l.inCurrency != Currency::Leva || l.outCurrency != Currency::Leva)
            return true;
        // Stock on hand with a cost price under an ipVal other than 1 also asks for rates.
        Query q(m_db, QStringLiteral("select id from parts where id = :id and amnt > 0 and inPrice > 0 and ipVal <> 1"));
        q.bind(QStringLiteral(":id"), l.partId).exec();
        if (q.next())
            return true;
    }
    return false;
}

QList<std::pair<Currency, Money>> Delivery::totals() const
{
    // Keying by currency code keeps the totals ordered by code. Each code comes from store::code,
    // so it maps back to a currency.
    std::map<int, Money> sums;
    for (const DeliveryLine &l : m_lines)
        sums[store::code(l.inCurrency)] += l.sum();
    QList<std::pair<Currency, Money>> out;
    for (const auto &[code, sum] : sums)
        if (!sum.isZero())
            out.append({*store::currencyFromCode(code), sum});
    return out;
}

core::Result<void> Delivery::record(bool paidNow, const QDate &today, const QTime &now, qint64 clerkId)
{
    // An empty list succeeds with no transaction and no writes.
    if (m_lines.isEmpty())
        return {};
    // The whole body may run again after a conflict. m_lines is untouched until the commit, so
    // every try starts from the same lines.
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction tx(m_db);
        StockLevels levels(m_db);
        // The pieces are added first, article by article in the order of their ids: each
        // row is then held against other workstations while its average is worked out
        // from what it held just before, and two deliveries of the same articles typed in
        // another order take their rows in the same order, never waiting for each other in
        // a circle.
        struct Held
        {
            qint64 before = 0;
            Money price;
            Currency currency = Currency::Leva;
        };
        // The indices are sorted by article id, while `held` stays indexed by list position for
        // the second loop.
        QList<qsizetype> byArticle(m_lines.size());
        std::iota(byArticle.begin(), byArticle.end(), 0);
        std::stable_sort(byArticle.begin(), byArticle.end(),
                         [this](qsizetype a, qsizetype b) { return m_lines[a].partId < m_lines[b].partId; });
        QList<Held> held(m_lines.size());
        for (const qsizetype at : byArticle) {
            const DeliveryLine &l = m_lines[at];
            Query up(m_db, QStringLiteral("update parts set amnt = coalesce(amnt, 0) + :count where id = :id "
                                          "returning amnt, inPrice, ipVal"));
            up.bind(QStringLiteral(":count"), l.count).bind(QStringLiteral(":id"), l.partId).exec();
            // No returned row means the article row is gone. Returning before commit leaves the
            // transaction uncommitted.
            if (!up.next())
                return StockLevels::notInStock();
            // The stock before is the updated amount less this line's pieces. For example, 3 held
            // plus 2 delivered returns 5, so before is 3.
            held[at] = {up.integer(0) - l.count, up.money(1), currencyOr(up.integer(2), Currency::Leva)};
        }
        for (qsizetype at = 0; at < m_lines.size(); ++at) {
            const DeliveryLine &l = m_lines[at];
            const qint64 before = held[at].before;
            const Money oldPrice = held[at].price;
            const Currency oldCurrency = held[at].currency;

            Money price = l.inPrice;
            // Stock without a cost price takes the line's price.
            if (before > 0 && oldPrice > Money()) {
                const core::Rate pieces = core::Rate::fromWhole(before + l.count);
                // Across currencies, both prices go to leva, are averaged there, and come back
                // into the line's currency, which becomes the article's cost currency.
                if (oldCurrency == l.inCurrency) {
                    price = *(l.inPrice * l.count + oldPrice * before).dividedBy(pieces);
                } else {
                    const auto lineLeva = toLeva(l.inPrice, l.inCurrency);
                    const auto oldLeva = toLeva(oldPrice, oldCurrency);
                    if (!lineLeva || !oldLeva)
                        return missingRates();
                    const Money average = *(*lineLeva * l.count + *oldLeva * before).dividedBy(pieces);
                    const auto back = store::fromLeva(average, l.inCurrency, *m_rates);
                    if (!back)
                        return missingRates();
                    price = *back;
                }
            }
            // The cost price is stored rounded, and the line's selling prices overwrite the
            // article's own.
            Query(m_db, QStringLiteral("update parts set inPrice = :in, ipVal = :ipVal, outPrice = :out, "
                                       "salePrice = :sale, opVal = :opVal where id = :id"))
                .bind(QStringLiteral(":in"), price.rounded())
                .bind(QStringLiteral(":ipVal"), store::code(l.inCurrency))
                .bind(QStringLiteral(":out"), l.outPrice)
                .bind(QStringLiteral(":sale"), l.salePrice)
                .bind(QStringLiteral(":opVal"), store::code(l.outCurrency))
                .bind(QStringLiteral(":id"), l.partId)
                .exec();

            // The log holds one row of the whole count, or one row of one piece for each serial.
            Query log(m_db, QStringLiteral("insert into sprDost (partID, Data, Price, idVal, amnt, serial, idDost) "
                                           "values (:part, :day, :price, :currency, :amount, :serial, :supplier)"));
            const auto logRow = [&](qint64 amount, const QString &serial) {
                log.bind(QStringLiteral(":part"), l.partId)
                    .bind(QStringLiteral(":day"), m_day)
                    .bind(QStringLiteral(":price"), l.inPrice.rounded())
                    .bind(QStringLiteral(":currency"), store::code(l.inCurrency))
                    .bind(QStringLiteral(":amount"), amount)
                    .bind(QStringLiteral(":serial"), serial)
                    .bind(QStringLiteral(":supplier"), m_supplier.id)
                    .exec();
            };
            if (l.serials.isEmpty())
                logRow(l.count, QString());
            else
                for (const QString &serial : l.serials)
                    logRow(1, serial);
        }
        // Serials are stored only after all stock rows are updated. A duplicate becomes a refusal
        // that names the serial, and any other database error propagates.
        for (const DeliveryLine &l : m_lines)
            for (const QString &serial : l.serials) {
                try {
                    levels.addSerial(l.partId, serial);
                } catch (const store::DbError &e) {
                    if (!e.isUniqueViolation())
                        throw;
                    return DomainError{QStringLiteral("Такъв сериен номер вече съществува в базата данни!") + u'\n' + serial,
                                       kError};
                }
            }
        // The audit keeps the supplier, the number of lines, each currency's rounded total and,
        // when paid at once, a flag.
        store::AuditChanges delivered;
        delivered.added(QStringLiteral("idDost"), m_supplier.id).added(QStringLiteral("lines"), qint64(m_lines.size()));
        for (const auto &[currency, sum] : totals())
            delivered.added(QStringLiteral("Suma ") + store::currencySign(currency), sum.rounded());
        if (paidNow)
            delivered.added(QStringLiteral("paidNow"), true);
        store::recordAudit(m_db, store::AuditEvent::Delivery, 0, delivered);
        // Each currency's total is rounded once. The supplier's account always gets the amount
        // owed, and paying now adds a cash outflow and an equal supplier entry that offsets it.
        for (const auto &[currency, sum] : totals()) {
            const Money posted = sum.rounded();
            if (paidNow) {
                store::postCashEntry(m_db, {today, now, -posted, currency, title(), clerkId});
                store::postSupplierEntry(m_db,
                                         {today, now, -posted, currency, store::grounds::deliveryPaidAtOnce(today), m_supplier.id});
            }
            store::postSupplierEntry(m_db,
                                     {today, now, posted, currency, store::grounds::deliveryOnAccount(today), m_supplier.id});
        }
        tx.commit();
        // The list is cleared only after the commit, so a refusal or failure leaves the lines for
        // another try.
        m_lines.clear();
        return {};
    });
}

} // namespace stock
