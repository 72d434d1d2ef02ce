/*
 * Reads a real Jet 4 sample through the same store::jet reader the import uses, checking table
 * names, column types, row values and nulls. It then checks that importJet refuses the sample as a
 * foreign database without creating any target file. Finally, a file with an SQLite header must be
 * neither detected nor opened as Jet. init skips every test when the sample is absent.
 */
#include "admin/JetImport.h"
#include "store/DbError.h"
#include "store/JetSource.h"
#include "TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using store::jet::Type;

// A real Jet 4 file, read through the reader the import uses.
class JetFileTest : public QObject
{
    Q_OBJECT

private:
    // JET_SAMPLE is a macro that expands to the sample's path string.
    QString m_sample = QStringLiteral(JET_SAMPLE);

private Q_SLOTS:
    void init()
    {
        // init runs before each test, so every test skips alike when the sample is absent.
        if (!QFile::exists(m_sample))
            QSKIP("the Jet sample (npm package mdb 0.1.0) could not be fetched: no network?");
    }

    void readsTablesColumnsAndRows()
    {
        QVERIFY(store::jet::isJetFile(m_sample));
        const auto file = store::jet::openFile(m_sample);
        QStringList names;
        for (const store::jet::Table &table : file->tables())
            names << table.name;
        // Tables come back in the order the reader lists them, which the comparison fixes.
        QCOMPARE(names, (QStringList{"Fruit", "Fruit Salad", "Veggie Salad", "Muffin/Bread", "Dried"}));

        const store::jet::Table fruit = file->tables().first();
        QCOMPARE(fruit.columns.size(), 11);
        QCOMPARE(fruit.columns[0].name, QStringLiteral("Fruit"));
        QCOMPARE(fruit.columns[0].type, Type::Text);
        // size is the declared length of the text column.
        QCOMPARE(fruit.columns[0].size, 100);
        for (int i = 1; i < fruit.columns.size(); ++i)
            QCOMPARE(fruit.columns[i].type, Type::Long);
        QCOMPARE(fruit.columns[5].name, QStringLiteral("Vit A"));

        QStringList salad;
        file->read(QStringLiteral("Fruit Salad"), [&](const store::jet::Row &row) {
            QCOMPARE(row.size(), 1);
            salad << row[0].toString();
        });
        QCOMPARE(salad, (QStringList{"Apple", "Banana", "Blackberry", "Blueberry", "Cherry", "Grapefruit, Red", "Grapes",
                                     "Kiwi", "Kumquat", "Mandarin/Tangerine", "Orange", "Papaya", "Passion Fruit",
                                     "Peach", "Pear", "Pineapple", "Plum", "Strawberry"}));
        // rowCount agrees with the 18 rows delivered through the read callback.
        QCOMPARE(file->rowCount(QStringLiteral("Fruit Salad")), 18);

        // Numbers and nulls of the first table: Fig has no vitamin E.
        QList<store::jet::Row> rows;
        file->read(QStringLiteral("Fruit"), [&](const store::jet::Row &row) { rows << row; });
        QCOMPARE(rows.size(), 37);
        // Integer columns are read as 64-bit values, hence the LL literals in the expected row.
        QCOMPARE(rows[1], (store::jet::Row{QStringLiteral("Apricot"), 2LL, 0LL, 1LL, 8LL, 420LL, 5LL, 0LL, 0LL, 0LL, 0LL}));
        QCOMPARE(rows[10][0].toString(), QStringLiteral("Fig"));
        // Row 10 has a null in column 10 but a true 0 in column 9, so the reader keeps null
        // distinct from zero.
        QVERIFY(rows[10][10].isNull());
        QCOMPARE(rows[10][9], QVariant(0LL));
    }

    // It holds no service orders: refused, naming what it holds, and nothing is made.
    void aFileOfAnotherKindIsRefused()
    {
        const auto file = store::jet::openFile(m_sample);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("new.sv"));
        try {
            admin::importJet(*file, target, {});
            QFAIL("imported");
        } catch (const store::DbError &e) {
            QCOMPARE(e.kind(), store::DbError::Kind::ForeignDatabase);
            // The error lists the tables the file holds, so the user learns what it contains.
            QVERIFY2(e.userText().contains(QStringLiteral("Fruit Salad, Veggie Salad")), qPrintable(e.userText()));
        }
        // The folder stays empty: the refusal comes before the target file is made.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    void whatIsNoJetFileIsNotOpened()
    {
        QTemporaryDir dir;
        QFile other(dir.filePath(QStringLiteral("Velmora.sv")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        // The 16-byte SQLite header padded with zeros to 4096 bytes, so the file is refused for
        // its content and not merely for being short.
        other.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'));
        other.close();
        QVERIFY(!store::jet::isJetFile(other.fileName()));
        try {
            // A non-Jet file makes openFile throw NotADatabase; the test fails if it returns.
            store::jet::openFile(other.fileName());
            QFAIL("opened");
        } catch (const store::DbError &e) {
            QCOMPARE(e.kind(), store::DbError::Kind::NotADatabase);
        }
    }
};

VEDRINA_TEST_MAIN(JetFileTest)
#include "tst_jet_file.moc"
