/*
 * Tests the device catalogue that keeps article and brand names: the same name rules hold through
 * the service calls and through the editor screen that calls them. The first test runs one
 * sequence over both lists by pairing each list's record method with its read method as member
 * pointers. The second edits list items on the screen and checks what reaches the catalogue and
 * what the prompt shows.
 */
#include "orders/ui/uArtsMarks.h"
#include "OrdersDesk.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QListWidget>
#include <QPushButton>

using orders::DeviceCatalogue;
using Entry = orders::DeviceCatalogue::Entry;

class DeviceCatalogueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Articles and brands are added and renamed in the editor's lists; a name the list
    // has already, as typed, is refused, and orders keep the name they were taken with.
    void theListsAreEditedByName()
    {
        // The loop calls the pair's member pointers, so the articles list and then the brands list
        // take the same steps. Each pass adds two entries: the trimmed new name and the one that
        // differs only in case. Re-recording and renaming by id add nothing.
        testing::OrdersDesk d(false);
        DeviceCatalogue &c = d.services.devices;
        using Record = core::Result<Entry> (DeviceCatalogue::*)(const Entry &);
        using Read = QList<Entry> (DeviceCatalogue::*)();
        for (const auto &[record, read] : {std::pair<Record, Read>{&DeviceCatalogue::recordArticle, &DeviceCatalogue::articleEntries},
                                           std::pair<Record, Read>{&DeviceCatalogue::recordBrand, &DeviceCatalogue::brandEntries}}) {
            const QList<Entry> before = (c.*read)();
            // A blank name is refused with an empty message text, unlike the duplicate case below.
            const auto empty = (c.*record)({0, QStringLiteral("  ")});
            QVERIFY(!empty);
            QCOMPARE(empty.error().text, QString());
            const Entry added = *(c.*record)({0, QStringLiteral(" Таблет ")});
            QCOMPARE(added.name, QStringLiteral("Таблет"));
            const auto repeated = (c.*record)({0, QStringLiteral("Таблет")});
            QVERIFY(!repeated);
            QCOMPARE(repeated.error().text, QStringLiteral("Такъв вид вече е въведен!"));
            QVERIFY((c.*record)({0, QStringLiteral("таблет")})); // names are kept as typed
            QVERIFY((c.*record)({added.id, QStringLiteral("Таблет")})); // its own name
            const Entry renamed = *(c.*record)({added.id, QStringLiteral("Лаптоп")});
            // Two rows are added: the trimmed entry, later renamed, and the lower-case one.
            QCOMPARE((c.*read)().size(), before.size() + 2);
            QVERIFY((c.*read)().contains(renamed));
        }
        // The brands pass runs last, so the renamed entry is a brand when the loop ends.
        QVERIFY(c.hasBrand(QStringLiteral("Лаптоп")));
    }

    // Editing an item's text stores it. A new brand row that repeats a name shows the duplicate
    // prompt and is not kept, so the list ends with a single row. Renaming an article changes its
    // row and adds none.
    void theScreenRecordsWhatIsTyped()
    {
        testing::OrdersDesk d(false);
        orders::TfrmArtsMarks screen(d.services, d.k.kit);
        screen.show();
        auto *brands = testing::child<QListWidget>(screen, "gridMarka");
        testing::child<QPushButton>(screen, "btnNewMarka")->click();
        QListWidgetItem *item = brands->currentItem();
        QVERIFY(item);
        item->setText(QStringLiteral("NOKIA"));
        QVERIFY(d.services.devices.hasBrand(QStringLiteral("NOKIA")));
        testing::child<QPushButton>(screen, "btnNewMarka")->click();
        brands->currentItem()->setText(QStringLiteral("NOKIA"));
        QCOMPARE(d.k.prompt.texts(), QStringList{QStringLiteral("Такъв вид вече е въведен!")});
        QCOMPARE(brands->count(), 1);
        auto *articles = testing::child<QListWidget>(screen, "gridArt");
        const int gsm = int(articles->count());
        articles->item(0)->setText(QStringLiteral("Телефон"));
        QCOMPARE(d.services.devices.articles().first(), QStringLiteral("Телефон"));
        QCOMPARE(articles->count(), gsm);
    }
};

VEDRINA_WIDGET_TEST_MAIN(DeviceCatalogueTest)

#include "tst_device_catalogue.moc"
