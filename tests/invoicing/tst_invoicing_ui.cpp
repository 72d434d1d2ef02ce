/*
 * Drives the invoicing screens end to end against a migrated test database, reading their widgets
 * by object name and answering their prompts and print previews through the test kit. Each test
 * builds a fresh Desk, which wires workstation settings, stock and invoicing services over one
 * database. It then clicks buttons or calls slots by name and checks visible text, dialog results
 * and row counts in FactData and opisFact. The invoice screen, the header screen, the invoice
 * register and the unbilled-payments list are each covered.
 */
#include "TestKit.h"
#include "TestMain.h"
#include "company/CompanyInfo.h"
#include "invoicing/Services.h"
#include "invoicing/ui/uFactData.h"
#include "invoicing/ui/uFactSt.h"
#include "invoicing/ui/uNoFactured.h"
#include "invoicing/ui/uSprFact.h"
#include "stock/Services.h"
#include "store/Query.h"
#include "store/WorkstationSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTreeWidget>

using core::Money;
using namespace invoicing;
using testing::scalar;

namespace {

// Dereferences the parse result without a check, so it is only meant for literals that are known
// to parse.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Looks a widget up by object name and stops the whole run with qFatal when it is missing, so a
// renamed widget fails loudly instead of crashing on a null pointer.
template<typename W>
W *child(QWidget &screen, const char *name)
{
    W *w = screen.findChild<W *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

// Members are built in declaration order, and each one uses those above it: settings needs dir,
// workstation needs settings, and stock and services need the database and workstation. Reordering
// them would hand a later member an unbuilt object.
struct Desk
{
    testing::MigratedDatabase t;
    testing::TestKit k;
    QTemporaryDir dir;
    // The INI file lives in the temporary directory, so the workstation settings written by a test
    // vanish with it.
    QSettings settings{dir.filePath(QStringLiteral("workstation.ini")), QSettings::IniFormat};
    store::WorkstationSettings workstation{settings, QString()};
    stock::Services stock{t.db(), workstation};
    Services services{t.db(), k.clock, workstation, stock};

    Desk()
    {
        // VAT registration is switched on so the invoice screen shows both the sum with tax and
        // the sum without it.
        workstation.setDdsRegistration(true);
        // The fifth field is the name the header screen later shows as issuer (eOtgIzdal).
        QVERIFY(company::CompanyInfo(t.db())
                    .save({QStringLiteral("Ведрина ООД"), QStringLiteral("1234567890"), QStringLiteral("123456789"),
                           QStringLiteral("София, бул. \"Витоша\" 1"), QStringLiteral("Иван Иванов"),
                           QStringLiteral("Сервиз Ведрина"), QStringLiteral("София"), QStringLiteral("02 123")})
                    .ok());
        // Print previews write here, and the first test opens this file to count its pages.
        k.dialogs.pdfPath = dir.filePath(QStringLiteral("invoice.pdf"));
    }

    // A header filled in on every field, with a bank payment, numbered 0000000100.
    InvoiceHeader header()
    {
        InvoiceHeader h = services.invoices.freshHeader(k.session.clerkName);
        h.number = QStringLiteral("0000000100");
        h.clientName = QStringLiteral("„Алфа“ ООД");
        h.taxNumber = QStringLiteral("1234567890");
        h.registrationNumber = QStringLiteral("123456789");
        h.address = QStringLiteral("Варна, ул. Шипка 5");
        h.mol = QStringLiteral("Петър Петров");
        h.receiver = h.responsibleReceiver = QStringLiteral("Мария Петрова");
        h.place = QStringLiteral("София");
        h.bank = true;
        h.bankName = QStringLiteral("Първа банка");
        h.bankCode = QStringLiteral("12345678");
        h.bankAccount = QStringLiteral("1234567890");
        return h;
    }

    // Three lines: 1 × 180 + 2 × 15.50 − 11 = 200. The last line has its flag set and a negative
    // price. With 100 paid in cash, 200 − 100 = 100 is left to pay by account.
    static InvoiceDraft draft()
    {
        InvoiceDraft d(true, true, true);
        d.append({QStringLiteral("Смяна на дисплей"), 1, m("180"), QStringLiteral("бр."), false});
        d.append({QStringLiteral("Протектор за екран"), 2, m("15.50"), QStringLiteral("бр."), false});
        d.append({QStringLiteral("Отстъпка "), 1, m("-11"), QString(), true});
        d.setCashPart(m("100"));
        return d;
    }
};

} // namespace

class InvoicingScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A cancelled preview still stores the invoice and turns the screen into a print-only one. A
    // second print, this time completed, accepts the dialog without storing it again.
    void aCancelledPrintKeepsOneStoredInvoiceThatOnlyPrints()
    {
        Desk d;
        TfmFactSt screen(d.services, d.k.kit, d.header(), Desk::draft(), {});
        screen.show();
        // 200.00 with tax. The figure without tax matches 200 / 1.2 = 166.67.
        QCOMPARE(child<QLabel>(screen, "SumDDS")->text(), QStringLiteral("200.00"));
        QCOMPARE(child<QLabel>(screen, "SumNoDDS")->text(), QStringLiteral("166.67"));
        QCOMPARE(child<QLabel>(screen, "lbBank")->text(), QStringLiteral("По сметка:   100.00 - Сто лв. 00 ст."));
        // The kit's preview reports the next print as cancelled.
        d.k.dialogs.previewAnswer = common::ui::PrintOutcome::Cancelled;
        child<QPushButton>(screen, "btnOk")->click();
        QCOMPARE(d.k.prompt.texts().last(), QStringLiteral("Фактурата е записана, но не е отпечатана!\n"
                                                           "Трябва задължително да отпечaтате фактурата"));
        // Once the invoice is stored, the OK button only prints and adding lines is hidden.
        QCOMPARE(child<QPushButton>(screen, "btnOk")->text(), QStringLiteral("Печат"));
        QVERIFY(!child<QPushButton>(screen, "btnAdd")->isVisible());
        QVERIFY(screen.isVisible());
        d.k.dialogs.previewAnswer = common::ui::PrintOutcome::Printed;
        child<QPushButton>(screen, "btnOk")->click();
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        // One header row, and one opisFact row for each of the three draft lines.
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from FactData")), qint64(1));
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from opisFact")), qint64(3));
        // The original and its copy.
        QFile pdf(d.k.dialogs.pdfPath);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The page count in the PDF shows two pages were printed.
        QVERIFY(pdf.readAll().contains("/Count 2"));
        // Only when INVOICE_PICTURES is set: the PDF is copied there and a fresh screen is
        // rendered to a PNG for inspection.
        if (qEnvironmentVariableIsSet("INVOICE_PICTURES")) {
            QFile::copy(d.k.dialogs.pdfPath, qEnvironmentVariable("INVOICE_PICTURES") + QStringLiteral("/invoice.pdf"));
            TfmFactSt shown(d.services, d.k.kit, d.header(), Desk::draft(), {});
            shown.resize(900, 560);
            shown.show();
            shown.grab().save(qEnvironmentVariable("INVOICE_PICTURES") + QStringLiteral("/lines.png"));
        }
    }

