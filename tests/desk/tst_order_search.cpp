/*
 * Checks OrderSearch against a database seeded with a few orders that differ in one field or
 * another. It covers free-text criteria, number and IMEI lists, preset reports, refusals and their
 * prompts, keyset paging, the list model's totals, the date-field helpers, the pick lists and
 * query plans. A search is built by byCriteria or byPreset, which return either a query or an
 * error prompt. The query is then passed to page, totals or plan. Most tests share one read-only
 * Desk built in initTestCase, and a second Desk padded with thousands of finished orders is used
 * only for plans; tests that write build their own database.
 */
#include "DeskFixtures.h"
#include "desk/OrderListModel.h"
#include "desk/OrderSearch.h"
#include "report/Grid.h"
#include "TestMain.h"

using namespace desk;
using testing::OrderFixture;
using testing::kDeskToday;
using testing::money;

// Registering these types lets QTest data columns carry them.
Q_DECLARE_METATYPE(desk::SearchCriteria)
Q_DECLARE_METATYPE(desk::PresetRequest)

namespace {

using Numbers = QList<qint64>;

// Four orders that the criteria tell apart.
void addOrders(store::Database &db)
{
    // Technician 8 is added as one who has left (the false argument). The pick-list test expects
    // that mark, and criteria can still select him.
    testing::addTechnician(db, 7, QStringLiteral("Георги Техников"));
    testing::addTechnician(db, 8, QStringLiteral("Стоян Бивш"), false);
    OrderFixture o;
    o.number = 1;
    o.client = QStringLiteral("Иван Петров");
    o.address = QStringLiteral("София, ул. Роза 5");
    o.phones = QStringLiteral("0888 123 456");
    o.model = QStringLiteral("3310 Classic");
    o.serial = QStringLiteral("351234567890123");
    o.fiscal = QStringLiteral("RMA-2001");
    o.technician = 7;
    o.received = QDate(2026, 11, 1);
    o.promised = QDate(2026, 11, 3); // overdue
    testing::addOrder(db, o);

    // Each order starts from a fresh OrderFixture, so fields not set here keep the fixture's
    // defaults, which criteria such as article depend on.
    o = {};
    o.number = 2;
    // Written in upper-case Cyrillic, so the lower-case fragment row in criteria_data shows that
    // matching ignores case in Cyrillic too.
    o.client = QStringLiteral("ПЕТЪР ИВАНОВ");
    o.address = QStringLiteral("Варна");
    o.phones = QStringLiteral("052 600 700");
    o.brand = QStringLiteral("SAMSUNG");
    o.model = QStringLiteral("Galaxy S21");
    o.serial = QStringLiteral("359999000011112");
    // Only this replacement serial holds "1111222", so the serial search for that run reaches
    // order 2 through it.
    o.newSerial = QStringLiteral("351111222233334");
    o.technician = 8;
    o.warranty = 1;
    o.received = QDate(2026, 12, 1);
    // Ready but not paid, which makes it the one order ReadyNotHandedBack lists; Repaired finds it
    // by readyDay.
    o.ready = true;
    o.readyDay = QDate(2026, 12, 5);
    o.state = 3;
    o.labour = money("30");
    o.total = money("30");
    testing::addOrder(db, o);

    o = {};
    o.number = 3;
    // The literal % and trailing _ show that typed text is not read as LIKE wildcards; otherwise
    // order 4's "Ltd1" would also match "Ltd_".
    o.client = QStringLiteral("Фирма 100% Ltd_");
    o.address = QStringLiteral("Пловдив");
    o.phones = QStringLiteral("032 111 222");
    o.article = QStringLiteral("Таблет");
    o.brand = QStringLiteral("APPLE");
    o.model = QStringLiteral("iPad Air");
    o.serial = QStringLiteral("DMPX12345");
    o.fiscal = QStringLiteral("ПР-3");
    o.technician = 7;
    o.warranty = 2;
    o.guarantor = QStringLiteral("Гарант");
    o.received = QDate(2026, 12, 10);
    o.ready = true;
    o.readyDay = QDate(2026, 12, 11);
    // Paid on 2026-12-12, so it is the only order the Paid preset lists up to that day.
    o.paid = true;
    o.paidDay = QDate(2026, 12, 12);
    o.state = 3;
    // These sums feed the list model's totals: with order 2 the total is 30 + 35.5 = 65.50 and
    // labour is 30 + 20.5 = 50.50.
    o.fee = money("10");
    o.labour = money("20.5");
    o.parts = money("5");
    o.total = money("35.5");
    o.profit = money("12.25");
    testing::addOrder(db, o);

    o = {};
    o.number = 4;
    // The quote and backslash check that both characters are matched as themselves.
    o.client = QStringLiteral("Ltd1 O'Brien \\ Co");
    o.address = QStringLiteral("Русе");
    o.received = QDate(2026, 12, 12);
    // Promised after kDeskToday, so it counts as unreported but not as overdue.
    o.promised = QDate(2026, 12, 20);
    testing::addOrder(db, o);

    o = {};
    o.number = 9; // due today, which is overdue as well
    o.serial = QStringLiteral("350000000011112"); // ends as order 2's does
    // Received before every other order, so it comes first in presets sorted by day.
    o.received = QDate(2026, 10, 1);
    o.promised = kDeskToday;
    testing::addOrder(db, o);

    // Order 4's repair replaced the serial its device had come with.
    store::Query(db, QStringLiteral("insert into replaceSN (idPor, oldSN, newSN, part) "
                                    "values (4, '352222333344445', '353333444455556', 'Платка')"))
        .exec();
}

// Keeps the rows' order, so a comparison checks the sorting as well as the set found.
Numbers numbersOf(const QList<FoundOrder> &rows)
{
    Numbers out;
    for (const FoundOrder &f : rows)
        out << f.number();
    return out;
}

SearchCriteria byName(const QString &name)
{
    SearchCriteria c;
    c.clientName = name;
    return c;
}

// Members are initialised in declaration order, so the database and clock exist before OrderSearch
// is built from them. The clock is fixed at 10:00 on kDeskToday, so "today" in the presets stays
// fixed.
struct Desk
{
    testing::MigratedDatabase t;
    core::FixedClock clock{QDateTime(kDeskToday, QTime(10, 0))};
    OrderSearch search{t.db(), clock};
    Desk() { addOrders(t.db()); }
};

} // namespace

