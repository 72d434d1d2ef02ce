#include "tst_store.h"

#include "store/DbError.h"
#include "store/Query.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTest>

using core::Money;
using store::Query;
using store::Transaction;
using testing::scalar;
namespace match = store::textmatch;

namespace {
void createSample(store::Database &db)
{
    store::Migrator::runDdl(db, {QStringLiteral(
        "create table sample (id {id}, name {text}, amount {money}, day {date}, at {time}, "
        "flag {bool} not null default false, rate {rate})")});
    store::Migrator::runDdl(db, {QStringLiteral("create unique index sample_name on sample ({fold}(name))")});
}

void insertName(store::Database &db, const QString &name)
{
    Query(db, QStringLiteral("insert into sample (name) values (:n)")).bind(QStringLiteral(":n"), name).exec();
}
} // namespace

void QueryTest::valuesRoundTripExactly()
{
    testing::TestDatabase t;
    createSample(t.db());
    const QString name = QStringLiteral("Фирма \"Луна\" O'Neil; drop table sample; --");
    const Money amount = *Money::parse(QStringLiteral("-12345678.9012"));
    const QDate day(2005, 3, 7);
    const QTime at(14, 5, 9);
    Query insert(t.db(), QStringLiteral("insert into sample (name, amount, day, at, flag, rate) "
                                        "values (:name, :amount, :day, :at, :flag, :rate)"));
    insert.bind(QStringLiteral(":name"), name)
        .bind(QStringLiteral(":amount"), amount)
        .bind(QStringLiteral(":day"), day)
        .bind(QStringLiteral(":at"), QTime(14, 5, 9, 876)) // milliseconds are not kept
        .bind(QStringLiteral(":flag"), true)
        .bind(QStringLiteral(":rate"), *core::Rate::parse(QStringLiteral("1.955830")))
        .exec();
    QCOMPARE(insert.rowsAffected(), 1);

    // Equality and range comparisons on the stored forms.
    Query q(t.db(), QStringLiteral("select name, amount, day, at, flag, rate, sum(amount) from sample "
                                   "where day = :day and day >= :from and at = :at and flag = :flag "
                                   "group by name, amount, day, at, flag, rate"));
    q.bind(QStringLiteral(":day"), day)
        .bind(QStringLiteral(":from"), QDate(2005, 3, 1))
        .bind(QStringLiteral(":at"), at)
        .bind(QStringLiteral(":flag"), true)
        .exec();
    QVERIFY(q.next());
    QCOMPARE(q.text(0), name);
    QCOMPARE(q.money(1), amount);
    QCOMPARE(q.date(2), day);
    QCOMPARE(q.time(3), at);
    QCOMPARE(q.boolean(4), true);
    QCOMPARE(q.rate(5), *core::Rate::parse(QStringLiteral("1.95583")));
    QCOMPARE(q.money(6), amount);
    QVERIFY(!q.next());
    QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from sample")), qint64(1));
}