    // Exit asks for confirmation. A "no" keeps the screen open, and a "yes" closes it with nothing
    // stored.
    void leavingAsksTheQuestionOfItsState()
    {
        Desk d;
        TfmFactSt screen(d.services, d.k.kit, d.header(), Desk::draft(), {});
        screen.show();
        d.k.prompt.answerNext(false);
        child<QPushButton>(screen, "btnExit")->click();
        QVERIFY(screen.isVisible());
        QCOMPARE(d.k.prompt.texts().last(),
                 QStringLiteral("Желаете ли да излезете без да отпечатате и без запис на фактурата?"));
        d.k.prompt.answerNext(true);
        child<QPushButton>(screen, "btnExit")->click();
        QVERIFY(!screen.isVisible());
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from FactData")), qint64(0));
    }

    // Checks the header screen: an empty client is refused, then a private person is entered and
    // the header is accepted.
    void theHeaderChecksAndAPersonAnswersForHimself()
    {
        Desk d;
        InvoiceHeader fresh = d.services.invoices.freshHeader(d.k.session.clerkName);
        fresh.number = QStringLiteral("5");
        TfmFactData screen(d.services, d.k.kit, InvoiceMode::New, fresh, {});
        screen.show();
        // The compiler defaults to the session clerk and the issuer to the company's fifth field.
        QCOMPARE(child<QLineEdit>(screen, "eSystavil")->text(), QStringLiteral("Администратор"));
        QCOMPARE(child<QLineEdit>(screen, "eOtgIzdal")->text(), QStringLiteral("Иван Иванов"));
        // With no client yet, OK only reports incomplete data and the dialog stays open.
        child<QPushButton>(screen, "btnOk")->click();
        QCOMPARE(d.k.prompt.texts().last(), QStringLiteral("Непълно въведени данни!"));
        QVERIFY(screen.isVisible());
        // The slots are invoked by name after the programmatic edits, so the screen reacts as it
        // would to the user's change and field exit.
        child<QComboBox>(screen, "cbLice")->setCurrentIndex(1);
        QMetaObject::invokeMethod(&screen, "cbLiceChange");
        child<QLineEdit>(screen, "eClient")->setText(QStringLiteral("  Георги Георгиев "));
        QMetaObject::invokeMethod(&screen, "eClientExit");
        // The typed name "  Георги Георгиев " is trimmed into eName.
        QCOMPARE(child<QLineEdit>(screen, "eName")->text(), QStringLiteral("Георги Георгиев"));
        // For a person the MOL field is read-only.
        QVERIFY(child<QLineEdit>(screen, "eMol")->isReadOnly());
        for (const auto &[name, text] : {std::pair{"eDN", "8001011234"}, {"eBSt", "645123456"}, {"eAdres", "Русе"},
                                         {"ePlace", "София"}})
            child<QLineEdit>(screen, name)->setText(QString::fromUtf8(text));
        child<QPushButton>(screen, "btnOk")->click();
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QCOMPARE(screen.header().buyerKind, BuyerKind::Person);
        // The number typed as "5" comes back padded to ten digits.
        QCOMPARE(screen.header().number, QStringLiteral("0000000005"));
        // A person is his own responsible receiver.
        QCOMPARE(screen.header().responsibleReceiver, QStringLiteral("Георги Георгиев"));
    }

