/*
 * Stores texts full of quotes, SQL comment marks, LIKE and glob wildcards, a 10000-character
 * mixed-script string, and accented and special letters. They go through the reception and the
 * parts catalogue, are read back, and are searched for by a fragment from their middle.
 * hostileTexts supplies the inputs and fragmentOf cuts each search key. The order test checks
 * every stored column against every search criterion, and the article test each of three search
 * switches. The widget test drives the order list's name search. Both data tests run inside try
 * blocks, so a thrown core::Failure fails the slot with its detail.
 */
#include "OrdersDesk.h"
#include "StockFixture.h"
#include "TestMain.h"
#include "core/Failure.h"
#include "desk/OrderSearch.h"
#include "desk/Services.h"
#include "desk/ui/uSprP.h"
#include "orders/Reception.h"
#include "store/Query.h"
#include "Widgets.h"

#include <QComboBox>
#include <QTreeView>

using namespace testing;

namespace {

// Texts that break naive SQL, LIKE patterns, wildcards and fixed-width columns.
QStringList hostileTexts()
{
    // The phrase is repeated until it reaches 10000 characters, then truncated to exactly 10000
    // UTF-16 code units.
    QString mixed;
    while (mixed.size() < 10000)
        mixed += QStringLiteral("Иван Ivan Ιωάννης 伊万 עברית 🙂 ");
    mixed.truncate(10000);
    return {QStringLiteral("O'Neil \"Quote\" `x`; -- drop table porychka"),
            QStringLiteral("100% _под_ *звезда* \\ наклонена [a-z] ?"),
            mixed,
            QStringLiteral("Йо́ван Ä ǅ ß İ ﬁ")};
}

// A fragment out of the middle of a value, long enough for any index to find.
QString fragmentOf(const QString &value)
{
    // Eight characters starting three before the middle, then trimmed. For a string of 44
    // characters this is mid(19, 8), characters 19 to 26. Trimming shortens the fragment when it
    // starts or ends on a space.
    return value.mid(value.size() / 2 - 3, 8).trimmed();
}

} // namespace