class OrderSearchTest : public QObject
{
    Q_OBJECT

    // The orders most tests only read, and the same among many others for the plans.
    std::unique_ptr<Desk> m_desk;
    std::unique_ptr<Desk> m_planned;

private Q_SLOTS:
    void initTestCase()
    {
        m_desk = std::make_unique<Desk>();
        m_planned = std::make_unique<Desk>();
        // Only m_planned gets the padding, which leaves m_desk with its five orders. The padding
        // is ids 100 to 3000, that is 2901 orders, all ready, paid and in state 3.
        store::Database &db = m_planned->t.db();
        // Enough other orders that reading them all costs the planner what it would.
        store::Query(db, QStringLiteral(
                             "with recursive n(i) as (select 100 union all select i + 1 from n where i < 3000) "
                             "insert into porychka (idPor, PorDate, Art, Marka, Model, Serial, clientNames, clientAdres, "
                             "clientPhones, Fiscal, idClerk, ready, payed, readyDate, payDate, porState) "
                             "select i, '2020-01-01', 'GSM', 'NOKIA', 'Model ' || i, 'SN' || i, 'Клиент ' || i, "
                             "'Адрес ' || i, 'Тел ' || i, 'F' || i, i % 5, true, true, '2020-01-02', '2020-01-03', 3 "
                             "from n"))
            .exec();
        // Fresh statistics let PostgreSQL's planner see the table's real size. With sequential
        // scans disabled wherever an index could serve, any remaining Seq Scan on porychka shows
        // that no index fits.
        if (db.engine() == store::Engine::PostgreSQL) {
            store::Query(db, QStringLiteral("analyze porychka")).exec();
            store::Query(db, QStringLiteral("set enable_seqscan = off")).exec();
        }
    }

    void cleanupTestCase()
    {
        m_planned.reset();
        m_desk.reset();
    }

