#include "DeskFixtures.h"
#include "desk/Services.h"
#include "desk/ui/uProt.h"
#include "OrdersDesk.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

using namespace desk;
using testing::child;
using testing::scalar;

namespace {

struct Fixture : testing::OrdersDesk
{
    desk::Services desk{t.db(), k.clock, k.session, services, workstation};

    Fixture()
    {
        store::Query(t.db(), QStringLiteral("insert into firms (ID, Name, Adres, phones) values "
                                            "(1, 'Фирма ООД', 'София', '02 123'), (2, 'Друга', null, null)"))
            .exec();
        // Two orders of the first firm and one of the other, none in a protocol yet.
        for (const auto &[order, client] : {std::pair{10, 1}, {11, 1}, {12, 2}})
            store::Query(t.db(), QStringLiteral("insert into Protocols (idPor, idClient, ProtNo, Ured, suma) "
                                                "values (:order, :client, 0, 'GSM NOKIA 3310', 100000)"))
                .bind(QStringLiteral(":order"), order)
                .bind(QStringLiteral(":client"), client)
                .exec();
    }

    std::unique_ptr<TfrmProt> screen()
    {
        auto s = std::make_unique<TfrmProt>(desk, k.kit);
        s->show();
        s->activateWindow();
        if (!QTest::qWaitForWindowActive(s.get()))
            qWarning("the screen did not become active");
        return s;
    }
};

} // namespace

class ProtocolScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aClientsRowsAreGatheredNumberedAndPrinted()
    {
        Fixture f;
        f.k.dialogs.pdfPath = f.folder.filePath(QStringLiteral("protocol.pdf"));
        auto s = f.screen();
        child<QPushButton>(*s, "Button1")->click();
        auto *grid = child<QTableView>(*s, "grid");
        QCOMPARE(grid->model()->rowCount(), 3);
        // Enter gathers the current row; a row of another client, or one already in, is not taken.
        for (int row : {0, 0, 1, 2}) {
            grid->setCurrentIndex(grid->model()->index(row, 0));
            QTest::keyClick(grid, Qt::Key_Return);
        }
        QCOMPARE(child<QListWidget>(*s, "mData")->count(), 2);
        child<QPushButton>(*s, "btnRec")->click();
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from Protocols where ProtNo = 1 and idClient = 1")),
                 qint64(2));
        QCOMPARE(scalar(f.t.db(), QStringLiteral("select count(*) from Protocols where ProtNo = 0")), qint64(1));
        // The list shows the new protocol, which is printed at once.
        QCOMPARE(child<QLineEdit>(*s, "searchStr")->text(), QStringLiteral("1"));
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(f.k.dialogs.previews, QStringList{"Протокол №1 / 13.12.2026"});
        QVERIFY(!grid->isColumnHidden(0)); // the columns hidden for the print are back

        // Pasted text that is no number does not get into the number field.
        auto *number = child<QLineEdit>(*s, "searchStr");
        number->clear();
        number->insert(QStringLiteral("1 or 1=1"));
        QCOMPARE(number->text(), QString());
        QVERIFY(f.k.prompt.shown().isEmpty());
    }
};

VEDRINA_WIDGET_TEST_MAIN(ProtocolScreenTest)

#include "tst_protocols_ui.moc"
