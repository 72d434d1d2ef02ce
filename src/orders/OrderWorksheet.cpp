/*
 * Keeps a repair order's work lines, part lines and stored sums in step while the user edits its
 * worksheet. Each editing event opens a transaction inside retryOnConflict, reads the order's
 * header row, and writes its rows. It then reprices the lines, or only adds them up, writes the
 * sums to porychka, and reloads the sheet before committing. Pricing follows who pays (the client,
 * the workshop's own warranty, or a named guarantor), chosen by coverOf. Issuing and returning
 * parts go through the stock levels and log each movement. They also keep the replaced serials and
 * the order's new serial in step.
 */
#include "orders/OrderWorksheet.h"

#include "core/Clock.h"
#include "staff/Session.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/SettingsStore.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"

#include <algorithm>
#include <stdexcept>

namespace orders {

using core::Money;
using store::Query;

namespace {

// Shown when the outside workshop (technician 0) is chosen for an order that already has lines.
// The refusal names the field "technician".
const QString kOutsideWithLines = QStringLiteral("Не може да имате въведени труд или части в поръчка, която се отчита\n"
                                                 "към външен сервиз. За да направите това, изберете един от вашите техници!");

// The text an order keeps of a part built in, with its replaced serial.
QString replacementText(const QString &type, const QString &part) { return type + QStringLiteral(";  ") + part; }

// A null currency code reads as 1, and a code that is no known currency is also treated as leva;
// leva amounts are only rounded. For other currencies, a conversion without the day's rates throws
// and ends the event before its commit.
Money inLeva(Money amount, std::optional<qint64> currencyCode, const store::DayRates &rates)
{
    const auto currency = store::currencyFromCode(currencyCode.value_or(1)).value_or(store::Currency::Leva);
    if (currency == store::Currency::Leva)
        return amount.rounded();
    const auto leva = store::toLeva(amount, currency, rates, core::Rounding::ToCents);
    if (!leva)
        throw std::invalid_argument("an amount in USD or EUR is priced without the rates of the day");
    return *leva;
}

// Turns a null column into an empty optional, so that inLeva can tell a missing currency from a
// stored code.
std::optional<qint64> optionalInteger(const Query &q, int column)
{
    if (q.isNull(column))
        return std::nullopt;
    return q.integer(column);
}

} // namespace

// Example: a warranty order whose guarantor is "  " counts as the workshop's own warranty, because
// the name is blank once trimmed.
Cover coverOf(WarrantyType type, const QString &guarantor)
{
    if (type == WarrantyType::NonWarranty)
        return Cover::Client;
    return guarantor.trimmed().isEmpty() ? Cover::Own : Cover::Guarantor;
}

// The client pays the catalogue's client price, the workshop's own warranty charges nothing, and a
// guarantor pays the operation's fromGarant price.
Money lineClientPrice(const OperationFields &operation, Cover cover)
{
    switch (cover) {
    case Cover::Client: return operation.clientPrice;
    case Cover::Own: return {};
    case Cover::Guarantor: return operation.fromGarant;
    }
    return {};
}

Money lineTechnicianPay(const PaySettings &pay, Cover cover, const std::optional<OperationFields> &operation,
                        int percent, bool firstLine)
{
    const Money fixed = cover == Cover::Client ? pay.sumAllJobs : pay.sumWarJobs;
    switch (pay.mode) {
    case PayMode::OperationPrice:
        if (!operation)
            return {};
        return cover == Cover::Client ? operation->workerPrice : operation->warrantyPrice;
    case PayMode::FixedEachLine:
        return fixed;
    case PayMode::FixedOnce:
        return firstLine ? fixed : Money();
    case PayMode::Percent:
        if (!operation || cover == Cover::Own)
            return {};
        return (cover == Cover::Client ? operation->clientPrice : operation->fromGarant)
            .percent(core::Rate::fromWhole(percent), core::Rounding::ToCents);
    }
    return {};
}

// The two shares are added before rounding. Example: parts 100.00 at 10% and labour 40.00 at 5%
// give 10.00 + 2.00 = 12.00.
Money OrderFigures::firmDiscount() const
{
    return (parts.percent(partsDiscount) + labour.percent(labourDiscount)).rounded();
}

// A warranty order has no total and no discount. Otherwise the total starts from the gross amount.
// The firm's discount applies only where it is allowed and the gross is positive, and
// discountChanged() then takes it off. Example: a gross of 152.00 and a discount of 12.00 give
// 140.00.
void OrderFigures::feeChanged(bool discountAllowed)
{
    if (warranty) {
        total = {};
        discount = {};
        return;
    }
    total = gross();
    discount = discountAllowed && total > Money() ? firmDiscount() : Money();
    discountChanged();
}

void OrderFigures::discountChanged()
{
    // Example: a gross of 150.00 and a discount of 10.00 give a total of 140.00.
    total = warranty ? Money() : (gross() - discount).rounded();
}

// A typed total sets the discount to whatever it leaves out of the gross: a gross of 150.00 and a
// total of 135.00 give 15.00. Where the total is not editable, the discount is cleared.
void OrderFigures::totalChanged(bool totalEditable)
{
    discount = totalEditable ? (gross() - total).rounded() : Money();
}

// A catalogue part as pricing needs it. The out price with its currency is used when the client
// pays, and the in price with its currency when a guarantor pays. The currency codes stay empty
// when null.
struct OrderWorksheet::Article
{
    qint64 id = 0;
    QString part;
    QString type;
    Money outPrice;
    std::optional<qint64> outCurrency;
    Money inPrice;
    std::optional<qint64> inCurrency;
};

// The stock levels and the operations catalogue are built on the same database connection.
OrderWorksheet::OrderWorksheet(store::Database &db, const core::Clock &clock, store::SettingsStore &settings,
                               const staff::Session &session)
    : m_db(db)
    , m_clock(clock)
    , m_settings(settings)
    , m_session(session)
    , m_stock(db)
    , m_operations(db)
{
}

// This refusal names no field.
core::DomainError OrderWorksheet::noOrder(qint64 number)
{
    return {QStringLiteral("Няма поръчка с номер %1!").arg(number), QStringLiteral("Съобщение"), {},
            core::PromptIcon::Warning};
}

// Also returned by addWork when the picked operation is no longer in the catalogue.
core::DomainError OrderWorksheet::missingOperations()
{
    return {QStringLiteral("Има неоткрити операции в таблицата за работни операции!\n"
                           "Програмата ще изтрие всички въведени операции и трябва \n"
                           "да въведете изцяло наново труда в тази поръчка!"),
            QStringLiteral("Внимание"), {}, core::PromptIcon::Warning};
}

core::DomainError OrderWorksheet::outsideWithLines()
{
    return {kOutsideWithLines, QStringLiteral("Съобщение"), QStringLiteral("technician"), core::PromptIcon::Warning};
}

// A setting of 0–3 is cast to the pay mode directly; any other stored value falls back to
// OperationPrice.
PaySettings OrderWorksheet::paySettings() const
{
    PaySettings pay;
    const qint64 mode = m_settings.integer(QStringLiteral("Payment workers"));
    pay.mode = mode >= 0 && mode <= 3 ? PayMode(mode) : PayMode::OperationPrice;
    pay.sumAllJobs = m_settings.num(QStringLiteral("SumAllJobs"));
    pay.sumWarJobs = m_settings.num(QStringLiteral("SumWarJobs"));
    return pay;
}

// An id of 0 or less, or a clerk who is not found, gives 0 percent.
int OrderWorksheet::percentOf(qint64 technicianId)
{
    if (technicianId <= 0)
        return 0;
    Query q(m_db, QStringLiteral("select Percent from clerks where id = :id"));
    q.bind(QStringLiteral(":id"), technicianId).exec();
    return q.next() ? int(q.integer(0)) : 0;
}

// The order's own row with what prices it: the outside work that came back repaired and
// the client firm's discounts, in one statement.
std::optional<Worksheet> OrderWorksheet::header(const SheetContext &context)
{
    // A reusable tail for three subqueries. It matches a firm whose name equals the trimmed client
    // name, compared in the engine's own way, and takes the lowest ID when several firms match.
    // Its closing parenthesis ends each "(select f.…" it is appended to.
    const QString firm = QStringLiteral(" from firms f where ")
        + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("f.Name"), QStringLiteral("trim(o.clientNames)"))
        + QStringLiteral(" order by f.ID limit 1)");
    // The selected columns are read by position. Columns 19–21 describe successful outside work:
    // the first such row's price and currency, and how many there are. Columns 22–24 hold the
    // matched firm's parts and labour discounts and its id.
    Query q(m_db, QStringLiteral("select o.clientNames, o.Art, o.Marka, o.Model, o.Serial, o.newSN, o.soldered, o.TypeWarr, "
                                 "o.WarName, o.idClerk, o.porState, o.ready, o.payed, o.taksa, o.sumTrud, o.sumParts, "
                                 "o.sumAll, o.codeRep, o.codeWar, "
                                 "(select e.Price from externals e where e.success = :yes and e.idPor = o.idPor "
                                 "order by e.id limit 1), "
                                 "(select e.idVal from externals e where e.success = :yes2 and e.idPor = o.idPor "
                                 "order by e.id limit 1), "
                                 "(select count(*) from externals e where e.success = :yes3 and e.idPor = o.idPor), "
                                 "(select f.Reduction")
                      + firm + QStringLiteral(", (select f.ReductJobs") + firm + QStringLiteral(", (select f.ID") + firm
                      + QStringLiteral(" from porychka o where o.idPor = :n"));
    // Each subquery has its own placeholder name, and all of them are bound to true.
    q.bind(QStringLiteral(":yes"), true)
        .bind(QStringLiteral(":yes2"), true)
        .bind(QStringLiteral(":yes3"), true)
        .bind(QStringLiteral(":n"), context.number)
        .exec();
    if (!q.next())
        return std::nullopt;
    Worksheet s;
    s.number = context.number;
    s.client = q.text(0);
    s.art = q.text(1);
    s.brand = q.text(2);
    s.model = q.text(3);
    s.serial = q.text(4);
    s.newSerial = q.text(5);
    s.soldered = q.text(6);
    // A null or unknown warranty code is treated as a non-warranty order.
    s.warranty = warrantyTypeFromCode(q.integer(7)).value_or(WarrantyType::NonWarranty);
    // Only a guarantor's warranty names anybody.
    s.guarantor = s.warranty == WarrantyType::Guarantor ? q.text(8) : QString();
    s.technicianId = q.integer(9);
    s.state = q.isNull(10) ? std::nullopt : orderStateFromCode(q.integer(10));
    s.ready = q.boolean(11);
    s.paid = q.boolean(12);
    OrderFigures &f = s.figures;
    f.fee = q.money(13);
    f.labour = q.money(14);
    f.parts = q.money(15);
    f.total = q.money(16);
    s.repairCode = q.text(17);
    s.warrantyCode = q.text(18);
    f.warranty = s.warranty != WarrantyType::NonWarranty;
    // The count, not the price, decides whether outside work exists, so a null price cannot be
    // mistaken for no work. A foreign currency without rates throws from inLeva.
    s.hasOutsideWork = q.integer(21) > 0;
    if (s.hasOutsideWork)
        f.outside = inLeva(q.money(19), optionalInteger(q, 20), context.rates);
    // A client who is not a registered firm has no discount.
    if (!s.client.trimmed().isEmpty()) {
        f.partsDiscount = q.isNull(22) ? core::Rate() : q.rate(22);
        f.labourDiscount = q.isNull(23) ? core::Rate() : q.rate(23);
        s.firmId = q.isNull(24) ? 0 : q.integer(24);
    }
    // What the stored total leaves out is the discount given so far.
    f.discount = f.warranty ? Money() : f.gross() - f.total;
    return s;
}

