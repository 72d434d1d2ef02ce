// Many workstations on one database at once: each its own thread and connection, running
// the program's own services in a seeded random mix of the day's events (reception, the
// report and payment of an order, a counter sale, a goods receipt to a firm on credit, a
// delivery, a cash entry, an invoice, an order search) for a fixed count of events. Then
// it checks that nothing was lost or doubled, and prints each event's latency and the
// throughput, beside bare two-row commits by as many threads in the same run.
//
//   1. PostgreSQL (VEDRINA_BENCH_PG, e.g. under scripts/with-postgres): 60 workstations
//      x 50 events; then two workstations paying orders only (payments per second).
//   2. SQLite: 3 workstations x 200 events on one file; the waits for a busy database
//      are counted.
//
// The environment sets the sizes, so that a quick run is possible:
//   VEDRINA_STATIONS_PG=60            workstations on the server
//   VEDRINA_STATIONS_PG_EVENTS=50     events per workstation there
//   VEDRINA_STATIONS_SQLITE=3         workstations on the SQLite file
//   VEDRINA_STATIONS_SQLITE_EVENTS=200
//   VEDRINA_STATIONS_PAYMENTS=150     payments per workstation in the two-workstation run
//   VEDRINA_STATIONS_SEED=1           the mix's random seed
// The program exits with 1 when a check fails (each failed one is named), or an event
// threw.
//
// Run: scripts/with-postgres build/bench/bench_workstations (SQLite only without a server).

#include "BenchMain.h"
#include "BenchSupport.h"

#include "core/Clock.h"
#include "core/Money.h"
#include "desk/OrderListModel.h"
#include "desk/OrderSearch.h"
#include "finance/CashBook.h"
#include "finance/TypedLedger.h"
#include "invoicing/InvoiceDraft.h"
#include "invoicing/Invoices.h"
#include "orders/DeviceCatalogue.h"
#include "orders/OrderClosing.h"
#include "orders/Reception.h"
#include "staff/Session.h"
#include "stock/Services.h"
#include "store/Database.h"
#include "store/LedgerChain.h"
#include "store/Postings.h"
#include "store/Query.h"
#include "store/SettingsStore.h"
#include "store/WorkstationSettings.h"

#include <QDir>
#include <QSettings>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <latch>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using core::Money;
using store::Query;

// One fixed moment for every workstation and for the seeding, so every event of the run falls on
// the same day and time.
const core::FixedClock kClock(QDateTime(QDate(2026, 12, 14), QTime(11, 0)));
// The rights string given to every seeded clerk and every session.
const QString kRights(42, u'1');

// Gives the variable's value when it parses as a positive integer, else fallback: unset, "0", "-5"
// or "abc" all give fallback.
int envNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Leva from a count of cents, through Money::fromUnits(cents * 100): lv(1500) is
// fromUnits(150000).
Money lv(qint64 cents) { return Money::fromUnits(cents * 100); }

// ---- the events ----------------------------------------------------------------------

enum Kind { Reception, Report, Payment, CounterSale, ReceiptLine, Receipt, Delivery, CashEntry, Invoice, Search, kKinds };
// Indexed by Kind, so the order must follow the enum; kKinds doubles as the count.
const char *const kKindNames[kKinds] = {"reception", "report", "payment", "counter sale", "receipt line",
                                        "goods receipt", "delivery", "cash entry", "invoice", "search"};
// How often each event is drawn, in percent (a report comes with a payment when needed,
// the lines of a goods receipt with it).
const std::array<std::pair<Kind, int>, 8> kMix = {{{Reception, 20},
                                                   {Payment, 20},
                                                   {CounterSale, 15},
                                                   {Receipt, 5},
                                                   {Delivery, 10},
                                                   {CashEntry, 10},
                                                   {Invoice, 5},
                                                   {Search, 15}}};

// What the seed put in place for the workstations.
struct Article
{
    qint64 id = 0;
    Money cost, price;
};

// Built once by seed before the threads start; the workstations only read it.
struct World
{
    QString location;
    // The forty seeded articles with their cost and price, picked at random by the events.
    std::vector<Article> parts;
    stock::Supplier supplier;
    std::vector<qint64> firms;
    qint64 expenseType = 0, incomeType = 0;
    // Indexed by workstation: station i takes clerks[i] for its session.
    std::vector<std::pair<qint64, QString>> clerks; // one for each workstation
};

// What the done events added, as each workstation counts it; summed after the run.
struct Expected
{
    Money cash, supplier, expenses, incomes;
    std::map<qint64, Money> client;  // by firm
    std::map<int, Money> profit;     // by source
    std::map<qint64, qint64> stock;  // pieces by article

    // Adds another station's counts; a key missing on this side starts from a zero Money or count.
    void add(const Expected &other)
    {
        cash += other.cash;
        supplier += other.supplier;
        expenses += other.expenses;
        incomes += other.incomes;
        for (const auto &[k, v] : other.client)
            client[k] += v;
        for (const auto &[k, v] : other.profit)
            profit[k] += v;
        for (const auto &[k, v] : other.stock)
            stock[k] += v;
    }
};

// One per workstation, written only by its own thread and merged by runEngine after all threads
// are joined, so it needs no lock.
struct Outcome
{
    // Indexed by Kind; an event that threw is in failures instead and has no time here.
    std::array<std::vector<double>, kKinds> ms; // of each done or refused event
    std::array<int, kKinds> refused{};
    QStringList failures;
    Expected expected;
    // Order numbers this station received and paid; the checks look for duplicates across all
    // stations.
    std::vector<qint64> received, paid;
    std::vector<std::pair<qint64, int>> receipts; // number, lines
    QStringList invoices;
    long busyWaits = 0;  // statements that met the database busy and waited
    double busyMs = 0;   // the time they waited
    int doublePayments = 0; // payments of an order paid already, all refused
};

// Orders waiting for their payment, shared by the workstations as the order list is.
struct OrderPool
{
    // An order number and whether its report is done; a reported order can be paid at once.
    struct Order
    {
        qint64 number = 0;
        bool reported = false;
    };
    // Guards both waiting and paid; every member function holds it for its whole body.
    std::mutex lock;
    std::deque<Order> waiting;
    std::vector<qint64> paid;

    // Gives the first reported order in the queue if any, else the oldest unreported one, else
    // nothing. Example: waiting holds 7 unreported, 3 reported, 9 reported: take gives 3, then 9,
    // then 7.
    std::optional<Order> take()
    {
        std::lock_guard guard(lock);
        // those reported first, as the counter hands back devices that are ready
        for (auto it = waiting.begin(); it != waiting.end(); ++it)
            if (it->reported) {
                const Order o = *it;
                waiting.erase(it);
                return o;
            }
        if (waiting.empty())
            return std::nullopt;
        const Order o = waiting.front();
        waiting.pop_front();
        return o;
    }
    void put(Order o)
    {
        std::lock_guard guard(lock);
        waiting.push_back(o);
    }
    void markPaid(qint64 number)
    {
        std::lock_guard guard(lock);
        paid.push_back(number);
    }
    // A random number from the paid list, or nothing while it is empty; the same order can come up
    // more than once.
    std::optional<qint64> somePaid(std::mt19937_64 &rng)
    {
        std::lock_guard guard(lock);
        if (paid.empty())
            return std::nullopt;
        return paid[size_t(rng() % paid.size())];
    }
};

