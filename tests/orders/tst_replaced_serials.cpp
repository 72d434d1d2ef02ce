/*
 * Tests the register of replaced serial numbers and the protocol printed for one replacement. The
 * first test puts rows straight into replaceSN and searches them by fragment, both through the
 * service and through its list model. The second builds protocols for real orders and fills both
 * printer kinds' change_sn templates, which are written into a temporary folder. The remaining
 * tests check the errors for a missing or incomplete template, and that the shipped templates
 * carry every placeholder a protocol fills.
 */
#include "company/CompanyInfo.h"
#include "printing/SerialChange.h"
#include "printing/TemplateJob.h"
#include "printing/Templates.h"
#include "stock/SerialSearch.h"
#include "TestMain.h"
#include "WorksheetDesk.h"

#include <QFile>

using testing::ok;
using testing::Sheet;

namespace {

// The service name, address and phones a protocol prints; serviceName is the value the templates'
// %servicename% becomes.
const company::CompanyData kCompany{.serviceName = QStringLiteral("Сервиз Ведрина"),
                                    .serviceAddress = QStringLiteral("ул. Първа 1"),
                                    .servicePhones = QStringLiteral("02 123")};

// Searches with the text normalised by stock::serialSearchText, as the screen does, with no model
// and at most 100 rows. Each hit is flattened to "order|old|new", so one comparison checks the
// order and both serials at once.
QStringList found(orders::ReplacedSerials &serials, const QString &typed)
{
    QStringList out;
    for (const orders::ReplacedSerial &r : serials.page(stock::serialSearchText(typed), nullptr, 100))
        out << QStringLiteral("%1|%2|%3").arg(r.order).arg(r.oldSerial, r.newSerial);
    return out;
}

// Writes a replacement row directly, without issuing a part, so the search can be tested on
// serials that no order flow would produce; the part name is fixed.
void addReplacement(store::Database &db, qint64 order, const QString &oldSn, const QString &newSn)
{
    store::Query(db, QStringLiteral("insert into replaceSN (idPor, oldSN, newSN, part) values (:o, :old, :new, 'Платка')"))
        .bind(QStringLiteral(":o"), order)
        .bind(QStringLiteral(":old"), oldSn)
        .bind(QStringLiteral(":new"), newSn)
        .exec();
}

// Writes raw template bytes, so a file's exact content (RTF markup, CRLF) reaches the filler
// unchanged; a failed open is recorded as a test failure.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class ReplacedSerialsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Old and new serials are both searched, with trimming and case folding, Cyrillic included.
    // '%' and '_' match only themselves, so "1%2" and "2_3" find row 7 alone. '*' spans any run:
    // "2*3" hits 351234 (row 5), 1%2_3 (row 7) and 1a2b3 (row 8), but not 102030's partner row 6.
    // The two-character "35" expects all four rows, not only the two that contain it.
    void registerFindsOldOrNewSerialByFragment()
    {
        Sheet s;
        store::Database &db = s.t.db();
        addReplacement(db, 5, QStringLiteral("351234"), QStringLiteral("ABC-777"));
        addReplacement(db, 6, QStringLiteral("990000"), QStringLiteral("x351y"));
        addReplacement(db, 7, QStringLiteral("1%2_3"), QStringLiteral("БВГ-1"));
        addReplacement(db, 8, QStringLiteral("102030"), QStringLiteral("1a2b3"));
        orders::ReplacedSerials &serials = s.services.replacedSerials;
        QCOMPARE(found(serials, QStringLiteral("351")), (QStringList{"5|351234|ABC-777", "6|990000|x351y"}));
        QCOMPARE(found(serials, QStringLiteral(" abc ")), QStringList{"5|351234|ABC-777"});
        QCOMPARE(found(serials, QStringLiteral("бвг")), QStringList{"7|1%2_3|БВГ-1"});
        QCOMPARE(found(serials, QStringLiteral("1%2")), QStringList{"7|1%2_3|БВГ-1"});
        QCOMPARE(found(serials, QStringLiteral("2_3")), QStringList{"7|1%2_3|БВГ-1"});
        QCOMPARE(found(serials, QStringLiteral("2*3")).size(), 3);
        QCOMPARE(found(serials, QStringLiteral("35")).size(), 4);

        // The model runs the same search; OrderColumn holds the order number, 5 for the "777" hit.
        orders::ReplacedSerialsModel model(serials);
        model.search(QStringLiteral("777"));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, orders::ReplacedSerialsModel::OrderColumn).data().toLongLong(), qint64(5));
    }

    // Two orders of the same device: each protocol names the serial built into its own order.
    void protocolOfTwoOrdersSharingTheOldSerial()
    {
        Sheet s;
        store::Database &db = s.t.db();
        // A third board serial, with the stock raised to 3, lets the second order take two boards,
        // B-2 and then B-3.
        store::Query(db, QStringLiteral("insert into PartSN (idPart, SN) values (:p, 'B-3')"))
            .bind(QStringLiteral(":p"), s.board)
            .exec();
        store::Query(db, QStringLiteral("update parts set amnt = 3 where id = :p")).bind(QStringLiteral(":p"), s.board).exec();
        const qint64 first = s.receive();
        const qint64 second = s.receive(orders::WarrantyType::Guarantor);
        const qint64 plain = s.receive();
        // The padded ' 77 ' is expected back trimmed, in the fiscal line "Външна поръчка: 77".
        store::Query(db, QStringLiteral("update porychka set Fiscal = ' 77 ', YearMade = '2005' where idPor = :n"))
            .bind(QStringLiteral(":n"), second)
            .exec();
        (void)ok(s.services.worksheet.issuePart(s.context(first), s.board, 1, QStringLiteral("B-1")));
        (void)ok(s.services.worksheet.issuePart(s.context(second), s.board, 1, QStringLiteral("B-2")));
        (void)ok(s.services.worksheet.issuePart(s.context(second), s.board, 1, QStringLiteral("B-3")));
        (void)ok(s.services.worksheet.issuePart(s.context(plain), s.screw, 1));

        orders::ReplacedSerials &serials = s.services.replacedSerials;
        // An order with only an unserialised screw, and an order number that does not exist, both
        // give an empty result.
        QVERIFY(!serials.protocol(plain, {}, kCompany)); // nothing replaced: nothing printed
        QVERIFY(!serials.protocol(9999, {}, kCompany));
        const auto one = serials.protocol(first, {}, kCompany);
        QVERIFY(one);
        QCOMPARE(one->newSerial, QStringLiteral("B-1"));
        QCOMPARE(one->clerkName, QStringLiteral("Петър")); // the order's own technician
        QCOMPARE(one->fiscal, QString());
        QCOMPARE(one->warranty, QStringLiteral("Негаранционен ремонт"));
        // A clerk name that is passed replaces the order's technician; an empty one keeps the
        // technician.
        const auto two = serials.protocol(second, QStringLiteral("Мария"), kCompany);
        QVERIFY(two);
        QCOMPARE(two->newSerial, QStringLiteral("B-3")); // the newest of its own
        QCOMPARE(two->clerkName, QStringLiteral("Мария"));

        QTemporaryDir folder;
        write(folder.filePath(QStringLiteral("change_sn.rtf")),
              "{\\rtf1\\ansi %servicename%|%nomer%|%serial%|%new_sn%|%clerk_name%|%warranty%|%fiscal%|%YearMade%\\par}");
        write(folder.filePath(QStringLiteral("change_sn.txt")),
              "%servicename%|%nomer%|%serial%|%new_sn%|%clerk_name%|%warranty%|%fiscal%|%YearMade%\r\n");
        // Everything after the service name: the order number, the device's own serial as the old
        // one, the newest board, the clerk, the guarantor warranty text, the trimmed fiscal line
        // and the year.
        const QString rest = QStringLiteral("|%1|351234567890123|B-3|Мария|Гаранция към Гарант|Външна поръчка: 77|2005")
                                 .arg(second);
        // Returns the template's plain text, or the error text on failure, so a failed fill shows
        // its message in the comparison.
        const auto text = [&](printing::PrinterKind printer) {
            const auto filled = printing::fillTemplate(folder.path(), printing::serialChangeJob(*two, printer));
            return filled ? filled->text->toPlainText().trimmed() : filled.error().text;
        };
        QCOMPARE(text(printing::PrinterKind::Windows), QStringLiteral("Сервиз Ведрина") + rest);
        // Matrix output puts characters 14 and 20 around the service name; the Windows RTF output
        // has neither.
        QCOMPARE(text(printing::PrinterKind::Matrix), QChar(14) + QStringLiteral("Сервиз Ведрина") + QChar(20) + rest);
    }

    // An empty job still needs a template. Without one, the error names the matrix file with
    // native separators. A file lacking %servicename% is refused even though %nomer% and %new_sn%
    // are present.
    void missingOrIncompleteTemplatePrintsNothing()
    {
        QTemporaryDir folder;
        const printing::TemplateJob job = printing::serialChangeJob({}, printing::PrinterKind::Matrix);
        auto filled = printing::fillTemplate(folder.path(), job);
        QVERIFY(!filled);
        QCOMPARE(filled.error().text, QStringLiteral("Не е намерен файла с поръчката за печат!\nФайлът трябва да е ")
                                          + QDir::toNativeSeparators(folder.filePath(QStringLiteral("change_sn.txt"))));
        QCOMPARE(filled.error().caption, QStringLiteral("Съобщение"));
        QCOMPARE(filled.error().icon, core::PromptIcon::Error);
        write(folder.filePath(QStringLiteral("change_sn.txt")), "%nomer% %new_sn%\r\n");
        filled = printing::fillTemplate(folder.path(), job);
        QVERIFY(!filled);
        QCOMPARE(filled.error().text,
                 QStringLiteral("Не е намерена променливата за името на сервиза!\nНе можете да отпечатате сервизна карта"));
    }

    // Every placeholder serialChangePlaceholders lists for a printer kind must appear in that
    // kind's shipped template under SHIPPED_TEMPLATES; the failure message names the template and
    // the placeholder.
    void shippedTemplatesHoldEveryPlaceholder()
    {
        for (const auto printer : {printing::PrinterKind::Windows, printing::PrinterKind::Matrix}) {
            const QString name = printing::serialChangeTemplateName(printer);
            const auto document = printing::loadTemplate(QStringLiteral(SHIPPED_TEMPLATES "/") + name);
            QVERIFY2(document, qPrintable(name));
            for (const printing::Placeholder &p : printing::serialChangePlaceholders({}, printer))
                QVERIFY2(printing::containsPlaceholder(*document->text, p.name), qPrintable(name + u' ' + p.name));
        }
    }
};

// Widget variant of the test main, needed because the template text is read back through a
// document object.
VEDRINA_WIDGET_TEST_MAIN(ReplacedSerialsTest)

#include "tst_replaced_serials.moc"