// A lineId or partId of 0 adds no condition. Each condition is appended and bound only when it is
// set, so the placeholders always match. The serials of each line are left empty here.
QList<PartLine> OrderWorksheet::partLines(qint64 number, qint64 lineId, qint64 partId)
{
    QString sql = QStringLiteral("select l.id, l.idPart, p.Part, p.PartNo, t.Type, l.amnt, l.priceLV "
                                 "from PartsInPor l left join parts p on p.id = l.idPart "
                                 "left join typeparts t on t.id = p.TypeID where l.idPor = :n");
    if (lineId)
        sql += QStringLiteral(" and l.id = :line");
    if (partId)
        sql += QStringLiteral(" and l.idPart = :part");
    Query q(m_db, sql + QStringLiteral(" order by l.id"));
    q.bind(QStringLiteral(":n"), number);
    if (lineId)
        q.bind(QStringLiteral(":line"), lineId);
    if (partId)
        q.bind(QStringLiteral(":part"), partId);
    q.exec();
    QList<PartLine> out;
    while (q.next())
        out.append({q.integer(0), q.integer(1), q.text(2), q.text(3), q.text(4), q.integer(5), q.money(6), {}});
    return out;
}

// Whether the order has part lines (`parts`) or work lines.
bool OrderWorksheet::hasLines(qint64 number, bool parts)
{
    // Counting rows gives the same answer whether the order has one line or many; an order with no
    // lines gives 0, which means false.
    Query q(m_db, parts ? QStringLiteral("select count(*) from PartsInPor where idPor = :n")
                        : QStringLiteral("select count(*) from Jobs_In_Por where idPor = :n"));
    q.bind(QStringLiteral(":n"), number).exec();
    return q.next() && q.integer(0) > 0;
}