// SQLite's own waiting for a busy database, as the store's busy timeout does it (the
// same pauses up to the same limit), counted.
struct BusyCount
{
    // Statements that met a busy database at least once.
    long waits = 0;
    // Milliseconds actually slept.
    double ms = 0;
};

// The busy handler SQLite calls while the file is locked: count is how many times it was called
// for the same wait. It sleeps the delay for that step, the last one repeated after the table
// ends, and gives 0 to stop once the delays so far reach kBusyTimeoutMs; the last sleep is cut to
// what is left.
int onBusy(void *data, int count)
{
    static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kSteps = int(std::size(kDelays));
    auto *busy = static_cast<BusyCount *>(data);
    // Count 0 is the first call for a statement, so each wait is counted once however long it
    // lasts.
    if (count == 0)
        ++busy->waits;
    int delay = count < kSteps ? kDelays[count] : kDelays[kSteps - 1];
    int waited = 0;
    // waited is the sum of the delays of the earlier calls. Example: count 3 gives delay 10 after
    // 1 + 2 + 5 = 8 ms; count 13 gives delay 100 after the twelve steps' 328 ms plus one more 100.
    for (int i = 0; i < std::min(count, kSteps); ++i)
        waited += kDelays[i];
    if (count > kSteps)
        waited += (count - kSteps) * kDelays[kSteps - 1];
    if (waited >= store::Database::kBusyTimeoutMs)
        return 0;
    delay = std::min(delay, store::Database::kBusyTimeoutMs - waited);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    busy->ms += delay;
    return 1;
}

// Client names for receptions and seeded orders; search takes a fragment of their second word.
const QStringList kNames = {QStringLiteral("Иван Петров"),       QStringLiteral("Мария Георгиева"),
                            QStringLiteral("Petar Ivanov"),      QStringLiteral("Елена Димитрова"),
                            QStringLiteral("Stoyan Kolev"),      QStringLiteral("Георги Стоянов"),
                            QStringLiteral("Анна Николова"),     QStringLiteral("Nikolay Todorov")};
// Brand and model pairs; seed adds each to the device catalogue, so receptions use only models it
// knows.
const std::array<std::pair<const char *, const char *>, 4> kDevices = {
    {{"NOKIA", "3310"}, {"SAMSUNG", "A52"}, {"APPLE", "IPHONE 12"}, {"XIAOMI", "REDMI 9"}}};

// ---- one workstation -------------------------------------------------------------------

class Workstation
{
public:
    // Opens its own connection and its own settings file, so no two workstations share either. The
    // random seed is the run's seed times 1000003 plus the index: with seed 1, station 0 starts
    // from 1000003 and station 1 from 1000004.
    Workstation(const World &world, int index, OrderPool &orders, Outcome &out, const QString &folder)
        : m_world(world)
        , m_index(index)
        , m_orders(orders)
        , m_out(out)
        , m_rng(std::uint64_t(envNumber("VEDRINA_STATIONS_SEED", 1)) * 1000003u + std::uint64_t(index))
        , m_db(store::Database::open(world.location))
        , m_registry(folder + QStringLiteral("/station%1.ini").arg(index), QSettings::IniFormat)
        , m_workstationSettings(m_registry, QString())
        , m_name(QStringLiteral("РМ-%1").arg(index + 1, 2, 10, QChar(u'0')))
        , m_session{.clerkId = world.clerks[size_t(index)].first, .clerkName = world.clerks[size_t(index)].second,
                    .rights = kRights}
        , m_settings(*m_db, kClock)
        , m_reception(*m_db, kClock, m_settings, m_session)
        , m_closing(*m_db, kClock, m_settings, m_session)
        , m_stock(*m_db, m_workstationSettings)
        , m_receipts(*m_db, m_name)
        , m_cashBook(*m_db, kClock, m_session)
        , m_expenses(*m_db, kClock, m_session, finance::TypedLedgerKind::expenses())
        , m_incomes(*m_db, kClock, m_session, finance::TypedLedgerKind::incomes())
        , m_invoices(*m_db, m_workstationSettings, kClock)
        , m_search(*m_db, kClock)
        , m_list(m_search, true)
    {
        // Every audit row this connection writes names this clerk and this workstation, with the
        // fixed clock.
        m_db->setAuditActor({m_session.clerkId, m_session.clerkName, m_name, &kClock});
        // Only a SQLite store gives a handle; on it onBusy takes over the waiting for a busy file
        // and counts into m_busy.
        if (sqlite3 *handle = m_db->sqliteHandle())
            sqlite3_busy_handler(handle, onBusy, &m_busy);
    }

    // Draws and performs events one after another; an event that throws is recorded as a failure
    // with the station's name and kind, and the run goes on with the next.
    void run(int events)
    {
        for (int e = 0; e < events; ++e) {
            const Kind kind = draw();
            try {
                perform(kind);
            } catch (const std::exception &failure) {
                m_out.failures << QStringLiteral("%1, %2: %3").arg(m_name, QString::fromLatin1(kKindNames[kind]),
                                                                    QString::fromUtf8(failure.what()));
            }
        }
        // Copied once at the end; the handler has been adding to m_busy all along.
        m_out.busyWaits = m_busy.waits;
        m_out.busyMs = m_busy.ms;
    }

    // Pays orders only, as a counter at the busiest hour; gives how many were paid.
    void payOnly(int payments)
    {
        // Each pass takes an order from the pool; when none is left the pass only counts a refused
        // payment.
        for (int p = 0; p < payments; ++p)
            try {
                pay();
            } catch (const std::exception &failure) {
                m_out.failures << m_name + QStringLiteral(", payment: ") + QString::fromUtf8(failure.what());
            }
    }

private:
    // Walks kMix subtracting each share. Example: at 47 passes Reception (27 left) and Payment (7
    // left) and stops at CounterSale's 15. The shares sum to 100, so every at from 0 to 99 finds
    // its kind; Report and ReceiptLine are never drawn.
    Kind draw()
    {
        int at = int(m_rng() % 100);
        for (const auto &[kind, share] : kMix) {
            if (at < share)
                return kind;
            at -= share;
        }
        return Search;
    }

