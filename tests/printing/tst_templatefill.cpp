/*
 * Tests for filling service-card templates, with a few local helpers for encoding, format lookup
 * and marked values. fillPlaceholders is run on plain and RTF documents to check replacement
 * order, case, truncation and inherited formatting. fillTemplate, reached through prepareCard, is
 * checked for loading the template that matches the printer kind and for the errors it reports.
 * Other tests check that PageSetup reaches a PDF writer, that a rendered card keeps its margins,
 * how text templates are decoded, and that only missing templates are installed. Template tests
 * write into a QTemporaryDir, so each run starts from an empty folder.
 */
#include "tst_printing.h"
#include "TestFiles.h"

#include "printing/DotMatrix.h"
#include "printing/PrintDocument.h"
#include "printing/RtfReader.h"
#include "printing/ServiceCard.h"
#include "printing/TemplateJob.h"
#include "printing/Templates.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

using printing::CardValues;
using printing::Placeholder;
using printing::PrinterKind;

namespace {

// Builds dot-matrix template bytes in code page 1251, so the decoder can be tested on non-UTF-8
// input.
QByteArray cp1251(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

// Returns the format of the first character of the first case-sensitive match, searched from
// position 0. The cursor is moved to selectionStart() + 1 because QTextCursor::charFormat gives
// the format of the character before the cursor.
QTextCharFormat formatOf(const QTextDocument &document, const QString &text)
{
    const QTextCursor found = document.find(text, 0, QTextDocument::FindCaseSensitively);
    QTextCursor first(found);
    first.setPosition(found.selectionStart() + 1);
    return first.charFormat();
}

// Every value names its placeholder, so a card shows which value went where.
CardValues markedValues()
{
    // Each value is "V-" plus its placeholder name without the percent signs, for example %nomer%
    // gives V-nomer, and shippedTemplatesTakeEveryPlaceholder rebuilds it that way. The letter
    // case therefore has to match the placeholder names.
    return {.serviceName = "V-servicename", .serviceAddress = "V-serviceaddress", .servicePhone = "V-servicephone",
            .number = "V-nomer", .device = "V-ured", .serial = "V-serial", .fiscal = "V-fiscal",
            .defect = "V-defect", .accessories = "V-accesories", .clientName = "V-clientname",
            .clientAddress = "V-clientaddress", .clientPhone = "V-clientphone", .date = "V-date",
            .warranty = "V-warranty", .yearMade = "V-YearMade", .saveCode = "V-SaveCode",
            .hardwareId = "V-HardwareID", .softVersion = "V-SoftVersion", .hardVersion = "V-HardVersion",
            .receivedBy = "V-Priemchik", .backDate = "V-back_date", .statusUrl = "V-statusurl"};
}

// Builds the service-card job for the given printer kind and fills the matching template in
// folder, giving either the filled document or an error.
core::Result<printing::Document> prepareCard(const QString &folder, PrinterKind printer, const CardValues &values)
{
    return printing::fillTemplate(folder, printing::serviceCardJob(values, printer));
}

} // namespace

void TemplateFillTest::replacesInOrderAndNeverAgain_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pairs"); // placeholder, value, placeholder, value, ...
    QTest::addColumn<QString>("expected");
    // Every occurrence is replaced, and case is ignored, so %NOMER% and %Nomer% both match
    // %nomer%.
    QTest::newRow("every occurrence") << "№ %nomer%, копие %nomer%" << QStringList{"%nomer%", "42"} << "№ 42, копие 42";
    QTest::newRow("any case") << "%NOMER% %Nomer%" << QStringList{"%nomer%", "7"} << "7 7";
    // Text that has been inserted is never searched again. %clientname% becomes "%date%", and the
    // later %date% pass changes only the %date% that was in the original text.
    QTest::newRow("value naming a later placeholder")
        << "%clientname% / %date%" << QStringList{"%clientname%", "%date%", "%date%", "01.02.2026"}
        << "%date% / 01.02.2026";
    // A value that contains its own placeholder is inserted once, so the replacement cannot loop.
    QTest::newRow("value holding its own placeholder")
        << "%nomer%." << QStringList{"%nomer%", "%nomer%%nomer%"} << "%nomer%%nomer%.";
    // The stray percent signs do not join a match. "%%nomer%%date%%" gives "%" + "1" + "2" + "%",
    // which is "%12%".
    QTest::newRow("neighbours") << "%%nomer%%date%%" << QStringList{"%nomer%", "1", "%date%", "2"} << "%12%";
    // A value is cut to 255 characters, so 300 copies of я give 255.
    QTest::newRow("cut at 255") << "[%defect%]" << QStringList{"%defect%", QString(300, u'я')}
                                << "[" + QString(255, u'я') + "]";
    // Both an empty value and a null value remove the placeholder without leaving anything behind.
    QTest::newRow("empty value") << "a%serial%b" << QStringList{"%serial%", ""} << "ab";
    QTest::newRow("null value") << "a%serial%b" << QStringList{"%serial%", QString()} << "ab";
    QTest::newRow("unknown placeholder stays") << "%other% %nomer%" << QStringList{"%nomer%", "5"} << "%other% 5";
    // A newline in a value stays a real line break in the plain text.
    QTest::newRow("line break in a value") << "x%defect%y" << QStringList{"%defect%", "не пали\nпукнат"}
                                           << "xне пали\nпукнатy";
}