    // Reprints a stored invoice: it prints once, shows the stored sums and writes no new row.
    void aReprintPrintsWhatWasStoredAndWritesNothing()
    {
        Desk d;
        const auto stored = d.services.invoices.store(d.header(), Desk::draft());
        QVERIFY(stored.ok());
        // The workstation's VAT registration changes: the invoice keeps its own.
        d.workstation.setDdsRegistration(false);
        const auto before = scalar(d.t.db(), QStringLiteral("select count(*) from FactData"));
        TfmFactSt screen(d.services, d.k.kit, *d.services.invoices.storedDocument(stored->id));
        screen.show();
        QCOMPARE(child<QPushButton>(screen, "btnOk")->text(), QStringLiteral("Печат"));
        QVERIFY(!child<QPushButton>(screen, "btnAdd")->isVisible());
        QCOMPARE(child<QLabel>(screen, "SumNoDDS")->text(), QStringLiteral("166.67"));
        QCOMPARE(child<QTableWidget>(screen, "grid")->rowCount(), 3);
        child<QPushButton>(screen, "btnOk")->click();
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QCOMPARE(d.k.dialogs.previews, QStringList{QStringLiteral("Фактура № 0000000100")});
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from FactData")), before);
        // The stored bank part is 200 − 100 cash = 100.
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select sumBank from FactData")), m("100").units());
    }

