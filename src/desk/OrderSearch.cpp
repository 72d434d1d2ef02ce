/*
 * Turns the search form, a batch of order numbers and IMEIs, or a preset list into an OrderQuery:
 * SQL conditions, bound values, a caption and hints (text fragments, few rows, a day column).
 * pageQuery builds keyset pages ordered by the day column when there is one and then by order
 * number, so page reads the rows after the last one shown. totals counts and sums every match
 * under the same conditions. On SQLite the fragments also narrow the rows through the
 * porychka_text full-text table, and on PostgreSQL through each column's LIKE. plan reports how a
 * first page is read, and the remaining methods read pick lists and an order's parts, work and
 * outside sendings.
 */
#include "desk/OrderSearch.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "orders/DeviceHistory.h"
#include "orders/OrderNumbers.h"
#include "orders/OrderState.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"

#include <QHash>
#include <QRegularExpression>

namespace desk {

namespace {

const QString kMessage = QStringLiteral("Съобщение");
constexpr int kShortestFragment = 4; // shorter texts count as no criterion
constexpr int kPlannedPage = 200; // as the list reads
constexpr int kLongestBatch = 200; // numbers searched at once

// The columns the list reads besides an order row's, after them in this order.
const QString kFoundColumns = QStringLiteral(
    "p.ready, p.payed, p.idClerk, p.por_note, p.Trud, p.Pech, p.newSN, handed.Name");
const QString kFoundFrom = QStringLiteral("porychka p left join clerks handed on handed.id = p.idIzdal");
// The indexes continue right after the order row's own columns, in kFoundColumns' order; a column
// added there must be added here at the same place.
enum FoundColumn { Ready = orders::kOrderRowColumns, Paid, Technician, Note, Work, Profit, NewSerial, HandedOutBy };

// Reads the order row's own columns first, then the extra ones by the FoundColumn indexes.
FoundOrder foundOrder(const store::Query &q)
{
    FoundOrder f;
    f.order = orders::orderRow(q);
    f.ready = q.boolean(Ready);
    f.paid = q.boolean(Paid);
    f.technicianId = q.integer(Technician);
    f.note = q.text(Note);
    f.work = q.text(Work);
    f.profit = q.money(Profit);
    f.newSerial = q.text(NewSerial);
    f.handedOutBy = q.text(HandedOutBy);
    return f;
}

QString quoted(const QString &text) { return u'"' + text + u'"'; }

// The day column a period list runs by, with its caption words: period, until, after.
struct PeriodWords
{
    const char *column;
    const char *period;
    const char *until;
    const char *after;
};

PeriodWords periodWords(Preset preset)
{
    switch (preset) {
    case Preset::Received:
        return {"PorDate", "Приети уреди през периода ", "Приети уреди до дата ", "Приети уреди след "};
    case Preset::Repaired:
        return {"readyDate", "Извършени ремонти през периода ", "Извършени ремонти до дата ", "Извършени ремонти след "};
    default:
        return {"payDate", "Платени ремонти през периода ", "Платени ремонти до дата ", "Платени ремонти след "};
    }
}

// The period captions are UTF-8 literals, converted here.
QString text(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace

// An order counts as an air-conditioner job only when its note is exactly one of these two texts;
// commandsFor uses this to withhold sending out and note editing.
bool FoundOrder::airConditioner() const
{
    return note == QStringLiteral("Монтаж на климатик") || note == QStringLiteral("Профилактика на климатик");
}

// Dates and 64-bit integers keep their types; every other value is bound as its string.
void OrderQuery::bindTo(store::Query &q) const
{
    for (const auto &[placeholder, value] : m_values) {
        switch (value.typeId()) {
        case QMetaType::QDate: q.bind(placeholder, value.toDate()); break;
        case QMetaType::LongLong: q.bind(placeholder, value.toLongLong()); break;
        default: q.bind(placeholder, value.toString()); break;
        }
    }
}

OrderSearch::OrderSearch(store::Database &db, const core::Clock &clock)
    : m_db(db)
    , m_clock(clock)
{
}

core::Result<OrderQuery> OrderSearch::byCriteria(const SearchCriteria &c) const
{
    OrderQuery q;
    const store::Engine engine = m_db.engine();
    // A typed order number overrides every other criterion of the form.
    if (!c.orderNumber.trimmed().isEmpty()) {
        const QStringList items = batchItems(c.orderNumber);
        // A single plain order number is an exact match with its own caption; anything else,
        // including a single IMEI, goes through byBatch.
        if (items.size() == 1 && !isDeviceNumber(items.front())) {
            const auto number = orders::OrderNumbers::typed(items.front());
            if (!number) {
                core::DomainError refused = number.error();
                refused.field = QStringLiteral("orderNumber");
                return refused;
            }
            q.m_caption = QStringLiteral("Номер на поръчка: ") + QString::number(*number);
            q.m_conditions << QStringLiteral("p.idPor = :number");
            q.m_values.append({QStringLiteral(":number"), QVariant(qint64(*number))});
            return q;
        }
        return byBatch(items, engine);
    }

    QStringList captions;
    // A fragment in any of the columns: each one's own folded LIKE, narrowed first by the
    // trigram index of the texts.
    const auto fragment = [&](const QString &typed, const QString &caption, const QStringList &columns,
                              const QString &name) {
        const QString value = typed.trimmed();
        // Shorter texts are dropped without a refusal and leave no caption, so a form holding only
        // a three-letter name ends with the no-criterion refusal.
        if (value.size() < kShortestFragment)
            return;
        captions << caption + quoted(value);
        QStringList alternatives;
        for (int i = 0; i < columns.size(); ++i) {
            // Each placeholder is the name plus the column's index, e.g. ':serial0' for Serial and
            // ':serial1' for newSN, and the alternatives are joined with or.
            const QString placeholder = u':' + name + QString::number(i);
            alternatives << store::textmatch::likeCondition(engine, QStringLiteral("p.") + columns[i], placeholder);
            q.m_values.append({placeholder, store::textmatch::containsPattern(value)});
        }
        q.m_conditions << (alternatives.size() == 1 ? alternatives.front()
                                                    : u'(' + alternatives.join(QStringLiteral(" or ")) + u')');
        // A trigram term is collected only when textmatch gives one; statement uses the collected
        // terms on SQLite.
        if (const QString term = store::textmatch::trigramTerm(value, columns); !term.isEmpty())
            q.m_fragments << term;
    };
    const auto chosen = [&](const QString &value, const QString &caption, const QString &column, const QString &name) {
        // An empty pick means no criterion; the value is matched whole, not as a fragment.
        if (value.isEmpty())
            return;
        captions << caption + quoted(value);
        q.m_conditions << store::textmatch::equalsCondition(engine, QStringLiteral("p.") + column, u':' + name);
        q.m_values.append({u':' + name, value});
    };

    fragment(c.clientName, text("Kлиент съдържа "), {QStringLiteral("clientNames")}, QStringLiteral("names"));
    fragment(c.address, text("Адрес съдържа "), {QStringLiteral("clientAdres")}, QStringLiteral("address"));
    fragment(c.phone, text("Телефон съдържа "), {QStringLiteral("clientPhones")}, QStringLiteral("phone"));
    chosen(c.article, text("Артикул = "), QStringLiteral("Art"), QStringLiteral("article"));
    chosen(c.brand, text("Марка = "), QStringLiteral("Marka"), QStringLiteral("brand"));
    fragment(c.model, text("Модел съдържа "), {QStringLiteral("Model")}, QStringLiteral("model"));
    fragment(c.serial, text("Сериен номер съдържа "), {QStringLiteral("Serial"), QStringLiteral("newSN")},
             QStringLiteral("serial"));
    if (c.technicianId) {
        store::Query clerk(m_db, QStringLiteral("select Name from clerks where id = :id"));
        clerk.bind(QStringLiteral(":id"), *c.technicianId).exec();
        // An unknown technician id still filters, with an empty name in the caption.
        captions << QStringLiteral("Техник: ") + (clerk.next() ? clerk.text(0) : QString());
        q.m_conditions << QStringLiteral("p.idClerk = :technician");
        q.m_values.append({QStringLiteral(":technician"), QVariant(*c.technicianId)});
    }
    if (c.warranty) {
        captions << QStringLiteral("Гаранция: ") + orders::warrantyListText(*c.warranty);
        q.m_conditions << QStringLiteral("p.TypeWarr = :warranty");
        q.m_values.append({QStringLiteral(":warranty"), QVariant(qint64(orders::code(*c.warranty)))});
    }
    fragment(c.external, text("Външна поръчка съдържа "), {QStringLiteral("Fiscal")}, QStringLiteral("external"));
    if (c.receivedFrom.isValid()) {
        captions << QStringLiteral("след дата ") + core::dateText(c.receivedFrom);
        q.m_conditions << QStringLiteral("p.PorDate >= :receivedFrom");
        q.m_values.append({QStringLiteral(":receivedFrom"), c.receivedFrom});
    }
    if (c.receivedUntil.isValid()) {
        captions << QStringLiteral("преди дата ") + core::dateText(c.receivedUntil);
        q.m_conditions << QStringLiteral("p.PorDate <= :receivedUntil");
        q.m_values.append({QStringLiteral(":receivedUntil"), c.receivedUntil});
    }
    // Only conditions count here; every caption is added together with a condition.
    if (q.m_conditions.isEmpty())
        return core::DomainError{QStringLiteral("Не сте задали критерий за търсене!"), kMessage,
                                 QStringLiteral("orderNumber"), core::PromptIcon::Warning};
    // The captions are joined with ' и ' in the order the criteria were checked.
    q.m_caption = captions.join(QStringLiteral(" и "));
    return q;
}

QStringList OrderSearch::batchItems(const QString &typed)
{
    // Commas, semicolons and whitespace all separate items, and repeats are dropped, keeping
    // first-seen order: '12, 15;12 40' gives 12, 15, 40.
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    QStringList items;
    for (const QString &item : typed.split(separators, Qt::SkipEmptyParts))
        if (!items.contains(item))
            items << item;
    return items;
}

bool OrderSearch::isDeviceNumber(const QString &item)
{
    // No order number has more than ten digits; an IMEI has fifteen (fourteen without its
    // check digit, sixteen with a software version).
    static const QRegularExpression imei(QStringLiteral("^[0-9]{11,17}$"));
    // Eleven to seventeen digits, anchored at both ends, so an item taken as a device number is
    // never parsed as an order number.
    return imei.match(item).hasMatch();
}

core::Result<OrderQuery> OrderSearch::byBatch(const QStringList &items, store::Engine engine) const
{
    // More than kLongestBatch distinct items is refused before any item is parsed.
    if (items.size() > kLongestBatch)
        return core::DomainError{QStringLiteral("Може да търсите най-много %1 номера наведнъж!").arg(kLongestBatch),
                                 kMessage, QStringLiteral("orderNumber"), core::PromptIcon::Warning};
    OrderQuery q;
    QStringList numbers, serials;
    for (const QString &item : items) {
        if (isDeviceNumber(item)) {
            serials << item;
            continue;
        }
        const auto number = orders::OrderNumbers::typed(item);
        // The first item that is neither a device number nor a valid order number refuses the
        // whole batch, with the field set for the form.
        if (!number) {
            core::DomainError refused = number.error();
            refused.field = QStringLiteral("orderNumber");
            return refused;
        }
        // One placeholder per order number, :number0, :number1 and so on, indexed by the count of
        // numbers taken so far.
        const QString placeholder = QStringLiteral(":number") + QString::number(numbers.size());
        numbers << placeholder;
        q.m_values.append({placeholder, QVariant(qint64(*number))});
    }
    // Each branch is a look-up in its own index: the order's number, and the serials of the
    // devices (a device is found by the serial it had before as by the one it has now).
    QStringList branches;
    if (!numbers.isEmpty())
        branches << QStringLiteral("select n.idPor from porychka n where n.idPor in (") + numbers.join(QStringLiteral(", "))
                + u')';
    if (!serials.isEmpty()) {
        // The serial look-up's SQL and its placeholders come from orders::ordersOfSerials.
        const orders::SerialOrders devices = orders::ordersOfSerials(engine, serials);
        branches << devices.sql;
        for (const auto &[placeholder, serial] : devices.values)
            q.m_values.append({placeholder, serial});
    }
    // Both branches feed one in-list through union all; an order that both branches return still
    // appears once in the outer query.
    q.m_conditions << QStringLiteral("p.idPor in (") + branches.join(QStringLiteral(" union all ")) + u')';
    // m_few marks a small result, which pageQuery sorts as an expression on PostgreSQL.
    q.m_few = true;
    q.m_caption = QStringLiteral("Поръчки и IMEI: ") + items.join(QStringLiteral(", "));
    return q;
}

QString OrderSearch::allOrdersKey()
{
    return QStringLiteral("allOrders");
}

core::Result<OrderQuery> OrderSearch::byPreset(const PresetRequest &r, const core::Answers &answers) const
{
    OrderQuery q;
    switch (r.preset) {
    // The fixed lists need no dates and return at once; their day column stays empty, so they page
    // by order number.
    case Preset::Unreported:
        q.m_caption = QStringLiteral("Неотчетени (неизпълнени) ремонти");
        q.m_conditions << QStringLiteral("p.ready = false");
        return q;
    case Preset::Overdue:
        q.m_caption = QStringLiteral("Всички неотчетени поръчки с изтекъл срок на ремонт");
        q.m_conditions << QStringLiteral("p.ready = false") << QStringLiteral("p.EndDate <= :today");
        q.m_values.append({QStringLiteral(":today"), m_clock.today()});
        return q;
    case Preset::ReadyNotHandedBack:
        q.m_caption = QStringLiteral("Всички готови, но непредадени поръчки");
        q.m_conditions << QStringLiteral("p.ready = true") << QStringLiteral("p.payed = false");
        return q;
    case Preset::WaitingForParts:
        q.m_caption = QStringLiteral("Чакащи за части");
        q.m_conditions << QStringLiteral("p.ready = false") << QStringLiteral("p.porState = :waiting");
        q.m_values.append({QStringLiteral(":waiting"), QVariant(qint64(orders::code(orders::OrderState::WaitingForParts)))});
        return q;
    case Preset::Received:
    case Preset::Repaired:
    case Preset::Paid:
        break;
    }
    // Received, Repaired and Paid continue here, listing by PorDate, readyDate or payDate;
    // periodWords gives Paid through its default branch.
    const PeriodWords words = periodWords(r.preset);
    const QString column = QStringLiteral("p.") + QString::fromLatin1(words.column);
    if (r.from.isValid()) {
        q.m_conditions << column + QStringLiteral(" >= :from");
        q.m_values.append({QStringLiteral(":from"), r.from});
    }
    if (r.until.isValid()) {
        q.m_conditions << column + QStringLiteral(" <= :until");
        q.m_values.append({QStringLiteral(":until"), r.until});
    }
    // The caption depends on which ends are given: both give the period wording, only until gives
    // the 'until' wording, only from gives the 'after' wording.
    if (r.from.isValid() && r.until.isValid())
        q.m_caption = text(words.period) + core::dateText(r.from) + QStringLiteral(" - ") + core::dateText(r.until);
    else if (r.until.isValid())
        q.m_caption = text(words.until) + core::dateText(r.until);
    else if (r.from.isValid())
        q.m_caption = text(words.after) + core::dateText(r.from);
    // No dates at all lists every order. The first call returns a Question under allOrdersKey;
    // once it is answered, the query has no conditions and pages by number only, as m_dayColumn
    // stays empty.
    if (q.m_conditions.isEmpty()) {
        if (!answers.contains(allOrdersKey()))
            return core::DomainError{QStringLiteral("Не сте задали дати за търсене - ще бъдат показани\n"
                                                    "всички ремонти от началото на ползване на програмата\n\n"
                                                    "Желаете ли да продължите?"),
                                     kMessage, {}, core::PromptIcon::Question, allOrdersKey()};
        return q; // every order, by number
    }
    // Set only when a date bounds the list, so that pageQuery orders by that day and then by
    // number.
    q.m_dayColumn = QString::fromLatin1(words.column);
    return q;
}

QString OrderSearch::statement(const OrderQuery &query, const QString &head, const QString &tail) const
{
    // Works on a copy, so the fragments condition is added per statement and never stored in the
    // query.
    QStringList conditions = query.m_conditions;
    // On SQLite the trigram index names the few orders whose texts hold the fragments;
    // on PostgreSQL each fragment's LIKE is served by its column's trigram index.
    if (!query.m_fragments.isEmpty() && m_db.engine() == store::Engine::SQLite)
        conditions.prepend(QStringLiteral("p.idPor in (select rowid from porychka_text where porychka_text match :fragments)"));
    // The conditions are joined with and; with none, the head is used bare.
    return head + (conditions.isEmpty() ? QString() : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")))
        + tail;
}

namespace {
void bindFragments(store::Database &db, const OrderQuery &query, store::Query &q)
{
    // The full-text terms are ANDed into one match expression, under the same condition that made
    // statement add the :fragments placeholder.
    if (!query.fragments().isEmpty() && db.engine() == store::Engine::SQLite)
        q.bind(QStringLiteral(":fragments"), query.fragments().join(QStringLiteral(" AND ")));
}
} // namespace

std::unique_ptr<store::Query> OrderSearch::pageQuery(const OrderQuery &query, const FoundOrder *after, int size,
                                                     const QString &prefix)
{
    // A copy, so the after-conditions belong to this page only.
    OrderQuery paged = query;
    const QString day = query.m_dayColumn.isEmpty() ? QString() : QStringLiteral("p.") + query.m_dayColumn;
    if (after) {
        // Keyset paging: the next page starts after the last order shown rather than at an offset.
        paged.m_values.append({QStringLiteral(":afterNumber"), QVariant(after->number())});
        if (day.isEmpty()) {
            paged.m_conditions << QStringLiteral("p.idPor > :afterNumber");
        } else {
            const QString column = query.m_dayColumn.toLower();
            // The after row's date is the one matching the day column: received for PorDate, ready
            // for readyDate, otherwise paid.
            const QDate afterDay = column == QLatin1String("pordate") ? after->order.received
                : column == QLatin1String("readydate")                ? after->order.ready
                                                                      : after->order.paid;
            // The first condition lets the day's index start where the page does.
            paged.m_conditions << day + QStringLiteral(" >= :afterDay")
                               << u'(' + day + QStringLiteral(", p.idPor) > (:afterDay2, :afterNumber)");
            // The same day is bound under two names because each placeholder appears once in the
            // text. After order 512 received on day D, the page takes later days and, on D itself,
            // numbers above 512.
            paged.m_values.append({QStringLiteral(":afterDay"), afterDay});
            paged.m_values.append({QStringLiteral(":afterDay2"), afterDay});
        }
    }
    // Fragments find few orders, which are then put in order. On PostgreSQL, ordered by
    // the number as it stands, the planner might walk every order by its key hoping to
    // meet them early; SQLite reads the trigram index's orders in their order anyway.
    const bool sortFound = (!query.m_fragments.isEmpty() || query.m_few) && m_db.engine() == store::Engine::PostgreSQL;
    // Adding 0 turns the sort key into an expression, so the order by no longer matches the key's
    // index.
    const QString number = sortFound ? QStringLiteral("p.idPor + 0") : QStringLiteral("p.idPor");
    auto q = std::make_unique<store::Query>(
        m_db, prefix
                  + statement(paged, orders::selectOrderRows(kFoundColumns, kFoundFrom),
                              QStringLiteral(" order by ") + (day.isEmpty() ? QString() : day + QStringLiteral(", "))
                                  + number + QStringLiteral(" limit :limit")));
    paged.bindTo(*q);
    bindFragments(m_db, paged, *q);
    q->bind(QStringLiteral(":limit"), size);
    return q;
}

QList<FoundOrder> OrderSearch::page(const OrderQuery &query, const FoundOrder *after, int size)
{
    const auto q = pageQuery(query, after, size);
    q->exec();
    QList<FoundOrder> rows;
    while (q->next())
        rows.append(foundOrder(*q));
    return rows;
}

QStringList OrderSearch::plan(const OrderQuery &query)
{
    QStringList steps;
    if (m_db.engine() == store::Engine::SQLite) {
        // Each row of SQLite's query plan carries its step description in the fourth column.
        const auto q = pageQuery(query, nullptr, kPlannedPage, QStringLiteral("explain query plan "));
        q->exec();
        while (q->next())
            steps << q->text(3);
        return steps;
    }
    // PostgreSQL prepares no EXPLAIN: the page is read, and the server's counters of the
    // scans this connection made tell how (in the words of its plans).
    const auto scans = [this] {
        // Counts the sequential scans of porychka and the index scans of each of its indexes in
        // the current transaction, labelled like PostgreSQL plan lines.
        store::Query q(m_db, QStringLiteral(
                                 "select 'Seq Scan on porychka', pg_stat_get_xact_numscans('porychka'::regclass) "
                                 "union all select 'Index Scan using ' || c.relname, pg_stat_get_xact_numscans(c.oid) "
                                 "from pg_index i join pg_class c on c.oid = i.indexrelid "
                                 "where i.indrelid = 'porychka'::regclass"));
        q.exec();
        QHash<QString, qint64> counts;
        while (q.next())
            counts.insert(q.text(0), q.integer(1));
        return counts;
    };
    // The counters are per transaction, so reading them before and after the page inside one
    // transaction isolates this page's scans.
    store::Transaction t(m_db);
    const QHash<QString, qint64> before = scans();
    pageQuery(query, nullptr, kPlannedPage)->exec();
    const QHash<QString, qint64> after = scans();
    // Only counters that grew name a step, and a key missing before counts as zero; the sort makes
    // the list alphabetical, not in plan order.
    for (auto it = after.begin(); it != after.end(); ++it)
        if (it.value() > before.value(it.key()))
            steps << it.key();
    steps.sort();
    return steps;
}

SearchTotals OrderSearch::totals(const OrderQuery &query)
{
    // The same conditions as the pages but with no limit, after-conditions or order, so it counts
    // and sums every match; coalesce makes an empty result sum to zero.
    store::Query q(m_db, statement(query,
                                   QStringLiteral("select count(*), coalesce(sum(p.taksa), 0), coalesce(sum(p.sumTrud), 0), "
                                                  "coalesce(sum(p.sumParts), 0), coalesce(sum(p.sumAll), 0), "
                                                  "coalesce(sum(p.Pech), 0) from porychka p"),
                                   {}));
    query.bindTo(q);
    bindFragments(m_db, query, q);
    q.exec();
    if (!q.next())
        return {};
    // Count, fee, labour, parts, total and profit (from Pech), in SearchTotals' order.
    return {q.integer(0), q.money(1), q.money(2), q.money(3), q.money(4), q.money(5)};
}

// Sums the rows in memory; run uses it when the first page already holds every match.
SearchTotals OrderSearch::totalsOf(const QList<FoundOrder> &orders)
{
    SearchTotals t;
    t.count = orders.size();
    for (const FoundOrder &f : orders) {
        t.fee += f.order.fee;
        t.labour += f.order.labour;
        t.parts += f.order.parts;
        t.total += f.order.total;
        t.profit += f.profit;
    }
    return t;
}

std::optional<FoundOrder> OrderSearch::order(qint64 number)
{
    store::Query q(m_db, orders::selectOrderRows(kFoundColumns, kFoundFrom) + QStringLiteral(" where p.idPor = :n"));
    q.bind(QStringLiteral(":n"), number).exec();
    if (!q.next())
        return std::nullopt;
    return foundOrder(q);
}

// When the end is moved before the start, the start follows it: start on the 10th with the end set
// to the 5th gives a start of the 5th. An invalid date on either side leaves the start as it is.
QDate OrderSearch::startAfterChange(const QDate &start, const QDate &end)
{
    return start.isValid() && end.isValid() && end < start ? end : start;
}

QDate OrderSearch::endAfterChange(const QDate &start, const QDate &end, const QDate &today)
{
    // An empty end stays empty.
    if (!end.isValid())
        return end;
    // The end is capped at today, then kept no earlier than the start: end on the 20th, today the
    // 15th and start the 16th gives the 16th.
    const QDate clamped = end > today ? today : end;
    return start.isValid() && clamped < start ? start : clamped;
}

namespace {
// The first column of every row, in the order the SQL gives.
QStringList names(store::Database &db, const QString &sql)
{
    store::Query q(db, sql);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}
} // namespace

QStringList OrderSearch::articles()
{
    return names(m_db, QStringLiteral("select Art from art order by idArt"));
}

QStringList OrderSearch::brands()
{
    return names(m_db, QStringLiteral("select Marka from marka order by idMarka"));
}

QStringList OrderSearch::firms()
{
    return names(m_db, QStringLiteral("select Name from firms order by Name"));
}

QList<TechnicianChoice> OrderSearch::technicians()
{
    // Only clerks with worker = 0 are listed; one who is not active gets a ' - напуснал' suffix on
    // the name.
    store::Query q(m_db, QStringLiteral("select id, Name, Active from clerks where worker = 0 order by id"));
    q.exec();
    QList<TechnicianChoice> out;
    while (q.next())
        out.append({q.integer(0), q.text(1) + (q.boolean(2) ? QString() : QStringLiteral(" - напуснал"))});
    return out;
}

QList<PartLine> OrderSearch::partLines(qint64 number)
{
    // The left joins keep a parts line whose part or type row is missing, with empty text for the
    // missing names.
    store::Query q(m_db, QStringLiteral("select s.amnt, a.Part, t.Type from PartsInPor s "
                                        "left join parts a on a.id = s.idPart left join typeparts t on t.id = a.TypeID "
                                        "where s.idPor = :n order by s.id"));
    q.bind(QStringLiteral(":n"), number).exec();
    QList<PartLine> out;
    while (q.next())
        out.append({q.integer(0), q.text(1), q.text(2)});
    return out;
}

QList<WorkLine> OrderSearch::workLines(qint64 number)
{
    store::Query q(m_db, QStringLiteral("select Trud, Pr1, Pr2 from Jobs_In_Por where idPor = :n order by id"));
    q.bind(QStringLiteral(":n"), number).exec();
    QList<WorkLine> out;
    while (q.next())
        out.append({q.text(0), q.money(1), q.money(2)});
    return out;
}

QList<Sending> OrderSearch::sendings(qint64 number)
{
    // Every sending, returned or not, oldest first by id.
    store::Query q(m_db, QStringLiteral("select DateSend, DateBack, back, success, Price, Contragent, Adres "
                                        "from externals where idPor = :n order by id"));
    q.bind(QStringLiteral(":n"), number).exec();
    QList<Sending> out;
    while (q.next())
        out.append({q.date(0), q.date(1), q.boolean(2), q.boolean(3), q.money(4), q.text(5), q.text(6)});
    return out;
}

} // namespace desk