// Reads only, with no transaction of its own. The technician's pay of the sheet is the sum over
// its work lines, added as they are read.
std::optional<Worksheet> OrderWorksheet::load(const SheetContext &context)
{
    auto sheet = header(context);
    if (!sheet)
        return std::nullopt;
    Worksheet &s = *sheet;
    Query work(m_db, QStringLiteral("select id, idOp, Trud, Pr1, Pr2, idPart, SCode, FCode, ACode from Jobs_In_Por "
                                    "where idPor = :n order by id"));
    work.bind(QStringLiteral(":n"), context.number).exec();
    while (work.next()) {
        s.work.append({work.integer(0), work.integer(1), work.text(2), work.money(3), work.money(4), work.integer(5),
                       work.text(6), work.text(7), work.text(8)});
        s.figures.technicianPay += s.work.last().technicianPay;
    }
    s.parts = partLines(context.number);
    if (!s.parts.isEmpty()) {
        // Serials are read only when there are part lines to hang them on. Each serial goes to the
        // first matching line.
        Query serials(m_db, QStringLiteral("select idPart, newSN, part from replaceSN where idPor = :n order by id"));
        serials.bind(QStringLiteral(":n"), context.number).exec();
        while (serials.next()) {
            for (PartLine &line : s.parts) {
                // Rows with a part id match by id. Older rows without one match by text: type
                // "LCD" and part "X1" give "LCD;  X1".
                const bool ofLine = serials.isNull(0) ? serials.text(2) == replacementText(line.type, line.part)
                                                      : serials.integer(0) == line.partId;
                if (ofLine) {
                    line.serials << serials.text(1);
                    break;
                }
            }
        }
    }
    return sheet;
}

core::DomainError OrderWorksheet::noTechnicians()
{
    return {QStringLiteral("Няма въведени сервизни техници!\nЗа да отчетете поръчка, трябва да сте ги въвели!"),
            QStringLiteral("Съобщение"), {}, core::PromptIcon::Warning};
}

// Payment needs an order that is ready and unpaid; any other mode needs one that is not yet ready.
// Every mode except Parts also needs at least one active clerk whose worker column is 0.
core::Result<void> OrderWorksheet::canOpen(qint64 number, SheetMode mode)
{
    const auto refusal = [number](const QString &rest) {
        return core::DomainError{QStringLiteral("Поръчка  №%1").arg(number) + rest, QStringLiteral("Съобщение"), {},
                                 core::PromptIcon::Warning};
    };
    Query q(m_db, QStringLiteral("select ready, payed from porychka where idPor = :n"));
    q.bind(QStringLiteral(":n"), number).exec();
    if (!q.next())
        return noOrder(number);
    const bool ready = q.boolean(0);
    if (mode == SheetMode::Payment) {
        if (q.boolean(1))
            return refusal(QStringLiteral(" вече е платена!"));
        if (!ready)
            return refusal(QStringLiteral(" не е готова!"));
    } else if (ready) {
        return refusal(QStringLiteral(" вече е отчетена!"));
    }
    if (mode == SheetMode::Report) {
        // A report is refused while any outside job of the order has not come back.
        Query out(m_db, QStringLiteral("select count(*) from externals where back = :no and idPor = :n"));
        out.bind(QStringLiteral(":no"), false).bind(QStringLiteral(":n"), number).exec();
        if (out.next() && out.integer(0) > 0)
            return refusal(QStringLiteral(" e изпратена към външен сервиз и не е върната"));
    }
    if (mode != SheetMode::Parts) {
        Query technicians(m_db, QStringLiteral("select count(*) from clerks where Active = :yes and worker = 0"));
        technicians.bind(QStringLiteral(":yes"), true).exec();
        if (!technicians.next() || technicians.integer(0) == 0)
            return noTechnicians();
    }
    return {};
}

