/*
 * Finds a device's earlier orders by serial, following the serial swaps recorded in replaceSN, and
 * works out whether one of its repairs is still under warranty. serialsOf widens a serial to those
 * a repair swapped it with. ordersOfSerials turns that list into a union select of order numbers
 * with its bindings, and ordersQuery wraps that select in a caller's head and tail. count and
 * repairs build on that path. repairs then loads each order's work lines, parts and serial swaps
 * with separate queries, and sets a warranty end from warrantyUntil using the months read from
 * settings. The static coverage picks, from a list of repairs, the one covering a given day.
 */
#include "orders/DeviceHistory.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/SettingsStore.h"
#include "store/TextMatch.h"

namespace orders {

namespace {

const QString kWarrantySetting = QStringLiteral("Repair warranty");

} // namespace

// Each serial gets its own numbered placeholder per column: serials {A, B} give :serial0,
// :serial1, :oldSerial0, :oldSerial1, :newSerial0 and :newSerial1, with values A, B, A, B, A, B.
// Each value is recorded under its placeholder's name, so binding does not depend on the order of
// the list.
SerialOrders ordersOfSerials(store::Engine engine, const QStringList &serials)
{
    SerialOrders out;
    const auto anyOf = [&](const QString &column, const QString &name) {
        QStringList equal;
        for (int i = 0; i < serials.size(); ++i) {
            const QString placeholder = u':' + name + QString::number(i);
            equal << store::textmatch::equalsCondition(engine, column, placeholder);
            out.values.append({placeholder, serials[i]});
        }
        return equal.join(QStringLiteral(" or "));
    };
    // A union, because no planner serves an "or" across the two tables by indexes; the
    // branches stay two whatever the count of serials (a compound select has its limit).
    out.sql = QStringLiteral("select s.idPor from porychka s where ") + anyOf(QStringLiteral("s.Serial"), QStringLiteral("serial"))
        + QStringLiteral(" union select r.idPor from replaceSN r where ") + anyOf(QStringLiteral("r.oldSN"), QStringLiteral("oldSerial"))
        + QStringLiteral(" or ") + anyOf(QStringLiteral("r.newSN"), QStringLiteral("newSerial"));
    return out;
}

QString WarrantyCoverage::text() const
{
    // The order number and the date as formatted by core::dateText.
    return QStringLiteral("В гаранция от поръчка № %1 до %2").arg(order).arg(core::dateText(until));
}

DeviceHistory::DeviceHistory(store::Database &db, const core::Clock &clock, store::SettingsStore &settings)
    : m_db(db)
    , m_clock(clock)
    , m_settings(settings)
{
}

QStringList DeviceHistory::serialsOf(const QString &serial)
{
    // The serial as typed, and the one a repair put in its place or took it from: the
    // device had that one before (or has it since).
    const store::Engine engine = m_db.engine();
    // Both directions of a swap are searched, so the same serial is bound under two placeholders,
    // :s1 and :s2.
    store::Query q(m_db, QStringLiteral("select r.oldSN from replaceSN r where ")
                             + store::textmatch::equalsCondition(engine, QStringLiteral("r.newSN"), QStringLiteral(":s1"))
                             + QStringLiteral(" union select r2.newSN from replaceSN r2 where ")
                             + store::textmatch::equalsCondition(engine, QStringLiteral("r2.oldSN"), QStringLiteral(":s2")));
    q.bind(QStringLiteral(":s1"), serial).bind(QStringLiteral(":s2"), serial).exec();
    QStringList serials{serial};
    while (q.next()) {
        // Blank results and ones already listed, compared without case, are skipped; "abc" and
        // "ABC" count once, and the given serial stays first.
        const QString other = q.text(0).trimmed();
        if (!other.isEmpty() && !serials.contains(other, Qt::CaseInsensitive))
            serials << other;
    }
    return serials;
}

std::unique_ptr<store::Query> DeviceHistory::ordersQuery(const QString &head, const QString &tail, const QStringList &serials)
{
    const SerialOrders orders = ordersOfSerials(m_db.engine(), serials);
    // For count this gives "select count(*) from (" + the union + ") o".
    auto q = std::make_unique<store::Query>(m_db, head + orders.sql + tail);
    for (const auto &[placeholder, value] : orders.values)
        q->bind(placeholder, value);
    return q;
}

qint64 DeviceHistory::count(const QString &serial)
{
    const QString s = serial.trimmed();
    // A blank serial gives 0 without a query.
    if (s.isEmpty())
        return 0;
    const auto q = ordersQuery(QStringLiteral("select count(*) from ("), QStringLiteral(") o"), serialsOf(s));
    q->exec();
    return q->next() ? q->integer(0) : 0;
}

int DeviceHistory::warrantyMonths() const
{
    // A missing setting reads as 0; only 1 to 120 months are taken, so 0 or 200 fall back to 3.
    const qint64 months = m_settings.contains(kWarrantySetting) ? m_settings.integer(kWarrantySetting) : 0;
    return months > 0 && months <= 120 ? int(months) : kDefaultWarrantyMonths;
}

QDate DeviceHistory::warrantyUntil(const OrderRow &order, int months)
{
    // Only the two repaired states with a valid paid date give a warranty.
    const bool repaired = order.state == OrderState::Repaired || order.state == OrderState::RepairedByReplacement;
    if (!repaired || !order.paid.isValid())
        return {};
    // The warranty runs to the same day `months` later, that day included (the last of a
    // shorter month when it has no such day).
    return order.paid.addMonths(months);
}

QList<DeviceRepair> DeviceHistory::repairs(const QString &serial)
{
    const QString s = serial.trimmed();
    if (s.isEmpty())
        return {};
    // The months are read once for the whole list.
    const int months = warrantyMonths();
    QList<DeviceRepair> out;
    {
        // The block closes the orders query before the per-order queries run.
        const auto q = ordersQuery(selectOrderRows() + QStringLiteral(" where p.idPor in ("),
                                   QStringLiteral(") order by p.idPor"), serialsOf(s));
        q->exec();
        while (q->next()) {
            DeviceRepair r;
            r.order = orderRow(*q);
            r.warrantyUntil = warrantyUntil(r.order, months);
            out.append(r);
        }
    }
    for (DeviceRepair &r : out) {
        // Three further queries run for each order: work, parts and serial swaps.
        store::Query work(m_db, QStringLiteral("select Trud from Jobs_In_Por where idPor = :n order by id"));
        work.bind(QStringLiteral(":n"), r.order.number).exec();
        while (work.next())
            r.work << work.text(0);
        store::Query parts(m_db, QStringLiteral("select l.amnt, a.Part from PartsInPor l left join parts a on a.id = l.idPart "
                                                "where l.idPor = :n order by l.id"));
        parts.bind(QStringLiteral(":n"), r.order.number).exec();
        // Each part line reads amount, " x ", name; an amount of 2 gives "2 x " followed by the
        // part.
        while (parts.next())
            r.parts << QString::number(parts.integer(0)) + QStringLiteral(" x ") + parts.text(1);
        store::Query replaced(m_db, QStringLiteral("select oldSN, newSN from replaceSN where idPor = :n order by id"));
        replaced.bind(QStringLiteral(":n"), r.order.number).exec();
        QStringList changes;
        while (replaced.next())
            changes << replaced.text(0) + QStringLiteral(" -> ") + replaced.text(1);
        // Several swaps in one order are joined with "; ".
        r.replaced = changes.join(QStringLiteral("; "));
    }
    return out;
}

std::optional<WarrantyCoverage> DeviceHistory::coverage(const QList<DeviceRepair> &repairs, const QDate &day)
{
    std::optional<WarrantyCoverage> best;
    for (const DeviceRepair &r : repairs) {
        // Repairs with no warranty, ended before the day or paid after it are skipped; the last
        // day itself still counts.
        if (!r.warrantyUntil.isValid() || r.warrantyUntil < day || r.order.paid > day)
            continue;
        // The latest end wins, and a tie goes to the higher order number: two repairs both ending
        // on the same day, orders 10 and 12, give 12.
        if (!best || r.warrantyUntil > best->until || (r.warrantyUntil == best->until && r.order.number > best->order))
            best = WarrantyCoverage{r.order.number, r.warrantyUntil};
    }
    return best;
}

std::optional<WarrantyCoverage> DeviceHistory::coverage(const QString &serial)
{
    // Today comes from the injected clock.
    return coverage(repairs(serial), m_clock.today());
}

} // namespace orders
