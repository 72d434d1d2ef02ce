/*
 * Checks the order worksheet service and its helpers against a real database built by the Sheet
 * fixture. It covers pay and price rules per cover and pay mode, the arithmetic of an order's
 * discount and total, and the captions, period ends and paging of the parts-in-orders report. It
 * also covers a schema migration and the issuing and returning of plain and serialised parts. Most
 * tests receive an order, act through s.services.worksheet, then compare the stored rows that
 * Sheet reads back, such as sums, part lines, stock and moves. Raw amounts are kept in
 * ten-thousandths, so 400000 reads as 40.00. Tests of refusals take s.everything() before the call
 * and require it unchanged after.
 */
#include "TestMain.h"
#include "WorksheetDesk.h"
#include "orders/PartsInOrders.h"
#include "store/Migrator.h"
#include "store/Schema.h"

#include <QAtomicInt>

using namespace orders;
using core::Money;
using store::Query;
using testing::scalar;

using testing::lv;
using testing::ok;
using testing::operationFields;
using testing::Rows;
using testing::Sheet;

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows that its
// namesake reads with QFETCH.
class WorksheetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One row per pay mode and cover, all against the same operation prices; the mode is given as
    // a plain int and cast to PayMode in the test.
    void technicianPayByModeAndCover_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("cover");
        QTest::addColumn<bool>("firstLine");
        QTest::addColumn<QString>("clientPrice");
        QTest::addColumn<QString>("pay");
        const int client = int(Cover::Client), own = int(Cover::Own), garant = int(Cover::Guarantor);
        // Operation: client 40.00, warranty 8.00, worker 12.00, from the guarantor 25.50;
        // fixed sums 15.00 and 9.00; the technician takes 30 %.
        QTest::newRow("0 client") << 0 << client << false << "40.00" << "12.00";
        QTest::newRow("0 own") << 0 << own << false << "0.00" << "8.00";
        QTest::newRow("0 guarantor") << 0 << garant << false << "25.50" << "8.00";
        // Mode 1 pays the first fixed sum under client cover and the second under either warranty
        // cover, whatever the prices.
        QTest::newRow("1 client") << 1 << client << false << "40.00" << "15.00";
        QTest::newRow("1 own") << 1 << own << false << "0.00" << "9.00";
        QTest::newRow("1 guarantor") << 1 << garant << false << "25.50" << "9.00";
        // Mode 2 is a percentage of the line's client price: 30 % of 40.00 is 12.00, own cover has
        // a client price of 0.00 and pays nothing, and 30 % of the guarantor's 25.50 is 7.65.
        QTest::newRow("2 client") << 2 << client << false << "40.00" << "12.00";
        QTest::newRow("2 own") << 2 << own << false << "0.00" << "0.00";
        QTest::newRow("2 guarantor: 30 % of 25.50") << 2 << garant << false << "25.50" << "7.65";
        // Mode 3 pays its fixed sum on the first line only, so a later client line earns 0.00;
        // guarantor cover is paid like own cover, with the second sum 9.00.
        QTest::newRow("3 client, first line") << 3 << client << true << "40.00" << "15.00";
        QTest::newRow("3 client, later line") << 3 << client << false << "40.00" << "0.00";
        QTest::newRow("3 own, first line") << 3 << own << true << "0.00" << "9.00";
        QTest::newRow("3 guarantor as own") << 3 << garant << true << "25.50" << "9.00";
    }

    void technicianPayByModeAndCover()
    {
        QFETCH(int, mode);
        QFETCH(int, cover);
        QFETCH(bool, firstLine);
        QFETCH(QString, clientPrice);
        QFETCH(QString, pay);
        // Only the mode changes between rows; the two fixed sums are 15 and 9 for all of them.
        const PaySettings settings{PayMode(mode), lv("15"), lv("9")};
        const OperationFields op = operationFields("", "x", "40", "8", "12", "25.50");
        // The client price depends on cover alone: own cover charges nothing and guarantor cover
        // charges the guarantor's price.
        QCOMPARE(lineClientPrice(op, Cover(cover)).toString(), clientPrice);
        // 30 is the technician's percentage, which only the mode 2 rows use.
        QCOMPARE(lineTechnicianPay(settings, Cover(cover), op, 30, firstLine).toString(), pay);
    }

    // Percent pay that lands exactly on half a cent must round to the even cent, not always up.
    void percentPayRoundsHalfToEven_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("pay");
        // 0.15 × 30 % is 0.045, exactly halfway, and it rounds down to the even 0.04.
        QTest::newRow("0.045 down to even") << "0.15" << 30 << "0.04";
        // 0.45 × 30 % is 0.135, halfway again, and it rounds up to the even 0.14.
        QTest::newRow("0.135 up to even") << "0.45" << 30 << "0.14";
        // 0.10 × 33 % is 0.033, below the half, so it falls to 0.03.
        QTest::newRow("0.0333 down") << "0.10" << 33 << "0.03";
    }

    void percentPayRoundsHalfToEven()
    {
        QFETCH(QString, base);
        QFETCH(int, percent);
        QFETCH(QString, pay);
        OperationFields op;
        // Only the client price is filled, since percent pay under client cover reads that price,
        // as the mode 2 rows above show.
        op.clientPrice = *Money::parse(base);
        QCOMPARE(lineTechnicianPay({PayMode::Percent, {}, {}}, Cover::Client, op, percent, true).toString(), pay);
        // With no operation at all the pay is an empty Money, whatever the percentage.
        QCOMPARE(lineTechnicianPay({PayMode::Percent, {}, {}}, Cover::Client, std::nullopt, percent, true), Money());
    }

    // Drives OrderFigures through its change handlers in a fixed sequence, each call working from
    // the fields left by the one before; a false argument gives the figures with no discount.
    void figuresFollowTheFeeDiscountAndTotal()
    {
        OrderFigures f;
        f.parts = lv("100");
        f.labour = lv("40");
        f.fee = lv("10");
        f.outside = lv("5");
        f.partsDiscount = core::Rate::fromWhole(10);
        f.labourDiscount = core::Rate::fromWhole(5);
        // The discount is 10 % of 100 plus 5 % of 40, 10.00 + 2.00 = 12.00, and the total is 140 -
        // 12 + 10 + 5.
        f.feeChanged(true);
        QCOMPARE(f.discount.toString(), QStringLiteral("12.00"));
        QCOMPARE(f.total.toString(), QStringLiteral("143.00")); // 128 + fee + outside work
        f.feeChanged(false); // issuing parts only: no discount
        QCOMPARE(f.discount, Money());
        // Without a discount the total is 100 + 40 + 10 + 5 = 155.
        QCOMPARE(f.total.toString(), QStringLiteral("155.00"));
        f.discount = lv("20.5");
        // A typed discount is taken off that 155: 155 - 20.50 = 134.50.
        f.discountChanged();
        QCOMPARE(f.total.toString(), QStringLiteral("134.50"));
        f.total = lv("150");
        // A typed total works backwards: the discount becomes 155 - 150 = 5.00.
        f.totalChanged(true);
        QCOMPARE(f.discount.toString(), QStringLiteral("5.00"));
        f.totalChanged(false);
        QCOMPARE(f.discount, Money());
        // Under warranty the order charges nothing, so the total and the discount both drop to
        // zero.
        f.warranty = true;
        f.feeChanged(true);
        QCOMPARE(f.total, Money());
        QCOMPARE(f.discount, Money());
    }

    // When unreported, the caption names unfinished orders and ignores the dates; for finished
    // orders it adds the period, with either end left open.
    void partsInOrdersCaption_data()
    {
        QTest::addColumn<bool>("reported");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("caption");
        const QDate a(2026, 12, 1), b(2026, 12, 13);
        QTest::newRow("unreported") << false << a << b << "Вложени части в неизпълнени поръчки";
        QTest::newRow("reported, any time") << true << QDate() << QDate() << "Вложени части в готови поръчки";
        QTest::newRow("from") << true << a << QDate() << "Вложени части в готови поръчки за периода 01.12.2026";
        QTest::newRow("both") << true << a << b << "Вложени части в готови поръчки за периода 01.12.2026 - 13.12.2026";
        QTest::newRow("to") << true << QDate() << b << "Вложени части в готови поръчки за периода до 13.12.2026";
    }

    void partsInOrdersCaption()
    {
        QFETCH(bool, reported);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, caption);
        // The extra parentheses keep the commas inside the braces from splitting the QCOMPARE
        // macro arguments.
        QCOMPARE((PartsInOrdersQuery{reported, from, to}.caption()), caption);
    }

    void thePeriodsEndsKeepTheirOrder()
    {
        const QDate today(2026, 12, 13), first(2026, 12, 1), later(2026, 12, 20);
        using Ends = std::pair<QDate, QDate>;
        // The results read as from, to and today: a start after today is pulled back to today, and
        // an empty end stays empty.
        QCOMPARE(PartsInOrders::fromChanged(later, QDate(), today), (Ends{today, QDate()}));
        // An end before the new start is moved up to the start.
        QCOMPARE(PartsInOrders::fromChanged(today, first, today), (Ends{today, today}));
        // When the end is changed to before the start, the start moves down to it.
        QCOMPARE(PartsInOrders::toChanged(today, first, today), (Ends{first, first}));
        // An end after today is pulled back to today, and the empty start stays empty.
        QCOMPARE(PartsInOrders::toChanged(QDate(), later, today), (Ends{QDate(), today}));
    }

    // The open order gets a screw line and a serialised board line. The other gets one screw line
    // and is then marked ready, so the default query sees only the open order's two lines.
    void partsInOrdersListsTheLinesOfTheChosenOrders()
    {
        Sheet s;
        const qint64 open = s.receive();
        const qint64 done = s.receive();
        (void)ok(s.services.worksheet.issuePart(s.context(open), s.screw, 2));
        (void)ok(s.services.worksheet.issuePart(s.context(open), s.board, 1, QStringLiteral("B-1")));
        (void)ok(s.services.worksheet.issuePart(s.context(done), s.screw, 1));
        // The ready flag is set straight in SQL, so no worksheet step runs for it.
        Query(s.t.db(), QStringLiteral("update porychka set ready = :y where idPor = :n"))
            .bind(QStringLiteral(":y"), true)
            .bind(QStringLiteral(":n"), done)
            .exec();
        PartsInOrders &report = s.services.partsInOrders;
        // A page at a time, in the order of the orders and their lines.
        const QList<PartInOrder> first = report.page({}, nullptr, 1);
        QCOMPARE(first.size(), 1);
        QCOMPARE(first[0].part, QStringLiteral("Винт"));
        QCOMPARE(first[0].pieces, qint64(2));
        QCOMPARE(first[0].technician, QStringLiteral("Петър"));
        // Passing the last line of the previous page continues after it; the second page holds
        // only the board.
        const QList<PartInOrder> rest = report.page({}, &first[0], 10);
        QCOMPARE(rest.size(), 1);
        QCOMPARE(rest[0].part, QStringLiteral("Платка 3310"));
        QCOMPARE(rest[0].type, QStringLiteral("Платка"));
        const QDate today = s.k.clock.today();
        // Finished orders within today find the single screw line of the ready order; a period
        // ending yesterday finds none.
        QCOMPARE(report.page({true, today, today}, nullptr, 10).size(), 1);
        QCOMPARE(report.page({true, {}, today.addDays(-1)}, nullptr, 10).size(), 0);
    }

    // Builds the schema as it stands after the first eight migrations, loads rows in that older
    // shape, then brings the schema up to date.
    void olderReplacementsAreTiedToTheirPartLine()
    {
        testing::TestDatabase t;
        std::vector<store::Migration> earlier = store::schemaMigrations();
        earlier.resize(8);
        store::Migrator(t.db(), earlier).migrate();
        // The old replaceSN rows name the part only as text joining the type and part names, with
        // no part id.
        for (const char *sql : {
                 "insert into typeparts (id, Type) values (1, 'Платка')",
                 "insert into parts (id, Part, TypeID) values (10, 'Платка 3310', 1)",
                 "insert into parts (id, Part, TypeID) values (11, 'Винт', 1)",
                 "insert into porychka (idPor, Serial) values (5, '3512')",
                 "insert into PartsInPor (idPor, idPart, amnt) values (5, 11, 1)",
                 "insert into PartsInPor (idPor, idPart, amnt) values (5, 10, 1)",
                 "insert into replaceSN (idPor, oldSN, newSN, part) values (5, '3512', 'B-1', 'Платка;  Платка 3310')",
                 "insert into replaceSN (idPor, oldSN, newSN, part) values (5, '3512', 'X', 'изтрита част')",
             })
            Query(t.db(), QString::fromUtf8(sql)).exec();
        // The second run takes the schema from where the first stopped to the current one.
        store::Migrator(t.db()).migrate();
        // The text that matches an existing type and part resolves to part 10; the text that
        // matches nothing leaves idPart null, shown as -1.
        QCOMPARE(testing::rows(t.db(), QStringLiteral("select newSN, coalesce(idPart, -1) from replaceSN order by id")),
                 (Rows{QStringLiteral("B-1|10"), QStringLiteral("X|-1")}));
    }

    // Pay here is a fixed sum on the first work line only, and the fee setting is 10.
    void workLinesAreStoredWithTheOrdersSums()
    {
        Sheet s;
        s.payBy(PayMode::FixedOnce);
        s.settings.setNum(QStringLiteral("Taksa"), lv("10"));
        const qint64 n = s.receive();
        const SheetContext c = s.context(n);
        Worksheet w = ok(s.services.worksheet.open(c));
        QCOMPARE(s.sums(n), QStringLiteral("10.00|0.00|0.00|10.00|0||")); // the standard fee for an order with none
        w = ok(s.services.worksheet.addWork(c, {s.display, {}, {}, {}}));
        w = ok(s.services.worksheet.addWork(c, {s.casing, {}, {}, {}}));
        // Each line shows price and pay in ten-thousandths: the display work costs 40.00 and
        // carries the fixed 15.00 as the first line, while the casing costs 20.00 and gets none.
        QCOMPARE(s.workLines(), (Rows{QStringLiteral("%1|код: D1 - Смяна дисплей|400000|150000|D1").arg(s.display),
                                      QStringLiteral("%1|Смяна корпус|200000|0|").arg(s.casing)}));
        // Labour is 40 + 20 = 60, and with the fee of 10 the total is 70.
        QCOMPARE(s.sums(n), QStringLiteral("10.00|0.00|60.00|70.00|0||"));
        QCOMPARE(w.figures.technicianPay.toString(), QStringLiteral("15.00"));
        // The fixed pay moves to the line that is now first.
        w = ok(s.services.worksheet.removeWork(c, w.work.first().id));
        QCOMPARE(s.workLines(), (Rows{QStringLiteral("%1|Смяна корпус|200000|150000|").arg(s.casing)}));
        // A fee of 10 plus labour of 20 gives 30.
        QCOMPARE(s.sums(n), QStringLiteral("10.00|0.00|20.00|30.00|0||"));
        w = ok(s.services.worksheet.removeWork(c, w.work.first().id));
        // With no lines left there is no pay, and the fee alone remains as the total.
        QCOMPARE(w.figures.technicianPay, Money());
        QCOMPARE(s.sums(n), QStringLiteral("10.00|0.00|0.00|10.00|0||"));
    }

    // Percent pay with a fee of 10, on an order received under guarantor warranty; each change of
    // warranty reprices the stored lines and sums.
    void aWarrantyChangePricesEveryLine()
    {
        Sheet s;
        s.payBy(PayMode::Percent);
        s.settings.setNum(QStringLiteral("Taksa"), lv("10"));
        const qint64 n = s.receive(WarrantyType::Guarantor);
        const SheetContext c = s.context(n);
        Worksheet w = ok(s.services.worksheet.open(c));
        w = ok(s.services.worksheet.addWork(c, {s.display, {}, {}, {}}));
        w = ok(s.services.worksheet.issuePart(c, s.screw, 2));
        // The guarantor pays 25.50 for the work and the parts at cost; the technician
        // gets 30 % of the guarantor's price.
        QCOMPARE(s.sums(n), QStringLiteral("0.00|30.00|25.50|0.00|2|Гарант|"));
        // 30 % of 25.50 is 7.65.
        QCOMPARE(w.work.first().technicianPay.toString(), QStringLiteral("7.65"));

        w = ok(s.services.worksheet.changeWarranty(c, true, {})); // own warranty
        // Own warranty zeroes every sum and rewrites the part line's price as 0.
        QCOMPARE(s.sums(n), QStringLiteral("0.00|0.00|0.00|0.00|1||"));
        QCOMPARE(s.partLines(), (Rows{QStringLiteral("%1|%2|2|0").arg(n).arg(s.screw)}));
        QCOMPARE(w.work.first().technicianPay, Money());

        // Leaving warranty with a guarantor name given still returns to client prices: a fee of
        // 10, two screws at 25.00 making 50, labour of 40 and a total of 100.
        w = ok(s.services.worksheet.changeWarranty(c, false, QStringLiteral("Гарант")));
        QCOMPARE(s.sums(n), QStringLiteral("10.00|50.00|40.00|100.00|0||"));
        // 30 % of the client price 40.00 is 12.00.
        QCOMPARE(w.work.first().technicianPay.toString(), QStringLiteral("12.00"));
        // No day's rates are needed for this order's lines.
        QVERIFY(!s.services.worksheet.ratesNeeded(n));

        // Another technician, with his own percentage.
        Query(s.t.db(), QStringLiteral("insert into clerks (Name, Percent, Active, worker) values ('Иво', 50, :y, 0)"))
            .bind(QStringLiteral(":y"), true)
            .exec();
        // A copy of the context in which only the technician differs.
        SheetContext other = c;
        other.technicianId = scalar(s.t.db(), QStringLiteral("select max(id) from clerks"));
        w = ok(s.services.worksheet.changeTechnician(other));
        // 50 % of the display's 40.00 client price is 20.00.
        QCOMPARE(w.figures.technicianPay.toString(), QStringLiteral("20.00"));
        // The outside workshop takes no order with lines.
        other.technicianId = 0;
        QCOMPARE(s.services.worksheet.changeTechnician(other).error(), OrderWorksheet::outsideWithLines());
    }

    // A firm with 10 % off parts and 5 % off jobs; the order names it in lower case and still gets
    // the discount.
    void aFirmsDiscountIsTakenOffTheTotalOfAReport()
    {
        Sheet s;
        Query(s.t.db(), QStringLiteral("insert into firms (Name, Reduction, ReductJobs) values ('Фирма', :r, :j)"))
            .bind(QStringLiteral(":r"), core::Rate::fromWhole(10))
            .bind(QStringLiteral(":j"), core::Rate::fromWhole(5))
            .exec();
        const qint64 n = s.receive(WarrantyType::NonWarranty, QStringLiteral("фирма"));
        const SheetContext c = s.context(n);
        (void)ok(s.services.worksheet.open(c));
        (void)ok(s.services.worksheet.issuePart(c, s.screw, 4)); // 100.00
        Worksheet w = ok(s.services.worksheet.addWork(c, {s.display, {}, {}, {}})); // 40.00
        // 10 % of 100 plus 5 % of 40 is 12.00, so the total is 140 - 12 = 128.
        QCOMPARE(w.figures.discount.toString(), QStringLiteral("12.00"));
        QCOMPARE(s.sums(n), QStringLiteral("0.00|100.00|40.00|128.00|0||"));
        // Issuing parts only gives no discount.
        w = ok(s.services.worksheet.open(s.context(n, SheetMode::Parts)));
        // Opening in parts mode recomputes the total without the discount and stores it: 140.
        QCOMPARE(s.sums(n), QStringLiteral("0.00|100.00|40.00|140.00|0||"));
        // Payment reads what the stored total leaves out, and writes nothing.
        Query(s.t.db(), QStringLiteral("update porychka set sumAll = 135 * 10000")).exec();
        const Rows before = s.everything();
        w = ok(s.services.worksheet.open(s.context(n, SheetMode::Payment)));
        // The discount is what the stored 135 leaves off the 140, which is 5.00.
        QCOMPARE(w.figures.discount.toString(), QStringLiteral("5.00"));
        QCOMPARE(w.figures.total.toString(), QStringLiteral("135.00"));
        QCOMPARE(s.everything(), before);
    }

    // After one operation is deleted from the catalogue, opening the sheet reports missing
    // operations and leaves no work lines at all, not even the display line whose operation
    // remains.
    void anOperationGoneFromTheCatalogueTakesTheWorkLinesAlong()
    {
        Sheet s;
        const qint64 n = s.receive();
        const SheetContext c = s.context(n);
        (void)ok(s.services.worksheet.addWork(c, {s.display, {}, {}, {}}));
        (void)ok(s.services.worksheet.addWork(c, {s.casing, {}, {}, {}}));
        QCOMPARE(s.services.operations.deleteOperations({s.casing}), 1);
        const Worksheet w = ok(s.services.worksheet.open(c));
        QCOMPARE(w.notice, std::optional(OrderWorksheet::missingOperations()));
        QVERIFY(w.work.isEmpty());
        // With no lines and no fee setting, every sum is zero.
        QCOMPARE(s.sums(n), QStringLiteral("0.00|0.00|0.00|0.00|0||"));
        // The next number has no order, and opening it fails with noOrder naming that number.
        QCOMPARE(s.services.worksheet.open(s.context(n + 1)).error(), OrderWorksheet::noOrder(n + 1));
        // A refused repair with lines in it is pointed out; without them it is not.
        (void)ok(s.services.worksheet.addWork(c, {s.display, {}, {}, {}}));
        const Worksheet withWork = *s.services.worksheet.load(c);
        // The warning needs both work lines on the sheet and the refused outcome.
        QVERIFY(OrderWorksheet::outcomeWarning(withWork, OrderState::RepairRefused));
        QVERIFY(!OrderWorksheet::outcomeWarning(withWork, OrderState::Repaired));
        // w was taken before the display line was added again, so it has no lines and gets no
        // warning.
        QVERIFY(!OrderWorksheet::outcomeWarning(w, OrderState::RepairRefused));
    }

    // Stock starts at 5 screws and 2 boards, as the readings after the return show.
    void issuingAndReturningAPlainPart()
    {
        Sheet s;
        const qint64 n = s.receive();
        const SheetContext c = s.context(n);
        (void)ok(s.services.worksheet.issuePart(c, s.screw, 2));
        // A second issue adds to the line, at the line's price.
        Query(s.t.db(), QStringLiteral("update parts set outPrice = 30 * 10000 where id = :id"))
            .bind(QStringLiteral(":id"), s.screw)
            .exec();
        // The line grows to 3 pieces, all of them priced at the new 30.00.
        Worksheet w = ok(s.services.worksheet.issuePart(c, s.screw, 1));
        // ... until the warranty rule prices the line again.
        QCOMPARE(s.partLines(), (Rows{QStringLiteral("%1|%2|3|300000").arg(n).arg(s.screw)}));
        // 5 - 2 - 1 leaves 2 screws; the boards are untouched.
        QCOMPARE(s.stock(), (Rows{QStringLiteral("%1|2").arg(s.screw), QStringLiteral("%1|2").arg(s.board)}));
        const QString moved = QStringLiteral("%1|1|%2||2026-12-13|%3");
        // Each issue writes its own move, negative for stock that leaves, tagged with the order.
        QCOMPARE(s.moves(), (Rows{moved.arg(s.screw).arg(-2).arg(n), moved.arg(s.screw).arg(-1).arg(n)}));
        QCOMPARE(s.replaced(), Rows());
        // 3 × 30.00 = 90.00 of parts.
        QCOMPARE(s.sums(n), QStringLiteral("0.00|90.00|0.00|90.00|0||"));

        // Returning the line gives all its pieces back in one move of +3.
        w = ok(s.services.worksheet.returnPart(c, w.parts.first().id));
        QCOMPARE(s.partLines(), Rows());
        QCOMPARE(s.stock(), (Rows{QStringLiteral("%1|5").arg(s.screw), QStringLiteral("%1|2").arg(s.board)}));
        QCOMPARE(s.moves().last(), moved.arg(s.screw).arg(3).arg(n));
        QCOMPARE(s.sums(n), QStringLiteral("0.00|0.00|0.00|0.00|0||"));
    }

    // Each board issue names a serial, records a replacement against the order's old serial and
    // takes the serial out of stock; issues of the same board join one line.
    void serialisedPiecesGoBackWithTheirOwnLine()
    {
        Sheet s;
        const qint64 n = s.receive();
        const SheetContext c = s.context(n);
        // The board is priced in another currency, so the day's rates are needed.
        QVERIFY(s.services.worksheet.ratesNeeded(n, s.board));
        QCOMPARE(s.services.worksheet.serialsInStock(s.board), (QStringList{"B-1", "B-2"}));
        (void)ok(s.services.worksheet.issuePart(c, s.board, 1, QStringLiteral("B-1")));
        (void)ok(s.services.worksheet.issuePart(c, s.screw, 1));
        Worksheet w = ok(s.services.worksheet.issuePart(c, s.board, 1, QStringLiteral("B-2")));
        const QString row = QStringLiteral("%1|351234567890123|%2|Платка;  Платка 3310|%3");
        // Both replacements keep the order's earlier serial as the old one and the board's type
        // and name as text.
        QCOMPARE(s.replaced(), (Rows{row.arg(n).arg("B-1").arg(s.board), row.arg(n).arg("B-2").arg(s.board)}));
        QCOMPARE(s.serials(), Rows());
        // 60.00 USD at 1.95583 is 117.35 leva a piece.
        QCOMPARE(s.partLines(), (Rows{QStringLiteral("%1|%2|2|1173500").arg(n).arg(s.board),
                                      QStringLiteral("%1|%2|1|250000").arg(n).arg(s.screw)}));
        // Parts come to 2 × 117.35 + 25.00 = 259.70, and the last field ends with B-2, the serial
        // issued last.
        QCOMPARE(s.sums(n), QStringLiteral("0.00|259.70|0.00|259.70|0||B-2"));
        // The board line lists both of its serials.
        QCOMPARE(w.parts.first().serials, (QStringList{"B-1", "B-2"}));

        // The plain line leaves the board and its serials where they are.
        w = ok(s.services.worksheet.returnPart(c, w.parts.last().id));
        QCOMPARE(s.replaced().size(), 2);
        // 259.70 - 25.00 = 234.70, and the serial field is unchanged.
        QCOMPARE(s.sums(n), QStringLiteral("0.00|234.70|0.00|234.70|0||B-2"));

        w = ok(s.services.worksheet.returnPart(c, w.parts.first().id));
        // Returning the board line removes both replacements and puts both serials back in stock.
        QCOMPARE(s.replaced(), Rows());
        QCOMPARE(s.serials(), (Rows{QStringLiteral("%1|B-1").arg(s.board), QStringLiteral("%1|B-2").arg(s.board)}));
        QCOMPARE(s.stock(), (Rows{QStringLiteral("%1|5").arg(s.screw), QStringLiteral("%1|2").arg(s.board)}));
        const QString moved = QStringLiteral("%1|1|%2|%3|2026-12-13|%4");
        // The two returns are the fifth and sixth moves, +1 each with its serial, after three
        // issues and the screw's return.
        QCOMPARE(s.moves().mid(4), (Rows{moved.arg(s.board).arg(1).arg("B-1").arg(n),
                                         moved.arg(s.board).arg(1).arg("B-2").arg(n)}));
        QCOMPARE(s.sums(n), QStringLiteral("0.00|0.00|0.00|0.00|0||"));
    }

    // Each refusal must come as notInStock and write nothing: too many screws, a serial that is
    // not in stock, and an unknown part id.
    void aPieceThatIsGoneIsRefusedWithNothingWritten()
    {
        Sheet s;
        const qint64 n = s.receive();
        const SheetContext c = s.context(n);
        (void)ok(s.services.worksheet.open(c));
        const Rows before = s.everything();
        QCOMPARE(s.services.worksheet.issuePart(c, s.screw, 6).error(), stock::StockLevels::notInStock());
        QCOMPARE(s.services.worksheet.issuePart(c, s.board, 1, QStringLiteral("B-9")).error(),
                 stock::StockLevels::notInStock());
        // An id 100 past the screw names no part, and it is reported the same way as missing
        // stock.
        QCOMPARE(s.services.worksheet.issuePart(c, s.screw + 100, 1).error(), stock::StockLevels::notInStock());
        QCOMPARE(s.everything(), before);
        // checkInStock tests the amount against stock: 5 of 5 passes, 6 fails.
        QVERIFY(s.services.worksheet.checkInStock(s.screw, 5).ok());
        // typedPieces checks the text against the count available: more than available gives the
        // message, 0 gives an error with empty text, and spaces around the number are accepted.
        QCOMPARE(OrderWorksheet::typedPieces(QStringLiteral("6"), 5).error().text,
                 QStringLiteral("Не може да въведете по-голямо количество от наличното!"));
        QVERIFY(OrderWorksheet::typedPieces(QStringLiteral("0"), 5).error().text.isEmpty());
        QCOMPARE(OrderWorksheet::typedPieces(QStringLiteral(" 5 "), 5).value(), qint64(5));
        QVERIFY(!s.services.worksheet.checkInStock(s.screw, 6).ok());
        QVERIFY(!s.services.worksheet.checkInStock(s.board, 1, QStringLiteral("B-9")).ok());
    }

    // A trigger makes every insert into PartsInPor fail, so the issue throws; the snapshot then
    // shows that no earlier change made by the same issue remains.
    void aFailureAfterThePartMoveLeavesNothing()
    {
        Sheet s;
        const qint64 n = s.receive();
        const SheetContext c = s.context(n);
        (void)ok(s.services.worksheet.open(c));
        // SQLite raises inside the trigger body, while PostgreSQL needs a trigger function created
        // first.
        if (s.t->engine() == store::Engine::SQLite) {
            Query(s.t.db(), QStringLiteral("create trigger injected before insert on PartsInPor "
                                           "begin select raise(abort, 'injected failure'); end"))
                .exec();
        } else {
            Query(s.t.db(), QStringLiteral("create function injected() returns trigger language plpgsql as "
                                           "$$ begin raise exception 'injected failure'; end $$"))
                .exec();
            Query(s.t.db(), QStringLiteral("create trigger injected before insert on PartsInPor "
                                           "for each row execute function injected()"))
                .exec();
        }
        const Rows before = s.everything();
        QVERIFY_THROWS_EXCEPTION(std::exception, (void)s.services.worksheet.issuePart(c, s.board, 1, QStringLiteral("B-1")));
        QCOMPARE(s.everything(), before);
    }

    // Two threads, each with its own connection and worksheet, take the single screw at once and
    // then the single serial B-1 at once, each for a different order; exactly one must win each
    // time.
    void twoWorkstationsTakingTheLastPieceOrTheSameSerial()
    {
        if (testing::engineUnderTest() != store::Engine::PostgreSQL)
            QSKIP("two connections write at once only on the server");
        Sheet s;
        // One screw in stock, so only one of the two can have it.
        Query(s.t.db(), QStringLiteral("update parts set amnt = 1 where id = :id")).bind(QStringLiteral(":id"), s.screw).exec();
        const qint64 orders[] = {s.receive(), s.receive()};
        for (const bool serialised : {false, true}) {
            QAtomicInt issued, refused;
            const QStringList errors = testing::atTheSameTime(2, [&](int i) {
                // Each thread opens its own connection and does not use the shared one.
                auto db = s.t.connectAgain();
                store::SettingsStore settings(*db, s.k.clock);
                OrderWorksheet sheet(*db, s.k.clock, settings, s.k.session);
                const auto outcome = serialised ? sheet.issuePart(s.context(orders[i]), s.board, 1, QStringLiteral("B-1"))
                                                : sheet.issuePart(s.context(orders[i]), s.screw, 1);
                // Outcomes other than success or notInStock count in neither total, so the checks
                // below catch them too.
                if (outcome.ok())
                    issued.fetchAndAddRelaxed(1);
                else if (outcome.error() == stock::StockLevels::notInStock())
                    refused.fetchAndAddRelaxed(1);
            });
            // Any errors that the threads report fail the test, with their text.
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
            QCOMPARE(issued.loadRelaxed(), 1);
            QCOMPARE(refused.loadRelaxed(), 1);
        }
        // One winning screw line and one winning board line, one move each, and the screw stock at
        // zero.
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from PartsInPor")), qint64(2));
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select count(*) from part_moves")), qint64(2));
        QCOMPARE(scalar(s.t.db(), QStringLiteral("select amnt from parts where Part = 'Винт'")), qint64(0));
    }
};

VEDRINA_TEST_MAIN(WorksheetTest)

#include "tst_worksheet.moc"