// True when any price the order would use is not in currency 1. That covers the catalogue prices
// of its part lines, the part about to be issued, and its successful outside work. coalesce reads
// a null as 1, as inLeva does.
bool OrderWorksheet::ratesNeeded(qint64 number, qint64 partId)
{
    Query q(m_db, QStringLiteral(
        "select count(*) from ("
        "select p.id from PartsInPor l join parts p on p.id = l.idPart "
        "where l.idPor = :n and (coalesce(p.opVal, 1) <> 1 or coalesce(p.ipVal, 1) <> 1) "
        "union all select id from parts where id = :part and (coalesce(opVal, 1) <> 1 or coalesce(ipVal, 1) <> 1) "
        "union all select id from externals where idPor = :o and success = :yes and coalesce(idVal, 1) <> 1"
        ") needing"));
    q.bind(QStringLiteral(":n"), number)
        .bind(QStringLiteral(":part"), partId)
        .bind(QStringLiteral(":o"), number)
        .bind(QStringLiteral(":yes"), true)
        .exec();
    return q.next() && q.integer(0) > 0;
}

// The warranty rule: every line priced for who pays and for the chosen technician. A
// work line whose operation has left the catalogue cannot be priced for a payer: then
// the order's work lines go, and the user is told to enter the work again.
void OrderWorksheet::reprice(const SheetContext &context, Worksheet &sheet)
{
    const Cover cover = sheet.cover();
    const PaySettings pay = paySettings();
    // The technician's percent is read only in Percent mode, because the other modes ignore it.
    const int percent = pay.mode == PayMode::Percent ? percentOf(context.technicianId) : 0;

    Query work(m_db, QStringLiteral("select j.id, o.id, o.clientPrice, o.warrantyPrice, o.workerPrice, o.fromGarant, "
                                    "j.Pr1, j.Pr2 from Jobs_In_Por j left join Operations o on o.id = j.idOp "
                                    "where j.idPor = :n order by j.id"));
    work.bind(QStringLiteral(":n"), sheet.number).exec();
    struct Priced { qint64 id; Money pr1, pr2; };
    QList<Priced> changed;
    bool missing = false;
    // Only the first work line, in id order, gets the pay that FixedOnce mode gives once per
    // order.
    bool first = true;
    while (work.next()) {
        std::optional<OperationFields> operation;
        // With the left join, a null operation id means the line's operation has left the
        // catalogue.
        if (!work.isNull(1)) {
            operation.emplace();
            operation->clientPrice = work.money(2);
            operation->warrantyPrice = work.money(3);
            operation->workerPrice = work.money(4);
            operation->fromGarant = work.money(5);
        } else {
            missing = true;
        }
        const Money pr1 = operation ? lineClientPrice(*operation, cover) : Money();
        const Money pr2 = lineTechnicianPay(pay, cover, operation, percent, first);
        first = false;
        // Only lines whose client price or pay differs are updated.
        if (pr1 != work.money(6) || pr2 != work.money(7))
            changed.append({work.integer(0), pr1, pr2});
    }
    // Under the workshop's own warranty, every line's client price is 0, so a missing operation
    // does no harm there. Otherwise all of the order's work lines are deleted, and the notice
    // travels with the reloaded sheet.
    if (missing && cover != Cover::Own) {
        Query(m_db, QStringLiteral("delete from Jobs_In_Por where idPor = :n")).bind(QStringLiteral(":n"), sheet.number).exec();
        sheet.notice = missingOperations();
    } else {
        for (const Priced &line : changed)
            Query(m_db, QStringLiteral("update Jobs_In_Por set Pr1 = :pr1, Pr2 = :pr2 where id = :id"))
                .bind(QStringLiteral(":pr1"), line.pr1)
                .bind(QStringLiteral(":pr2"), line.pr2)
                .bind(QStringLiteral(":id"), line.id)
                .exec();
    }

    Query parts(m_db, QStringLiteral("select l.id, p.id, p.outPrice, p.opVal, p.inPrice, p.ipVal, l.priceLV "
                                     "from PartsInPor l left join parts p on p.id = l.idPart "
                                     "where l.idPor = :n order by l.id"));
    parts.bind(QStringLiteral(":n"), sheet.number).exec();
    QList<std::pair<qint64, Money>> prices;
    while (parts.next()) {
        // Under a null part id the line keeps its price, and its sum still counts in postSums.
        if (parts.isNull(1))
            continue; // an article gone from the catalogue keeps the price it was issued at
        const Article a{parts.integer(1), {}, {}, parts.money(2), optionalInteger(parts, 3), parts.money(4),
                        optionalInteger(parts, 5)};
        // When the client pays, the part's out price is used; when a guarantor pays, its in price;
        // under own warranty, nothing. Each is converted to leva.
        const Money price = articlePrice(a, cover, context.rates);
        if (price != parts.money(6))
            prices.append({parts.integer(0), price});
    }
    for (const auto &[id, price] : prices)
        Query(m_db, QStringLiteral("update PartsInPor set priceLV = :price where id = :id"))
            .bind(QStringLiteral(":price"), price)
            .bind(QStringLiteral(":id"), id)
            .exec();
}

Money OrderWorksheet::articlePrice(const Article &article, Cover cover, const store::DayRates &rates) const
{
    switch (cover) {
    case Cover::Client: return inLeva(article.outPrice, article.outCurrency, rates);
    case Cover::Own: return {};
    case Cover::Guarantor: return inLeva(article.inPrice, article.inCurrency, rates);
    }
    return {};
}