    // Each row gives criteria, the order numbers expected in number order, and the caption. Texts
    // are trimmed, need at least four characters to count, and are matched regardless of case.
    void criteria_data()
    {
        QTest::addColumn<SearchCriteria>("criteria");
        QTest::addColumn<Numbers>("found");
        QTest::addColumn<QString>("caption");
        const auto row = [](const char *name, SearchCriteria c, Numbers found, const QString &caption) {
            QTest::newRow(name) << c << found << caption;
        };
        row("a name's fragment", byName(QStringLiteral("иван")), {1, 2}, QStringLiteral("Kлиент съдържа \"иван\""));
        // Once trimmed, it still finds only order 1, because order 2's client name has a different
        // word there.
        row("in the other case", byName(QStringLiteral(" ПЕТРОВ ")), {1}, QStringLiteral("Kлиент съдържа \"ПЕТРОВ\""));
        // The asterisk stands for any run of characters between the two parts of order 1's client
        // name.
        row("the user's wildcard", byName(QStringLiteral("Ив*ров")), {1}, QStringLiteral("Kлиент съдържа \"Ив*ров\""));
        row("a percent sign matches itself", byName(QStringLiteral("100%")), {3}, QStringLiteral("Kлиент съдържа \"100%\""));
        row("so does an underscore", byName(QStringLiteral("Ltd_")), {3}, QStringLiteral("Kлиент съдържа \"Ltd_\""));
        // Four literal percent signs appear in no client name.
        row("a run of percent signs", byName(QStringLiteral("%%%%")), {}, QStringLiteral("Kлиент съдържа \"%%%%\""));
        row("a quote", byName(QStringLiteral("O'Br")), {4}, QStringLiteral("Kлиент съдържа \"O'Br\""));
        row("a backslash", byName(QStringLiteral("n \\ C")), {4}, QStringLiteral("Kлиент съдържа \"n \\ C\""));
        SearchCriteria c;
        c.address = QStringLiteral("роза");
        row("address", c, {1}, QStringLiteral("Адрес съдържа \"роза\""));
        c = {};
        c.phone = QStringLiteral("123 4");
        row("phone", c, {1}, QStringLiteral("Телефон съдържа \"123 4\""));
        c = {};
        c.article = QStringLiteral("gsm");
        // The caption uses "=" because the article must match whole, though in any case. Order 3
        // is the only order given another article, and it is left out.
        row("article, in any case", c, {1, 2, 4, 9}, QStringLiteral("Артикул = \"gsm\""));
        c = {};
        c.brand = QStringLiteral("APPLE");
        row("brand", c, {3}, QStringLiteral("Марка = \"APPLE\""));
        c = {};
        c.model = QStringLiteral("GALAXY");
        row("model", c, {2}, QStringLiteral("Модел съдържа \"GALAXY\""));
        c = {};
        c.serial = QStringLiteral("1111222");
        // Order 2's own serial lacks this run; only its replacement serial 351111222233334 holds
        // it.
        row("the serial that replaced the device's own", c, {2}, QStringLiteral("Сериен номер съдържа \"1111222\""));
        c.serial = QStringLiteral("12345");
        row("serials", c, {1, 3, 4}, QStringLiteral("Сериен номер съдържа \"12345\""));
        c.serial = QStringLiteral("359999000011112");
        // Order 9's serial shares the ending, but the whole typed text must be contained.
        row("a whole serial", c, {2}, QStringLiteral("Сериен номер съдържа \"359999000011112\""));
        c = {};
        c.technicianId = 8;
        row("a technician who has left", c, {2}, QStringLiteral("Техник: Стоян Бивш"));
        c = {};
        c.warranty = orders::WarrantyType::Own;
        // Order 2 is the only order with warranty 1.
        row("warranty", c, {2}, QStringLiteral("Гаранция: Собствена гаранция"));
        c = {};
        c.external = QStringLiteral("rma-");
        row("external number", c, {1}, QStringLiteral("Външна поръчка съдържа \"rma-\""));
        c = {};
        c.receivedFrom = QDate(2026, 12, 1);
        // A from-date includes its own day, so order 2, received on 2026-12-01, is found.
        row("received from", c, {2, 3, 4}, QStringLiteral("след дата 01.12.2026"));
        c = {};
        c.receivedUntil = QDate(2026, 12, 1);
        // An until-date includes its day too, so order 2 is found here as well.
        row("received until", c, {1, 2, 9}, QStringLiteral("преди дата 01.12.2026"));
        c = byName(QStringLiteral("иван"));
        c.phone = QStringLiteral("052 6");
        c.technicianId = 8;
        // Criteria combine with AND, and the caption joins them with "и".
        row("combined", c, {2}, QStringLiteral("Kлиент съдържа \"иван\" и Телефон съдържа \"052 6\" и Техник: Стоян Бивш"));
        c = byName(QStringLiteral("иван"));
        c.address = QStringLiteral("Вар");
        // "Вар" has three characters, so it is dropped and left out of the caption; had it
        // counted, order 1 would fail on address.
        row("a short text counts for nothing", c, {1, 2}, QStringLiteral("Kлиент съдържа \"иван\""));
        c = byName(QStringLiteral("zzzz"));
        c.orderNumber = QStringLiteral(" 3 ");
        // A trimmed number replaces every other criterion, so "zzzz" does not empty the result.
        row("the order number overrides the rest", c, {3}, QStringLiteral("Номер на поръчка: 3"));
        c = {};
        c.orderNumber = QStringLiteral("2147483647");
        // 2147483647, the largest signed 32-bit value, is accepted; one more is refused in
        // noCriterionIsRefused.
        row("the last number there can be", c, {}, QStringLiteral("Номер на поръчка: 2147483647"));
        c = byName(QStringLiteral("zzzz"));
        c.orderNumber = QStringLiteral("9, 3 1,,3");
        // Commas and spaces both separate entries, empty entries are skipped and the repeated 3 is
        // dropped. The caption keeps the first-seen order 9, 3, 1, while results come by number.
        row("a list of numbers", c, {1, 3, 9}, QStringLiteral("Поръчки и IMEI: 9, 3, 1"));
        c = {};
        c.orderNumber = QStringLiteral("351234567890123");
        row("an IMEI alone: every order of the device", c, {1, 4}, QStringLiteral("Поръчки и IMEI: 351234567890123"));
        c.orderNumber = QStringLiteral("2 352222333344445,353333444455556 35999900001111");
        // Order 2 is found by number, and order 4 through its old and its new replaced serial. The
        // 14-digit 35999900001111 is a prefix of order 2's serial, yet it finds nothing alone,
        // because IMEIs match only whole.
        row("numbers and IMEIs, the replaced ones too, only whole", c, {2, 4},
            QStringLiteral("Поръчки и IMEI: 2, 352222333344445, 353333444455556, 35999900001111"));
    }