    // In payments mode the client comes from the firm and cannot be changed. The typed place is
    // remembered by the workstation.
    void theHeaderOfPaymentsTakesTheFirm()
    {
        Desk d;
        store::Query(d.t.db(), QStringLiteral("insert into firms (Name, DN, BStat, Adres, MOL, Contact) values "
                                              "('Бета', '2222222222', '333333333', 'Бургас', 'Стоян', 'Ана')"))
            .exec();
        InvoiceHeader fresh = d.services.invoices.freshHeader(d.k.session.clerkName);
        fresh.number = QStringLiteral("0000000007");
        // The firm inserted above is the first row of a fresh table, hence id 1.
        d.services.invoices.fillFromFirm(fresh, 1);
        TfmFactData screen(d.services, d.k.kit, InvoiceMode::FromPayments, fresh, {});
        screen.show();
        QVERIFY(child<QLineEdit>(screen, "eClient")->isReadOnly());
        QVERIFY(!child<QComboBox>(screen, "cbLice")->isEnabled());
        QVERIFY(!child<QWidget>(screen, "rdClient")->isVisible());
        child<QLineEdit>(screen, "ePlace")->setText(QStringLiteral("Бургас"));
        child<QPushButton>(screen, "btnOk")->click();
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QCOMPARE(screen.header().firmId, qint64(1));
        // The receiver is taken from the firm's Contact column.
        QCOMPARE(screen.header().receiver, QStringLiteral("Ана"));
        QCOMPARE(d.workstation.factPlace(), QStringLiteral("Бургас"));
    }

    // Annulling in the register marks the invoice and disables both reprint and annul for it.
    void theRegisterAnnulsAndLocksTheReprint()
    {
        Desk d;
        QVERIFY(d.services.invoices.store(d.header(), Desk::draft()).ok());
        TfmSprFact screen(d.services, d.k.kit);
        screen.show();
        auto *view = child<QTreeWidget>(screen, "mView");
        QCOMPARE(view->topLevelItemCount(), 1);
        // The single invoice appears as one top-level item with its three lines beneath it.
        QCOMPARE(view->topLevelItem(0)->childCount(), 3);
        QVERIFY(child<QPushButton>(screen, "Button1")->isEnabled());
        d.k.prompt.answerNext(true);
        // The prompt is answered "yes" before the annul button is clicked.
        child<QPushButton>(screen, "BitBtn3")->click();
        // Column 10 holds the annulment text with its date.
        QCOMPARE(view->topLevelItem(0)->text(10), QStringLiteral("Анулирана на 13.12.2026"));
        QVERIFY(!child<QPushButton>(screen, "Button1")->isEnabled());
        QVERIFY(!child<QPushButton>(screen, "BitBtn3")->isEnabled());
    }

    // Three payments of 120000 units for client 1. The rows are selected in the order 2 then 0,
    // and deleting them must leave only the middle one.
    void paymentsAreChosenInTheOrderClickedAndDeleted()
    {
        Desk d;
        store::Query(d.t.db(), QStringLiteral("insert into firms (Name) values ('Алфа')")).exec();
        for (const char *what : {"Първо", "Второ", "Трето"})
            store::Query(d.t.db(), QStringLiteral("insert into payNoFact (idClient, data, opis, suma) "
                                                  "values (1, '2026-12-01', :what, 120000)"))
                .bind(QStringLiteral(":what"), QString::fromUtf8(what))
                .exec();
        TfrmNoFactured screen(d.services, d.k.kit);
        screen.show();
        auto *grid = child<QTableWidget>(screen, "grid");
        QCOMPARE(grid->rowCount(), 3);
        // Clears any default selection so exactly the two chosen rows are deleted.
        grid->clearSelection();
        grid->selectionModel()->select(grid->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        grid->selectionModel()->select(grid->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        d.k.prompt.answerNext(true);
        child<QPushButton>(screen, "TBItem1")->click();
        QCOMPARE(d.k.prompt.texts().last(), QStringLiteral("Ще бъдат изтрити селектираните линии в таблицата!\n"
                                                           "Желаете ли да продължите?"));
        QCOMPARE(grid->rowCount(), 1);
        // Column 1 holds the description, and only "Второ" is left.
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("Второ"));
    }
};

VEDRINA_WIDGET_TEST_MAIN(InvoicingScreensTest)

#include "tst_invoicing_ui.moc"
