/*
 * Exercises the stock catalogue: recording articles, types, brands and discount rows, each case on
 * a fresh StockDesk. The article cases are table-driven: each names the field and text of the
 * expected refusal, or leaves both empty for success. Every refusal is checked to leave the parts
 * table exactly as it was. Other tests provoke the database's own unique-index refusal and an
 * unrelated failing statement. The first must come back as a refusal in the catalogue's words,
 * while the second surfaces as an exception.
 */
#include "StockFixture.h"
#include "store/DbError.h"
#include "TestMain.h"

using stock::ArticleForm;
using stock::Discount;
using stock::NamedEntry;
using testing::ok;
using testing::rows;
using testing::StockDesk;

namespace {

// The designation of article A in every case; the two barcodes belong to A and B.
const QString kA = QStringLiteral("Дисплей 6'' LCD");
const QString kBarcodeA = QStringLiteral("3800000000011");
const QString kBarcodeB = QStringLiteral("3800000000028");

// All eleven columns of every part, ordered by id, so a before/after comparison catches any write,
// including stock and prices.
QStringList articleRows(store::Database &db)
{
    return rows(db, QStringLiteral("select id, Part, TypeID, idMarka, PartNo, Opis, barcode, catalogs, amnt, inPrice, "
                                   "salePrice from parts order by id"),
                11);
}

core::Rate percent(int whole) { return core::Rate::fromWhole(whole); }

} // namespace

class CatalogueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The checks of an article, in their order, for new and changed articles: the field
    // refused and its text, or "" when it is recorded.
    void recordingAnArticle_data()
    {
        QTest::addColumn<QString>("which"); // new, A or B
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("type");  // 0 none, 1 display, 2 battery
        QTest::addColumn<int>("brand"); // 0 none, 1 NOKIA, 2 SAMSUNG
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // Adds one case; the names and texts are converted here so the rows below stay plain
        // literals.
        const auto row = [](const char *name, const char *which, const QString &part, int type, int brand,
                            const QString &barcode, const char *field, const char *text) {
            QTest::newRow(name) << QString::fromLatin1(which) << part << type << brand << barcode
                                << QString::fromLatin1(field) << QString::fromUtf8(text);
        };
        const QString c = QStringLiteral("Камера 12MP");
        // A designation of blanks counts as empty, so it is refused on the part field before the
        // type, brand or barcode are looked at.
        row("empty designation", "new", QStringLiteral("   "), 0, 0, kBarcodeA, "part",
            "Моля въведете обозначение за частта!");
        row("no type", "new", c, 0, 0, kBarcodeA, "type", "Моля въведете тип за частта!");
        row("no brand", "new", c, 1, 0, kBarcodeA, "brand", "Моля въведете марка (производител) за частта!");
        // This new article repeats A's designation, type and brand but is refused for the barcode,
        // so the barcode check comes before the designation check.
        row("repeated barcode", "new", kA, 1, 1, kBarcodeA, "barcode", "Такъв баркод вече е въведен!");
        // Trimmed and compared without regard to case, the designation matches A's. The refusal
        // text joins the brand, the type and the trimmed designation as entered.
        row("repeated designation", "new", QStringLiteral(" дисплей 6'' lcd "), 1, 1, {}, "part",
            "NOKIA Дисплей дисплей 6'' lcd вече е въведен!");
        row("other brand", "new", kA, 1, 2, {}, "", "");
        row("other type", "new", kA, 2, 1, QStringLiteral("3800000000035"), "", "");
        // Quotes, wildcard characters and a backslash are stored as typed and are not taken as a
        // pattern that matches A.
        row("quotes and wildcards kept", "new", QStringLiteral("6\" '*?%_\\ LCD"), 1, 1, {}, "", "");
        row("own barcode and designation", "A", kA, 1, 1, kBarcodeA, "", "");
        // A may keep its own barcode and recase its own designation, so an article never collides
        // with itself.
        row("own designation in other case", "A", QStringLiteral("ДИСПЛЕЙ 6'' lcd"), 1, 1, kBarcodeA, "", "");
        // B taking A's barcode, or A's designation in capitals, is refused just as it would be for
        // a new article.
        row("another's barcode", "B", QStringLiteral("Батерия BL-5C"), 2, 1, kBarcodeA, "barcode",
            "Такъв баркод вече е въведен!");
        row("another's designation", "B", kA.toUpper(), 1, 1, kBarcodeB, "part",
            "NOKIA Дисплей ДИСПЛЕЙ 6'' LCD вече е въведен!");
    }

    void recordingAnArticle()
    {
        QFETCH(QString, which);
        QFETCH(QString, part);
        QFETCH(int, type);
        QFETCH(int, brand);
        QFETCH(QString, barcode);
        QFETCH(QString, field);
        QFETCH(QString, text);
        StockDesk d;
        const qint64 a = d.article(kA, d.display, d.nokia, 3, kBarcodeA, QStringLiteral("PN-1"));
        const qint64 b = d.article(QStringLiteral("Батерия BL-5C"), d.battery, d.nokia, 0, kBarcodeB);
        const QStringList before = articleRows(d.t.db());

        // Index 0 stands for no type or brand and puts id 0 into the form.
        const qint64 types[] = {0, d.display, d.battery};
        const qint64 brands[] = {0, d.nokia, d.samsung};
        // Id 0 makes the form a new article; otherwise it edits A or B.
        const qint64 id = which == u"A" ? a : which == u"B" ? b : 0;
        const ArticleForm form{id, part, types[type], brands[brand], QStringLiteral("PN-9"), QStringLiteral("описание"),
                               barcode, QStringLiteral("3310, 3330")};
        const auto recorded = d.catalogue.record(form);
        if (!field.isEmpty()) {
            QVERIFY(!recorded);
            QCOMPARE(recorded.error().field, field);
            QCOMPARE(recorded.error().text, text);
            QCOMPARE(recorded.error().caption, QStringLiteral("Внимание"));
            QCOMPARE(articleRows(d.t.db()), before);
            return;
        }
        QVERIFY2(recorded, recorded ? "" : qPrintable(recorded.error().text));
        const QStringList after = articleRows(d.t.db());
        // Only a new article adds a row; an edit rewrites its own row.
        QCOMPARE(after.size(), before.size() + (id == 0 ? 1 : 0));
        // The one row written holds the form; stock and prices stay as they were.
        const stock::Article stored = *d.catalogue.article(*recorded);
        // The designation is stored trimmed, and the barcode exactly as given, empty included.
        QCOMPARE(stored.part, part.trimmed());
        QCOMPARE(stored.typeId, types[type]);
        QCOMPARE(stored.brandId, brands[brand]);
        QCOMPARE(stored.partNo, QStringLiteral("PN-9"));
        QCOMPARE(stored.description, QStringLiteral("описание"));
        QCOMPARE(stored.barcode, barcode);
        QCOMPARE(stored.catalogs, QStringLiteral("3310, 3330"));
        // An edit keeps the existing stock, 3 for A and 0 for B, and a new article starts at 0.
        QCOMPARE(stored.amount, id == a ? 3 : 0);
        // Every other row must match its earlier text exactly. Rows are ordered by id, so a new
        // article's row falls past the last index compared here.
        for (int i = 0; i < before.size(); ++i)
            if (!before[i].startsWith(QString::number(*recorded) + u'|'))
                QCOMPARE(after[i], before[i]);
    }

    // The database itself refuses what the checks let through when two workstations
    // record the same article at once: its refusal is the catalogue's own text, and any
    // other failure stays a failure.
    void theDatabaseRefusesARepeatTheChecksMissed()
    {
        StockDesk d;
        d.article(kA, d.display, d.nokia);
        // Another workstation's row, as it lands between the check and the write.
        store::Query(d.t.db(), QStringLiteral("drop index parts_designation")).exec();
        // The designation index is swapped for a unique index on PartNo, and the existing part
        // gets PartNo X. The next write then passes the catalogue's checks but breaks the index.
        store::Query(d.t.db(), QStringLiteral("create unique index parts_designation on parts (PartNo)")).exec();
        store::Query(d.t.db(), QStringLiteral("update parts set PartNo = 'X'")).exec();
        // A different designation with the same PartNo gets past every check except the database's
        // own.
        const auto refused = d.catalogue.record({0, QStringLiteral("Друго"), d.display, d.nokia, QStringLiteral("X")});
        QVERIFY(!refused);
        // The unique violation comes back as a refusal on the part field with the Грешка caption,
        // not the Внимание caption the checks use.
        QCOMPARE(refused.error().text, QStringLiteral("Такава част вече е въведена!"));
        QCOMPARE(refused.error().caption, QStringLiteral("Грешка"));
        QCOMPARE(refused.error().field, QStringLiteral("part"));

        // Renaming the catalogs column makes the write fail for another reason. That failure is
        // raised as store::DbError and is not turned into a refusal.
        store::Query(d.t.db(), QStringLiteral("alter table parts rename column catalogs to words")).exec();
        QVERIFY_THROWS_EXCEPTION(store::DbError,
                                 (void)d.catalogue.record({0, QStringLiteral("Трето"), d.display, d.nokia}));
        // Neither failed attempt left a row behind.
        QCOMPARE(testing::scalar(d.t.db(), QStringLiteral("select count(*) from parts")), qint64(1));
    }

    void typesAndBrandsAreNamedOnce()
    {
        StockDesk d;
        using Record = core::Result<NamedEntry> (stock::PartsCatalogue::*)(const NamedEntry &);
        // Both recorders share one signature, so the same checks run once on the types table and
        // once on the brands table through a pointer to member.
        for (const auto &[record, table] :
             {std::pair<Record, QString>{&stock::PartsCatalogue::recordType, QStringLiteral("select id, Type from typeparts")},
              std::pair<Record, QString>{&stock::PartsCatalogue::recordBrand,
                                         QStringLiteral("select id, Marka from partMarka")}}) {
            const QStringList before = rows(d.t.db(), table + QStringLiteral(" order by id"), 2);
            // A name of blanks is refused on the name field with an empty text.
            const auto empty = (d.catalogue.*record)({0, QStringLiteral("  ")});
            QVERIFY(!empty);
            QCOMPARE(empty.error().text, QString()); // the editor only keeps the focus
            QCOMPARE(empty.error().field, QStringLiteral("name"));
            // The new name is stored trimmed, with its inner quotes kept.
            const NamedEntry added = ok((d.catalogue.*record)({0, QStringLiteral(" Ниво 'А' ")}));
            QCOMPARE(added.name, QStringLiteral("Ниво 'А'"));
            // A different case of an existing name counts as a repeat.
            const auto repeated = (d.catalogue.*record)({0, QStringLiteral("НИВО 'а'")});
            QVERIFY(!repeated);
            QCOMPARE(repeated.error().text, QStringLiteral("Такъв вид вече е въведен!"));
            QCOMPARE(repeated.error().caption, QStringLiteral("Грешка"));
            // Its own name, in another case, is no repeat.
            QCOMPARE(ok((d.catalogue.*record)({added.id, QStringLiteral("НИВО 'а'")})).name, QStringLiteral("НИВО 'а'"));
            // Only the added row has changed, now with the new spelling, so the rename updated the
            // row in place and inserted nothing.
            QCOMPARE(rows(d.t.db(), table + QStringLiteral(" order by id"), 2),
                     before + QStringList{QString::number(added.id) + QStringLiteral("|НИВО 'а'")});
        }
        // brandId finds a brand by name regardless of case.
        QCOMPARE(d.catalogue.brandId(QStringLiteral("nokia")), std::optional<qint64>(d.nokia));
    }

    void discountRows()
    {
        StockDesk d;
        // A new discount row starts with zero delivery and sale rates and with neither brand nor
        // type set.
        Discount row = stock::PartsCatalogue::newDiscount();
        QCOMPARE(row.delivery, core::Rate());
        QCOMPARE(row.sale, core::Rate());
        // Reduces a result to "field:text", or to an empty string on success, so each check is a
        // single comparison.
        const auto refusal = [&](const Discount &r) {
            const auto result = d.catalogue.recordDiscount(r);
            return result ? QString() : result.error().field + u':' + result.error().text;
        };
        // A missing brand and a missing type are refused with empty texts, the brand first.
        QCOMPARE(refusal(row), QStringLiteral("brand:"));
        row.brandId = d.nokia;
        QCOMPARE(refusal(row), QStringLiteral("type:"));
        row.typeId = d.display;
        // 100.5 and −1 lie outside 0 to 100 and are refused; a delivery of 100 is accepted below,
        // so the bound is inclusive.
        row.sale = *core::Rate::parse(u"100.5");
        QCOMPARE(refusal(row), QStringLiteral("sale:Отстъпката трябва да е между 0 и 100 %!"));
        row.sale = percent(-1);
        QCOMPARE(refusal(row), QStringLiteral("sale:Отстъпката трябва да е между 0 и 100 %!"));
        row.sale = *core::Rate::parse(u"7.5");
        row.delivery = percent(100);
        // The stored row comes back with the brand and type names filled in.
        const Discount stored = ok(d.catalogue.recordDiscount(row));
        QCOMPARE(stored.brand, QStringLiteral("NOKIA"));
        QCOMPARE(stored.type, QStringLiteral("Дисплей"));

        Discount other = stock::PartsCatalogue::newDiscount();
        other.brandId = d.nokia;
        other.typeId = d.display;
        // A second row for the same brand and type pair is refused on the brand field.
        QCOMPARE(refusal(other), QStringLiteral("brand:Тази комбинация вече е въведена!"));
        other.typeId = d.battery;
        other = ok(d.catalogue.recordDiscount(other));
        other.typeId = d.display; // changed into the pair of the first row
        QCOMPARE(refusal(other), QStringLiteral("brand:Тази комбинация вече е въведена!"));
        Discount changed = stored;
        changed.delivery = percent(10);
        ok(d.catalogue.recordDiscount(changed)); // its own pair is no repeat

        // Rates are stored as scaled integers, one percent being 1000000. The edited delivery of
        // 10 % reads 10000000 and the sale of 7.5 % reads 7500000, while the second row keeps its
        // zeros.
        QCOMPARE(rows(d.t.db(), QStringLiteral("select id, idMarka, idType, discDlvr, discSale from discounts order by id"), 5),
                 (QStringList{QStringLiteral("%1|%2|%3|10000000|7500000").arg(stored.id).arg(d.nokia).arg(d.display),
                              QStringLiteral("%1|%2|%3|0|0").arg(other.id).arg(d.nokia).arg(d.battery)}));
        // discountOf looks a row up by brand and type and sees the edit; a pair with no row gives
        // nothing.
        QCOMPARE(d.catalogue.discountOf(d.nokia, d.display)->delivery, percent(10));
        QVERIFY(!d.catalogue.discountOf(d.samsung, d.display));
    }
};

VEDRINA_TEST_MAIN(CatalogueTest)

#include "tst_catalogue.moc"
