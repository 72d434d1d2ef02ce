/*
 * Drives the screens around serialised parts end to end. A board is issued on the order screen and
 * its protocol is printed to PDF from templates installed into a temporary folder. The shell then
 * opens the part-moves list, the serials in stock and the replaced-serial register in turn. Each
 * modal is handled by a whenModalOpens callback registered before the action that opens it, and
 * each callback closes its dialog through a scope guard. The last test checks the default period
 * of the part-moves screen.
 */
#include "common/ui/OptionalDate.h"
#include "desk/ui/uSprP.h"
#include "orders/ui/uOtchPor.h"
#include "orders/ui/uPorParts.h"
#include "orders/ui/uReplacedSN.h"
#include "printing/Templates.h"
#include "ShellDesk.h"
#include "stock/PartMoves.h"
#include "stock/Services.h"
#include "stock/ui/uNalSN.h"
#include "stock/ui/uPartMoves.h"
#include "TestMain.h"
#include "Widgets.h"
#include "WorksheetDesk.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using testing::child;
using testing::keepShot;
using testing::Sheet;
using testing::whenModalOpens;

namespace {

// The column texts of a grid's rows.
QStringList column(const QTableView &grid, int column)
{
    // Reads each row through the grid's model, so the list reflects what the view shows.
    QStringList out;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        out << grid.model()->index(row, column).data().toString();
    return out;
}

void pickBoard()
{
    // Must be registered before the click that opens the picker. Row 1, column 2 is the board with
    // its first serial, and the two clicks take it into the order.
    whenModalOpens<orders::TfrmPorParts>([](orders::TfrmPorParts &picker) {
        auto *grid = child<QTableView>(picker, "gridParts");
        grid->setCurrentIndex(grid->model()->index(1, 2)); // the board, its first serial
        child<QPushButton>(picker, "Button1")->click();
        child<QPushButton>(picker, "btnRec")->click();
    });
}

} // namespace

class SerialsScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A serialised part built into an order, followed through the lists and the protocol.
    void aBoardBuiltInIsFollowedThroughTheListsAndTheProtocol()
    {
        Sheet s;
        // The service name must be set, or filling the protocol template is refused.
        QVERIFY(s.company.save({QStringLiteral("Ведрина ООД"), QStringLiteral("1234567890"), QStringLiteral("123456789"),
                                QStringLiteral("София"), QStringLiteral("Иван"), QStringLiteral("Сервиз Ведрина"),
                                QStringLiteral("София"), QStringLiteral("02 123")})
                    .ok());
        QTemporaryDir templates;
        // The shipped templates are copied into the temporary folder and printing is pointed
        // there, so the real template files are filled.
        QVERIFY(printing::installMissingTemplates(QStringLiteral(SHIPPED_TEMPLATES), templates.path()).ok());
        s.k.kit.print.templatesFolder = templates.path();
        const qint64 n = s.receive();

        // Issued on the order screen: its protocol names the new serial and the technician.
        {
            orders::ReportHooks hooks;
            // The order screen asks this hook for the day's rates; the order's own context
            // supplies them.
            hooks.ratesOfDay = [&] { return std::optional(s.context(n).rates); };
            orders::TfrmOtchet w(s.services, s.k.kit, n, orders::SheetMode::Report, std::move(hooks));
            QVERIFY(w.prepare());
            w.show();
            auto *protocol = child<QPushButton>(w, "btnProtSN");
            // The protocol button is hidden until a serialised part is on the order.
            QVERIFY(!protocol->isVisible());
            pickBoard();
            child<QPushButton>(w, "btnAddPart")->click();
            QCOMPARE(child<QTableWidget>(w, "porParts")->rowCount(), 1);
            QVERIFY(protocol->isVisible());
            // With a PDF path set, the preview also writes the file, whose size proves the
            // protocol was rendered.
            s.k.dialogs.pdfPath = templates.filePath(QStringLiteral("protocol.pdf"));
            protocol->click();
            QCOMPARE(s.k.dialogs.previews, QStringList{QStringLiteral("Протокол за смяна на сериен № %1").arg(n)});
            QVERIFY(QFileInfo(s.k.dialogs.pdfPath).size() > 0);
            // No prompt means neither the template fill nor the printing reported an error.
            QVERIFY(s.k.prompt.shown().isEmpty());
            const auto values = s.services.serialChangeProtocol(n, QStringLiteral("Петър"));
            QVERIFY(values);
            QCOMPARE(values->newSerial, QStringLiteral("B-1"));
        }

        // The shell maps menu handler names to actions, so each screen is opened as its menu item
        // would open it.
        testing::ShellDesk program(s);
        const QString exported = templates.filePath(QStringLiteral("list.xlsx"));
        // Every export saves to this one path; each step removes the file, which both shows the
        // export was written and leaves the path free for the next.
        s.k.dialogs.saveAnswer = exported;

        // This month's part moves show the board taken from stock; printed and exported.
        bool opened = false;
        whenModalOpens<stock::TfrmPartMoves>(
            [&](stock::TfrmPartMoves &screen) {
                // Even when a QCOMPARE returns early from the callback, the guard still closes the
                // dialog; without it the modal loop, and the run call below, would never end.
                const auto close = qScopeGuard([&] { screen.done(QDialog::Rejected); });
                auto *grid = child<QTableView>(screen, "grid");
                QCOMPARE(grid->model()->rowCount(), 0); // nothing until asked
                child<QPushButton>(screen, "btnSpr")->click();
                // The issued board appears as a move out of stock, recorded under the clerk
                // "Administrator".
                QCOMPARE(column(*grid, stock::PartMovesModel::SerialColumn), QStringList{"B-1"});
                QCOMPARE(column(*grid, stock::PartMovesModel::ConditionColumn), QStringList{"Изтеглена от склада"});
                QCOMPARE(column(*grid, stock::PartMovesModel::ClerkColumn), QStringList{"Administrator"});
                keepShot(screen, "part_moves");
                // These two clicks produce the preview and the save proposal checked once the
                // screen has closed.
                child<QPushButton>(screen, "BitBtn3")->click();
                child<QPushButton>(screen, "BitBtn2")->click();
            },
            &opened);
        QVERIFY(program.map.run(QStringLiteral("TBItem23Click")));
        QVERIFY(opened);
        QCOMPARE(s.k.dialogs.previews.last(), QStringLiteral("Справка части в поръчки"));
        QCOMPARE(s.k.dialogs.saves.last().proposed, QStringLiteral("spr_parts.xlsx"));
        QVERIFY(QFile::remove(exported));

        // The serial is gone from the stock's serials; a search writes its text back trimmed.
        whenModalOpens<stock::TfrmNalSN>(
            [&](stock::TfrmNalSN &screen) {
                const auto close = qScopeGuard([&] { screen.done(QDialog::Rejected); });
                auto *grid = child<QTableView>(screen, "grid");
                // Only B-2 is left, since B-1 went into the order.
                QCOMPARE(column(*grid, 0), QStringList{"B-2"});
                keepShot(screen, "serial_stock");
                auto *search = child<QLineEdit>(screen, "eSearch");
                QCOMPARE(screen.focusWidget(), search);
                // Return trims the search text. "b-1" finds nothing, and exporting an empty list
                // asks for no file.
                search->setText(QStringLiteral("  b-1 "));
                QTest::keyClick(search, Qt::Key_Return);
                QCOMPARE(search->text(), QStringLiteral("b-1"));
                QCOMPARE(grid->model()->rowCount(), 0);
                const qsizetype saves = s.k.dialogs.saves.size();
                child<QPushButton>(screen, "TBItem1")->click(); // nothing on an empty list
                QCOMPARE(s.k.dialogs.saves.size(), saves);
                // The search ignores case: "b-" finds B-2.
                search->setText(QStringLiteral("b-"));
                QTest::keyClick(search, Qt::Key_Return);
                QCOMPARE(column(*grid, 0), QStringList{"B-2"});
                child<QPushButton>(screen, "TBItem1")->click();
                QCOMPARE(s.k.dialogs.saves.last().proposed, QStringLiteral("nal_serials.xlsx"));
            },
            &opened);
        QVERIFY(program.map.run(QStringLiteral("TBItem19Click")));
        QVERIFY(opened);
        QVERIFY(QFile::remove(exported));

        // The register finds it by three digits of the old serial and opens its order.
        whenModalOpens<orders::TfrmReplacedSN>(
            [&](orders::TfrmReplacedSN &screen) {
                const auto close = qScopeGuard([&] { screen.done(QDialog::Rejected); });
                auto *grid = child<QTableView>(screen, "gridOp");
                // "890" lies inside the device's serial 351234567890123, the old serial of the
                // replacement.
                child<QLineEdit>(screen, "eSearch")->setText(QStringLiteral("890"));
                child<QPushButton>(screen, "Button1")->click();
                QCOMPARE(column(*grid, orders::ReplacedSerialsModel::NewSerialColumn), QStringList{"B-1"});
                keepShot(screen, "replaced_sn");
                child<QPushButton>(screen, "TBItem1")->click();
                QCOMPARE(s.k.dialogs.saves.last().proposed, QStringLiteral("imei_replacement.xlsx"));
                qint64 shown = 0;
                // Return on the register's grid opens the order list. The callback records that
                // list's current order, or -1 if there is none, so the check shows which order was
                // opened.
                whenModalOpens<desk::TfrmSprPor>([&](desk::TfrmSprPor &list) {
                    shown = list.currentOrder() ? list.currentOrder()->number() : -1;
                    static_cast<QDialog &>(list).done(QDialog::Rejected);
                });
                QTest::keyClick(grid, Qt::Key_Return);
                QCOMPARE(shown, n);
            },
            &opened);
        QVERIFY(program.map.run(QStringLiteral("TBItem17Click")));
        QVERIFY(opened);
        // No prompt was shown at any step of the walk-through.
        QVERIFY(s.k.prompt.shown().isEmpty());
    }

    void thePartMovesPeriodStartsWithTheMonth_data()
    {
        // The period starts on the 1st of the current month; on the 1st itself it starts a month
        // earlier, across the year as well (1 Jan 2027 gives 1 Dec 2026).
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::newRow("within a month") << QDate(2026, 12, 13) << QDate(2026, 12, 1);
        QTest::newRow("on the 1st") << QDate(2026, 3, 1) << QDate(2026, 2, 1);
        QTest::newRow("on the 1st of January") << QDate(2027, 1, 1) << QDate(2026, 12, 1);
    }

    void thePartMovesPeriodStartsWithTheMonth()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        testing::OrdersDesk d;
        stock::Services stock(d.t.db(), d.workstation);
        // The clock is set before the screen is built, because the dates are taken when the screen
        // is constructed.
        d.k.clock.set(QDateTime(today, QTime(9, 0)));
        stock::TfrmPartMoves screen(stock, d.k.kit);
        auto *date1 = child<common::ui::OptionalDate>(screen, "date1");
        auto *date2 = child<common::ui::OptionalDate>(screen, "date2");
        QCOMPARE(date1->day(), from);
        QCOMPARE(date2->day(), today);
        // A from-date after today becomes today; the to-date follows it.
        date1->setDay(today.addDays(5));
        QCOMPARE(date1->day(), today);
        QCOMPARE(date2->day(), today);
        // A cleared day bounds nothing.
        store::Query(d.t.db(), QStringLiteral("insert into part_moves (idPart, amnt, data, idPor) values (1, -1, :d, 1)"))
            .bind(QStringLiteral(":d"), QDate(2020, 5, 5))
            .exec();
        date1->setDay({});
        child<QPushButton>(screen, "btnSpr")->click();
        QCOMPARE(child<QTableView>(screen, "grid")->model()->rowCount(), 1);
    }
};

VEDRINA_WIDGET_TEST_MAIN(SerialsScreensTest)

#include "tst_serials_ui.moc"