    // Runs each row on the shared Desk. A page of 100 holds every match, and totals must count the
    // same orders.
    void criteria()
    {
        QFETCH(SearchCriteria, criteria);
        QFETCH(Numbers, found);
        QFETCH(QString, caption);
        Desk &d = *m_desk;
        const auto query = d.search.byCriteria(criteria);
        QVERIFY(query.ok());
        QCOMPARE(query->caption(), caption);
        QCOMPARE(numbersOf(d.search.page(*query, nullptr, 100)), found);
        QCOMPARE(d.search.totals(*query).count, qint64(found.size()));
    }

    // Every refusal points the focus at orderNumber, whichever field was typed.
    void noCriterionIsRefused_data()
    {
        QTest::addColumn<SearchCriteria>("criteria");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        SearchCriteria c;
        QTest::newRow("nothing") << c << "Не сте задали критерий за търсене!" << "orderNumber";
        c.clientName = QStringLiteral("Ива");
        c.address = QStringLiteral(" a ");
        c.serial = QStringLiteral("123");
        // "Ива" and "123" have three characters and " a " has one once trimmed, so none of them
        // counts and no criterion is left.
        QTest::newRow("texts of one to three characters") << c << "Не сте задали критерий за търсене!" << "orderNumber";
        c = {};
        c.orderNumber = QStringLiteral("0");
        QTest::newRow("no order has number 0") << c << "Няма поръчка с номер 0!" << "orderNumber";
        c.orderNumber = QStringLiteral("2147483648");
        QTest::newRow("beyond the numbers") << c << "Няма поръчка с номер 2147483648!" << "orderNumber";
        c.orderNumber = QStringLiteral("12a");
        QTest::newRow("not digits") << c << "Няма поръчка с номер 12a!" << "orderNumber";
        c.orderNumber = QStringLiteral("1, 351234567890123 0");
        // A list is refused at its entry that names no order, here 0, even though the other
        // entries are valid.
        QTest::newRow("a list with no order's number") << c << "Няма поръчка с номер 0!" << "orderNumber";
        QStringList many;
        for (int i = 1; i <= 201; ++i)
            many << QString::number(i);
        c.orderNumber = many.join(u',');
        // 201 numbers, one past the limit of 200.
        QTest::newRow("too long a list") << c << "Може да търсите най-много 200 номера наведнъж!" << "orderNumber";
    }

