/*
 * Drives the article catalogue screen, its type and brand lists and the discounts window through
 * their widgets, then checks what the screens show and the rows written to the database. Each test
 * builds its own database and a TestKit. The kit's prompt records every message and can answer the
 * next question, and its dialogs supply file choices. Widgets are found by object name through
 * child, and buttons are pressed through click so that a disabled one fails the test. A modal list
 * is handled by a callback registered before the button that opens it, and scanner codes are fed
 * through a pseudo-terminal named in the workstation settings.
 */
#include "stock/PartListModel.h"
#include "stock/ui/uDiscounts.h"
#include "stock/ui/uParts.h"
#include "stock/ui/uType.h"
#include "StockFixture.h"
#include "TestKit.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <pty.h>
#include <unistd.h>

using testing::child;
using testing::rows;

namespace {

// Stock fixture with a TestKit attached; its kit is handed to every screen, so the screen's
// prompts and dialogs go to the test.
struct Desk : testing::StockDesk
{
    testing::TestKit k;
};

using testing::keepShot;

// Presses a button found by object name. QVERIFY2 returns from this helper only, so a disabled
// button is not clicked and the test is marked failed with the button's name, while the caller
// keeps running.
void click(const QWidget &screen, const char *name)
{
    QPushButton *b = child<QPushButton>(screen, name);
    QVERIFY2(b->isEnabled(), name);
    b->click();
}

// Adds an entry through the type or brand list the article editor opens.
template<typename List>
void addThroughList(stock::TsrParts &screen, const char *opener, const char *field, const QString &name)
{
    // The handler must be registered before the click, because the list opens modally and blocks
    // inside click. It types the name, records it and exits, and opened tells whether it ran at
    // all, so a button that opens nothing fails at the QVERIFY below.
    bool opened = false;
    testing::whenModalOpens<List>(
        [name, field](List &list) {
            child<QLineEdit>(list, field)->setText(name);
            keepShot(list, field);
            child<QPushButton>(list, "btnRec")->click();
            child<QPushButton>(list, "btnExit")->click();
        },
        &opened);
    click(screen, opener);
    QVERIFY(opened);
}

// Reads the designation column of every grid row in view order, so comparisons follow whatever
// order and filtering the screen applies.
QStringList shownParts(const stock::TsrParts &screen)
{
    const auto *grid = child<QTableView>(screen, "grdParts");
    QStringList parts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        parts << grid->model()->index(row, stock::PartListModel::PartColumn).data().toString();
    return parts;
}

} // namespace

class PartsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A clerk adds a type and a brand from the article editor, records two articles, is
    // refused a repeated barcode, finds one by a fragment in the other case, sets a
    // discount for its brand and type, and exports the list.
    void aClerksMorningWithTheCatalogue()
    {
        // Fresh migrated database, with settings held in an INI file inside a temporary folder, so
        // nothing the screen stores outlives this test.
        testing::MigratedDatabase t;
        testing::TestKit k;
        QTemporaryDir folder;
        QSettings registry(folder.filePath(QStringLiteral("ws.ini")), QSettings::IniFormat);
        store::WorkstationSettings workstation(registry, folder.filePath(QStringLiteral("base.sv")));
        stock::Services services(t.db(), workstation);
        stock::TsrParts screen(services, k.kit);
        screen.show();

        // Adding puts the screen into editing; the type and brand created through the lists come
        // back selected in the editor's combo boxes.
        click(screen, "btnIns");
        QVERIFY(screen.editing());
        addThroughList<stock::TsrType>(screen, "Button1", "dbType", QStringLiteral("Дисплей"));
        addThroughList<stock::TsrPartMarka>(screen, "btnAddMarka", "dbMarka", QStringLiteral("NOKIA"));
        QCOMPARE(child<QComboBox>(screen, "LookType")->currentText(), QStringLiteral("Дисплей"));
        QCOMPARE(child<QComboBox>(screen, "lookMarka")->currentText(), QStringLiteral("NOKIA"));
        child<QLineEdit>(screen, "dbPart")->setText(QStringLiteral("Дисплей 6'' LCD"));
        child<QLineEdit>(screen, "dbBarcode")->setText(QStringLiteral("3800000000011"));
        keepShot(screen, "parts_editor");
        // Recording ends editing; the article takes type id 1 and brand id 1, checked in the
        // tables at the end.
        click(screen, "btnRec");
        QVERIFY(!screen.editing());

        click(screen, "btnIns");
        QCOMPARE(child<QComboBox>(screen, "LookType")->currentText(), QString()); // a new article starts empty
        child<QLineEdit>(screen, "dbPart")->setText(QStringLiteral("Стъкло за дисплей"));
        child<QComboBox>(screen, "LookType")->setCurrentText(QStringLiteral("Дисплей"));
        child<QComboBox>(screen, "lookMarka")->setCurrentText(QStringLiteral("NOKIA"));
        auto *barcode = child<QLineEdit>(screen, "dbBarcode");
        // Typed key by key, so the field's handling of keystrokes shapes the text: of these
        // sixteen characters only the thirteen digits remain.
        QTest::keyClicks(barcode, QStringLiteral("38000000000a11-x"));
        QCOMPARE(barcode->text(), QStringLiteral("3800000000011")); // lower case refused, cut at 13
        // The kept barcode repeats the first article's, so recording is refused with a single
        // message, focus returns to the barcode field and the editor stays open.
        click(screen, "btnRec");
        QCOMPARE(k.prompt.texts(), QStringList{QStringLiteral("Такъв баркод вече е въведен!")});
        QCOMPARE(screen.focusWidget(), barcode);
        QVERIFY(screen.editing());
        barcode->setText(QStringLiteral("3800000000028"));
        // With a new barcode the record goes through and the grid lists both articles.
        click(screen, "btnRec");
        QCOMPARE(shownParts(screen), (QStringList{QStringLiteral("Дисплей 6'' LCD"), QStringLiteral("Стъкло за дисплей")}));

        // Search mode disables the grid while the search text is entered.
        click(screen, "mnSearch");
        QVERIFY(screen.searching());
        QVERIFY(!child<QTableView>(screen, "grdParts")->isEnabled());
        // Upper-case letters between stars still find the lower-case designation, so the match
        // ignores Cyrillic case.
        child<QLineEdit>(screen, "searchStr")->setText(QStringLiteral("*СТЪКЛО*"));
        keepShot(screen, "parts_search");
        click(screen, "btnSpr");
        QVERIFY(!screen.searching());
        QCOMPARE(shownParts(screen), QStringList{QStringLiteral("Стъкло за дисплей")});
        // After the search, the workstation INI holds chk1 as true.
        QCOMPARE(registry.value(QStringLiteral("chk1")).toBool(), true);
        // The kit's save dialog returns this path without user input, so the export writes a file
        // the test can check for.
        k.dialogs.saveAnswer = folder.filePath(QStringLiteral("nomenklatura.xlsx"));
        click(screen, "mnExport");
        QVERIFY(QFile::exists(k.dialogs.saveAnswer));

        // Nothing found: the search panel comes back for another try.
        click(screen, "mnSearch");
        // Without stars this lower-case text finds no article, unlike the starred text above, so
        // btnSpr leaves search mode on.
        child<QLineEdit>(screen, "searchStr")->setText(QStringLiteral("стъкло"));
        click(screen, "btnSpr");
        QVERIFY(screen.searching());
        click(screen, "BitBtn1");

        // The discounts window shares the services, so it offers the type and brand recorded
        // above.
        stock::TfrmDiscounts discounts(services, k.kit);
        discounts.show();
        click(discounts, "btnIns");
        // While a discount row is being added the exit button is off; it comes back once the row
        // is recorded.
        QVERIFY(!child<QPushButton>(discounts, "btnExit")->isEnabled());
        child<QComboBox>(discounts, "gridMarka")->setCurrentText(QStringLiteral("NOKIA"));
        child<QComboBox>(discounts, "gridType")->setCurrentText(QStringLiteral("Дисплей"));
        child<QLineEdit>(discounts, "discDlvr")->setText(QStringLiteral("5"));
        child<QLineEdit>(discounts, "discSale")->setText(QStringLiteral("12,5"));
        keepShot(discounts, "discounts");
        click(discounts, "btnRec");
        QCOMPARE(child<QTableWidget>(discounts, "grid")->rowCount(), 1);
        QVERIFY(child<QPushButton>(discounts, "btnExit")->isEnabled());


        // The last argument of rows is the number of columns read, matching each select. Both
        // articles carry type and brand id 1 and a quantity of 0.
        QCOMPARE(rows(t.db(), QStringLiteral("select Part, TypeID, idMarka, barcode, amnt from parts order by id"), 5),
                 (QStringList{QStringLiteral("Дисплей 6'' LCD|1|1|3800000000011|0"),
                              QStringLiteral("Стъкло за дисплей|1|1|3800000000028|0")}));
        QCOMPARE(rows(t.db(), QStringLiteral("select id, Type from typeparts"), 2), QStringList{QStringLiteral("1|Дисплей")});
        QCOMPARE(rows(t.db(), QStringLiteral("select id, Marka from partMarka"), 2), QStringList{QStringLiteral("1|NOKIA")});
        // Discounts are stored scaled by a million: 5 becomes 5000000, and "12,5", read with a
        // decimal comma, becomes 12500000.
        QCOMPARE(rows(t.db(), QStringLiteral("select idMarka, idType, discDlvr, discSale from discounts"), 4),
                 QStringList{QStringLiteral("1|1|5000000|12500000")});
        // Only the repeated-barcode refusal was shown; searching, exporting and the discount
        // raised no message.
        QCOMPARE(k.prompt.texts().size(), 1);
    }

    // While an article is edited the screen stays open; a repeated type is refused.
    void anOpenEditorKeepsTheScreen()
    {
        Desk d;
        stock::TsrParts screen(d.services, d.k.kit);
        screen.show();
        click(screen, "btnIns");
        child<QLineEdit>(screen, "dbPart")->setText(QStringLiteral("Нещо"));
        // Rejecting the dialog (as Escape does) while an article is being edited leaves it open,
        // and the exit button stays disabled until editing ends.
        screen.reject();
        QVERIFY(screen.isVisible());
        QVERIFY(!child<QPushButton>(screen, "btnExit")->isEnabled());

        stock::TsrType types(d.services, d.k.kit);
        types.show();
        // The fixture already holds this type with a capital first letter, so recording is
        // refused: the duplicate check ignores case.
        child<QLineEdit>(types, "dbType")->setText(QStringLiteral("дисплей"));
        click(types, "btnRec");
        QCOMPARE(d.k.prompt.texts(), QStringList{QStringLiteral("Такъв вид вече е въведен!")});
        // After the refusal the list is still editing, so reject keeps it open; only after
        // btnCancel does reject close it.
        types.reject();
        QVERIFY(types.isVisible());
        click(types, "btnCancel");
        types.reject();
        QVERIFY(!types.isVisible());
    }

    // Codes from a scanner on a serial port: one the catalogue has selects its article,
    // an unknown one (longer than a barcode) opens a new article with its first 13
    // characters, and while the editor is open the code goes into its barcode.
    void scannedCodesFindOrMakeArticles()
    {
        Desk d;
        d.article(QStringLiteral("Батерия"), d.battery, d.nokia, 1, QStringLiteral("3800000000011"));
        const qint64 display = d.article(QStringLiteral("Дисплей"), d.display, d.nokia, 0, QStringLiteral("3800000000028"));
        // openpty gives a master and slave pair. The slave's name goes into ComPort/Port, so the
        // screen reads the scanner from it, while the test writes codes into the master.
        int master = -1, slave = -1;
        char name[256] = {};
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        d.workstation.setUseBarcodeScanner(true);
        d.registry.setValue(QStringLiteral("ComPort/Port"), QString::fromLocal8Bit(name));
        {
            // The screen lives in this block, so it is destroyed before both ends of the terminal
            // are closed below.
            stock::TsrParts screen(d.services, d.k.kit);
            screen.show();
            screen.activateWindow();
            QTRY_VERIFY(screen.isActiveWindow());
            auto *grid = child<QTableView>(screen, "grdParts");
            // The code arrives in two writes 30 ms apart and ends with CR LF. The screen must join
            // the pieces before the line end closes the code, and it then makes the second row
            // current.
            QVERIFY(::write(master, "38000000", 8) == 8);
            QTest::qWait(30);
            QVERIFY(::write(master, "00028\r\n", 7) == 7);
            QTRY_COMPARE(grid->currentIndex().row(), 1);
            QCOMPARE(shownParts(screen)[1], QStringLiteral("Дисплей"));
            Q_UNUSED(display);

            // The next question is answered yes, so the unknown 15-character code opens a new
            // article holding its first 13 characters.
            d.k.prompt.answerNext(true);
            QVERIFY(::write(master, "123456789012345\r\n", 17) == 17);
            QTRY_VERIFY(screen.editing());
            QCOMPARE(d.k.prompt.texts(),
                     QStringList{QStringLiteral("Този баркод не е намерен, желаете ли\nда създадете нов артикул с този баркод?")});
            QCOMPARE(child<QLineEdit>(screen, "dbBarcode")->text(), QStringLiteral("1234567890123"));
            // With the editor open, a code ending only in LF goes into the barcode field.
            QVERIFY(::write(master, "4000000000003\n", 14) == 14);
            QTRY_COMPARE(child<QLineEdit>(screen, "dbBarcode")->text(), QStringLiteral("4000000000003"));
        }
        ::close(slave);
        ::close(master);
    }
};

VEDRINA_WIDGET_TEST_MAIN(PartsScreenTest)

#include "tst_parts_ui.moc"