    // Times work and records the time for the kind whether the result is done or refused, counting
    // refusals; a throw leaves no time.
    template<typename Work>
    auto timed(Kind kind, Work &&work)
    {
        const auto start = std::chrono::steady_clock::now();
        auto result = work();
        m_out.ms[kind].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!result)
            ++m_out.refused[kind];
        return result;
    }

    // A number from 0 to n - 1; n must be positive.
    int below(int n) { return int(m_rng() % std::uint64_t(n)); }
    const Article &anyArticle() { return m_world.parts[size_t(below(int(m_world.parts.size())))]; }
    // Leva with cents from fromLeva up to just below toLeva. Example: amount(10, 40) adds
    // below(3000) to 1000 cents, giving 10.00 to 39.99.
    Money amount(int fromLeva, int toLeva) { return lv(qint64(fromLeva * 100 + below((toLeva - fromLeva) * 100))); }

    // Report and ReceiptLine are timed inside pay and receipt; kKinds is no event.
    void perform(Kind kind)
    {
        switch (kind) {
        case Reception: receive(); break;
        case Payment: pay(); break;
        case CounterSale: sell(); break;
        case Receipt: receipt(); break;
        case Delivery: deliver(); break;
        case CashEntry: cashEntry(); break;
        case Invoice: invoice(); break;
        case Search: search(); break;
        case Report:
        case ReceiptLine:
        case kKinds: break;
        }
    }

    void receive()
    {
        orders::ReceptionForm form;
        form.clientName = kNames[below(int(kNames.size()))];
        // A phone of 08 and eight zero-padded digits.
        form.clientPhones = QStringLiteral("08%1").arg(below(100000000), 8, 10, QChar(u'0'));
        const auto &[brand, model] = kDevices[size_t(below(int(kDevices.size())))];
        form.brand = QString::fromLatin1(brand);
        form.model = QString::fromLatin1(model);
        // Fifteen digits: 35, then seven and six zero-padded random digits.
        form.serial = QStringLiteral("35%1%2").arg(below(10000000), 7, 10, QChar(u'0')).arg(below(1000000), 6, 10, QChar(u'0'));
        form.symptomLines = {QStringLiteral("Не включва;")};
        form.promised = kClock.today().addDays(2);
        const auto saved = timed(Reception, [&] { return m_reception.save(form); });
        if (saved) {
            // A saved order goes to the pool unreported, so whoever takes it must report it before
            // paying.
            m_out.received.push_back(*saved);
            m_orders.put({*saved, false});
        }
    }

    void pay()
    {
        // Now and then a second payment of an order paid already: it must be refused.
        if (below(20) == 0)
            if (const auto paid = m_orders.somePaid(m_rng)) {
                // One time in twenty, on a random paid order; this attempt is not timed, so it
                // adds to no latency.
                const auto again = m_closing.pay({*paid, {lv(1000), {}, {}}, false, {}},
                                                 {orders::OrderClosing::zeroTotalKey(), orders::OrderClosing::otherFeeKey()});
                if (again)
                    m_out.failures << QStringLiteral("%1: order %2 was paid twice").arg(m_name).arg(*paid);
                // Counts every such attempt, refused or not; a done one is also named as a
                // failure.
                ++m_out.doublePayments;
            }
        const auto order = m_orders.take();
        // No order waiting: counted as a refused payment, with no time.
        if (!order) {
            ++m_out.refused[Payment];
            return;
        }
        // The fee is what the clerk types: one of several, none the declared one.
        const Money fee = amount(10, 40);
        // The same three keys the seeding's reports get; the payment below is given them too.
        const core::Answers yes{orders::OrderClosing::zeroTotalKey(), orders::OrderClosing::otherFeeKey(),
                                orders::OrderClosing::unpaidWorkKey()};
        if (!order->reported) {
            // Reported here with this fee; if the report is refused the order is not put back, so
            // no station takes it again.
            const auto reported = timed(Report, [&] {
                return m_closing.report({order->number, m_session.clerkId, orders::OrderState::Repaired, {}, {}, {fee, {}, {}}},
                                        yes);
            });
            if (!reported)
                return;
        }
        const store::DayRates rates{core::Rate::fromMillionths(1955830), core::Rate::fromWhole(2)};
        const auto paid = timed(Payment, [&] { return m_closing.pay({order->number, {fee, {}, {}}, false, rates}, yes); });
        if (!paid)
            return;
        // Only a done payment counts: the cash and the fee-in-order profit each grow by the fee.
        m_out.paid.push_back(order->number);
        m_orders.markPaid(order->number);
        m_out.expected.cash += fee;
        m_out.expected.profit[store::code(store::ProfitSource::FeeInOrder)] += fee;
    }

    void sell()
    {
        const Article &a = anyArticle();
        // One or two pieces.
        const qint64 pieces = 1 + below(2);
        const auto sold = timed(CounterSale, [&]() -> core::Result<void> {
            // A refusal from open ends the sale as refused, timed like any other.
            const auto start = m_stock.counterSale.open(a.id);
            if (!start)
                return start.error();
            stock::SaleForm form = stock::CounterSale::initialForm(*start);
            form.pieces = pieces;
            return m_stock.counterSale.record(*start, form, {}, std::nullopt, kClock.today(), kClock.timeOfDay(),
                                              m_session.clerkId);
        });
        if (!sold)
            return;
        // Cash grows by price times pieces, profit by the margin times pieces, and the article's
        // stock falls by the pieces.
        m_out.expected.cash += a.price * pieces;
        m_out.expected.profit[store::code(store::ProfitSource::PartsSale)] += (a.price - a.cost) * pieces;
        m_out.expected.stock[a.id] -= pieces;
    }

    // A few articles to a client firm on one goods receipt, on its account.
    void receipt()
    {
        // A random firm and one to three distinct articles; the loop draws until that many
        // different ids are chosen.
        const qint64 firm = m_world.firms[size_t(below(int(m_world.firms.size())))];
        std::set<qint64> chosen;
        std::vector<const Article *> lines;
        const int count = 1 + below(3);
        while (int(lines.size()) < count) {
            const Article &a = anyArticle();
            if (chosen.insert(a.id).second)
                lines.push_back(&a);
        }
        // Each line is an event of its own, as the sale window adds it: its pieces leave
        // the stock at once.
        std::vector<const Article *> added;
        for (const Article *a : lines) {
            const auto put = timed(ReceiptLine, [&]() -> core::Result<qint64> {
                const auto start = m_receipts.open(a->id);
                if (!start)
                    return start.error(); // not in stock any more: the receipt goes without it
                // One piece at the article's price, in leva, on the firm's account.
                return m_receipts.add(*start, {1, a->price, store::Currency::Leva, {}}, firm, kClock.today());
            });
            if (put)
                added.push_back(a);
        }
        // Recording closes the receipt; when it is refused with lines already added, abandon takes
        // them back, and a failed abandon becomes the refusal given.
        const auto recorded = timed(Receipt, [&]() -> core::Result<stock::Receipt> {
            auto done = m_receipts.record({firm, false}, std::nullopt, kClock.today(), kClock.timeOfDay(), m_session.clerkId);
            if (!done && !added.empty())
                if (auto back = m_receipts.abandon(); !back)
                    return back.error();
            return done;
        });
        if (!recorded)
            return;
        // Only the added lines count: each adds its price to the firm's account and its margin to
        // profit, and takes one piece off the stock.
        m_out.receipts.push_back({recorded->number, int(added.size())});
        for (const Article *a : added) {
            m_out.expected.client[firm] += a->price;
            m_out.expected.profit[store::code(store::ProfitSource::PartsSale)] += a->price - a->cost;
            m_out.expected.stock[a->id] -= 1;
        }
    }

    void deliver()
    {
        // Paid at once half of the time, else owed to the supplier.
        const bool paidNow = below(2) == 0;
        std::set<qint64> chosen;
        std::vector<std::pair<const Article *, qint64>> lines;
        // One to five distinct articles, each of two to six pieces.
        const int count = 1 + below(5);
        while (int(lines.size()) < count) {
            const Article &a = anyArticle();
            if (chosen.insert(a.id).second)
                lines.push_back({&a, 2 + below(5)});
        }
        // The first line refused ends the delivery as refused, before it is recorded.
        const auto recorded = timed(Delivery, [&]() -> core::Result<void> {
            auto delivery = m_stock.startDelivery({false, false, true}, m_world.supplier, kClock.today(), std::nullopt);
            for (const auto &[a, pieces] : lines)
                if (auto put = delivery.putLine({a->id, a->cost, store::Currency::Leva, a->price, a->price,
                                                 store::Currency::Leva, pieces, {}});
                    !put)
                    return put.error();
            return delivery.record(paidNow, kClock.today(), kClock.timeOfDay(), m_session.clerkId);
        });
        if (!recorded)
            return;
        // Example: 3 pieces at 10.25 and 2 at 11.00 make 52.75; owed, the supplier account ends up
        // 52.75 higher; paid now, it ends unchanged and the cash 52.75 lower.
        Money total;
        for (const auto &[a, pieces] : lines) {
            total += a->cost * pieces;
            m_out.expected.stock[a->id] += pieces;
        }
        m_out.expected.supplier += total; // owed, and on paying at once also paid off
        if (paidNow) {
            m_out.expected.supplier -= total;
            m_out.expected.cash -= total;
        }
    }

    // An expense, an additional income, or money into or out of the cash box typed by hand.
    void cashEntry()
    {
        // A sum from 1.00 to 199.99 leva and one of four kinds, equally likely.
        const Money sum = amount(1, 200);
        const int which = below(4);
        const auto recorded = timed(CashEntry, [&]() -> core::Result<void> {
            switch (which) {
            case 0: return m_expenses.record({m_world.expenseType, sum, QStringLiteral("Консумативи за сервиза")});
            case 1: return m_incomes.record({m_world.incomeType, sum, QStringLiteral("Наем на витрина")});
            default:
                // which 2 is recorded with 0 and which 3 with 1 in the first field; the
                // expectation below counts 2 as money out and 3 as money in.
                return m_cashBook.record({which == 2 ? 0 : 1, sum, store::Currency::Leva,
                                          which == 2 ? QStringLiteral("Куриер") : QStringLiteral("Захранване на касата")},
                                         {QStringLiteral("record")});
            }
        });
        if (!recorded)
            return;
        if (which == 0)
            m_out.expected.expenses += sum;
        if (which == 1)
            m_out.expected.incomes += sum;
        // Expenses and which 2 take the sum from the cash; incomes and which 3 add it.
        m_out.expected.cash += which == 0 || which == 2 ? -sum : sum;
    }

    void invoice()
    {
        const qint64 firm = m_world.firms[size_t(below(int(m_world.firms.size())))];
        const Money price = amount(20, 300);
        // The invoice is built and stored inside the timing; the number of the stored result is
        // kept for the duplicate checks.
        const auto stored = timed(Invoice, [&] {
            invoicing::InvoiceHeader header = m_invoices.freshHeader(m_session.clerkName);
            m_invoices.fillFromFirm(header, firm);
            header.receiver = header.mol;
            header.place = QStringLiteral("София");
            if (header.number.isEmpty())
                header.number = QStringLiteral("1");
            invoicing::InvoiceDraft draft(false, true, false);
            draft.append({QStringLiteral("Ремонт на GSM апарат"), 1, price, QStringLiteral("бр."), false});
            return m_invoices.store(header, draft);
        });
        if (stored)
            m_out.invoices << stored->number;
    }

    // The order list searched by an order's number, or by a fragment of a client's name.
    void search()
    {
        desk::SearchCriteria criteria;
        // Half the time by the number of an order this station received, if it has any; the list
        // is the station's own, so no lock is needed. Otherwise by the first five letters,
        // lower-cased, of a name's second word: "Petar Ivanov" gives "ivano".
        if (below(2) == 0 && !m_out.received.empty())
            criteria.orderNumber = QString::number(m_out.received[size_t(below(int(m_out.received.size())))]);
        else
            criteria.clientName = kNames[below(int(kNames.size()))].section(u' ', 1).left(5).toLower();
        (void)timed(Search, [&]() -> core::Result<void> {
            const auto query = m_search.byCriteria(criteria);
            if (!query)
                return query.error();
            // Running the list model fills its rows; reading rowCount keeps that work from being
            // dropped.
            m_list.run(*query);
            benchmark::DoNotOptimize(m_list.rowCount());
            return {};
        });
    }

    // Members are built in this order: m_db, m_session and m_settings must stay above the services
    // that are given them in the constructor.
    const World &m_world;
    int m_index;
    OrderPool &m_orders;
    Outcome &m_out;
    std::mt19937_64 m_rng;
    std::unique_ptr<store::Database> m_db;
    // This station's own ini file under the run's folder.
    QSettings m_registry;
    store::WorkstationSettings m_workstationSettings;
    QString m_name;
    staff::Session m_session;
    store::SettingsStore m_settings;
    orders::Reception m_reception;
    orders::OrderClosing m_closing;
    stock::Services m_stock;
    stock::PackageSale m_receipts;
    finance::CashBook m_cashBook;
    finance::TypedLedger m_expenses;
    finance::TypedLedger m_incomes;
    invoicing::Invoices m_invoices;
    desk::OrderSearch m_search;
    desk::OrderListModel m_list;
    // Filled by onBusy through the pointer handed over in the constructor.
    BusyCount m_busy;
};