    // Refusals carry a warning icon and a fixed caption, unlike the question asked when a preset
    // has no dates.
    void noCriterionIsRefused()
    {
        QFETCH(SearchCriteria, criteria);
        QFETCH(QString, text);
        QFETCH(QString, field);
        Desk &d = *m_desk;
        const auto query = d.search.byCriteria(criteria);
        QVERIFY(!query.ok());
        QCOMPARE(query.error().text, text);
        QCOMPARE(query.error().field, field);
        QCOMPARE(query.error().caption, QStringLiteral("Съобщение"));
        QCOMPARE(query.error().icon, core::PromptIcon::Warning);
    }

    // Presets sort in their own way: Received lists by day received, as the "received until" row
    // shows with 9, 1, 2.
    void presets_data()
    {
        QTest::addColumn<PresetRequest>("request");
        QTest::addColumn<Numbers>("found");
        QTest::addColumn<QString>("caption");
        // Orders 2 and 3 are ready, so they are left out.
        QTest::newRow("unreported") << PresetRequest{Preset::Unreported} << Numbers{1, 4, 9}
                                    << "Неотчетени (неизпълнени) ремонти";
        // Order 9 is promised on kDeskToday and counts; order 4 is promised for 2026-12-20, which
        // lies ahead.
        QTest::newRow("overdue, due today included")
            << PresetRequest{Preset::Overdue} << Numbers{1, 9} << "Всички неотчетени поръчки с изтекъл срок на ремонт";
        // Order 3 is both ready and paid, so only order 2 remains.
        QTest::newRow("ready, not handed back")
            << PresetRequest{Preset::ReadyNotHandedBack} << Numbers{2} << "Всички готови, но непредадени поръчки";
        // Both ends count: order 2 came on the first day, while order 4, received 2026-12-12,
        // falls outside.
        QTest::newRow("received in a period")
            << PresetRequest{Preset::Received, QDate(2026, 12, 1), QDate(2026, 12, 11)} << Numbers{2, 3}
            << "Приети уреди през периода 01.12.2026 - 11.12.2026";
        QTest::newRow("received until, by the day") << PresetRequest{Preset::Received, {}, QDate(2026, 12, 1)} << Numbers{9, 1, 2}
                                        << "Приети уреди до дата 01.12.2026";
        // With only a start day, order 3, received on that very day, is included.
        QTest::newRow("received after") << PresetRequest{Preset::Received, QDate(2026, 12, 10), {}} << Numbers{3, 4}
                                        << "Приети уреди след 10.12.2026";
        // Chosen by readyDay: 2026-12-05 for order 2 and 2026-12-11 for order 3.
        QTest::newRow("repaired, by the day of the report")
            << PresetRequest{Preset::Repaired, QDate(2026, 12, 1), QDate(2026, 12, 31)} << Numbers{2, 3}
            << "Извършени ремонти през периода 01.12.2026 - 31.12.2026";
        // Up to 2026-12-12 includes the payment made on that day.
        QTest::newRow("paid") << PresetRequest{Preset::Paid, {}, QDate(2026, 12, 12)} << Numbers{3}
                              << "Платени ремонти до дата 12.12.2026";
    }

