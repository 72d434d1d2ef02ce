/*
 * Tests of the service card and the order card. The first test saves an order through reception
 * and reads its card values back. Two tests print the card from the shipped templates to a PDF, or
 * find no template and show a message. The last test fills the order-card printout from rows
 * inserted directly and prints it to a PDF through a fake dialog host.
 */
#include "company/CompanyInfo.h"
#include "core/Clock.h"
#include "orders/CardValues.h"
#include "orders/Reception.h"
#include "orders/OrderCard.h"
#include "orders/ui/uLoadRTF.h"
#include "orders/ui/uPrnCard.h"
#include "printing/Templates.h"
#include "store/Query.h"
#include "OrdersDesk.h"
#include "TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

using namespace orders;

namespace {

// The day the date expectations below are built on; the promised date in `form` is the day after
// it.
const QDate kToday(2026, 12, 13);

// The company data passed to the card functions; its service name is the one the card must show.
const company::CompanyData kCompany{QStringLiteral("Ведрина ООД"), QStringLiteral("1234567890"),
                                    QStringLiteral("123456789"), QStringLiteral("София"), QStringLiteral("Иван"),
                                    QStringLiteral("Сервиз Ведрина"), QStringLiteral("София, ул. Мир 2"),
                                    QStringLiteral("02 123 456")};

// An order for the NOKIA with a guarantor and a fiscal number, so the warranty and fiscal lines of
// the card get text.
ReceptionForm form()
{
    ReceptionForm f;
    f.clientName = QStringLiteral("%date%"); // a value that looks like a placeholder stays as it is
    f.brand = QStringLiteral("NOKIA");
    f.model = QStringLiteral("3310");
    f.serial = QStringLiteral("351234567890123");
    f.fiscal = QStringLiteral("ВН-7");
    f.warranty = WarrantyType::Guarantor;
    f.guarantor = QStringLiteral("Гарант АД");
    f.symptomLines = {QStringLiteral("Не включва;")};
    f.promised = kToday.addDays(1);
    return f;
}

} // namespace

class ServiceCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesOfAStoredOrder()
    {
        testing::OrdersDesk d;
        auto &t = d.t;
        ReceptionForm f = form();
        f.number = 7;
        f.clientName = QStringLiteral("Петър");
        QVERIFY(d.services.reception.save(f).ok());
        // Values are read back by order number; the expected strings show how each one is put
        // together, for example the device as "GSM" plus brand and model.
        auto v = cardValuesOfOrder(t.db(), 7, kCompany);
        QVERIFY(v.has_value());
        QCOMPARE(v->serviceName, QStringLiteral("Сервиз Ведрина"));
        QCOMPARE(v->number, QStringLiteral("7"));
        QCOMPARE(v->device, QStringLiteral("GSM NOKIA 3310"));
        QCOMPARE(v->warranty, QStringLiteral("Гаранция към Гарант АД"));
        QCOMPARE(v->date, QStringLiteral("13.12.2026"));
        QCOMPARE(v->backDate, QStringLiteral("14.12.2026"));
        QCOMPARE(v->receivedBy, QStringLiteral("Administrator"));
        QCOMPARE(v->fiscal, QStringLiteral("По външна поръчка ВН-7"));
        QCOMPARE(v->defect, QStringLiteral("Не включва;"));
        // The clerk who received the order is replaced by an id with no clerk; the card then shows
        // a line of 28 dots instead of a name.
        store::Query(t.db(), QStringLiteral("update porychka set idPriel = 99")).exec();
        QCOMPARE(cardValuesOfOrder(t.db(), 7, kCompany)->receivedBy, QString(28, u'.'));
        // No order 8 was saved, so there are no values.
        QVERIFY(!cardValuesOfOrder(t.db(), 8, kCompany).has_value());
    }

    void theShippedCardPrintsToPdf()
    {
        QTemporaryDir dir;
        // The shipped templates are copied into an empty folder first, so the card's template is
        // found there.
        QVERIFY(printing::installMissingTemplates(QStringLiteral(SHIPPED_TEMPLATES), dir.path()).ok());
        testing::TestKit k;
        k.kit.print.templatesFolder = dir.path();
        k.dialogs.pdfPath = dir.filePath(QStringLiteral("card.pdf"));
        printing::CardValues values;
        values.serviceName = kCompany.serviceName;
        values.number = QStringLiteral("512");
        values.device = QStringLiteral("GSM NOKIA 3310");
        printServiceCard(nullptr, k.kit, values);
        // No message was shown and exactly one preview was made, titled with the card's number.
        QVERIFY(k.prompt.shown().isEmpty());
        QCOMPARE(k.dialogs.previews, QStringList{"Сервизна карта 512"});
        QFile file(k.dialogs.pdfPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must start with the PDF signature and be larger than an empty file would be,
        // which shows that content was printed.
        QVERIFY(file.read(5) == "%PDF-");
        QVERIFY(file.size() > 2000);
    }

    void aMissingTemplatePrintsNothing()
    {
        QTemporaryDir dir;
        testing::TestKit k;
        k.kit.print.templatesFolder = dir.path();
        // The templates folder is empty, so nothing is previewed and one message starts with the
        // missing-file text.
        printServiceCard(nullptr, k.kit, {});
        QVERIFY(k.dialogs.previews.isEmpty());
        QCOMPARE(k.prompt.shown().size(), 1);
        QVERIFY(k.prompt.shown()[0].text.startsWith(QStringLiteral("Не е намерен файла за печат на сервизната карта!\n")));
    }

    void theOrderCardShowsTheLines()
    {
        testing::MigratedDatabase t;
        // Order 9 is written straight into the table with state code 7 and warranty code 2, whose
        // names are checked below. Its total 125000 is the 12.50 the printout must show.
        store::Query(t.db(), QStringLiteral("insert into porychka (idPor, PorDate, Art, Marka, Model, Serial, clientNames, "
                                            "porState, TypeWarr, idClerk, sumAll) values (9, '2026-12-01', 'GSM', 'NOKIA', "
                                            "'3310', '35', 'Петър', 7, 2, 1, 125000)"))
            .exec();
        // One labour line priced 800000, shown on the printout as 80.00.
        store::Query(t.db(), QStringLiteral("insert into Jobs_In_Por (idPor, Trud, Pr1) values (9, 'Смяна на дисплей', 800000)")).exec();
        // Assumed to get id 1, the part the next line links to order 9.
        store::Query(t.db(), QStringLiteral("insert into parts (Part, TypeID, PartNo) values ('Дисплей', 1, 'D-1')")).exec();
        store::Query(t.db(), QStringLiteral("insert into PartsInPor (idPor, idPart, amnt, priceLV) values (9, 1, 1, 45000)")).exec();
        const auto card = OrderCard::load(t.db(), 9);
        QVERIFY(card.has_value());
        QCOMPARE(card->state, QStringLiteral("Непоправим дефект"));
        QCOMPARE(card->warranty, QStringLiteral("Външна гаранция"));
        QCOMPARE(card->technician, QStringLiteral("Administrator"));
        QCOMPARE(card->work.size(), 1);
        QCOMPARE(card->partLines.value(0).partNo, QStringLiteral("D-1"));
        QVERIFY(!OrderCard::load(t.db(), 10).has_value());

        // The second argument is the footer text; the service name in it is one of the strings
        // searched for below.
        TfrmPrnCard printout(*card, QStringLiteral("Сервиз Ведрина   13.12.2026"));
        QTextDocument document;
        printout.fill(document);
        const QString text = document.toPlainText();
        for (const QString &expected : {QStringLiteral("Поръчка № 9"), QStringLiteral("Смяна на дисплей"),
                                        QStringLiteral("80.00"), QStringLiteral("Дисплей"), QStringLiteral("12.50"),
                                        QStringLiteral("Сервиз Ведрина")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        QTemporaryDir dir;
        testing::FakeDialogHost host;
        host.pdfPath = dir.filePath(QStringLiteral("order.pdf"));
        // Printing goes through the fake host, which records one preview and writes the PDF to the
        // given path.
        printout.print(nullptr, host);
        QCOMPARE(host.previews.size(), 1);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("order.pdf"))).size() > 1000);
    }
};

VEDRINA_WIDGET_TEST_MAIN(ServiceCardTest)

#include "tst_card.moc"