void TemplateFillTest::replacesInOrderAndNeverAgain()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pairs);
    QFETCH(QString, expected);
    QList<Placeholder> placeholders;
    // The list is read as name/value pairs, and the i + 1 bound ignores a trailing unpaired name.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        placeholders.append({pairs[i], pairs[i + 1]});
    QTextDocument document;
    // Plain text, so only the replacement logic is tested, not formatting.
    document.setPlainText(text);
    printing::fillPlaceholders(document, placeholders);
    QCOMPARE(document.toPlainText(), expected);
}

void TemplateFillTest::valueTakesFormattingOfPlaceholdersFirstCharacter()
{
    // readRtf's result is moved so value() can be taken from it, and its text is the document
    // pointer that the assertions dereference.
    auto document = std::move(printing::readRtf(fixture(QStringLiteral("card.rtf")))).value().text;
    printing::fillPlaceholders(*document, {{"%nomer%", "1234"}, {"%clientname%", "Иван Петров"}});

    QVERIFY(document->toPlainText().contains("Сервизна карта № 1234\n"));
    // The value takes the bold 16-point format that the "%" of %nomer% has in card.rtf.
    QVERIFY(formatOf(*document, "1234").fontWeight() >= QFont::Bold);
    QCOMPARE(formatOf(*document, "1234").fontPointSize(), 16.0);
    // "%client" is plain and "name%" bold: the whole value follows the "%".
    QVERIFY(document->toPlainText().contains("Клиент: Иван Петров, подчертан"));
    // The "%" of %clientname% is plain, so even "Петров", which sits where the bold "name%" was,
    // stays normal weight.
    QCOMPARE(formatOf(*document, "Петров").fontWeight(), int(QFont::Normal));
}