// Writes the order's sums from its lines: the fee as stored (with `standardFee`, the
// warranty rule's fee: the setting's for a report whose order has none, nothing for a
// warranty order), the firm's discount where the report allows one, and the total.
void OrderWorksheet::postSums(const SheetContext &context, Worksheet &sheet, bool standardFee)
{
    // The order's own figures (fee, outside work, the firm's percentages) were read at
    // the start of the event; the lines are added up as they are now.
    OrderFigures f = sheet.figures;
    // The flag is taken from the sheet's warranty type rather than the figures read earlier,
    // because changeWarranty changes that type before calling this.
    f.warranty = sheet.warranty != WarrantyType::NonWarranty;
    // Both subqueries give 0 for an order without lines. The same number is bound under two
    // placeholder names.
    Query sums(m_db, QStringLiteral("select cast((select coalesce(sum(priceLV * amnt), 0) from PartsInPor where idPor = :n) as bigint), "
                                    "cast((select coalesce(sum(Pr1), 0) from Jobs_In_Por where idPor = :m) as bigint)"));
    sums.bind(QStringLiteral(":n"), sheet.number).bind(QStringLiteral(":m"), sheet.number).exec();
    // A select without a from clause always gives exactly one row.
    sums.next();
    f.parts = sums.money(0);
    f.labour = sums.money(1);
    // Example: a report on a non-warranty order with a fee of 0 and a "Taksa" setting of 20.00
    // gets a fee of 20.00. A stored fee that is not zero is kept.
    if (standardFee) {
        if (f.warranty)
            f.fee = {};
        else if (context.mode == SheetMode::Report && f.fee.isZero())
            f.fee = m_settings.num(QStringLiteral("Taksa"));
    }
    // The firm's discount is allowed only in Report mode; in every other mode, feeChanged clears
    // it.
    f.feeChanged(context.mode == SheetMode::Report);
    // The discount is not stored: header() derives it again from the gross and the stored total.
    Query(m_db, QStringLiteral("update porychka set taksa = :fee, sumParts = :parts, sumTrud = :labour, "
                               "sumAll = :total where idPor = :n"))
        .bind(QStringLiteral(":fee"), f.fee)
        .bind(QStringLiteral(":parts"), f.parts)
        .bind(QStringLiteral(":labour"), f.labour)
        .bind(QStringLiteral(":total"), f.total)
        .bind(QStringLiteral(":n"), sheet.number)
        .exec();
}

std::optional<Worksheet> OrderWorksheet::reload(const SheetContext &context, std::optional<core::DomainError> notice)
{
    auto sheet = load(context);
    if (sheet)
        sheet->notice = std::move(notice);
    return sheet;
}

// The sheet the user sees next is read before the event commits: a failure in reading
// it then undoes the event too, rather than report as failed an event that was saved
// (and that a second try would repeat).
Worksheet OrderWorksheet::committed(store::Transaction &tx, const SheetContext &context,
                                    std::optional<core::DomainError> notice)
{
    // The sheet is reloaded before the commit, so a failure while reading it leaves the commit
    // unreached.
    auto sheet = reload(context, std::move(notice));
    tx.commit();
    return *std::move(sheet);
}

core::Result<Worksheet> OrderWorksheet::open(const SheetContext &context)
{
    // Payment only reads the sheet: nothing is repriced or written, and no transaction is opened.
    if (context.mode == SheetMode::Payment) {
        auto sheet = load(context);
        if (!sheet)
            return noOrder(context.number);
        return *std::move(sheet);
    }
    std::optional<core::DomainError> notice;
    return store::retryOnConflict(m_db, [&]() -> core::Result<Worksheet> {
        store::Transaction tx(m_db);
        auto sheet = header(context);
        if (!sheet)
            return noOrder(context.number);
        // The lines are repriced before postSums adds them up, so the stored sums follow the new
        // prices.
        reprice(context, *sheet);
        postSums(context, *sheet, true);
        // The notice that reprice sets is kept, because load() itself sets none.
        notice = sheet->notice;
        return committed(tx, context, notice);
    });
}

void OrderWorksheet::refigure(const SheetContext &context, Worksheet &sheet, bool standardFee)
{
    reprice(context, sheet);
    postSums(context, sheet, standardFee);
}

core::Result<Worksheet> OrderWorksheet::addWork(const SheetContext &context, const WorkPick &pick)
{
    std::optional<core::DomainError> notice;
    return store::retryOnConflict(m_db, [&]() -> core::Result<Worksheet> {
        store::Transaction tx(m_db);
        auto sheet = header(context);
        if (!sheet)
            return noOrder(context.number);
        // An operation gone from the catalogue is refused before anything is inserted.
        const auto operation = m_operations.operation(pick.operationId);
        if (!operation)
            return missingOperations();
        const OperationFields &op = operation->fields;
        const Cover cover = sheet->cover();
        const PaySettings pay = paySettings();
        const int percent = pay.mode == PayMode::Percent ? percentOf(context.technicianId) : 0;
        const QString code = op.code.trimmed();
        // Example: code "12" and the name "Cleaning" give the text "код: 12 - Cleaning"; a blank
        // code leaves the name alone.
        const QString text = code.isEmpty() ? op.name : QStringLiteral("код: ") + code + QStringLiteral(" - ") + op.name;
        // A part is tied to the line only when one was picked and needsPart accepts the code.
        const bool withPart = pick.part && needsPart(code);
        Query insert(m_db, QStringLiteral("insert into Jobs_In_Por (idPor, idOp, Trud, Pr1, Pr2, idPart, SCode, FCode, ACode) "
                                          "values (:n, :op, :text, :pr1, :pr2, :part, :symptom, :fault, :code)"));
        insert.bind(QStringLiteral(":n"), context.number)
            .bind(QStringLiteral(":op"), operation->id)
            .bind(QStringLiteral(":text"), text)
            .bind(QStringLiteral(":pr1"), lineClientPrice(op, cover))
            .bind(QStringLiteral(":pr2"), lineTechnicianPay(pay, cover, op, percent, !hasLines(context.number, false)));
        if (withPart)
            insert.bind(QStringLiteral(":part"), pick.part->id);
        else
            insert.bindNull(QStringLiteral(":part"));
        insert.bind(QStringLiteral(":symptom"), pick.symptomCode)
            .bind(QStringLiteral(":fault"), pick.faultCode)
            .bind(QStringLiteral(":code"), op.code)
            .exec();
        // The brand's operation "1" puts its part in as well.
        if (withPart && code == QStringLiteral("1")) {
            // Operation "1" issues one piece of the part with the picked serial. The order is then
            // fully refigured, so the new part line is priced and the fee rule applies; other
            // picks only need their sums.
            auto issued = issue(context, *sheet, pick.part->id, 1, pick.part->serial);
            if (!issued.ok())
                return issued.error();
            refigure(context, *sheet, true);
        } else {
            postSums(context, *sheet, false);
        }
        notice = sheet->notice;
        return committed(tx, context, notice);
    });
}

