/*
 * Tests the template printer. Rich-text templates go through a preview or a direct print and come
 * out as PDF pages of the template's own paper size. Text templates go to a dot-matrix device,
 * either directly or through the TLX300 window. A template that cannot be printed gives one prompt
 * and a Cancelled outcome. Each test builds a TestKit whose dialog stubs record preview and print
 * titles and whose prompt records messages, points the kit's templates folder at a QTemporaryDir,
 * and writes the template file there before printing. The last test drives the dot-matrix window
 * on its own, splitting lines into sheets and asking before each new sheet.
 */
#include "common/ui/TemplatePrinter.h"
#include "common/ui/uLX300.h"
#include "TestFiles.h"
#include "TestKit.h"
#include "TestMain.h"
#include "Widgets.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

using common::ui::PrintMode;
using common::ui::PrintOutcome;

namespace {

// A protocol on A5 paper turned to landscape, 3 cm margins.
const QByteArray kProtocol = "{\\rtf1\\ansi\\ansicpg1251\\paperw11906\\paperh8391\\margl1701\\margr1701\\margt1701"
                             "\\margb1701 \\'cf\\'f0\\'ee\\'f2\\'ee\\'ea\\'ee\\'eb \\'b9 %nomer% \\'e7\\'e0 %clientname%\\par}";

// Builds the job every test prints. The printer kind picks the file name, .txt for the matrix
// printer and .rtf otherwise, so each test must write the matching file. The missing callback
// appends the full path to its text, which the "missing" row compares exactly. A template without
// %nomer% gets the "Няма номер" prompt.
printing::TemplateJob protocolJob(printing::PrinterKind printer = printing::PrinterKind::Windows)
{
    return {
        .fileName = printer == printing::PrinterKind::Matrix ? QStringLiteral("protocol.txt")
                                                             : QStringLiteral("protocol.rtf"),
        .printer = printer,
        .placeholders = {{QStringLiteral("%nomer%"), QStringLiteral("12")},
                         {QStringLiteral("%clientname%"), QStringLiteral("Иван")}},
        .missing = [](const QString &path) {
            return core::DomainError{QStringLiteral("Няма протокол: ") + path, QStringLiteral("Съобщение"), {},
                                     core::PromptIcon::Warning};
        },
        .required = printing::RequiredPlaceholder{QStringLiteral("%nomer%"),
                                                  {QStringLiteral("Няма номер"), QStringLiteral("Съобщение")}},
        .title = QStringLiteral("Протокол 12"),
    };
}

// The page size of a PDF's first page, in points.
QSizeF mediaBox(const QByteArray &pdf)
{
    // Takes the first MediaBox whose origin is 0 0 and reads its width and height. The bytes are
    // read as Latin-1 so that binary streams in the PDF cannot break the conversion.
    static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"));
    const auto found = box.match(QString::fromLatin1(pdf));
    // With no match the result is an invalid QSizeF, so the size check fails and its message
    // prints that size.
    return found.hasMatch() ? QSizeF(found.captured(1).toDouble(), found.captured(2).toDouble()) : QSizeF();
}

} // namespace

class TemplatePrinterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The answer is what the stubbed preview returns. In Direct mode no preview opens, so the
    // third row's Cancelled answer is ignored and the job still prints.
    void richTextIsPrintedOnItsOwnPage_data()
    {
        QTest::addColumn<PrintMode>("mode");
        QTest::addColumn<PrintOutcome>("answer");
        QTest::addColumn<PrintOutcome>("outcome");
        QTest::newRow("previewed and printed") << PrintMode::Preview << PrintOutcome::Printed << PrintOutcome::Printed;
        QTest::newRow("preview closed") << PrintMode::Preview << PrintOutcome::Cancelled << PrintOutcome::Cancelled;
        QTest::newRow("straight to the printer") << PrintMode::Direct << PrintOutcome::Cancelled << PrintOutcome::Printed;
    }
    void richTextIsPrintedOnItsOwnPage()
    {
        QFETCH(PrintMode, mode);
        QFETCH(PrintOutcome, answer);
        QFETCH(PrintOutcome, outcome);
        QTemporaryDir dir;
        QVERIFY(testing::writeFile(dir.filePath(QStringLiteral("protocol.rtf")), kProtocol));
        testing::TestKit k;
        k.kit.print.templatesFolder = dir.path();
        k.dialogs.previewAnswer = answer;
        k.dialogs.pdfPath = dir.filePath(QStringLiteral("protocol.pdf"));

        QCOMPARE(common::ui::TemplatePrinter(nullptr, k.kit).print(protocolJob(), mode), outcome);
        QVERIFY(k.prompt.shown().isEmpty());
        // Exactly one dialog sees the title: the preview list in Preview mode, the print list in
        // Direct mode, and the other list stays empty.
        QCOMPARE(mode == PrintMode::Preview ? k.dialogs.previews : k.dialogs.prints, QStringList{"Протокол 12"});
        QCOMPARE(mode == PrintMode::Preview ? k.dialogs.prints : k.dialogs.previews, QStringList());
        // A5 landscape, as the template was written for.
        const QSizeF page = mediaBox(testing::readFile(k.dialogs.pdfPath));
        // The size comes from the template's twips: paperw 11906 / 20 = 595.3 pt and paperh 8391 /
        // 20 ≈ 419.6 pt, checked within 1 pt.
        QVERIFY2(qAbs(page.width() - 595.3) < 1 && qAbs(page.height() - 419.6) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
    }

    void aTemplateThatCannotBePrintedIsSaid_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QString>("message");
        // Rows: no file at all, a file lacking the required %nomer%, and RTF with unclosed groups,
        // whose message contains "непълен".
        QTest::newRow("missing") << QByteArray() << "Няма протокол: ";
        QTest::newRow("without the required placeholder") << QByteArray("{\\rtf1 %clientname%}") << "Няма номер";
        QTest::newRow("cut short") << QByteArray("{\\rtf1 %nomer% {\\b") << "непълен";
    }
    void aTemplateThatCannotBePrintedIsSaid()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QTemporaryDir dir;
        if (!file.isEmpty())
            QVERIFY(testing::writeFile(dir.filePath(QStringLiteral("protocol.rtf")), file));
        testing::TestKit k;
        k.kit.print.templatesFolder = dir.path();

        QCOMPARE(common::ui::TemplatePrinter(nullptr, k.kit).print(protocolJob()), PrintOutcome::Cancelled);
        QVERIFY(k.dialogs.previews.isEmpty());
        // Each failure shows exactly one prompt and never reaches the preview.
        QCOMPARE(k.prompt.shown().size(), 1);
        QVERIFY2(k.prompt.shown()[0].text.contains(message), qPrintable(k.prompt.shown()[0].text));
        // Only for the missing file is the whole text known: the prefix plus the native-separator
        // path of the .rtf the job asked for.
        if (file.isEmpty())
            QCOMPARE(k.prompt.shown()[0].text, message + QDir::toNativeSeparators(dir.filePath(QStringLiteral("protocol.rtf"))));
    }

    void textTemplatesGoToTheDotMatrixPrinter()
    {
        QTemporaryDir dir;
        // The file is encoded as windows-1251 with CR LF line ends, as the expected device bytes
        // assume.
        QVERIFY(testing::writeFile(dir.filePath(QStringLiteral("protocol.txt")),
              QStringEncoder("windows-1251").encode(QStringLiteral("№ %nomer%\r\n%clientname%\r\n"))));
        testing::TestKit k;
        k.kit.print.templatesFolder = dir.path();
        // The matrix target is a device path inside the temp dir, so the bytes written can be read
        // back as a file.
        k.kit.print.matrix = {printing::RawPrinter::Kind::Device, dir.filePath(QStringLiteral("lp0"))};
        common::ui::TemplatePrinter printer(nullptr, k.kit);
        // "Иван" in the printer's code page: 1251 letters moved down by 64.
        const QByteArray sheet("\xD5 12\r\n\x88\xA2\xA0\xAD\r\n");

        // Direct mode writes the sheet without opening the window.
        QCOMPARE(printer.print(protocolJob(printing::PrinterKind::Matrix), PrintMode::Direct), PrintOutcome::Printed);
        QCOMPARE(testing::readFile(k.kit.print.matrix.name), sheet);

        // Through the window: printed once, then closed.
        QString shown;
        // The handler runs when the next TLX300 opens modally, so it must be registered before
        // print is called. BitBtn1 prints and BitBtn2 closes the window.
        testing::whenModalOpens<common::TLX300>([&](common::TLX300 &window) {
            shown = testing::child<QPlainTextEdit>(window, "Edit")->toPlainText();
            testing::child<QPushButton>(window, "BitBtn1")->click();
            testing::child<QPushButton>(window, "BitBtn2")->click();
        });
        QCOMPARE(printer.print(protocolJob(printing::PrinterKind::Matrix)), PrintOutcome::Printed);
        // The window shows the text with its CR LF line ends turned into \n.
        QCOMPARE(shown, QStringLiteral("№ 12\nИван"));
        // The device file is appended to, so the second print leaves two copies of the sheet.
        QCOMPARE(testing::readFile(k.kit.print.matrix.name), sheet + sheet);

        // Closed without printing.
        testing::whenModalOpens<common::TLX300>(
            [](common::TLX300 &window) { testing::child<QPushButton>(window, "BitBtn2")->click(); });
        // Closing with BitBtn2 and no print click gives Cancelled, with no preview and no prompt.
        QCOMPARE(printer.print(protocolJob(printing::PrinterKind::Matrix)), PrintOutcome::Cancelled);
        QVERIFY(k.dialogs.previews.isEmpty());
        QVERIFY(k.prompt.shown().isEmpty());
    }

    void theDotMatrixWindowSendsSheetsUntilCancelled()
    {
        QTemporaryDir dir;
        const QString device = dir.filePath(QStringLiteral("lp0"));
        testing::FakePrompt prompt;
        // The window is built directly with five lines, a raw device target and a fake prompt.
        common::TLX300 window({QStringLiteral("ред 1"), QStringLiteral("ред 2"), QStringLiteral("ред 3"), QStringLiteral("ред 4"),
                       QStringLiteral("ред 5")},
                      {printing::RawPrinter::Kind::Device, device}, prompt);
        window.show();
        // A page height of 2 puts two lines on each sheet.
        window.findChild<QLineEdit *>(QStringLiteral("PprHeight"))->setText(QStringLiteral("2"));
        window.findChild<QLineEdit *>(QStringLiteral("PprWidth"))->setText(QStringLiteral("-5")); // reads as 0
        QCOMPARE(window.pageWidth(), 0);
        prompt.answerNext(true);  // sheet 2
        prompt.answerNext(false); // sheet 3: cancelled
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QCOMPARE(prompt.texts(), (QStringList{"Поставете лист 2. Продължение?", "Поставете лист 3. Продължение?"}));
        QFile out(device);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray bytes = out.readAll();
        // "ред" in the printer's code page: 1251 letters moved down by 64.
        QCOMPARE(bytes, QByteArray("\xB0\xA5\xA4 1\r\n\xB0\xA5\xA4 2\r\n\xB0\xA5\xA4 3\r\n\xB0\xA5\xA4 4\r\n"));
    }
};

VEDRINA_WIDGET_TEST_MAIN(TemplatePrinterTest)

#include "tst_templateprinter.moc"