// The letter.rtf fixture is expected to hold placeholders that are split across formatting runs or
// written in another case, and they must still be found and filled.
void TemplateFillTest::findsPlaceholdersSplitAcrossRunsAndCases()
{
    auto letter = std::move(printing::readRtf(fixture(QStringLiteral("letter.rtf")))).value().text;
    QVERIFY(printing::containsPlaceholder(*letter, "%clientname%"));
    printing::fillPlaceholders(*letter, {{"%clientname%", "Мария"}, {"%clientphone%", "0888"}});
    // The tab between label and value survives replacement.
    QVERIFY(letter->toPlainText().contains("Име:\tМария\nТелефон:\t0888"));
    // The value keeps the placeholder's monospace font family.
    QCOMPARE(formatOf(*letter, "0888").fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Sans Mono"));

    auto wordpad = std::move(printing::readRtf(fixture(QStringLiteral("wordpad.rtf")))).value().text;
    printing::fillPlaceholders(*wordpad, {{"%clientname%", "Мария"}});
    QVERIFY(wordpad->toPlainText().contains("Клиент: Мария\n"));
}

// The system printer uses serv_order.rtf, and the dot-matrix printer uses serv_order.txt.
void TemplateFillTest::missingTemplateIsReportedWithItsPath_data()
{
    QTest::addColumn<PrinterKind>("printer");
    QTest::addColumn<QString>("file");
    QTest::newRow("system printer") << PrinterKind::Windows << "serv_order.rtf";
    QTest::newRow("dot-matrix printer") << PrinterKind::Matrix << "serv_order.txt";
}

void TemplateFillTest::missingTemplateIsReportedWithItsPath()
{
    QFETCH(PrinterKind, printer);
    QFETCH(QString, file);
    QTemporaryDir folder;
    // The other kind's template being there does not help.
    QVERIFY(testing::writeFile(folder.filePath(printer == PrinterKind::Matrix ? "serv_order.rtf" : "serv_order.txt"), "%servicename%"));
    const auto card = prepareCard(folder.path(), printer, markedValues());
    QVERIFY(!card.ok());
    // The message ends with the expected file's path in native separators.
    QCOMPARE(card.error().text, "Не е намерен файла за печат на сервизната карта!\nФалът трябва да е "
                                    + QDir::toNativeSeparators(folder.filePath(file)));
    QCOMPARE(card.error().caption, QStringLiteral("Грешка"));
    QCOMPARE(card.error().icon, core::PromptIcon::Error);
}

void TemplateFillTest::templateWithoutServiceNameIsRefused()
{
    QTemporaryDir folder;
    // "%servicename" lacks its closing percent sign, so the required service-name placeholder is
    // absent, even though %nomer% is present.
    QVERIFY(testing::writeFile(folder.filePath("serv_order.txt"), cp1251("Карта № %nomer%\r\n%servicename")));
    const auto card = prepareCard(folder.path(), PrinterKind::Matrix, markedValues());
    QVERIFY(!card.ok());
    QCOMPARE(card.error().text,
             QStringLiteral("Не е намерена променливата за името на сервиза!\nНе можете да отпечатате сервизна карта"));
    // This refusal has the caption "Съобщение", while a missing file has "Грешка".
    QCOMPARE(card.error().caption, QStringLiteral("Съобщение"));

    // Any case will do, as for filling.
    QVERIFY(testing::writeFile(folder.filePath("serv_order.txt"), "%ServiceName%"));
    QVERIFY(prepareCard(folder.path(), PrinterKind::Matrix, markedValues()).ok());
}

void TemplateFillTest::brokenRichTextTemplateIsReported()
{
    QTemporaryDir folder;
    // The RTF group opened by "{\\b" is never closed, and the error must name the file and contain
    // "непълен".
    QVERIFY(testing::writeFile(folder.filePath("serv_order.rtf"), "{\\rtf1 %servicename% {\\b"));
    const auto card = prepareCard(folder.path(), PrinterKind::Windows, markedValues());
    QVERIFY(!card.ok());
    QVERIFY(card.error().text.contains(QDir::toNativeSeparators(folder.filePath("serv_order.rtf"))));
    QVERIFY(card.error().text.contains("непълен"));
}

void TemplateFillTest::shippedTemplatesTakeEveryPlaceholder_data()
{
    QTest::addColumn<PrinterKind>("printer");
    QTest::newRow("rich text") << PrinterKind::Windows;
    QTest::newRow("dot-matrix text") << PrinterKind::Matrix;
}

void TemplateFillTest::shippedTemplatesTakeEveryPlaceholder()
{
    QFETCH(PrinterKind, printer);
    QTemporaryDir folder;
    // Fills the empty temporary folder from shippedTemplate(QString()), so the test sees the
    // templates as delivered.
    QVERIFY(printing::installMissingTemplates(shippedTemplate(QString()), folder.path()).ok());
    const auto card = prepareCard(folder.path(), printer, markedValues());
    // The error text is only formatted when filling has failed.
    QVERIFY2(card.ok(), card.ok() ? "" : qPrintable(card.error().text));

    const QString text = card->text->toPlainText();
    // Every placeholder but the protection code, which a card that goes home with the
    // client does not show (a shop may add it to its own template).
    for (const Placeholder &p : printing::cardPlaceholders(markedValues(), PrinterKind::Windows)) {
        if (p.name == u"%qr%")
            continue; // a picture, not text (tst_card_qr reads it)
        // Strips the percent signs, so %clientname% is looked up as V-clientname.
        const bool shown = text.contains("V-" + p.name.mid(1, p.name.size() - 2));
        // Each value must appear, except the value of %SaveCode%, which must not.
        QVERIFY2(shown == (p.name != u"%SaveCode%"), qPrintable(p.name));
    }
    // A leftover "%" would mean an unfilled or misspelled placeholder in a shipped template.
    QVERIFY2(!text.contains(u'%'), qPrintable(text));
    if (printer == PrinterKind::Matrix) {
        // Matrix lines must fit 80 columns, unless they carry an inserted value whose length the
        // template cannot control.
        for (const QString &line : printing::documentLines(*card->text))
            QVERIFY2(line.size() <= 80 || line.contains("V-"), qPrintable(line));
    }
}

void TemplateFillTest::pageSetupReachesThePaper_data()
{
    QTest::addColumn<printing::PageSetup>("page");
    // Sizes and margins are in points. A4 is 595.28 by 841.89.
    QTest::addColumn<QSizeF>("paper"); // points, as printed
    QTest::addColumn<QMarginsF>("margins");
    const QSizeF a4(595.28, 841.89);
    const double twoCm = printing::PageSetup::kDefaultMargin;
    const QMarginsF defaults(twoCm, twoCm, twoCm, twoCm);
    // A default PageSetup keeps the writer's A4 paper and sets kDefaultMargin on every side.
    QTest::newRow("the printer's paper") << printing::PageSetup{} << a4 << defaults;
    QTest::newRow("a5 landscape") << printing::PageSetup{QSizeF(595.3, 419.5), QMarginsF(30, 20, 40, 50)}
                                  << QSizeF(595.3, 419.5) << QMarginsF(30, 20, 40, 50);
    // Left plus right margins of 400 leave 19.5 of the 419.5 points in width. The margins revert
    // to the defaults while the paper size is still applied.
    QTest::newRow("margins leaving no room fall back")
        << printing::PageSetup{QSizeF(419.5, 595.3), QMarginsF(200, 20, 200, 20)} << QSizeF(419.5, 595.3) << defaults;
}

void TemplateFillTest::pageSetupReachesThePaper()
{
    QFETCH(printing::PageSetup, page);
    QFETCH(QSizeF, paper);
    QFETCH(QMarginsF, margins);
    QTemporaryDir folder;
    QPdfWriter pdf(folder.filePath("page.pdf"));
    // The writer starts on A4, so the first row can show that the printer's paper is kept.
    pdf.setPageSize(QPageSize(QPageSize::A4));
    page.applyTo(pdf);
    const QPageLayout layout = pdf.pageLayout();
    const QSizeF full = layout.fullRectPoints().size();
    // A tolerance of 1 point absorbs rounding in page-size conversion, and margins are held to 0.1
    // point.
    QVERIFY2(qAbs(full.width() - paper.width()) < 1 && qAbs(full.height() - paper.height()) < 1,
             qPrintable(QString("%1 x %2").arg(full.width()).arg(full.height())));
    const QMarginsF set = layout.margins(QPageLayout::Point);
    QVERIFY(qAbs(set.left() - margins.left()) < 0.1 && qAbs(set.top() - margins.top()) < 0.1);
    QVERIFY(qAbs(set.right() - margins.right()) < 0.1 && qAbs(set.bottom() - margins.bottom()) < 0.1);
}

void TemplateFillTest::filledCardPrintsWithinItsMargins()
{
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    // The test needs pdftoppm to turn the PDF into pixels.
    QVERIFY2(!pdftoppm.isEmpty(), "pdftoppm is missing (scripts/setup installs poppler-utils)");
    QTemporaryDir folder;
    QVERIFY(printing::installMissingTemplates(shippedTemplate(QString()), folder.path()).ok());
    const auto card = prepareCard(folder.path(), PrinterKind::Windows, markedValues());
    QVERIFY(card.ok());
    {
        QPdfWriter pdf(folder.filePath("card.pdf"));
        // Letter is set first, so the A4 size checked below can only come from the template's page
        // setup.
        pdf.setPageSize(QPageSize(QPageSize::Letter)); // the template's A4 wins
        card->page.applyTo(pdf);
        QVERIFY(printing::printDocument(*card->text, "Сервиз", pdf));
    }
    // At 72 dpi one pixel is one point, and -singlefile writes card.png with no page-number
    // suffix.
    QCOMPARE(QProcess::execute(pdftoppm, {"-r", "72", "-png", "-singlefile", folder.filePath("card.pdf"),
                                          folder.filePath("card")}),
             0);
    const QImage page = QImage(folder.filePath("card.png")).convertToFormat(QImage::Format_Grayscale8);
    // 595.28 by 841.89 points round to 595 by 842 pixels.
    QCOMPARE(page.size(), QSize(595, 842)); // A4 at 72 dots an inch

    // The start values are past the far edges, so a blank page leaves left at the page width and
    // the left-margin check fails.
    int left = page.width(), right = -1, top = page.height();
    for (int y = 0; y < page.height(); ++y) {
        const uchar *line = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x) {
            // Pixels lighter than 200 on the 0 to 255 grey scale count as paper. Everything darker
            // counts as ink.
            if (line[x] > 200)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
        }
    }
    // Its margins: 2 cm left and right, 1.5 cm at the top.
    const double cm = 72 / 2.54;
    QVERIFY2(left >= 1.9 * cm && left <= 2.1 * cm, qPrintable(QString::number(left / cm)));
    QVERIFY2(page.width() - 1 - right >= 1.9 * cm, qPrintable(QString::number((page.width() - 1 - right) / cm)));
    // 1.4 cm rather than 1.5 cm leaves room for the blank space above the first line's glyphs.
    QVERIFY2(top >= 1.4 * cm, qPrintable(QString::number(top / cm)));
}