// ---- seeding ---------------------------------------------------------------------------

template<typename T>
T ok(core::Result<T> result, const char *what)
{
    if (!result)
        throw std::runtime_error(std::string("seeding refused ") + what + ": " + result.error().text.toStdString());
    return std::move(result).value();
}

void ok(core::Result<void> result, const char *what)
{
    if (!result)
        throw std::runtime_error(std::string("seeding refused ") + what + ": " + result.error().text.toStdString());
}

// Clerks, the device catalogue, articles in stock, a supplier, client firms, the types of
// expenses and incomes, and `ready` orders received and reported, waiting to be paid.
World seed(store::Database &db, const QString &location, const QString &folder, int stations, int ready,
           OrderPool &orders)
{
    // Runs on the caller's single connection before any workstation opens its own.
    World w;
    w.location = location;
    for (int i = 0; i < stations; ++i) {
        const QString name = QStringLiteral("Служител %1").arg(i + 1, 2, 10, QChar(u'0'));
        Query(db, QStringLiteral("insert into clerks (Name, Nick, Nivo, preferences, Active, worker) "
                                 "values (:name, :name, 0, :rights, :yes, 1)"))
            .bind(QStringLiteral(":name"), name)
            .bind(QStringLiteral(":rights"), kRights)
            .bind(QStringLiteral(":yes"), true)
            .exec();
        // Each name carries its index, so reading the id back by name finds the row just inserted.
        Query id(db, QStringLiteral("select id from clerks where Name = :name"));
        id.bind(QStringLiteral(":name"), name).exec();
        id.next();
        w.clerks.push_back({id.integer(0), name});
    }
    orders::DeviceCatalogue catalogue(db);
    catalogue.addArticle(QStringLiteral("GSM"));
    for (const auto &[brand, model] : kDevices)
        catalogue.addModel(QString::fromLatin1(brand), QString::fromLatin1(model));

    QSettings registry(folder + QStringLiteral("/seed.ini"), QSettings::IniFormat);
    store::WorkstationSettings workstation(registry, QString());
    stock::Services stock(db, workstation);
    // Two types and two brands shared by all the articles.
    const qint64 display = ok(stock.catalogue.recordType({0, QStringLiteral("Дисплей")}), "type").id;
    const qint64 battery = ok(stock.catalogue.recordType({0, QStringLiteral("Батерия")}), "type").id;
    const qint64 nokia = ok(stock.catalogue.recordBrand({0, QStringLiteral("NOKIA")}), "brand").id;
    const qint64 samsung = ok(stock.catalogue.recordBrand({0, QStringLiteral("SAMSUNG")}), "brand").id;
    // Forty articles, each with a small stock, so that the workstations compete for the
    // last pieces and a delivery now and then fills one up again.
    for (int i = 0; i < 40; ++i) {
        // Article i takes the display type when i is odd and SAMSUNG when i is a multiple of 3.
        // Example i = 3: display, SAMSUNG.
        const qint64 id = ok(stock.catalogue.record({0, QStringLiteral("Част %1").arg(i + 1), i % 2 ? display : battery,
                                                      i % 3 ? nokia : samsung, QStringLiteral("P-%1").arg(1000 + i), {},
                                                      {}, {}}),
                             "article");
        // Example i = 3: cost lv(1075) = 10.75, price lv(2165) = 21.65, stock 8 + 3 = 11 pieces.
        const Article a{id, lv(1000 + 25 * i), lv(2000 + 55 * i)};
        // Stock level, prices and their currency fields are set by SQL after the record.
        Query(db, QStringLiteral("update parts set amnt = :pieces, inPrice = :cost, ipVal = 1, outPrice = :price, "
                                 "salePrice = :price, opVal = 1 where id = :id"))
            .bind(QStringLiteral(":pieces"), qint64(8 + i % 5))
            .bind(QStringLiteral(":cost"), a.cost)
            .bind(QStringLiteral(":price"), a.price)
            .bind(QStringLiteral(":id"), id)
            .exec();
        w.parts.push_back(a);
    }
    w.supplier = ok(stock.suppliers.record({0, QStringLiteral("Доставчик ООД"), {}, false}), "supplier");
    for (const char *name : {"Фирма Алфа ЕООД", "Beta Trade Ltd", "Гама Сервиз ООД", "Делта АД"}) {
        stock::Firm firm;
        firm.name = QString::fromUtf8(name);
        firm.mol = QStringLiteral("Петър Петров");
        firm.address = QStringLiteral("София, ул. Шипка 1");
        w.firms.push_back(ok(stock.clients.record(firm), "firm").id);
    }
    // Clerk 1 acts for the seeding's own services.
    const staff::Session admin{.clerkId = 1, .clerkName = QStringLiteral("Administrator"), .rights = kRights};
    w.expenseType = ok(finance::TypedLedger(db, kClock, admin, finance::TypedLedgerKind::expenses())
                           .addType(QStringLiteral("Консумативи")),
                       "expense type");
    w.incomeType = ok(finance::TypedLedger(db, kClock, admin, finance::TypedLedgerKind::incomes())
                          .addType(QStringLiteral("Наеми")),
                      "income type");

    store::SettingsStore settings(db, kClock);
    orders::Reception reception(db, kClock, settings, admin);
    orders::OrderClosing closing(db, kClock, settings, admin);
    // Each ready order is received and at once reported with a 15.00 fee, then put in the pool as
    // reported.
    for (int i = 0; i < ready; ++i) {
        orders::ReceptionForm form;
        form.number = i == 0 ? 1 : 0;
        form.clientName = kNames[i % kNames.size()];
        form.brand = QStringLiteral("NOKIA");
        form.model = QStringLiteral("3310");
        form.serial = QStringLiteral("3512345678%1").arg(i, 5, 10, QChar(u'0'));
        form.symptomLines = {QStringLiteral("Не зарежда;")};
        form.promised = kClock.today();
        const qint64 number = ok(reception.save(form), "order");
        ok(closing.report({number, 1, orders::OrderState::Repaired, {}, {}, {lv(1500), {}, {}}},
                          {orders::OrderClosing::zeroTotalKey(), orders::OrderClosing::otherFeeKey(),
                           orders::OrderClosing::unpaidWorkKey()}),
           "report");
        orders.put({number, true});
    }
    return w;
}