    void presets()
    {
        QFETCH(PresetRequest, request);
        QFETCH(Numbers, found);
        QFETCH(QString, caption);
        Desk &d = *m_desk;
        const auto query = d.search.byPreset(request);
        QVERIFY(query.ok());
        QCOMPARE(query->caption(), caption);
        QCOMPARE(numbersOf(d.search.page(*query, nullptr, 100)), found);
    }

    // A preset with neither day asks first: the error carries allOrdersKey as its confirm key and
    // a question icon. Passing that key back in the answers runs the search with an empty caption.
    // For Paid it then lists all five orders, paid or not.
    void aPeriodWithoutDaysAsksBeforeListingEveryOrder()
    {
        Desk &d = *m_desk;
        const auto question = d.search.byPreset({Preset::Paid});
        QVERIFY(!question.ok());
        QCOMPARE(question.error().confirm, OrderSearch::allOrdersKey());
        QCOMPARE(question.error().text, QStringLiteral("Не сте задали дати за търсене - ще бъдат показани\n"
                                                       "всички ремонти от началото на ползване на програмата\n\n"
                                                       "Желаете ли да продължите?"));
        QCOMPARE(question.error().icon, core::PromptIcon::Question);
        const auto all = d.search.byPreset({Preset::Paid}, {OrderSearch::allOrdersKey()});
        QVERIFY(all.ok());
        QCOMPARE(all->caption(), QString());
        QCOMPARE(numbersOf(d.search.page(*all, nullptr, 100)), (Numbers{1, 2, 3, 4, 9}));
    }

    void pagesFollowEachOtherWithoutGapOrRepeat_data()
    {
        QTest::addColumn<PresetRequest>("request");
        QTest::newRow("by number") << PresetRequest{Preset::Unreported};
        QTest::newRow("by the day, then number") << PresetRequest{Preset::Received, QDate(2026, 1, 1), kDeskToday};
    }

    void pagesFollowEachOtherWithoutGapOrRepeat()
    {
        QFETCH(PresetRequest, request);
        testing::MigratedDatabase t;
        core::FixedClock clock{QDateTime(kDeskToday, QTime(10, 0))};
        OrderSearch search(t.db(), clock);
        // Numbers out of the days' order, several on one day.
        Numbers expected;
        // Order n is received (n*7)%5 days before today. So n=1 is two days back, n=2 four, n=3
        // one and n=5 today, which makes numbers run against days with several orders on each day.
        for (qint64 n = 1; n <= 23; ++n) {
            OrderFixture o;
            o.number = n;
            o.received = kDeskToday.addDays(-((n * 7) % 5));
            testing::addOrder(t.db(), o);
        }
        const auto query = *search.byPreset(request);
        const QList<FoundOrder> whole = search.page(query, nullptr, 100);
        QCOMPARE(whole.size(), 23);
        QList<FoundOrder> paged;
        // Each call continues after the last row read, passed by pointer. The loop stops at the
        // first empty page, after pages of 5, 5, 5, 5 and 3 rows.
        for (QList<FoundOrder> page = search.page(query, nullptr, 5); !page.isEmpty();
             page = search.page(query, &paged.last(), 5))
            paged += page;
        QCOMPARE(numbersOf(paged), numbersOf(whole));
        // For Received the rows must also follow the day received, not just match the unpaged
        // list.
        if (request.preset == Preset::Received)
            for (int i = 1; i < whole.size(); ++i)
                QVERIFY(whole[i - 1].order.received <= whole[i].order.received);
    }