void TemplateFillTest::matrixServiceNameIsWrappedInControlCharacters()
{
    CardValues values;
    values.serviceName = "Сервиз Мобилко";
    // The first placeholder in the list is the service name, and for the system printer its value
    // is unchanged.
    QCOMPARE(printing::cardPlaceholders(values, PrinterKind::Windows).first().value, values.serviceName);
    // For the matrix printer the name is wrapped in control characters 14 and 20.
    QCOMPARE(printing::cardPlaceholders(values, PrinterKind::Matrix).first().value,
             QChar(14) + values.serviceName + QChar(20));

    // However long the name, double width is switched off again.
    values.serviceName = QString(300, u'С');
    QTextDocument document;
    document.setPlainText("%servicename%\nКрай");
    printing::fillPlaceholders(document, printing::cardPlaceholders(values, PrinterKind::Matrix));
    const QStringList lines = printing::documentLines(document);
    QCOMPARE(lines.size(), 2);
    // The 255 cut keeps both codes. The result is 1 + 253 letters + 1 = 255 characters, and the
    // line still ends with 20.
    QCOMPARE(lines[0].size(), 255);
    QCOMPARE(lines[0].front(), QChar(14));
    QCOMPARE(lines[0].back(), QChar(20));
}

void TemplateFillTest::textTemplatesReadCp1251AndUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // Windows-1251 bytes decode to the same Cyrillic text, and inner CRLFs are kept.
    QTest::newRow("code page 1251") << cp1251("Карта № %nomer%\r\nКрай\r\n") << "Карта № %nomer%\r\nКрай";
    QTest::newRow("utf-8") << QString("Карта № %nomer%\nКрай\n").toUtf8() << "Карта № %nomer%\nКрай";
    // The UTF-8 byte-order mark is stripped.
    QTest::newRow("utf-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF") + QString("Ж").toUtf8() << "Ж";
    // Only one final line break is removed, so "a\r\n\r\n" gives "a\r\n".
    QTest::newRow("only one final break dropped") << QByteArray("a\r\n\r\n") << "a\r\n";
    QTest::newRow("ascii") << QByteArray("%servicename%") << "%servicename%";
}