// PostgreSQL's statements run through libpq, past Qt's driver: each type must still read
// as the value the driver gives (the callers, the item models and the exports expect
// those), nulls included, by number and by name in any case.
void QueryTest::serverValuesReadAsQtsDriverReadsThem()
{
    testing::TestDatabase t;
    if (t.db().engine() != store::Engine::PostgreSQL)
        QSKIP("SQLite's statements run through Qt's driver");
    const QStringList expressions{
        QStringLiteral("'Иван ''Петров'' O:Neil'::text"), QStringLiteral("'abc'::varchar(10)"), QStringLiteral("'x'::char(3)"),
        QStringLiteral("9223372036854775807::bigint"), QStringLiteral("(-42)::bigint"), QStringLiteral("0::bigint"),
        QStringLiteral("7::integer"), QStringLiteral("(-3)::smallint"), QStringLiteral("12.3400::numeric"),
        QStringLiteral("(select sum(x) from (values (1::bigint), (-20::bigint)) v(x))"),
        QStringLiteral("(select count(*) from (values (1), (2)) v(x))"), QStringLiteral("1.5::double precision"),
        QStringLiteral("0.25::real"), QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("date '2026-12-13'"),
        QStringLiteral("time '10:30:05'"), QStringLiteral("time '10:30:05.25'"),
        QStringLiteral("timestamp '2026-12-13 10:30:05'"), QStringLiteral("timestamptz '2026-12-13 10:30:05+02'"),
        QStringLiteral("'\\x00ff41'::bytea"), QStringLiteral("null::text"), QStringLiteral("null::bigint"),
        QStringLiteral("null::integer"), QStringLiteral("null::numeric"), QStringLiteral("null::boolean"),
        QStringLiteral("null::date"), QStringLiteral("null::time"), QStringLiteral("null::timestamp"),
        QStringLiteral("null::bytea"), QStringLiteral("null::double precision")};
    for (const QString &expression : expressions) {
        const QString sql = QStringLiteral("select ") + expression + QStringLiteral(" as \"Col\"");
        QSqlQuery theirs(t.db().connection());
        QVERIFY2(theirs.exec(sql) && theirs.next(), qPrintable(sql));
        Query ours(t.db(), sql);
        try {
            ours.exec();
        } catch (const store::DbError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QVERIFY2(ours.next(), qPrintable(sql));
        const QVariant expected = theirs.value(0);
        const QVariant got = ours.value(0);
        QVERIFY2(got.metaType() == expected.metaType() && got.isNull() == expected.isNull() && got == expected,
                 qPrintable(sql + QStringLiteral(": %1 %2, expected %3 %4")
                                      .arg(QString::fromLatin1(got.typeName()), got.toString(),
                                           QString::fromLatin1(expected.typeName()), expected.toString())));
        QCOMPARE(ours.value(QStringLiteral("COL")), expected);
        QCOMPARE(ours.text(0), theirs.value(0).toString());
        QCOMPARE(ours.isNull(0), theirs.isNull(0));
        QVERIFY(!ours.next());
        QVERIFY(ours.isNull(0)); // past the last row there is nothing
    }

    // A name used twice is two parameters, each typed by its place; quoted text and casts stay.
    Query q(t.db(), QStringLiteral("select :n::bigint + 1, :n::text || 'x', ':n', 'a::b', cast(:none as text) is null"));
    q.bind(QStringLiteral(":n"), 41).exec();
    QVERIFY(q.next());
    QCOMPARE(q.integer(0), qint64(42));
    QCOMPARE(q.text(1), QStringLiteral("41x"));
    QCOMPARE(q.text(2), QStringLiteral(":n"));
    QCOMPARE(q.text(3), QStringLiteral("a::b"));
    QCOMPARE(q.boolean(4), true); // a placeholder never bound is NULL
}

void QueryTest::nullsAndDefaultsReadAsEmpty()
{
    testing::TestDatabase t;
    createSample(t.db());
    Query(t.db(), QStringLiteral("insert into sample (name) values (:n)")).bindNull(QStringLiteral(":n")).exec();
    Query q(t.db(), QStringLiteral("select name, amount, day, at, flag, sum(amount) from sample group by name, amount, day, at, flag"));
    q.exec();
    QVERIFY(q.next());
    QVERIFY(q.isNull(0));
    QCOMPARE(q.money(1), Money());
    QVERIFY(!q.date(2).isValid());
    QVERIFY(!q.time(3).isValid());
    QCOMPARE(q.boolean(4), false); // defaults to false, never null
    QCOMPARE(q.money(5), Money());
}

void QueryTest::failureCarriesStatementAndDriverText()
{
    testing::TestDatabase t;
    createSample(t.db());
    try {
        Query(t.db(), QStringLiteral("insert into no_such_table (x) values (1)")).exec();
        QFAIL("no error");
    } catch (const store::DbError &e) {
        QVERIFY(e.message().contains(QStringLiteral("no_such_table")));
        QVERIFY(!e.driverText().isEmpty());
        QVERIFY(!e.isUniqueViolation());
    }
}

void QueryTest::aStatementThatHasNotRunHasNoRows()
{
    testing::TestDatabase t;
    Query q(t.db(), QStringLiteral("select 1 where 1 = :one"));
    q.bind(QStringLiteral(":one"), 1);
    QVERIFY(!q.next());
    q.exec();
    QVERIFY(q.next());
}

void QueryTest::aLockHeldElsewhereIsBusy()
{
    testing::TestDatabase t;
    createSample(t.db());
    auto other = t.connectAgain();
    Transaction holding(t.db());
    insertName(t.db(), QStringLiteral("иван"));
    const bool sqlite = t->engine() == store::Engine::SQLite;
    // The other workstation waits only a moment this time.
    Query(*other, sqlite ? QStringLiteral("pragma busy_timeout = 10") : QStringLiteral("set lock_timeout = '10ms'")).exec();
    if (!sqlite)
        Query(t.db(), QStringLiteral("lock table sample in access exclusive mode")).exec();
    try {
        Transaction waiting(*other);
        insertName(*other, QStringLiteral("петър"));
        QFAIL("the lock was not held");
    } catch (const store::DbError &e) {
        QVERIFY2(e.kind() == store::DbError::Kind::Busy, qPrintable(e.message()));
        QVERIFY(e.isRetryable());
        QVERIFY(e.busy());
        QVERIFY(!e.connectionLost());
    }
}

void QueryTest::aDatabaseOpenedForReadingRefusesEveryWrite()
{
    testing::TestDatabase t;
    createSample(t.db());
    insertName(t.db(), QStringLiteral("иван"));
    auto reader = store::Database::open(t.location(), store::Database::IfMissing::Create, store::Database::Access::ReadOnly);
    QVERIFY(reader->isReadOnly());
    QCOMPARE(scalar(*reader, QStringLiteral("select count(*) from sample")), qint64(1));
    QVERIFY_THROWS_EXCEPTION(store::DbError, insertName(*reader, QStringLiteral("петър")));
    QVERIFY_THROWS_EXCEPTION(store::DbError, [&] {
        Transaction event(*reader);
        insertName(*reader, QStringLiteral("петър"));
        event.commit();
    }());
    QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from sample")), qint64(1));
    if (t->engine() == store::Engine::SQLite) {
        // Reading never makes a file, whatever was asked.
        const QString missing = QFileInfo(t->location().filePath).dir().filePath(QStringLiteral("none.sv"));
        QVERIFY_THROWS_EXCEPTION(store::DbError, store::Database::open(missing, store::Database::IfMissing::Create,
                                                                       store::Database::Access::ReadOnly));
        QVERIFY(!QFileInfo::exists(missing));
    }
}

void QueryTest::aDroppedConnectionIsOpenedAgainForTheNextEvent()
{
    testing::TestDatabase t;
    if (t->engine() != store::Engine::PostgreSQL)
        QSKIP("an embedded database has no connection to lose");
    createSample(t.db());
    auto server = t.connectAgain();
    // As a restarted server or a network fault would: our connection is closed by the server.
    const auto dropOurs = [&] {
        const QString others = QStringLiteral("from pg_stat_activity where datname = current_database() "
                                              "and pid <> pg_backend_pid()");
        Query(*server, QStringLiteral("select pg_terminate_backend(pid) ") + others).exec();
        Query gone(*server, QStringLiteral("select count(*) ") + others);
        QTRY_VERIFY((gone.exec(), gone.next() && gone.integer(0) == 0));
    };
    insertName(t.db(), QStringLiteral("първо")); // prepared on the first connection

    // The event in flight fails whole...
    try {
        Transaction event(t.db());
        insertName(t.db(), QStringLiteral("изгубено"));
        dropOurs();
        insertName(t.db(), QStringLiteral("също изгубено"));
        event.commit();
        QFAIL("the dropped connection went unnoticed");
    } catch (const store::DbError &e) {
        QVERIFY2(e.connectionLost(), qPrintable(e.message()));
    }
    // ...the next one runs on a new connection, its statements prepared anew.
    {
        Transaction event(t.db());
        insertName(t.db(), QStringLiteral("второ"));
        event.commit();
    }
    // A connection closed while idle is found out as the next event begins, before
    // anything of it has run, and that event goes through.
    for (const QString &name : {QStringLiteral("трето"), QStringLiteral("четвърто")}) {
        dropOurs();
        Transaction event(t.db());
        insertName(t.db(), name);
        event.commit();
    }
    QCOMPARE(scalar(*server, QStringLiteral("select count(*) from sample")), qint64(4));
}

void QueryTest::uniqueNamesIgnoreCaseInEveryScript()
{
    testing::TestDatabase t;
    createSample(t.db());
    insertName(t.db(), QStringLiteral("иван"));
    insertName(t.db(), QStringLiteral("Smith"));
    for (const QString &repeat : {QStringLiteral("Иван"), QStringLiteral("ИВАН"), QStringLiteral("SMITH")}) {
        try {
            insertName(t.db(), repeat);
            QFAIL(qPrintable(repeat + QStringLiteral(" was accepted")));
        } catch (const store::DbError &e) {
            QVERIFY2(e.isUniqueViolation(), qPrintable(e.message()));
        }
    }
    QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from sample")), qint64(2));
}

void QueryTest::searchesMatchCaseInsensitivelyAndLiterally_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("cyrillic lower finds capitalised") << "иван" << QStringList{"Иван Петров", "ИВАНОВ"};
    QTest::newRow("latin upper finds lower") << "NOKIA" << QStringList{"nokia 3310"};
    QTest::newRow("percent is literal") << "50%" << QStringList{"50% off"};
    QTest::newRow("underscore is literal") << "a_b" << QStringList{"a_b"};
    QTest::newRow("backslash is literal") << "c:\\x" << QStringList{"c:\\x"};
    QTest::newRow("quote is literal") << "o'n" << QStringList{"O'Neil"};
    QTest::newRow("star is the user's wildcard") << "ив*нов" << QStringList{"ИВАНОВ"};
}