// ---- what the database holds -----------------------------------------------------------

Money sumOf(store::Database &db, const QString &sql)
{
    // Sum of the first column over all rows; zero when there are none.
    Query q(db, sql);
    q.exec();
    Money total;
    while (q.next())
        total += q.money(0);
    return total;
}

struct Snapshot
{
    Money cash, supplier, expenses, incomes;
    std::map<qint64, Money> client;
    std::map<int, Money> profit;
    std::map<qint64, qint64> stock;
    qint64 orders = 0, paidOrders = 0, receiptLines = 0, invoices = 0;
};

// Reads the balances, totals, profits by source, stock by article and counts the checks compare;
// taken once before the workstations and once after.
Snapshot snapshot(store::Database &db, const World &w)
{
    Snapshot s;
    s.cash = store::cashBalance(db, store::Currency::Leva);
    s.supplier = store::supplierBalance(db, w.supplier.id, store::Currency::Leva);
    for (const qint64 firm : w.firms)
        s.client[firm] = store::clientBalance(db, firm, store::Currency::Leva);
    s.expenses = sumOf(db, QStringLiteral("select Suma from expenses"));
    s.incomes = sumOf(db, QStringLiteral("select Suma from prihodi"));
    // Only rows with idVal = 1, summed by idNote as the source.
    Query profit(db, QStringLiteral("select idNote, Pech from pech where idVal = 1"));
    profit.exec();
    while (profit.next())
        s.profit[int(profit.integer(0))] += profit.money(1);
    Query parts(db, QStringLiteral("select id, amnt from parts"));
    parts.exec();
    while (parts.next())
        s.stock[parts.integer(0)] = parts.integer(1);
    // Gives the first column of the first row, or 0 when there is no row.
    const auto count = [&db](const QString &sql) {
        Query q(db, sql);
        q.exec();
        return q.next() ? q.integer(0) : 0;
    };
    s.orders = count(QStringLiteral("select count(*) from porychka"));
    s.paidOrders = count(QStringLiteral("select count(*) from porychka where payed = true"));
    s.receiptLines = count(QStringLiteral("select count(*) from sprSales where RazpNo is not null"));
    s.invoices = count(QStringLiteral("select count(*) from FactData"));
    return s;
}