void TemplateFillTest::textTemplatesReadCp1251AndUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(printing::decodeTextTemplate(bytes), expected);
}

void TemplateFillTest::installsOnlyMissingTemplates()
{
    // shipped plays the delivered templates and database the service's own folder.
    QTemporaryDir shipped;
    QTemporaryDir database;
    QVERIFY(testing::writeFile(shipped.filePath("serv_order.rtf"), "shipped rtf"));
    QVERIFY(testing::writeFile(shipped.filePath("serv_order.txt"), "shipped txt"));
    // The shipped text template is read-only, and the copy must still be writable by its owner.
    QFile::setPermissions(shipped.filePath("serv_order.txt"), QFile::ReadOwner);
    QVERIFY(testing::writeFile(database.filePath("serv_order.rtf"), "edited by the service"));

    const auto first = printing::installMissingTemplates(shipped.path(), database.path());
    QVERIFY(first.ok());
    // The result lists only the files that were copied, and the service's edited RTF is left as it
    // is.
    QCOMPARE(*first, QStringList{"serv_order.txt"});
    QCOMPARE(testing::readFile(database.filePath("serv_order.rtf")), QByteArray("edited by the service"));
    QCOMPARE(testing::readFile(database.filePath("serv_order.txt")), QByteArray("shipped txt"));
    QVERIFY(QFile::permissions(database.filePath("serv_order.txt")) & QFile::WriteOwner);

    const auto second = printing::installMissingTemplates(shipped.path(), database.path());
    QVERIFY(second.ok());
    // A second run finds nothing missing and returns an empty list.
    QVERIFY(second->isEmpty());

    // A shipped folder that does not exist is reported as a failure.
    QVERIFY(!printing::installMissingTemplates(shipped.filePath("missing"), database.path()).ok());
}
