/*
 * Drives the batch reception screens through their widgets. TsrAddToMany is the dialog for one
 * device of a batch. TsrPorMany is the inventory screen that opens that dialog, deletes entries,
 * records, prints and closes. The Fixture adds desk::Services, a guarantor supplier and the
 * shipped service-order template to the OrdersDesk kit. The kit's prompt queues answers with
 * answerNext and keeps the texts it showed, and its dialogs keep previews and prints, so each test
 * checks what the user would have seen.
 */
#include "DeskFixtures.h"
#include "desk/Services.h"
#include "desk/ui/uAddToMany.h"
#include "desk/ui/uPorMany.h"
#include "orders/ui/uPor.h"
#include "OrdersDesk.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

using namespace desk;
using testing::child;
using testing::Rows;

namespace {

const BatchClient kFirm{QStringLiteral("Луна 'ДЖИ' ООД"), QStringLiteral("София"), QStringLiteral("02 123")};

struct Fixture : testing::OrdersDesk
{
    // Built from base members, so it must stay declared after the OrdersDesk base is complete.
    desk::Services desk{t.db(), k.clock, k.session, services, workstation};

    Fixture()
    {
        // Supplier 1 is marked as a guarantor. The guarantor warranty chosen later must pick
        // "Гарант АД" from it.
        store::Query(t.db(), QStringLiteral("insert into delivers (id, Name, Garant) values (1, 'Гарант АД', :yes)"))
            .bind(QStringLiteral(":yes"), true)
            .exec();
        k.kit.print.templatesFolder = folder.path();
        // Card printing reads serv_order.rtf from the templates folder, so the shipped template is
        // copied into the fixture's folder.
        QFile::copy(QStringLiteral(SHIPPED_TEMPLATES "/serv_order.rtf"), folder.filePath(QStringLiteral("serv_order.rtf")));
    }

    template<typename S>
    void show(S &s)
    {
        s.show();
        s.activateWindow();
        // A window that fails to become active only raises a warning, and the test goes on.
        if (!QTest::qWaitForWindowActive(&s))
            qWarning("the screen did not become active");
    }
};

// Fills brand, model, serial and defect by widget object name, so it works on any screen that has
// those children.
void typeDevice(QWidget &s, const QString &serial)
{
    child<QComboBox>(s, "eMarka")->setCurrentText(QStringLiteral("NOKIA"));
    child<QComboBox>(s, "eModels")->setCurrentText(QStringLiteral("3310"));
    child<QLineEdit>(s, "eSerial")->setText(serial);
    child<QLineEdit>(s, "eDefectMore")->setText(QStringLiteral("не се включва, 'ъгъл'"));
}

} // namespace

class BatchScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Reception and the batch's device dialog share the device fields and their rules.
    void theDeviceFieldsUnderBothScreens_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("reception") << false;
        QTest::newRow("batch device") << true;
    }

    // The same checks run on the batch device dialog and on the reception screen, both held as
    // common::ui::Screen.
    void theDeviceFieldsUnderBothScreens()
    {
        QFETCH(bool, batch);
        Fixture f;
        std::unique_ptr<common::ui::Screen> screen;
        if (batch)
            screen = std::make_unique<TsrAddToMany>(f.desk, f.k.kit, kFirm, QList<BatchDevice>{});
        else
            screen = std::make_unique<orders::TsrPor>(f.services, f.k.kit);
        QWidget &s = *screen;
        f.show(*screen);
        QCOMPARE(child<QComboBox>(s, "eArt")->currentText(), QStringLiteral("GSM"));
        // The guarantor is chosen only for the guarantor's warranty.
        auto *guarantor = child<QComboBox>(s, "cmbGarant");
        QVERIFY(!guarantor->isEnabled());
        // Index 2 of the warranty box is the guarantor warranty, as the form's Guarantor warranty
        // below confirms.
        child<QComboBox>(s, "cmbWarr")->setCurrentIndex(2);
        QVERIFY(guarantor->isEnabled());
        // Urgency shortens the deadline a day a step.
        child<QComboBox>(s, "cmbType")->setCurrentIndex(2);
        QCOMPARE(child<QDateEdit>(s, "backDate")->date(), testing::kDeskToday);
        // The ticks and the accessories' text follow each other.
        auto *ticks = child<QListWidget>(s, "chkAcc");
        // The first accessory is ticked by default, and ticking the third puts "Зарядно" into the
        // accessories text.
        QCOMPARE(ticks->item(0)->checkState(), Qt::Checked);
        ticks->item(2)->setCheckState(Qt::Checked);
        QVERIFY(child<QLineEdit>(s, "eAksPop")->text().contains(QStringLiteral("Зарядно")));
        typeDevice(s, QStringLiteral("0"));
        // The scanner's code is the serial.
        QMetaObject::invokeMethod(screen.get(), "scannerCode", Q_ARG(QString, QStringLiteral("351234567890123")));

        if (batch)
            testing::keepShot(s, "TsrAddToMany");
        orders::ReceptionForm form;
        if (batch) {
            // Recording in the dialog keeps the accepted device in added(). Its form carries the
            // batch client's name.
            child<QPushButton>(s, "btnRec")->click();
            auto *dialog = static_cast<TsrAddToMany *>(screen.get());
            QVERIFY(dialog->added());
            form = dialog->added()->form;
            QCOMPARE(form.clientName, kFirm.name);
        } else {
            form = static_cast<orders::TsrPor &>(*screen).form();
        }
        QCOMPARE(form.serial, QStringLiteral("351234567890123"));
        QCOMPARE(form.warranty, orders::WarrantyType::Guarantor);
        QCOMPARE(form.guarantor, QStringLiteral("Гарант АД"));
        QCOMPARE(form.promised, testing::kDeskToday);
        QVERIFY(form.accessories.contains(QStringLiteral("Зарядно")));
        QCOMPARE(form.defectMore, QStringLiteral("не се включва, 'ъгъл'"));
        // No prompt may appear anywhere along this path.
        QVERIFY(f.k.prompt.shown().isEmpty());
    }

    void aBatchIsStoredPrintedAndClosed()
    {
        Fixture f;
        // An existing order 120 makes the two stored devices 121 and 122.
        testing::addOrder(f.t.db(), {.number = 120});
        TsrPorMany s(f.desk, f.k.kit, kFirm);
        f.show(s);
        const auto add = [&](const QString &serial) {
            bool opened = false;
            // whenModalOpens must be armed before the click, because clicking btnAdd blocks in the
            // modal dialog until its handler records the device. The opened flag proves the dialog
            // really appeared.
            testing::whenModalOpens<TsrAddToMany>([&](TsrAddToMany &dialog) {
                typeDevice(dialog, serial);
                child<QPushButton>(dialog, "btnRec")->click();
            }, &opened);
            child<QPushButton>(s, "btnAdd")->click();
            QVERIFY(opened);
        };
        for (const char *serial : {"351234567890121", "351234567890122", "351234567890123"})
            add(QString::fromLatin1(serial));
        auto *grid = child<QTableView>(s, "grid");
        QCOMPARE(grid->model()->rowCount(), 3);
        QVERIFY(grid->isColumnHidden(1)); // no order numbers yet
        testing::keepShot(s, "TsrPorMany");

        // The second one goes, after the question.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        f.k.prompt.answerNext(true);
        child<QPushButton>(s, "btnDel")->click();
        QCOMPARE(grid->model()->rowCount(), 2);

        // Stored, the inventory printed, a card per order: the first through the preview,
        // the other straight to the same printer.
        f.k.prompt.answerNext(true);
        // The queued yes answers the question about separate service cards.
        child<QPushButton>(s, "btnRec")->click();
        // The second serial, ending in 122, is gone, so the third device took number 122.
        QCOMPARE(testing::rows(f.t.db(), QStringLiteral("select idPor, Serial, clientNames, clientAdres, clientPhones, "
                                                        "porState from porychka where idPor > 120 order by idPor"), 6),
                 (Rows{QStringLiteral("121|351234567890121|Луна 'ДЖИ' ООД|София|02 123|1"),
                       QStringLiteral("122|351234567890123|Луна 'ДЖИ' ООД|София|02 123|1")}));
        // The two previews are the inventory and the first card. The second card goes straight to
        // print.
        QCOMPARE(f.k.dialogs.previews.size(), 2);
        QVERIFY(f.k.dialogs.previews.first().startsWith(QStringLiteral("Опис на приети за ремонт апарати")));
        QCOMPARE(f.k.dialogs.prints.size(), 1);
        QCOMPARE(f.k.prompt.texts(), (QStringList{"Моля потвърдете изтриването от описа",
                                                  "Желаете ли да отпечатате отделни сервизни карти за всеки от приетите апарати?"}));
        QVERIFY(!s.isVisible());
        // Every queued answer was consumed, so no question was skipped.
        QVERIFY(!f.k.prompt.answersLeft());
    }

    void leavingAnInventoryNotStoredAsks()
    {
        Fixture f;
        TsrPorMany s(f.desk, f.k.kit, kFirm);
        f.show(s);
        // Empty: it closes at once.
        s.reject();
        QVERIFY(!s.isVisible());
        f.show(s);
        testing::whenModalOpens<TsrAddToMany>([&](TsrAddToMany &dialog) {
            typeDevice(dialog, QStringLiteral("351234567890121"));
            child<QPushButton>(dialog, "btnRec")->click();
        });
        child<QPushButton>(s, "btnAdd")->click();
        // Answering no to leaving without storing keeps the screen open.
        f.k.prompt.answerNext(false);
        child<QPushButton>(s, "btnCancel")->click();
        QVERIFY(s.isVisible());
        QCOMPARE(f.k.prompt.texts(), QStringList{"Желаете ли изход без запис на поръчки за въведените уреди?"});
    }
};

VEDRINA_WIDGET_TEST_MAIN(BatchScreensTest)

#include "tst_batch_reception_ui.moc"