core::Result<Worksheet> OrderWorksheet::removeWork(const SheetContext &context, qint64 lineId, bool withPart)
{
    return store::retryOnConflict(m_db, [&]() -> core::Result<Worksheet> {
        store::Transaction tx(m_db);
        auto sheet = header(context);
        if (!sheet)
            return noOrder(context.number);
        // The line must belong to this order; a null part id reads as 0.
        Query line(m_db, QStringLiteral("select coalesce(idPart, 0) from Jobs_In_Por where id = :id and idPor = :n"));
        line.bind(QStringLiteral(":id"), lineId).bind(QStringLiteral(":n"), context.number).exec();
        if (!line.next())
            return *load(context); // gone already: nothing to remove
        // Every part line of the linked article is given back, not just one piece.
        if (const qint64 partId = line.integer(0); withPart && partId > 0) {
            for (const PartLine &part : partLines(context.number, 0, partId)) {
                auto back = giveBack(context, part);
                if (!back.ok())
                    return back.error();
            }
        }
        Query(m_db, QStringLiteral("delete from Jobs_In_Por where id = :id")).bind(QStringLiteral(":id"), lineId).exec();
        const PaySettings pay = paySettings();
        // In FixedOnce mode, only the first line carries the order's pay. That pay, at the rate
        // for a non-warranty or warranty order, is moved to the lowest remaining line id. When no
        // line is left, nothing is updated.
        if (pay.mode == PayMode::FixedOnce) {
            // The fixed pay of the order moves to the line that is now first.
            Query first(m_db, QStringLiteral("select min(id) from Jobs_In_Por where idPor = :n"));
            first.bind(QStringLiteral(":n"), context.number).exec();
            if (first.next() && !first.isNull(0))
                Query(m_db, QStringLiteral("update Jobs_In_Por set Pr2 = :pay where id = :id"))
                    .bind(QStringLiteral(":pay"), sheet->warranty == WarrantyType::NonWarranty ? pay.sumAllJobs
                                                                                              : pay.sumWarJobs)
                    .bind(QStringLiteral(":id"), first.integer(0))
                    .exec();
        }
        postSums(context, *sheet, false);
        return committed(tx, context);
    });
}

std::optional<OrderWorksheet::Article> OrderWorksheet::article(qint64 partId)
{
    Query q(m_db, QStringLiteral("select p.id, p.Part, t.Type, p.outPrice, p.opVal, p.inPrice, p.ipVal "
                                 "from parts p left join typeparts t on t.id = p.TypeID where p.id = :id"));
    // The type comes through a left join, so a part without a type is still found.
    q.bind(QStringLiteral(":id"), partId).exec();
    if (!q.next())
        return std::nullopt;
    return Article{q.integer(0), q.text(1), q.text(2), q.money(3), optionalInteger(q, 4), q.money(5),
                   optionalInteger(q, 6)};
}

// The rows of one issue, inside the caller's transaction; a refusal leaves the caller to
// roll back.
core::Result<void> OrderWorksheet::issue(const SheetContext &context, const Worksheet &sheet, qint64 partId,
                                         qint64 pieces, const QString &serial)
{
    // Passing no pieces, or several pieces with one serial, breaks the caller's contract and
    // throws rather than being refused.
    if (pieces <= 0 || (!serial.isEmpty() && pieces != 1))
        throw std::invalid_argument("a part is issued by the piece, a serialised one alone");
    const auto found = article(partId);
    // An article that is no longer in the catalogue is refused as not in stock.
    if (!found)
        return stock::StockLevels::notInStock();
    if (!serial.isEmpty()) {
        // The serial is taken before the count; either refusal leaves the caller to roll back what
        // was already written.
        if (auto taken = m_stock.takeSerial(partId, serial); !taken.ok())
            return taken;
    }
    if (auto taken = m_stock.take(partId, pieces); !taken.ok())
        return taken;

    Query move(m_db, QStringLiteral("insert into part_moves (idPart, idClerk, amnt, serial, data, chas, idPor) "
                                    "values (:part, :clerk, :amnt, :serial, :day, :time, :n)"));
    // An issue is logged with a negative amount, a return with a positive one.
    move.bind(QStringLiteral(":part"), partId)
        .bind(QStringLiteral(":clerk"), m_session.clerkId)
        .bind(QStringLiteral(":amnt"), -pieces);
    if (serial.isEmpty())
        move.bindNull(QStringLiteral(":serial"));
    else
        move.bind(QStringLiteral(":serial"), serial);
    move.bind(QStringLiteral(":day"), m_clock.today())
        .bind(QStringLiteral(":time"), m_clock.timeOfDay())
        .bind(QStringLiteral(":n"), context.number)
        .exec();

    if (!serial.isEmpty()) {
        // The replacement row keeps the order's original serial as the old one. It also stores the
        // "type;  part" text that load and giveBack match on.
        Query(m_db, QStringLiteral("insert into replaceSN (idPor, oldSN, newSN, part, idPart) "
                                   "values (:n, :old, :new, :part, :id)"))
            .bind(QStringLiteral(":n"), context.number)
            .bind(QStringLiteral(":old"), sheet.serial)
            .bind(QStringLiteral(":new"), serial)
            .bind(QStringLiteral(":part"), replacementText(found->type, found->part))
            .bind(QStringLiteral(":id"), partId)
            .exec();
        // The order's new serial becomes the serial just issued.
        Query(m_db, QStringLiteral("update porychka set newSN = :new where idPor = :n"))
            .bind(QStringLiteral(":new"), serial)
            .bind(QStringLiteral(":n"), context.number)
            .exec();
    }

    // A second issue of an article adds to its line, at the line's price.
    Query more(m_db, QStringLiteral("update PartsInPor set amnt = amnt + :pieces where idPor = :n and idPart = :part"));
    more.bind(QStringLiteral(":pieces"), pieces)
        .bind(QStringLiteral(":n"), context.number)
        .bind(QStringLiteral(":part"), partId)
        .exec();
    // When there is no line for the article yet, a new one is made, priced for the order's current
    // cover and not closed.
    if (more.rowsAffected() == 0)
        Query(m_db, QStringLiteral("insert into PartsInPor (idPor, idPart, amnt, priceLV, closed) "
                                   "values (:n, :part, :pieces, :price, :no)"))
            .bind(QStringLiteral(":n"), context.number)
            .bind(QStringLiteral(":part"), partId)
            .bind(QStringLiteral(":pieces"), pieces)
            .bind(QStringLiteral(":price"), articlePrice(*found, sheet.cover(), context.rates))
            .bind(QStringLiteral(":no"), false)
            .exec();
    return {};
}