    // Builds its own Desk because it updates an order. The model built with true has one extra
    // column, profit. The period from 2026-11-01 to today holds orders 1 to 4 sorted by day
    // received, so row index 2 is order 3.
    void theListReadsPagesAndTotals()
    {
        Desk d;
        OrderListModel withProfit(d.search, true);
        OrderListModel without(d.search, false);
        QCOMPARE(without.columnCount(), withProfit.columnCount() - 1);
        const auto query = *d.search.byPreset({Preset::Received, QDate(2026, 11, 1), kDeskToday});
        withProfit.run(query);
        without.run(query);
        QCOMPARE(withProfit.rowCount(), 4);
        QCOMPARE(withProfit.foundCount(), qint64(4));
        const auto total = [](const OrderListModel &m, int column) {
            return m.headerData(column, Qt::Horizontal, report::TotalRole).toString();
        };
        // Totals over the four rows are 30 + 35.5 = 65.50 total and 30 + 20.5 = 50.50 labour. Fee
        // 10 and profit 12.25 come from order 3 alone; without profit, that column's total is
        // empty.
        QCOMPARE(total(withProfit, OrderListModel::TotalColumn), QStringLiteral("65.50"));
        QCOMPARE(total(withProfit, OrderListModel::LabourColumn), QStringLiteral("50.50"));
        QCOMPARE(total(withProfit, OrderListModel::FeeColumn), QStringLiteral("10.00"));
        QCOMPARE(total(withProfit, OrderListModel::ProfitColumn), QStringLiteral("12.25"));
        QCOMPARE(total(without, OrderListModel::TotalColumn), QStringLiteral("65.50"));
        QCOMPARE(total(without, OrderListModel::ProfitColumn), QString());
        const QModelIndex third = withProfit.index(2, OrderListModel::WarrantyColumn);
        QCOMPARE(third.data().toString(), QStringLiteral("Външна гаранция"));
        QCOMPARE(withProfit.index(1, OrderListModel::StateColumn).data().toString(), QStringLiteral("Поправена"));
        QCOMPARE(withProfit.index(2, OrderListModel::ReceivedColumn).data(report::ValueRole).toDate(), QDate(2026, 12, 10));
        QCOMPARE(withProfit.index(2, OrderListModel::TotalColumn).data(report::ValueRole).value<core::Money>(), money("35.5"));

        // An order changed by an action is read again, with the totals.
        store::Query(d.t.db(), QStringLiteral("update porychka set sumAll = 0, porState = 9 where idPor = 3")).exec();
        // reloadOrder rereads one order and the totals. The total drops by order 3's 35.5 to
        // 30.00, and state 9 now reads as Annulled.
        withProfit.reloadOrder(3);
        QCOMPARE(total(withProfit, OrderListModel::TotalColumn), QStringLiteral("30.00"));
        QCOMPARE(withProfit.orderAt(2)->order.state, orders::OrderState::Annulled);
    }

    // startAfterChange returns its first day, moved back to the second when it lies after it; a
    // null second leaves it unchanged. endAfterChange returns its second day, except when that day
    // lies before the first, giving the first. When it lies after today it gives today, or the
    // first day if that is later: 2027-01-05 becomes today after 2026-12-01, but 2026-12-20 after
    // 2026-12-20.
    void theDayFieldsKeepAPeriod()
    {
        const QDate today = kDeskToday;
        QCOMPARE(OrderSearch::startAfterChange(QDate(2026, 12, 10), QDate(2026, 12, 5)), QDate(2026, 12, 5));
        QCOMPARE(OrderSearch::startAfterChange(QDate(2026, 12, 1), QDate(2026, 12, 5)), QDate(2026, 12, 1));
        QCOMPARE(OrderSearch::startAfterChange(QDate(2026, 12, 10), QDate()), QDate(2026, 12, 10));
        QCOMPARE(OrderSearch::endAfterChange(QDate(2026, 12, 1), QDate(2027, 1, 5), today), today);
        QCOMPARE(OrderSearch::endAfterChange(QDate(2026, 12, 10), QDate(2026, 12, 5), today), QDate(2026, 12, 10));
        QCOMPARE(OrderSearch::endAfterChange(QDate(2026, 12, 20), QDate(2027, 1, 5), today), QDate(2026, 12, 20));
        QCOMPARE(OrderSearch::endAfterChange(QDate(), QDate(2026, 12, 5), today), QDate(2026, 12, 5));
    }

    // Technician 7 comes first, and the one who has left carries the suffix " - напуснал". The
    // article list is built from what the orders hold.
    void thePickListsOfferWhatIsThere()
    {
        Desk &d = *m_desk;
        const QList<TechnicianChoice> technicians = d.search.technicians();
        QCOMPARE(technicians.size(), 2);
        QCOMPARE(technicians[0].id, qint64(7));
        QCOMPARE(technicians[0].text, QStringLiteral("Георги Техников"));
        QCOMPARE(technicians[1].text, QStringLiteral("Стоян Бивш - напуснал"));
        QVERIFY(d.search.articles().contains(QStringLiteral("GSM")));
    }