// What a clerk types into the reception and the parts catalogue is stored as typed and
// found again by a fragment, whatever its quotes, wildcards, length and scripts.
class HostileTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anOrderKeepsAndFindsWhatWasTyped()
    {
        // core::Failure and std::exception are turned into QFAIL with their text, so a throw names
        // its cause instead of aborting the run.
        try {
            receiveAndFind();
        } catch (const core::Failure &e) {
            QFAIL(qPrintable(e.detail()));
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }

    void anArticleKeepsAndFindsWhatWasTyped()
    {
        try {
            recordAndFind();
        } catch (const core::Failure &e) {
            QFAIL(qPrintable(e.detail()));
        }
    }

    // The order list finds such an order by a fragment of the client's name typed into its
    // search, and shows the name as typed.
    void theOrderListShowsWhatWasFound()
    {
        OrdersDesk d;
        desk::Services desk{d.t.db(), d.k.clock, d.k.session, d.services, d.workstation};
        // One name holding a quote, %, _, *, and Greek and Chinese letters. The search below must
        // match it literally.
        const QString name = QStringLiteral("O'Neil \"Quote\" 100% _под_ *звезда* Ιωάννης 伊万");
        orders::ReceptionForm form;
        form.clientName = name;
        form.clientAddress = QStringLiteral("ул. „Шипка“ 5; -- '");
        form.brand = QStringLiteral("NOKIA");
        form.model = QStringLiteral("3310");
        form.serial = QStringLiteral("351234567890123");
        form.defectMore = QStringLiteral("не включва");
        form.promised = d.k.clock.today();
        QVERIFY(d.services.reception.save(form).ok());
        form.clientName = QStringLiteral("O'Neil \"Quote\" 100 под звезда"); // what a naive pattern would also find
        QVERIFY(d.services.reception.save(form).ok());

        desk::TfrmSprPor screen(desk, d.k.kit);
        screen.resize(1024, 600);
        screen.show();
        auto *names = child<QComboBox>(screen, "eNames");
        // "0% _под_ *зв" occurs literally only in the first name, which has "100%". If % and _
        // were treated as wildcards, the second name, "100 под", would match as well.
        names->setEditText(QStringLiteral("0% _под_ *зв"));
        // Runs the search the way its button would, then expects exactly one row.
        screen.BitBtn2Click();
        auto *grid = child<QTreeView>(screen, "grid");
        QCOMPARE(grid->model()->rowCount(), 1);
        bool shown = false;
        // The name may be shown in any column, so every column of the first row is compared.
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            shown = shown || grid->model()->index(0, column).data().toString() == name;
        QVERIFY(shown);
        keepShot(screen, "order_list_hostile_text");
    }

private:
    void receiveAndFind()
    {
        OrdersDesk d;
        desk::OrderSearch search(d.t.db(), d.k.clock);
        for (const QString &text : hostileTexts()) {
            orders::ReceptionForm form;
            form.clientName = text;
            form.clientAddress = text;
            form.clientPhones = text;
            form.brand = QStringLiteral("NOKIA");
            form.model = QStringLiteral("3310");
            form.serial = text;
            form.fiscal = text;
            form.note = text;
            form.defectMore = text;
            form.promised = d.k.clock.today();
            const auto saved = d.services.reception.save(form, {orders::Reception::serialLengthKey()});
            QVERIFY2(saved.ok(), saved.ok() ? "" : qPrintable(saved.error().text));
            store::Query q(d.t.db(), QStringLiteral("select clientNames, clientAdres, clientPhones, Serial, Fiscal, "
                                                    "por_note from porychka where idPor = :n"));
            q.bind(QStringLiteral(":n"), *saved).exec();
            QVERIFY(q.next());
            // The first five columns are expected trimmed. Column 5, por_note, is expected exactly
            // as typed.
            for (int column = 0; column < 6; ++column)
                QCOMPARE(q.text(column), column == 5 ? text : text.trimmed());

            const QString fragment = fragmentOf(text);
            // Each criterion sets a single field to the fragment. The saved order must appear
            // within the first 50 rows of that search's page.
            for (const auto &criteria : {desk::SearchCriteria{.clientName = fragment}, desk::SearchCriteria{.address = fragment},
                                         desk::SearchCriteria{.phone = fragment}, desk::SearchCriteria{.serial = fragment},
                                         desk::SearchCriteria{.external = fragment}}) {
                const auto query = search.byCriteria(criteria);
                QVERIFY(query.ok());
                const auto found = search.page(*query, nullptr, 50);
                QVERIFY2(std::any_of(found.begin(), found.end(), [&](const desk::FoundOrder &o) { return o.number() == *saved; }),
                         qPrintable(fragment));
            }
        }
    }

    void recordAndFind()
    {
        StockDesk d;
        for (const QString &text : hostileTexts()) {
            const qint64 id = d.article(text, d.display, d.nokia, 1, {}, text, text);
            // Part, PartNo and Catalogs are all expected to hold the trimmed text, joined by '|'
            // in the same way that rows joins the columns.
            const QString stored = QStringList(3, text.trimmed()).join(u'|');
            QCOMPARE(rows(d.t.db(), QStringLiteral("select Part, PartNo, Catalogs from parts where id = %1").arg(id), 3),
                     QStringList{stored});
            // Only "*" is a wildcard: the one inside the fragment stands for itself too.
            const QString fragment = QStringLiteral("*") + fragmentOf(text) + QStringLiteral("*");
            // Each switch set turns on one of the first three columns alone. The fourth is never
            // searched.
            for (const stock::SearchSwitches columns : {stock::SearchSwitches{true, false, false, false},
                                                        stock::SearchSwitches{false, true, false, false},
                                                        stock::SearchSwitches{false, false, true, false}}) {
                const auto filter = d.services.search.filter(fragment, columns);
                QVERIFY(filter.ok());
                QVERIFY2(d.services.search.lists(*filter, id), qPrintable(fragment));
            }
        }
    }
};

VEDRINA_WIDGET_TEST_MAIN(HostileTextTest)

#include "tst_hostile_text.moc"