void QueryTest::searchesMatchCaseInsensitivelyAndLiterally()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    testing::TestDatabase t;
    createSample(t.db());
    for (const QString &name : {QStringLiteral("Иван Петров"), QStringLiteral("ИВАНОВ"), QStringLiteral("nokia 3310"),
                                QStringLiteral("50% off"), QStringLiteral("500 off"), QStringLiteral("a_b"),
                                QStringLiteral("axb"), QStringLiteral("c:\\x"), QStringLiteral("O'Neil")})
        insertName(t.db(), name);

    Query q(t.db(), QStringLiteral("select name from sample where ")
                        + match::likeCondition(t->engine(), QStringLiteral("name"), QStringLiteral(":p")) + QStringLiteral(" order by id"));
    q.bind(QStringLiteral(":p"), match::containsPattern(typed)).exec();
    QStringList names;
    while (q.next())
        names << q.text(0);
    QCOMPARE(names, found);
}

void QueryTest::aValueFoldsAsTheColumnDoes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::newRow("cyrillic") << "ИВАНОВ" << "иванов";
    QTest::newRow("dotted capital I") << "İSTANBUL" << "İstanbul";
    QTest::newRow("capital sharp s") << "STRAẞE" << "straẞe";
}

// The value is folded by the same function as the column, whatever the engine makes of
// a letter, so equality and a search find the row that was typed the same way.
void QueryTest::aValueFoldsAsTheColumnDoes()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    testing::TestDatabase t;
    createSample(t.db());
    insertName(t.db(), stored);
    insertName(t.db(), QStringLiteral("other"));
    const auto matching = [&](const QString &condition, const QString &value) {
        Query q(t.db(), QStringLiteral("select name from sample where ") + condition);
        q.bind(QStringLiteral(":v"), value).exec();
        QStringList names;
        while (q.next())
            names << q.text(0);
        return names;
    };
    QCOMPARE(matching(match::equalsCondition(t->engine(), QStringLiteral("name"), QStringLiteral(":v")), typed),
             QStringList{stored});
    QCOMPARE(matching(match::likeCondition(t->engine(), QStringLiteral("name"), QStringLiteral(":v")),
                      match::containsPattern(typed.left(3))),
             QStringList{stored});
    QVERIFY_THROWS_EXCEPTION(store::DbError, insertName(t.db(), typed)); // the same name to the unique index
}