// Each check that failed, named.
QStringList check(store::Database &db, const World &w, const Snapshot &before, const Outcome &all, const Expected &e)
{
    // Compares the after snapshot with the before one plus what the stations counted, and looks
    // for duplicate numbers both in the stations' lists and in the tables.
    QStringList failed;
    const auto expect = [&failed](bool holds, const QString &what) {
        if (!holds)
            failed << what;
    };
    const auto money = [](const Money &m) { return m.toString(); };
    const Snapshot after = snapshot(db, w);

    // Order numbers: each one once, every order received there.
    {
        // Grouping by number finds any order number stored in two rows.
        Query q(db, QStringLiteral("select idPor from porychka group by idPor having count(*) > 1"));
        q.exec();
        expect(!q.next(), QStringLiteral("an order number is taken twice"));
        std::set<qint64> numbers(all.received.begin(), all.received.end());
        // A set smaller than the list means two receptions reported the same number.
        expect(numbers.size() == all.received.size(), QStringLiteral("two receptions were given the same order number"));
        expect(after.orders == before.orders + qint64(all.received.size()),
               QStringLiteral("orders: %1 stored, %2 expected").arg(after.orders).arg(before.orders + qint64(all.received.size())));
    }
    // Payments: each order paid once, with one cash row.
    {
        std::set<qint64> paid(all.paid.begin(), all.paid.end());
        expect(paid.size() == all.paid.size(), QStringLiteral("an order was paid twice"));
        expect(after.paidOrders == before.paidOrders + qint64(all.paid.size()),
               QStringLiteral("paid orders: %1, %2 expected").arg(after.paidOrders).arg(before.paidOrders + qint64(all.paid.size())));
        // Payment notes share a prefix; a note under it found twice means one order's payment
        // reached the cash book twice.
        Query q(db, QStringLiteral("select Notes, count(*) from kasa where Notes like :ground group by Notes having count(*) > 1"));
        q.bind(QStringLiteral(":ground"), QStringLiteral("Плащане поръчка №%")).exec();
        expect(!q.next(), QStringLiteral("an order's payment is in the cash book twice"));
    }
    // Goods receipts: each number one receipt, with the lines recorded under it.
    {
        std::map<qint64, int> expected;
        for (const auto &[number, lines] : all.receipts)
            expected[number] += lines;
        // Summing lines by number folds a repeated number into one key, so a map smaller than the
        // list means a duplicate.
        expect(expected.size() == all.receipts.size(), QStringLiteral("two goods receipts were given the same number"));
        std::map<qint64, int> stored;
        Query q(db, QStringLiteral("select RazpNo, count(*) from sprSales where RazpNo is not null group by RazpNo"));
        q.exec();
        while (q.next())
            stored[q.integer(0)] = int(q.integer(1));
        expect(stored == expected, QStringLiteral("the goods receipts' lines differ from the receipts recorded"));
        Query pending(db, QStringLiteral("select count(*) from tmpSales"));
        pending.exec();
        // tmpSales must be empty: every receipt either recorded or abandoned its lines.
        expect(pending.next() && pending.integer(0) == 0, QStringLiteral("lines of an unfinished receipt are left"));
    }
    // Invoices: each number once.
    {
        const std::set<QString> numbers(all.invoices.begin(), all.invoices.end());
        expect(numbers.size() == size_t(all.invoices.size()), QStringLiteral("two invoices were given the same number"));
        Query q(db, QStringLiteral("select FactNo from FactData group by FactNo having count(*) > 1"));
        q.exec();
        expect(!q.next(), QStringLiteral("an invoice number is stored twice"));
        expect(after.invoices == before.invoices + all.invoices.size(), QStringLiteral("invoices stored differ from those recorded"));
    }
    // Stock: each article's pieces are its seed, plus deliveries, less sales.
    for (const auto &[id, pieces] : before.stock) {
        const auto delta = e.stock.find(id);
        // Example: an article seeded with 11 pieces, sold 2 and delivered 5, must hold 14.
        const qint64 expected = pieces + (delta == e.stock.end() ? 0 : delta->second);
        const qint64 stored = after.stock.at(id);
        expect(stored == expected, QStringLiteral("article %1 holds %2 pieces, %3 expected").arg(id).arg(stored).arg(expected));
        // A sale past the last piece would show here as a negative count.
        expect(stored >= 0, QStringLiteral("article %1 is sold below zero").arg(id));
    }
    // Money: every ledger and account is its start and the sum of its events.
    expect(after.cash == before.cash + e.cash,
           QStringLiteral("cash book: %1, %2 expected").arg(money(after.cash), money(before.cash + e.cash)));
    expect(after.supplier == before.supplier + e.supplier,
           QStringLiteral("supplier account: %1, %2 expected").arg(money(after.supplier), money(before.supplier + e.supplier)));
    for (const qint64 firm : w.firms) {
        const auto add = e.client.find(firm);
        const Money expected = before.client.at(firm) + (add == e.client.end() ? Money() : add->second);
        expect(after.client.at(firm) == expected,
               QStringLiteral("client account %1: %2, %3 expected").arg(firm).arg(money(after.client.at(firm)), money(expected)));
    }
    expect(after.expenses == before.expenses + e.expenses,
           QStringLiteral("expenses: %1, %2 expected").arg(money(after.expenses), money(before.expenses + e.expenses)));
    expect(after.incomes == before.incomes + e.incomes,
           QStringLiteral("incomes: %1, %2 expected").arg(money(after.incomes), money(before.incomes + e.incomes)));
    // Sources from both the stored rows and the expectation, so a source on only one side is still
    // compared, a missing one counting as zero.
    std::set<int> sources;
    for (const auto &[source, _] : after.profit)
        sources.insert(source);
    for (const auto &[source, _] : e.profit)
        sources.insert(source);
    for (const int source : sources) {
        const auto value = [source](const std::map<int, Money> &m) {
            const auto it = m.find(source);
            return it == m.end() ? Money() : it->second;
        };
        expect(value(after.profit) == value(before.profit) + value(e.profit),
               QStringLiteral("profit of source %1: %2, %3 expected")
                   .arg(source)
                   .arg(money(value(after.profit)), money(value(before.profit) + value(e.profit))));
    }
    // The money ledgers' chains: no two rows linked to the same predecessor.
    for (const store::LedgerBreak &broken : store::verifyLedgers(db))
        failed << QStringLiteral("the chain of %1 breaks at row %2").arg(store::ledgerTable(broken.ledger)).arg(broken.rowId);
    return failed;
}

// ---- running and printing --------------------------------------------------------------

// Runs `work(i)` on `count` threads started together; gives the wall time in seconds.
double together(int count, const std::function<void(int, std::latch &)> &work)
{
    // count workers plus this thread: timing starts only after every worker has arrived, so
    // connection setup is outside the measured time. Each work must arrive exactly once, or this
    // thread waits forever.
    std::latch ready(count + 1);
    std::vector<std::thread> threads;
    threads.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&work, &ready, i] { work(i, ready); });
    ready.arrive_and_wait();
    const auto start = std::chrono::steady_clock::now();
    for (std::thread &t : threads)
        t.join();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One workstation's thread: opens its connection and services, waits for the others,
