/*
 * Checks part searching against a fixed shelf of six articles: wildcard text over four switchable
 * columns (from the data, designation, part number, catalogue words and barcode), the in-stock and
 * brand filters, the switches stored per workstation, the paged list model, barcode lookup through
 * an index, and what a scanned code leads to. Every case builds a filter through the search
 * service and reads the matching articles back with page.
 */
#include "stock/PartListModel.h"
#include "StockFixture.h"
#include "TestMain.h"

using stock::PartFilter;
using stock::ScanOutcome;
using stock::SearchSwitches;
using testing::ok;
using testing::StockDesk;

namespace {

// Six articles: mixed-case Cyrillic, literal "%", "_", "?", some out of stock.
struct Shelf : StockDesk
{
    // Arguments after the amount are the barcode, the part number and the catalogue words.
    qint64 nokiaDisplay = article(QStringLiteral("Дисплей Nokia 3310"), display, nokia, 2, QStringLiteral("3800000000011"),
                                  QStringLiteral("PN-1"), QStringLiteral("3310, 3330"));
    qint64 samsungDisplay = article(QStringLiteral("ДИСПЛЕЙ Samsung A50"), display, samsung, 0, {},
                                    QStringLiteral("SM-A505"));
    // Its designation holds a literal % and _, and its part number a literal ?; battery50's
    // designation and part number differ only in those characters, so any search that treated them
    // as wildcards would also list battery50.
    qint64 oddBattery = article(QStringLiteral("Батерия 50%_off"), battery, nokia, 5, {}, QStringLiteral("B?1"));
    qint64 battery50 = article(QStringLiteral("Батерия 50 off"), battery, samsung, 1, {}, QStringLiteral("B11"));
    qint64 abc = article(QStringLiteral("abc"), battery, nokia, 1);
    // Out of stock but with a barcode, for the in-stock and scan cases.
    qint64 abcd = article(QStringLiteral("abcd"), battery, nokia, 0, QStringLiteral("2000000000002"));
};

QStringList listed(stock::PartSearch &search, const PartFilter &filter)
{
    QStringList parts;
    // One page of at most 1000 articles is far more than the shelf holds.
    for (const stock::Article &a : search.page(filter, std::nullopt, 1000))
        parts << a.part;
    return parts;
}

} // namespace

class PartSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searching_data()
    {
        // Character i switches columns[i] on when it is '1'.
        QTest::addColumn<QString>("switches"); // "1000": chk1 on, the others off
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("inStock");
        QTest::addColumn<QString>("brand");
        // Expected names are sorted case-insensitively below, which is the order page lists them
        // in.
        QTest::addColumn<QStringList>("found"); // by designation, case aside
        const auto row = [](const char *name, const char *switches, const char *text, bool inStock, const char *brand,
                            QStringList found) {
            QTest::newRow(name) << QString::fromLatin1(switches) << QString::fromUtf8(text) << inStock
                                << QString::fromLatin1(brand) << found;
        };
        const QString nd = QStringLiteral("Дисплей Nokia 3310"), sd = QStringLiteral("ДИСПЛЕЙ Samsung A50"),
                      ob = QStringLiteral("Батерия 50%_off"), b50 = QStringLiteral("Батерия 50 off");
        row("whole designation only", "1000", "abc", false, "", {QStringLiteral("abc")});
        // Surrounding spaces are dropped, and a trailing * makes the text a prefix.
        row("a prefix", "1000", " abc* ", false, "", {QStringLiteral("abc"), QStringLiteral("abcd")});
        row("a prefix in stock", "1000", "abc*", true, "", {QStringLiteral("abc")});
        row("a fragment in the other case", "1000", "*дИСПЛЕЙ*", false, "", {nd, sd});
        row("a fragment of one brand", "1000", "*дисплей*", false, "SAMSUNG", {sd});
        // % and _ match literally, so "Батерия 50 off" is left out.
        row("percent and underscore literal", "1000", "*%_off", false, "", {ob});
        row("question mark literal", "0100", "B?1", false, "", {ob});
        row("catalogue words", "0110", "*3330*", false, "", {nd});
        row("part number or catalogue words", "0110", "sm-a505", false, "", {sd});
        row("barcode", "0001", "3800000000011", false, "", {nd});
        // A barcode is matched only while the fourth switch is on.
        row("barcode not a designation", "1000", "3800000000011", false, "", {});
        // nd matches by designation and barcode, ob by part number "B?1" and b50 by "B11".
        row("any switched column", "1101", "*1*", false, "", {nd, ob, b50});
        // abcd's barcode starts with 2 but it has no stock.
        row("a barcode out of stock", "0001", "2*", true, "", {});
        row("quotes", "1000", "*' or 1=1 --*", false, "", {});
        // With no text only articles in stock are listed, even when the in-stock box is off: the
        // two displays at 0 and abcd are left out.
        row("no text lists what is in stock", "1000", "", false, "", {nd, ob, b50, QStringLiteral("abc")});
        // Text of spaces alone counts as no text.
        row("no text, one brand", "0001", "  ", false, "NOKIA", {nd, ob, QStringLiteral("abc")});
    }

    void searching()
    {
        QFETCH(QString, switches);
        QFETCH(QString, text);
        QFETCH(bool, inStock);
        QFETCH(QString, brand);
        QFETCH(QStringList, found);
        Shelf d;
        SearchSwitches columns{};
        for (int i = 0; i < 4; ++i)
            columns[size_t(i)] = switches[i] == u'1';
        // A brand id of 0 is passed when no brand is named.
        const qint64 brandId = brand.isEmpty() ? 0 : *d.catalogue.brandId(brand);
        const PartFilter filter = ok(d.services.search.filter(text, columns, inStock, brandId));
        QStringList parts = listed(d.services.search, filter);
        std::sort(found.begin(), found.end(), [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
        QCOMPARE(parts, found);
    }

    void theSwitchesAreKeptForTheWorkstation()
    {
        Shelf d;
        // Nothing stored yet: the switches stay as the screen has them.
        QCOMPARE(d.services.search.switches({true, false, true, false}), (SearchSwitches{true, false, true, false}));
        // All switches off is refused on field chk1 with an empty message.
        const auto none = d.services.search.filter(QStringLiteral("abc"), {false, false, false, false});
        QVERIFY(!none);
        QCOMPARE(none.error().field, QStringLiteral("chk1"));
        QCOMPARE(none.error().text, QString());
        QVERIFY(d.services.search.filter(QStringLiteral("abc"), {false, true, false, true}));
        // A successful filter stores its switches, and they then replace the ones passed in.
        QCOMPARE(d.services.search.switches({true, false, true, false}), (SearchSwitches{false, true, false, true}));
        QCOMPARE(d.registry.value(QStringLiteral("chk4")).toBool(), true);
    }

    // Pages follow one another by designation (case aside) and id, also through a run of
    // equal designations longer than a page.
    void theListComesInPages()
    {
        StockDesk d;
        QList<qint64> expected;
        // 130 designations that differ only in case must come out in id order, across more than
        // one page.
        for (int i = 0; i < 130; ++i) {
            const qint64 type = ok(d.catalogue.recordType({0, QStringLiteral("Тип %1").arg(i)})).id;
            expected << d.article(i % 2 ? QStringLiteral("КАПАК") : QStringLiteral("капак"), type, d.nokia);
        }
        // "Антена" sorts before every "капак" and "Яке" after them, giving 132 rows.
        expected.prepend(d.article(QStringLiteral("Антена"), d.display, d.nokia));
        expected << d.article(QStringLiteral("Яке"), d.display, d.nokia);
        stock::PartListModel model(d.services.search);
        model.show(PartFilter::all());
        QCOMPARE(model.rowCount(), stock::PartListModel::kFirstPage);
        // rowOf loads further pages until the id is found; the last article sits on row 131, after
        // which nothing more can be fetched.
        QCOMPARE(model.rowOf(expected.last()), int(expected.size()) - 1);
        QVERIFY(!model.canFetchMore({}));
        QList<qint64> ids;
        for (int row = 0; row < model.rowCount(); ++row)
            ids << model.article(row).id;
        QCOMPARE(ids, expected);
        QCOMPARE(model.data(model.index(0, stock::PartListModel::TypeColumn)).toString(), QStringLiteral("Дисплей"));
        QCOMPARE(model.data(model.index(0, stock::PartListModel::BrandColumn)).toString(), QStringLiteral("NOKIA"));
        // An unknown id gives -1.
        QCOMPARE(model.rowOf(999999), -1);
    }

    // A barcode is found through the index of the barcodes, not by reading every article.
    void aBarcodeIsAnIndexHit()
    {
        Shelf d;
        QCOMPARE(d.services.search.byBarcode(QStringLiteral("3800000000011")), std::optional<qint64>(d.nokiaDisplay));
        // An empty code finds nothing.
        QVERIFY(!d.services.search.byBarcode(QString()));
        const bool sqlite = d.t->engine() == store::Engine::SQLite;
        if (!sqlite)
            store::Query(d.t.db(), QStringLiteral("set enable_seqscan = off")).exec();
        store::Query plan(d.t.db(), (sqlite ? QStringLiteral("explain query plan ") : QStringLiteral("explain "))
                                        + QStringLiteral("select id from parts where barcode = '1' and barcode <> ''"));
        plan.exec();
        QStringList steps;
        while (plan.next())
            steps << plan.text(sqlite ? 3 : 0);
        QVERIFY2(steps.join(u'\n').contains(QStringLiteral("parts_barcode")), qPrintable(steps.join(u'\n')));
    }

    void aScannedCode_data()
    {
        QTest::addColumn<QString>("shown"); // all, stock, search, single
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("article");
        const auto row = [](const char *name, const char *shown, const char *code, ScanOutcome::Kind kind,
                            const char *article) {
            QTest::newRow(name) << QString::fromLatin1(shown) << QString::fromLatin1(code) << int(kind)
                                << QString::fromLatin1(article);
        };
        // A code longer than 13 characters is cut to its first 13 before the lookup.
        row("in the catalogue, cut to 13", "all", "3800000000011999", ScanOutcome::Kind::Select, "nokiaDisplay");
        row("in stock", "stock", "3800000000011", ScanOutcome::Kind::Select, "nokiaDisplay");
        // An out-of-stock article that the list is not showing leads to an offer of a new article
        // with id 0.
        row("out of stock, not shown", "stock", "2000000000002", ScanOutcome::Kind::OfferNew, "");
        row("unknown, catalogue shown", "all", "1111111111111", ScanOutcome::Kind::OfferNew, "");
        row("found by a search", "search", "2000000000002", ScanOutcome::Kind::Select, "abcd");
        // An article that exists but is not among the found ones is shown on its own.
        row("not among the found", "search", "3800000000011", ScanOutcome::Kind::ShowAlone, "nokiaDisplay");
        row("unknown after a search", "search", "1111111111111", ScanOutcome::Kind::OfferNew, "");
        row("another article than the one shown", "single", "3800000000011", ScanOutcome::Kind::ShowAlone,
            "nokiaDisplay");
    }

    void aScannedCode()
    {
        QFETCH(QString, shown);
        QFETCH(QString, code);
        QFETCH(int, kind);
        QFETCH(QString, article);
        Shelf d;
        // "search" lists abc and abcd through the prefix abc* on the designation column.
        const PartFilter filter = shown == u"all"     ? PartFilter::all()
                                  : shown == u"stock" ? ok(d.services.search.filter({}, {true, false, false, false}))
                                  : shown == u"single"
                                      ? PartFilter::single(d.abc)
                                      : ok(d.services.search.filter(QStringLiteral("abc*"), {true, false, false, false}));
        const ScanOutcome outcome = d.services.search.scanned(filter, code);
        QCOMPARE(int(outcome.kind), kind);
        QCOMPARE(outcome.code, code.left(13));
        const qint64 id = article == u"nokiaDisplay" ? d.nokiaDisplay : article == u"abcd" ? d.abcd : 0;
        QCOMPARE(outcome.id, id);
    }
};

VEDRINA_TEST_MAIN(PartSearchTest)

#include "tst_part_search.moc"
