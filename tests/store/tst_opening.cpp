#include "tst_store.h"

#include "store/Database.h"
#include "store/DbError.h"
#include "TestDatabase.h"

#include <QTest>

void OpeningTest::aServerThatCannotFoldCyrillicIsRefused_data()
{
    QTest::addColumn<QString>("made");
    QTest::newRow("C locale") << "template template0 encoding 'UTF8' lc_collate 'C' lc_ctype 'C'";
    QTest::newRow("SQL_ASCII") << "template template0 encoding 'SQL_ASCII' lc_collate 'C' lc_ctype 'C'";
}

void OpeningTest::aServerThatCannotFoldCyrillicIsRefused()
{
    if (testing::engineUnderTest() != store::Engine::PostgreSQL)
        QSKIP("a server's database only");
    QFETCH(QString, made);
    testing::ServerDatabase database(made);
    try {
        store::Database::open(database.location());
        QFAIL("a database that cannot fold Cyrillic case was accepted");
    } catch (const store::DbError &e) {
        QCOMPARE(e.kind(), store::DbError::Kind::UnsuitableServer);
        QVERIFY2(e.userText().contains(QStringLiteral("createdb -E UTF8 --locale=C.UTF-8")), qPrintable(e.userText()));
        QVERIFY(e.message().contains(QStringLiteral("createdb -E UTF8 --locale=C.UTF-8")));
    }
}
