/*
 * Checks exchange rates, rate history and the cash-book date check against a freshly migrated
 * database. Small helpers write valcourse and kasa rows directly and read valcourse back as text.
 * Tests can then compare what ExchangeRates, RateHistoryModel and checkCashBookDate report with
 * what the table actually holds. Every slot builds its own MigratedDatabase, so no rows carry over
 * between tests. Each data-driven slot gets its rows from the `_data` function of the same name.
 */
#include "finance/CashBookDate.h"
#include "finance/ExchangeRates.h"
#include "finance/RateHistoryModel.h"
#include "store/Postings.h"
#include "store/Query.h"
#include "TestDatabase.h"
#include "TestMain.h"

using core::Rate;
using store::DayRates;
using store::Query;

namespace {

// A fixed day keeps results independent of the real clock; every other day in these tests is an
// offset from it.
const QDate kDay(2026, 3, 7);

// The parse result is dereferenced unchecked, so every text passed here must be a parsable rate.
Rate rate(const QString &text) { return *Rate::parse(text); }

// Writes straight to valcourse, bypassing ExchangeRates, so a test can store rows that record()
// would refuse, such as a zero rate.
void putRates(store::Database &db, const QDate &day, const char *usd, const char *eur)
{
    Query(db, QStringLiteral("insert into valcourse (Data, USD, EUR) values (:d, :u, :e)"))
        .bind(QStringLiteral(":d"), day)
        .bind(QStringLiteral(":u"), rate(QString::fromUtf8(usd)))
        .bind(QStringLiteral(":e"), rate(QString::fromUtf8(eur)))
        .exec();
}

// Every valcourse row, oldest first, as "ISO-date USD EUR", so one comparison checks both how many
// rows exist and what they hold.
QStringList storedRates(store::Database &db)
{
    Query q(db, QStringLiteral("select Data, USD, EUR from valcourse order by Data"));
    q.exec();
    QStringList out;
    while (q.next())
        out << q.date(0).toString(Qt::ISODate) + u' ' + q.rate(1).toString() + u' ' + q.rate(2).toString();
    return out;
}

// A one-unit leva entry at a fixed time; only its day matters to checkCashBookDate.
void putCash(store::Database &db, const QDate &day)
{
    store::postCashEntry(db, {day, QTime(9, 0), core::Money::fromWhole(1), store::Currency::Leva, QStringLiteral("x"), 1});
}

} // namespace

class ExchangeRatesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void proposalIsTheNewestDaysRates()
    {
        testing::MigratedDatabase t;
        finance::ExchangeRates rates(t.db());
        // Before any row is written the proposal is already 1.7 and 1.956.
        QCOMPARE(rates.proposal(), (DayRates{rate("1.7"), rate("1.956")}));
        // Entered out of order: the newest day counts, not the last row written.
        putRates(t.db(), kDay, "1.81", "1.95583");
        // This older day is written last, so a proposal taken from the last inserted row would
        // wrongly give 1.6 and 1.9.
        putRates(t.db(), kDay.addDays(-5), "1.6", "1.9");
        QCOMPARE(rates.proposal(), (DayRates{rate("1.81"), rate("1.95583")}));
    }

    void ratesThatAreNotPositiveAreRefused_data()
    {
        QTest::addColumn<QString>("usd");
        QTest::addColumn<QString>("eur");
        QTest::addColumn<QString>("field");
        QTest::newRow("usd zero") << "0" << "1.956" << "usd";
        QTest::newRow("eur zero") << "1.7" << "0" << "eur";
        // With both rates zero the error names the euro field, so the order of the two checks
        // decides which field gets the focus.
        QTest::newRow("both zero: the euro first") << "0" << "0" << "eur";
        QTest::newRow("usd negative") << "-1.7" << "1.956" << "usd";
        // A negative value this small must still be refused rather than treated as zero.
        QTest::newRow("eur a millionth below zero") << "1.7" << "-0.000001" << "eur";
    }

    void ratesThatAreNotPositiveAreRefused()
    {
        QFETCH(QString, usd);
        QFETCH(QString, eur);
        QFETCH(QString, field);
        testing::MigratedDatabase t;
        finance::ExchangeRates rates(t.db());
        const auto result = rates.record(kDay, {rate(usd), rate(eur)});
        QVERIFY(!result);
        QCOMPARE(result.error(),
                 (core::DomainError{QStringLiteral("Не можете да въвеждате нулеви или отрицателни стойност за валутния курс!"),
                                    QStringLiteral("Внимание"), field, core::PromptIcon::Error}));
        // A refused entry writes no row at all.
        QCOMPARE(storedRates(t.db()), QStringList());
    }

    void aDayKeepsTheRatesEnteredFirst()
    {
        testing::MigratedDatabase t;
        finance::ExchangeRates rates(t.db());
        const DayRates typed{rate("1.71"), rate("1.95583")};
        const auto first = rates.record(kDay, typed);
        QVERIFY(first);
        QCOMPARE(first.value(), typed);
        // ofDay reads back exactly what record() stored.
        QCOMPARE(rates.ofDay(kDay), typed);

        // A second workstation that asked before the first one recorded gets the stored rates.
        const auto second = rates.record(kDay, {rate("2"), rate("2")});
        QVERIFY(second);
        // The second call succeeds but returns the first rates, and the table still holds a single
        // row for the day.
        QCOMPARE(second.value(), typed);
        QCOMPARE(storedRates(t.db()), QStringList{"2026-03-07 1.71 1.95583"});

        // A stored day without usable rates would ask for ever: the entry replaces it.
        putRates(t.db(), kDay.addDays(1), "0", "1.9");
        // The zero USD rate makes this day count as having no rates, so record() replaces the row
        // instead of returning it, leaving two rows.
        QCOMPARE(rates.ofDay(kDay.addDays(1)), std::nullopt);
        QCOMPARE(rates.record(kDay.addDays(1), typed).value(), typed);
        QCOMPARE(storedRates(t.db()), (QStringList{"2026-03-07 1.71 1.95583", "2026-03-08 1.71 1.95583"}));
    }

    void historyIsReadNewestFirstPageByPage()
    {
        testing::MigratedDatabase t;
        // Two full pages plus fifty days, so loading everything needs more than one fetchMore;
        // with the extra later day the total is kDays + 1.
        constexpr int kDays = 2 * finance::RateHistoryModel::kPageSize + 50;
        for (int i = 0; i < kDays; ++i)
            putRates(t.db(), kDay.addDays(-i), "1.7", "1.956");
        // This row is one day newer than all the others, so it must come first, and its zero euro
        // rate appears as stored rather than being rejected as ofDay would.
        putRates(t.db(), kDay.addDays(1), "1.8", "0"); // shown as stored

        finance::ExchangeRates rates(t.db());
        finance::RateHistoryModel model(rates);
        QCOMPARE(model.columnCount(), 3);
        // Construction loads only the first page.
        QCOMPARE(model.rowCount(), finance::RateHistoryModel::kPageSize);
        const auto text = [&](int r, int c) { return model.index(r, c).data().toString(); };
        QCOMPARE(text(0, finance::RateHistoryModel::DateColumn), QStringLiteral("08.03.2026"));
        QCOMPARE(rate(text(0, finance::RateHistoryModel::UsdColumn)), rate("1.8"));
        QCOMPARE(rate(text(0, finance::RateHistoryModel::EurColumn)), Rate());
        // History cells are read-only.
        QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));

        while (model.canFetchMore({}))
            model.fetchMore({});
        // After fetching until canFetchMore is false, every stored row is present.
        QCOMPARE(model.rowCount(), kDays + 1);
        for (int r = 1; r < model.rowCount(); ++r)
            QCOMPARE(text(r, finance::RateHistoryModel::DateColumn), kDay.addDays(1 - r).toString(QStringLiteral("dd.MM.yyyy")));
    }
};

class CashBookDateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void postingIsRefusedWhileTheNewestRowIsLater_data()
    {
        // Offsets from kDay of the cash rows; refusal depends only on the latest date in the book,
        // not on which row was written last.
        QTest::addColumn<QList<int>>("daysFromToday"); // the cash rows, in the order written
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty cash book") << QList<int>{} << false;
        QTest::newRow("newest today") << QList<int>{-3, 0} << false;
        QTest::newRow("newest yesterday") << QList<int>{-1} << false;
        QTest::newRow("newest tomorrow") << QList<int>{-1, 1} << true;
        // The later day is written first and must still count as the newest.
        QTest::newRow("a later day written earlier") << QList<int>{2, -1} << true;
    }

    void postingIsRefusedWhileTheNewestRowIsLater()
    {
        QFETCH(QList<int>, daysFromToday);
        QFETCH(bool, refused);
        testing::MigratedDatabase t;
        for (int days : daysFromToday)
            putCash(t.db(), kDay.addDays(days));
        const auto checked = finance::checkCashBookDate(t.db(), kDay);
        // The result converts to false exactly when posting is refused; its error carries no field
        // name.
        QCOMPARE(!checked, refused);
        if (refused)
            QCOMPARE(checked.error(),
                     (core::DomainError{QStringLiteral("Днешната дата е предишна спрямо датата на последния запис в базата данни!!\n"
                                                       "Моля не си играйте да променяте датите, това ще доведе до грешки!"),
                                        QStringLiteral("Грешка"), QString(), core::PromptIcon::Error}));
    }
};

// Both test classes run from the one executable.
VEDRINA_TEST_MAIN(ExchangeRatesTest, CashBookDateTest)

#include "tst_finance.moc"