// then works. A workstation that cannot start is a failure of the run.
void atWorkstation(const World &world, int i, OrderPool &orders, Outcome &out, const QString &folder, std::latch &ready,
                   const std::function<void(Workstation &)> &work)
{
    // A station that throws while starting still arrives at the latch, so the others are not held
    // back; it then does no work.
    std::unique_ptr<Workstation> station;
    try {
        station = std::make_unique<Workstation>(world, i, orders, out, folder);
    } catch (const std::exception &failure) {
        out.failures << QStringLiteral("workstation %1 could not start: %2").arg(i + 1).arg(QString::fromUtf8(failure.what()));
    }
    ready.arrive_and_wait();
    if (station)
        work(*station);
}

struct Figures
{
    size_t count = 0;
    double p50 = 0, p95 = 0, max = 0;
};

// Takes the times by value and sorts them for bench::percentile; the 1.0 percentile is the
// maximum.
Figures figuresOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms.size(), bench::percentile(ms, 0.50), bench::percentile(ms, 0.95), bench::percentile(ms, 1.0)};
}

// The bare engine under the same load: `threads` connections, each committing two rows
// `commits` times, run right after the workstations on the same server or file. Gives
// every commit's time. The ratio printed is each event's p95 against this commit's p95:
// a commit is the least any event of ours does, and both are waited for under the same
// number of connections at once; the two throughputs are printed beside it.
std::vector<double> bareCommits(const QString &location, bool server, int threads, int commits, double &seconds)
{
    // One vector per thread, each written only by its own thread and merged after the join.
    std::vector<std::vector<double>> times(static_cast<size_t>(threads));
    {
        // The table is made once before the threads, so they do not race to create it.
        if (server) {
            PGconn *conn = bench::connectBarePostgres(location);
            bench::postgresCheck(conn, PQexec(conn, "create table if not exists pair_bare (id INTEGER GENERATED BY DEFAULT AS "
                                                    "IDENTITY PRIMARY KEY, day DATE, amount BIGINT, notes TEXT)"));
            PQfinish(conn);
        } else {
            sqlite3 *db = bench::openBareSqlite(location);
            bench::sqliteExec(db, "create table if not exists pair_bare (id INTEGER PRIMARY KEY AUTOINCREMENT, day TEXT, "
                                  "amount INTEGER, notes TEXT)");
            sqlite3_close(db);
        }
    }
    // Each thread prepares its insert before arriving, so only the commits are timed; a commit's
    // time covers begin, the two inserts and commit.
    seconds = together(threads, [&](int i, std::latch &ready) {
        auto &ms = times[size_t(i)];
        const auto tick = [&ms](auto start) {
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        };
        if (server) {
            PGconn *conn = bench::connectBarePostgres(location);
            bench::postgresCheck(conn, PQprepare(conn, "pair", "insert into pair_bare (day, amount, notes) values ($1, $2, $3)",
                                                 3, nullptr));
            ready.arrive_and_wait();
            for (int c = 0; c < commits; ++c) {
                const auto start = std::chrono::steady_clock::now();
                bench::postgresCheck(conn, PQexec(conn, "begin"));
                for (int r = 0; r < 2; ++r) {
                    const std::string amount = std::to_string(123400 + r);
                    const char *values[3] = {"2026-12-14", amount.c_str(), "Продажба"};
                    bench::postgresCheck(conn, PQexecPrepared(conn, "pair", 3, values, nullptr, nullptr, 0));
                }
                bench::postgresCheck(conn, PQexec(conn, "commit"));
                tick(start);
            }
            PQfinish(conn);
        } else {
            sqlite3 *db = bench::openBareSqlite(location);
            sqlite3_stmt *insert = nullptr;
            bench::sqliteCheck(db, sqlite3_prepare_v2(db, "insert into pair_bare (day, amount, notes) values (?, ?, ?)", -1,
                                                      &insert, nullptr));
            ready.arrive_and_wait();
            for (int c = 0; c < commits; ++c) {
                const auto start = std::chrono::steady_clock::now();
                bench::sqliteExec(db, "begin immediate");
                for (int r = 0; r < 2; ++r) {
                    // Reset before rebinding so the same statement runs again.
                    sqlite3_reset(insert);
                    sqlite3_bind_text(insert, 1, "2026-12-14", -1, SQLITE_STATIC);
                    sqlite3_bind_int64(insert, 2, 123400 + r);
                    sqlite3_bind_text(insert, 3, "Продажба", -1, SQLITE_STATIC);
                    bench::sqliteCheck(db, sqlite3_step(insert));
                }
                bench::sqliteExec(db, "commit");
                tick(start);
            }
            sqlite3_finalize(insert);
            sqlite3_close(db);
        }
    });
    std::vector<double> all;
    for (const auto &t : times)
        all.insert(all.end(), t.begin(), t.end());
    return all;
}