core::Result<Worksheet> OrderWorksheet::issuePart(const SheetContext &context, qint64 partId, qint64 pieces,
                                                  const QString &serial)
{
    std::optional<core::DomainError> notice;
    return store::retryOnConflict(m_db, [&]() -> core::Result<Worksheet> {
        store::Transaction tx(m_db);
        auto sheet = header(context);
        if (!sheet)
            return noOrder(context.number);
        if (auto issued = issue(context, *sheet, partId, pieces, serial); !issued.ok())
            return issued.error();
        // A full refigure, with the standard fee, follows because the new or larger line changes
        // the sums.
        refigure(context, *sheet, true);
        notice = sheet->notice;
        return committed(tx, context, notice);
    });
}

// Every piece of the line goes back to the shelf: a serialised piece with its serial,
// whose replacement row goes; the order's new serial becomes the one of the newest
// replacement left, or none.
core::Result<void> OrderWorksheet::giveBack(const SheetContext &context, const PartLine &line)
{
    // Logs a positive movement back to stock, with the serial or a null one.
    const auto move = [&](qint64 pieces, const QString &serial) {
        Query q(m_db, QStringLiteral("insert into part_moves (idPart, idClerk, amnt, serial, data, chas, idPor) "
                                     "values (:part, :clerk, :amnt, :serial, :day, :time, :n)"));
        q.bind(QStringLiteral(":part"), line.partId)
            .bind(QStringLiteral(":clerk"), m_session.clerkId)
            .bind(QStringLiteral(":amnt"), pieces);
        if (serial.isEmpty())
            q.bindNull(QStringLiteral(":serial"));
        else
            q.bind(QStringLiteral(":serial"), serial);
        q.bind(QStringLiteral(":day"), m_clock.today())
            .bind(QStringLiteral(":time"), m_clock.timeOfDay())
            .bind(QStringLiteral(":n"), context.number)
            .exec();
    };

    // The whole count goes back to the shelf at once; a line of zero pieces changes no stock.
    if (line.pieces > 0) {
        if (auto back = m_stock.putBack(line.partId, line.pieces); !back.ok())
            return back;
    }
    // Rows with a part id match by id, and older rows without one match by the text.
    Query replaced(m_db, QStringLiteral("select id, newSN from replaceSN where idPor = :n and "
                                        "(idPart = :part or (idPart is null and part = :text)) order by id"));
    replaced.bind(QStringLiteral(":n"), context.number)
        .bind(QStringLiteral(":part"), line.partId)
        .bind(QStringLiteral(":text"), replacementText(line.type, line.part))
        .exec();
    QList<std::pair<qint64, QString>> serials;
    while (replaced.next())
        serials.append({replaced.integer(0), replaced.text(1)});
    // Example: 3 pieces with 2 replacements make two moves of one serialised piece each and one
    // plain move of 1. With 1 piece and 2 replacements, one serial goes back and the other row
    // stays.
    qint64 plain = line.pieces;
    for (const auto &[id, serial] : serials) {
        if (plain <= 0)
            break; // more replacements than pieces: the rest stay as they are
        m_stock.addSerial(line.partId, serial);
        move(1, serial);
        Query(m_db, QStringLiteral("delete from replaceSN where id = :id")).bind(QStringLiteral(":id"), id).exec();
        --plain;
    }
    if (plain > 0)
        move(plain, {});
    // The new serial is worked out again only when a serial went back: it becomes the newest
    // remaining replacement by id, or an empty text.
    if (!serials.isEmpty()) {
        Query newest(m_db, QStringLiteral("select newSN from replaceSN where idPor = :n order by id desc"));
        newest.bind(QStringLiteral(":n"), context.number).exec();
        Query(m_db, QStringLiteral("update porychka set newSN = :sn where idPor = :n"))
            .bind(QStringLiteral(":sn"), newest.next() ? newest.text(0) : QString())
            .bind(QStringLiteral(":n"), context.number)
            .exec();
    }
    // The line is deleted whatever its count.
    Query(m_db, QStringLiteral("delete from PartsInPor where id = :id")).bind(QStringLiteral(":id"), line.id).exec();
    return {};
}

core::Result<Worksheet> OrderWorksheet::returnPart(const SheetContext &context, qint64 lineId)
{
    return store::retryOnConflict(m_db, [&]() -> core::Result<Worksheet> {
        store::Transaction tx(m_db);
        auto sheet = header(context);
        if (!sheet)
            return noOrder(context.number);
        // Filtering by line id gives at most one line; an empty list means it is already gone.
        const QList<PartLine> line = partLines(context.number, lineId);
        if (line.isEmpty())
            return *load(context); // gone already: nothing to return
        if (auto back = giveBack(context, line.first()); !back.ok())
            return back.error();
        postSums(context, *sheet, false);
        return committed(tx, context);
    });
}