void QueryTest::transactionCommitsAllOrNothing()
{
    testing::TestDatabase t;
    createSample(t.db());
    {
        Transaction tx(t.db());
        insertName(t.db(), QStringLiteral("first"));
        insertName(t.db(), QStringLiteral("second"));
        tx.commit();
    }
    QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from sample")), qint64(2));

    // A failure after the first row of an event leaves neither row.
    try {
        Transaction tx(t.db());
        insertName(t.db(), QStringLiteral("third"));
        insertName(t.db(), QStringLiteral("FIRST")); // refused: the name exists
        tx.commit();
        QFAIL("no error");
    } catch (const store::DbError &e) {
        QVERIFY(e.isUniqueViolation());
    }
    QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from sample")), qint64(2));

    // The connection is usable again after the rollback.
    insertName(t.db(), QStringLiteral("fourth"));
    QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from sample")), qint64(3));
}

void QueryTest::nestedTransactionJoinsTheOuterOne()
{
    testing::TestDatabase t;
    createSample(t.db());
    {
        Transaction outer(t.db());
        insertName(t.db(), QStringLiteral("outer"));
        {
            Transaction inner(t.db());
            QVERIFY(!inner.isOutermost());
            insertName(t.db(), QStringLiteral("inner"));
            inner.commit();
        }
        // not committed yet: a second connection sees nothing
        auto other = t.connectAgain();
        QCOMPARE(scalar(*other, QStringLiteral("select count(*) from sample")), qint64(0));
        outer.commit();
    }
    QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from sample")), qint64(2));

    // An abandoned inner step undoes the whole event.
    {
        Transaction outer(t.db());
        insertName(t.db(), QStringLiteral("kept?"));
        {
            Transaction inner(t.db());
            insertName(t.db(), QStringLiteral("abandoned"));
        }
        QVERIFY_THROWS_EXCEPTION(store::DbError, outer.commit());
    }
    QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from sample")), qint64(2));
}

void QueryTest::listsTables()
{
    testing::TestDatabase t;
    QVERIFY(!t->hasTable(QStringLiteral("sample")));
    createSample(t.db());
    QVERIFY(t->hasTable(QStringLiteral("Sample")));
    QVERIFY(t->tableNames().contains(QStringLiteral("sample")));
}