// One engine's run: seed, the workstations, the checks, the figures. Gives whether all
// checks passed.
bool runEngine(const char *engine, const QString &location, const QString &folder, int stations, int events,
               double goalP95)
{
    std::printf("\n== %s: %d workstations x %d events ==\n", engine, stations, events);
    std::fflush(stdout);
    // A postgresql: URL means the server; anything else is a SQLite file.
    const bool server = location.startsWith(QStringLiteral("postgresql:"));
    auto db = bench::openMigrated(location);
    OrderPool orders;
    // A fifth of the drawn events are payments; half of those, plus one, are seeded as ready
    // orders. Example: 60 x 50 = 3000 events give 600 payments and 301 ready orders; SQLite's 3 x
    // 200 give 120 and 61.
    const int payments = stations * events * 20 / 100;
    const World world = seed(*db, location, folder, stations, payments / 2 + 1, orders);
    // Taken before the threads start, as the base every check adds to.
    const Snapshot before = snapshot(*db, world);

    std::vector<Outcome> outcomes(static_cast<size_t>(stations));
    const double seconds = together(stations, [&](int i, std::latch &ready) {
        atWorkstation(world, i, orders, outcomes[size_t(i)], folder, ready, [events](Workstation &w) { w.run(events); });
    });

    Outcome all;
    Expected expected;
    for (const Outcome &o : outcomes) {
        for (int k = 0; k < kKinds; ++k) {
            all.ms[size_t(k)].insert(all.ms[size_t(k)].end(), o.ms[size_t(k)].begin(), o.ms[size_t(k)].end());
            all.refused[size_t(k)] += o.refused[size_t(k)];
        }
        all.failures << o.failures;
        all.received.insert(all.received.end(), o.received.begin(), o.received.end());
        all.paid.insert(all.paid.end(), o.paid.begin(), o.paid.end());
        all.receipts.insert(all.receipts.end(), o.receipts.begin(), o.receipts.end());
        all.invoices << o.invoices;
        all.busyWaits += o.busyWaits;
        all.busyMs += o.busyMs;
        all.doublePayments += o.doublePayments;
        expected.add(o.expected);
    }

    double bareSeconds = 0;
    // As many threads as stations, each committing as many times as a station has events, on the
    // same server or file right after.
    const Figures bare = figuresOf(bareCommits(location, server, stations, events, bareSeconds));
    // Commits per second over the bare run's wall time.
    const double bareRate = double(stations) * events / bareSeconds;

    std::printf("%-14s %7s %8s %9s %9s %9s %9s %12s\n", "event", "count", "refused", "p50 ms", "p95 ms", "max ms", "per s",
                "p95 / bare");
    std::vector<double> every;
    bool p95Met = true;
    for (int k = 0; k < kKinds; ++k) {
        const Figures f = figuresOf(all.ms[size_t(k)]);
        every.insert(every.end(), all.ms[size_t(k)].begin(), all.ms[size_t(k)].end());
        // Kinds with no times are left out of the table and of the p95 goal.
        if (f.count == 0)
            continue;
        p95Met = p95Met && f.p95 <= goalP95;
        // The last column divides the kind's p95 by the bare commit's p95, or shows 0 when that is
        // 0.
        std::printf("%-14s %7zu %8d %9.2f %9.2f %9.1f %9.1f %11.2fx\n", kKindNames[k], f.count, all.refused[size_t(k)], f.p50,
                    f.p95, f.max, double(f.count) / seconds, bare.p95 > 0 ? f.p95 / bare.p95 : 0.0);
    }
    const Figures total = figuresOf(every);
    std::printf("%-14s %7zu %8s %9.2f %9.2f %9.1f %9.1f %11.2fx\n", "every event", total.count, "", total.p50, total.p95,
                total.max, double(total.count) / seconds, bare.p95 > 0 ? total.p95 / bare.p95 : 0.0);
    std::printf("%-14s %7zu %8s %9.2f %9.2f %9.1f %9.1f\n", "bare commit", bare.count, "", bare.p50, bare.p95, bare.max,
                bareRate);
    std::printf("throughput: %.1f events/s in %.1f s; bare two-row commits by as many threads: %.1f/s (ours / bare %.2fx)\n",
                double(total.count) / seconds, seconds, bareRate, double(total.count) / seconds / bareRate);
    std::printf("goal p95 <= %.0f ms for every event: %s\n", goalP95, p95Met ? "met" : "MISSED");
    std::printf("second payments of a paid order tried: %d (each refused)\n", all.doublePayments);
    // Only SQLite stores install onBusy, so the waits are printed only for them.
    if (!server)
        std::printf("busy waits: %ld statements met the database busy and waited, %.0f ms in all\n", all.busyWaits,
                    all.busyMs);

    // Event failures thrown during the run join the check failures; any of them fails the engine.
    QStringList failed = check(*db, world, before, all, expected);
    for (const QString &failure : all.failures)
        failed << QStringLiteral("an event failed: ") + failure;
    if (failed.isEmpty())
        std::printf("checks: numbers unique, stock, profit, cash book, supplier and client accounts, expenses, incomes, "
                    "ledger chains: all passed\n");
    for (const QString &failure : failed)
        std::printf("CHECK FAILED: %s\n", failure.toUtf8().constData());
    std::fflush(stdout);
    return failed.isEmpty();
}

// Two workstations paying reported orders only, on the server.
bool runPayments(const QString &location, const QString &folder, int perStation)
{
    // Two stations only; kStations * perStation reported orders are seeded, one for each payment
    // asked.
    constexpr int kStations = 2;
    std::printf("\n== PostgreSQL: %d workstations paying, %d payments each ==\n", kStations, perStation);
    std::fflush(stdout);
    auto db = bench::openMigrated(location);
    OrderPool orders;
    const World world = seed(*db, location, folder, kStations, kStations * perStation, orders);
    const Snapshot before = snapshot(*db, world);
    std::vector<Outcome> outcomes(kStations);
    const double seconds = together(kStations, [&](int i, std::latch &ready) {
        atWorkstation(world, i, orders, outcomes[size_t(i)], folder, ready, [perStation](Workstation &w) { w.payOnly(perStation); });
    });
    std::vector<double> ms;
    QStringList failed;
    Money fees;
    size_t paid = 0;
    for (const Outcome &o : outcomes) {
        ms.insert(ms.end(), o.ms[Payment].begin(), o.ms[Payment].end());
        failed << o.failures;
        // In payOnly only pay adds to expected.cash, so this sums the fees of the done payments.
        fees += o.expected.cash;
        paid += o.paid.size();
    }
    const Figures f = figuresOf(ms);
    const double rate = double(paid) / seconds;
    // Goal: at least 50 payments per second over the wall time of both threads.
    std::printf("payments: %zu in %.2f s: %.1f per s (goal >= 50: %s); p50 %.2f ms, p95 %.2f ms\n", paid, seconds, rate,
                rate >= 50 ? "met" : "MISSED", f.p50, f.p95);
    const Snapshot after = snapshot(*db, world);
    // Fewer checks than runEngine: the cash, the paid count and the ledger chains.
    if (after.cash != before.cash + fees)
        failed << QStringLiteral("cash book: %1, %2 expected").arg(after.cash.toString(), (before.cash + fees).toString());
    if (after.paidOrders != before.paidOrders + qint64(paid))
        failed << QStringLiteral("paid orders differ from the payments made");
    for (const store::LedgerBreak &broken : store::verifyLedgers(*db))
        failed << QStringLiteral("the chain of %1 breaks at row %2").arg(store::ledgerTable(broken.ledger)).arg(broken.rowId);
    for (const QString &failure : failed)
        std::printf("CHECK FAILED: %s\n", failure.toUtf8().constData());
    if (failed.isEmpty())
        std::printf("checks: cash book, paid orders, ledger chains: all passed\n");
    return failed.isEmpty();
}

} // namespace

int main(int argc, char **argv)
{
    // Every engine is run and its result combined; the exit code is 1 if any run failed.
    bench::Program program(argc, argv);
    const QString folder = program.file("stations");
    QDir().mkpath(folder);
    bool passed = true;
    // A server database is made only when the environment names a server; otherwise only SQLite
    // runs.
    if (auto server = bench::PostgresDatabase::onNamedServer(bench::PostgresDatabase::Holds::Nothing)) {
        passed = runEngine("PostgreSQL", server->url(), folder, envNumber("VEDRINA_STATIONS_PG", 60),
                           envNumber("VEDRINA_STATIONS_PG_EVENTS", 50), 50) && passed;
        server.reset(); // one database of the run on the server at a time
        // A fresh empty database for the payments run, made after the first one is gone.
        auto payments = bench::PostgresDatabase::onNamedServer(bench::PostgresDatabase::Holds::Nothing);
        passed = runPayments(payments->url(), folder, envNumber("VEDRINA_STATIONS_PAYMENTS", 150)) && passed;
    } else {
        std::printf("No PostgreSQL server named (VEDRINA_BENCH_PG): SQLite only.\n");
    }
    // SQLite runs in either case, on its own file of the run.
    passed = runEngine("SQLite", program.file("stations.sv"), folder, envNumber("VEDRINA_STATIONS_SQLITE", 3),
                       envNumber("VEDRINA_STATIONS_SQLITE_EVENTS", 200), 50) && passed;
    std::printf("\n%s\n", passed ? "All checks passed." : "Some checks FAILED.");
    return passed ? 0 : 1;
}