    // Each row names what must appear in the plan. On SQLite every fragment search goes through
    // porychka_text; on PostgreSQL each goes through its column's fragments index. Numbers use the
    // primary key and IMEI lists use porychka_serial; presets use their own named indexes.
    void searchesReadNoOrderTheyNeedNot_data()
    {
        QTest::addColumn<SearchCriteria>("criteria");
        QTest::addColumn<PresetRequest>("preset");
        QTest::addColumn<QString>("index");
        const bool sqlite = testing::engineUnderTest() == store::Engine::SQLite;
        const auto fragments = [sqlite](const char *column) {
            return sqlite ? QStringLiteral("porychka_text") : QStringLiteral("porychka_%1_fragments").arg(QLatin1String(column));
        };
        const PresetRequest none{};
        QTest::newRow("client name") << byName(QStringLiteral("иван")) << none << fragments("clientnames");
        SearchCriteria c;
        c.phone = QStringLiteral("0888");
        QTest::newRow("phone") << c << none << fragments("clientphones");
        c = {};
        c.serial = QStringLiteral("3512345");
        QTest::newRow("serial or its replacement") << c << none << fragments("newsn");
        c = {};
        c.external = QStringLiteral("RMA-");
        QTest::newRow("external number") << c << none << fragments("fiscal");
        c = {};
        c.orderNumber = QStringLiteral("3");
        QTest::newRow("number") << c << none << (sqlite ? QStringLiteral("INTEGER PRIMARY KEY") : QStringLiteral("porychka_pkey"));
        c.orderNumber = QStringLiteral("3, 351234567890123");
        QTest::newRow("numbers and IMEIs") << c << none << QStringLiteral("porychka_serial");
        QTest::newRow("unreported") << SearchCriteria{} << PresetRequest{Preset::Unreported} << "porychka_unreported";
        QTest::newRow("overdue") << SearchCriteria{} << PresetRequest{Preset::Overdue} << "porychka_unreported";
        QTest::newRow("uncollected") << SearchCriteria{} << PresetRequest{Preset::ReadyNotHandedBack}
                                     << "porychka_uncollected";
        QTest::newRow("paid in a month") << SearchCriteria{} << PresetRequest{Preset::Paid, QDate(2026, 12, 1), kDeskToday}
                                         << "porychka_paydate";
    }

    void searchesReadNoOrderTheyNeedNot()
    {
        QFETCH(SearchCriteria, criteria);
        QFETCH(PresetRequest, preset);
        QFETCH(QString, index);
        // Uses the padded database. The data tag decides the entry point: tags containing
        // unreported, overdue, uncollected or paid go through byPreset, and all others through
        // byCriteria.
        Desk &d = *m_planned;
        const bool sqlite = d.t->engine() == store::Engine::SQLite;
        const bool byCriteria = !QByteArray(QTest::currentDataTag()).contains("unreported")
            && !QByteArray(QTest::currentDataTag()).contains("overdue")
            && !QByteArray(QTest::currentDataTag()).contains("uncollected")
            && !QByteArray(QTest::currentDataTag()).contains("paid");
        const auto query = byCriteria ? d.search.byCriteria(criteria) : d.search.byPreset(preset);
        QVERIFY(query.ok());
        const QStringList steps = d.search.plan(*query);
        const QString plan = steps.join(u'\n');
        QVERIFY2(!steps.isEmpty(), "no plan");
        // A scan of the orders may only read an index of a few of them.
        const auto readsEveryOrder = [sqlite](const QString &step) {
            if (!sqlite)
                return step.startsWith(QLatin1String("Seq Scan on porychka"));
            return (step == QLatin1String("SCAN p") || step.startsWith(QLatin1String("SCAN p ")))
                && !step.contains(QLatin1String("porychka_unreported")) && !step.contains(QLatin1String("porychka_uncollected"));
        };
        for (const QString &step : steps)
            QVERIFY2(!readsEveryOrder(step), qPrintable(plan));
        QVERIFY2(plan.contains(index), qPrintable(plan));
    }
};

VEDRINA_TEST_MAIN(OrderSearchTest)

#include "tst_order_search.moc"