core::Result<Worksheet> OrderWorksheet::changeWarranty(const SheetContext &context, bool warranty,
                                                       const QString &guarantor)
{
    std::optional<core::DomainError> notice;
    return store::retryOnConflict(m_db, [&]() -> core::Result<Worksheet> {
        store::Transaction tx(m_db);
        auto sheet = header(context);
        if (!sheet)
            return noOrder(context.number);
        // Example: choosing warranty with the guarantor " " gives the workshop's own warranty and
        // an empty name. A non-warranty order stores a null name.
        const QString name = warranty ? guarantor.trimmed() : QString();
        sheet->warranty = !warranty ? WarrantyType::NonWarranty
                                    : (name.isEmpty() ? WarrantyType::Own : WarrantyType::Guarantor);
        sheet->guarantor = name;
        Query q(m_db, QStringLiteral("update porychka set TypeWarr = :type, WarName = :name where idPor = :n"));
        q.bind(QStringLiteral(":type"), code(sheet->warranty));
        if (sheet->warranty == WarrantyType::NonWarranty)
            q.bindNull(QStringLiteral(":name"));
        else
            q.bind(QStringLiteral(":name"), name);
        q.bind(QStringLiteral(":n"), context.number).exec();
        // The cover may have changed, so every line is repriced, and a warranty order's fee
        // becomes 0.
        refigure(context, *sheet, true);
        notice = sheet->notice;
        return committed(tx, context, notice);
    });
}

core::Result<Worksheet> OrderWorksheet::changeTechnician(const SheetContext &context)
{
    std::optional<core::DomainError> notice;
    return store::retryOnConflict(m_db, [&]() -> core::Result<Worksheet> {
        store::Transaction tx(m_db);
        auto sheet = header(context);
        if (!sheet)
            return noOrder(context.number);
        // The outside workshop, id 0, is refused while any work or part line exists.
        if (context.technicianId == 0
            && (hasLines(context.number, false) || hasLines(context.number, true)))
            return outsideWithLines();
        // A new technician can change the pay percent, so every line is repriced.
        refigure(context, *sheet, true);
        notice = sheet->notice;
        return committed(tx, context, notice);
    });
}

void OrderWorksheet::setSoldered(qint64 number, const QString &partNo)
{
    // Writes at once, outside any transaction or retry.
    Query(m_db, QStringLiteral("update porychka set soldered = :part where idPor = :n"))
        .bind(QStringLiteral(":part"), partNo)
        .bind(QStringLiteral(":n"), number)
        .exec();
}

QStringList OrderWorksheet::serialsInStock(qint64 partId)
{
    // The serials come in the order they were entered.
    Query q(m_db, QStringLiteral("select SN from PartSN where idPart = :id order by id"));
    q.bind(QStringLiteral(":id"), partId).exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

core::Result<void> OrderWorksheet::checkInStock(qint64 partId, qint64 pieces, const QString &serial)
{
    Query q(m_db, QStringLiteral("select amnt from parts where id = :id"));
    q.bind(QStringLiteral(":id"), partId).exec();
    // A missing article, or fewer pieces than asked, is refused. Nothing is reserved here, so a
    // later issue can still be refused.
    if (!q.next() || q.integer(0) < pieces)
        return stock::StockLevels::notInStock();
    if (!serial.isEmpty()) {
        Query sn(m_db, QStringLiteral("select count(*) from PartSN where idPart = :id and SN = :sn"));
        sn.bind(QStringLiteral(":id"), partId).bind(QStringLiteral(":sn"), serial).exec();
        if (!sn.next() || sn.integer(0) == 0)
            return stock::StockLevels::notInStock();
    }
    return {};
}

qint64 OrderWorksheet::partBrandId(const QString &brand)
{
    Query q(m_db, QStringLiteral("select id from partMarka where ")
                      + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("Marka"), QStringLiteral(":brand")));
    q.bind(QStringLiteral(":brand"), brand).exec();
    // Gives -1 when no brand matches.
    return q.next() ? q.integer(0) : -1;
}

core::Result<qint64> OrderWorksheet::typedPieces(const QString &text, qint64 inStock)
{
    const QString trimmed = text.trimmed();
    // A blank entry is refused with no text, naming the field "amount".
    if (trimmed.isEmpty())
        return core::DomainError{{}, QStringLiteral("Съобщение"), QStringLiteral("amount")};
    bool number = false;
    const qint64 pieces = trimmed.toLongLong(&number);
    // Non-numeric entries, and 0 or less, are refused the same way.
    if (!number || pieces <= 0)
        return core::DomainError{{}, QStringLiteral("Съобщение"), QStringLiteral("amount")};
    // Example: "3" with 2 in stock is refused with a warning.
    if (pieces > inStock)
        return core::DomainError{QStringLiteral("Не може да въведете по-голямо количество от наличното!"),
                                 QStringLiteral("Съобщение"), QStringLiteral("amount"), core::PromptIcon::Warning};
    return pieces;
}

std::optional<core::DomainError> OrderWorksheet::outcomeWarning(const Worksheet &sheet, OrderState outcome)
{
    // Only a refused repair warns, and only while the sheet still has work or part lines.
    if (outcome == OrderState::RepairRefused && (!sheet.work.isEmpty() || !sheet.parts.isEmpty()))
        return core::DomainError{QStringLiteral("При отказан ремонт трябва да извадите вложените части или труд в ремонта!"),
                                 QStringLiteral("Съобщение"), {}, core::PromptIcon::Warning};
    return std::nullopt;
}

} // namespace orders
