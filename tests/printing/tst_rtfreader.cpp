/*
 * Tests readRtf, which turns RTF bytes into a QTextDocument plus a PageSetup or returns an error
 * with text. Word-processor fixtures and the shipped card are checked for the text of their
 * paragraphs, for character and paragraph formatting, and for tables, nested ones included. Short
 * inline RTF checks escapes, skipped destinations, hidden text and page setup. read, paragraphs,
 * tables and expectLook turn a document into plain values to compare. Bad input must give an error
 * whose text names the fault, and truncated or randomly damaged files must end in either a
 * document or an error with text.
 */
#include "tst_printing.h"
#include "TestFiles.h"

#include "printing/RtfReader.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <optional>

using printing::readRtf;

namespace {

std::unique_ptr<QTextDocument> read(const QByteArray &rtf)
{
    // On failure the error is logged and an empty document is returned, so the test fails on a
    // comparison instead of dereferencing a missing document.
    auto result = readRtf(rtf);
    if (!result) {
        qWarning("%s", qPrintable(result.error().text));
        return std::make_unique<QTextDocument>();
    }
    return std::move(result).value().text;
}

// The paragraphs that hold text, table cells included, in document order.
QStringList paragraphs(const QTextDocument &document)
{
    QStringList texts;
    // Empty blocks are skipped, so empty paragraphs and the empty blocks Qt keeps around tables
    // are not listed.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (!block.text().isEmpty())
            texts << block.text();
    return texts;
}

QList<QTextTable *> tables(const QTextDocument &document)
{
    QList<QTextTable *> found;
    // Only direct children of the root frame are listed; a table inside a table cell is not, which
    // readsNestedTables relies on when it expects one outer table.
    for (QTextFrame *frame : document.rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            found << table;
    return found;
}

// What a piece of text must look like; unset members are not checked.
struct Look
{
    std::optional<bool> bold = {};
    std::optional<bool> italic = {};
    std::optional<bool> underline = {};
    std::optional<bool> strike = {};
    // 0 means not checked, like the empty alignment and the empty strings below.
    qreal size = 0;
    Qt::Alignment alignment = {};
    QString family = {};
    QString color = {};
    QString background = {};
};

void expectLook(const QTextDocument &document, const QString &text, const Look &look)
{
    const QTextCursor found = document.find(text, 0, QTextDocument::FindCaseSensitively);
    QVERIFY2(!found.isNull(), qPrintable(text));
    QTextCursor first(found);
    // A cursor's charFormat is that of the character before its position, so moving one past the
    // start reads the match's first character, not the one before it.
    first.setPosition(found.selectionStart() + 1);
    const QTextCharFormat format = first.charFormat();
    const QByteArray what = text.toUtf8();
    if (look.bold)
        QVERIFY2((format.fontWeight() >= QFont::Bold) == *look.bold, what);
    if (look.italic)
        QVERIFY2(format.fontItalic() == *look.italic, what);
    if (look.underline)
        QVERIFY2(format.fontUnderline() == *look.underline, what);
    if (look.strike)
        QVERIFY2(format.fontStrikeOut() == *look.strike, what);
    if (look.size > 0)
        QCOMPARE(format.fontPointSize(), look.size);
    if (look.alignment != Qt::Alignment())
        QCOMPARE(found.block().blockFormat().alignment(), look.alignment);
    if (!look.family.isEmpty())
        QCOMPARE(format.fontFamilies().toStringList().value(0), look.family);
    if (!look.color.isEmpty())
        QCOMPARE(format.foreground().color().name(), look.color);
    if (!look.background.isEmpty())
        QCOMPARE(format.background().color().name(), look.background);
}

// \line becomes this separator, which breaks a line inside one paragraph.
const QString kLine(QChar::LineSeparator);

} // namespace

void RtfReaderTest::keepsTextOfWordProcessorFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");
    // Table cells appear as their own paragraphs in document order, between the text before and
    // after the table.
    QTest::newRow("html export, \\u escapes")
        << "card.rtf"
        << QStringList{"Сервизна карта № %nomer%",
                       "Дата: %date%",
                       "Клиент: %clientname%, подчертан текст и зачертан.",
                       "Цвят: червен надпис и обикновен текст.",
                       "Апарат", "%ured%", "Сериен №", "%serial%", "Дефект", "%defect%",
                       "Последен ред — ЁЁ „кавички“ и €."};
    // A tab and a line break stay inside one paragraph, and the header and footer give no
    // paragraphs.
    QTest::newRow("open document export, header and footer left out")
        << "letter.rtf"
        << QStringList{"Приемо-предавателен протокол",
                       "Име:\t%CLIENTNAME%" + kLine + "Телефон:\t%clientphone%",
                       "Маркиран и син курсив",
                       "Край."};
    QTest::newRow("code page 1251")
        << "wordpad.rtf"
        << QStringList{"Сервизна карта № %nomer%",
                       "Дата:\t%date%",
                       "Клиент: %clientname%" + kLine + "Телефон: %clientphone%",
                       "Цвят: зелен и маркиран текст, подчертан, зачертан.",
                       "Знаци: €, № и “кавички” край"};
}

void RtfReaderTest::keepsTextOfWordProcessorFiles()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    QCOMPARE(paragraphs(*read(fixture(file))), expected);
}

void RtfReaderTest::keepsFormattingOfHtmlExport()
{
    const auto document = read(fixture(QStringLiteral("card.rtf")));
    expectLook(*document, "Сервизна карта",
               {.bold = true, .italic = false, .size = 16, .alignment = Qt::AlignHCenter, .family = "DejaVu Sans"});
    expectLook(*document, "Дата", {.bold = false, .italic = true, .size = 11, .alignment = Qt::AlignRight});
    // The placeholder is split across runs: "%client" is not bold while "name%" is.
    expectLook(*document, "%client", {.bold = false, .alignment = Qt::AlignLeft});
    expectLook(*document, "name%", {.bold = true});
    expectLook(*document, "подчертан", {.underline = true, .strike = false});
    expectLook(*document, "зачертан", {.underline = false, .strike = true});
    expectLook(*document, "червен", {.color = "#c00000"});
    expectLook(*document, "Последен", {.alignment = Qt::AlignJustify});
}

void RtfReaderTest::keepsFormattingOfOpenDocumentExport()
{
    const auto document = read(fixture(QStringLiteral("letter.rtf")));
    expectLook(*document, "Приемо-предавателен",
               {.bold = true, .size = 18, .alignment = Qt::AlignHCenter, .family = "Liberation Serif"});
    expectLook(*document, "Име", {.bold = false, .size = 12});
    expectLook(*document, "%clientphone%", {.family = "DejaVu Sans Mono"});
    expectLook(*document, "Маркиран", {.alignment = Qt::AlignRight, .background = "#ffff00"});
    expectLook(*document, "син курсив", {.italic = true, .color = "#0000ff"});
}

void RtfReaderTest::keepsFormattingOfCodePageFile()
{
    const auto document = read(fixture(QStringLiteral("wordpad.rtf")));
    expectLook(*document, "Сервизна карта № %nomer%",
               {.bold = true, .size = 16, .alignment = Qt::AlignHCenter, .family = "Arial CYR"});
    expectLook(*document, "%date%", {.bold = false, .italic = true, .size = 11, .alignment = Qt::AlignRight});
    expectLook(*document, "%client", {.bold = false, .italic = false, .family = "Calibri"});
    expectLook(*document, "name", {.bold = true});
    expectLook(*document, "%clientphone%", {.family = "Courier New"});
    expectLook(*document, "зелен", {.color = "#008000"});
    expectLook(*document, "маркиран", {.background = "#ffff00"});
    expectLook(*document, "подчертан", {.underline = true});
    expectLook(*document, "зачертан", {.underline = false, .strike = true});
}

void RtfReaderTest::readsTablesIntoTextTables()
{
    const auto card = read(fixture(QStringLiteral("card.rtf")));
    const QList<QTextTable *> cardTables = tables(*card);
    QCOMPARE(cardTables.size(), 1);
    QTextTable *table = cardTables.first();
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->columns(), 2);
    QCOMPARE(table->cellAt(1, 0).firstCursorPosition().block().text(), QStringLiteral("Сериен №"));
    QCOMPARE(table->cellAt(2, 1).firstCursorPosition().block().text(), QStringLiteral("%defect%"));
    QVERIFY(table->format().border() > 0);
    // The table follows the paragraph before it, with no empty one between.
    QCOMPARE(card->findBlock(table->firstPosition() - 1).text(),
             QStringLiteral("Цвят: червен надпис и обикновен текст."));
    // The paragraph after the table is outside it.
    QVERIFY(!card->find(QStringLiteral("Последен")).currentTable());

    // The shipped card: three bordered tables of data, and the signatures without borders.
    const QByteArray shipped = testing::readFile(shippedTemplate(QStringLiteral("serv_order.rtf")));
    QVERIFY(!shipped.isEmpty());
    const auto document = read(shipped);
    const QList<QTextTable *> cardParts = tables(*document);
    QCOMPARE(cardParts.size(), 4);
    // The second table of the shipped card has 8 rows; the last one has no border, and its
    // right-hand cell is right-aligned.
    QCOMPARE(cardParts[1]->rows(), 8);
    QVERIFY(cardParts[0]->format().border() > 0);
    // The space above the heading after a table shows as space below the table.
    QCOMPARE(cardParts[0]->format().bottomMargin(), 160 / 15.0);
    QCOMPARE(cardParts[3]->format().border(), 0);
    QCOMPARE(cardParts[3]->cellAt(0, 1).firstCursorPosition().blockFormat().alignment(), Qt::AlignRight);
}

void RtfReaderTest::decodesEscapesAndSkipsDestinations_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("code page 1252") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}") << "café";
    QTest::newRow("code page 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'c6\\'e0}") << "Жа";
    // The same byte e9 reads as é under font f0 (charset 0) and as й under f1 (charset 204), so a
    // font's character set wins over \ansicpg.
    QTest::newRow("font character set over document code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}"
                      "\\f0\\'e9\\f1\\'e9}")
        << "éй";
    QTest::newRow("raw 8-bit text") << QByteArray("{\\rtf1\\ansicpg1251 \xc6}") << "Ж";
    QTest::newRow("unicode, fallback skipped") << QByteArray("{\\rtf1 \\u1046?\\u1072\\'3f}") << "Жа";
    QTest::newRow("no fallback") << QByteArray("{\\rtf1\\uc0 \\u1046 x}") << "Жx";
    QTest::newRow("two-byte fallback") << QByteArray("{\\rtf1 {\\uc2\\u8470\\'b9\\'b9}x}") << "№x";
    // The closing brace ends the group and its pending skip, so all of xyz stays.
    QTest::newRow("group end stops the skip") << QByteArray("{\\rtf1\\uc3 {\\u1046}xyz}") << "Жxyz";
    // Negative values have 65536 added: -10179 gives 0xD83D and -8704 gives 0xDE00, a surrogate
    // pair for one character.
    QTest::newRow("negative value, surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << "\U0001F600";
    // \~ becomes a no-break space, \_ a non-breaking hyphen (U+2011), and the optional hyphen \-
    // is dropped.
    QTest::newRow("control symbols") << QByteArray("{\\rtf1 \\{a\\}\\\\\\~b\\_c\\-d}")
                                     << QString(QString("{a}\\") + QChar(0x00A0) + "b" + QChar(0x2011) + "cd");
    QTest::newRow("named characters") << QByteArray("{\\rtf1 \\ldblquote a\\rdblquote\\emdash\\bullet}")
                                      << "“a”—•";
    QTest::newRow("line ends in the source are not text") << QByteArray("{\\rtf1 a\r\nb\nc}") << "abc";
    QTest::newRow("tab and line break") << QByteArray("{\\rtf1 a\\tab b\\line c}")
                                        << QString(QString("a\tb") + QChar::LineSeparator + "c");
    const QChar mark = QChar::ParagraphSeparator;
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 a\\par b}") << QString(QString("a") + mark + "b");
    QTest::newRow("empty paragraph") << QByteArray("{\\rtf1 a\\par\\par b}")
                                     << QString(QString("a") + mark + mark + "b");
    // A final \par closes the paragraph without opening an empty one after it.
    QTest::newRow("last mark adds no paragraph") << QByteArray("{\\rtf1 a\\par }") << "a";
    QTest::newRow("unknown words ignored") << QByteArray("{\\rtf1\\foo12 a\\bar-3 b}") << "ab";
    QTest::newRow("unknown destination") << QByteArray("{\\rtf1 a{\\*\\foo secret{\\b more}}b}") << "ab";
    QTest::newRow("picture, information, style sheet")
        << QByteArray("{\\rtf1{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}a{\\pict\\pngblip 89504e47}b}") << "ab";
    // \bin4 takes the next four bytes "}{\x" as data, so those braces do not change the nesting.
    QTest::newRow("binary data with braces") << QByteArray("{\\rtf1 a{\\pict\\bin4 }{\\x}b}") << "ab";
    QTest::newRow("header and footer") << QByteArray("{\\rtf1{\\header h\\par}{\\footerl f}a}") << "a";
    QTest::newRow("field shows its result") << QByteArray("{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}}") << "7";
    // The length is given so the NUL is kept; bytes after the closing brace are ignored.
    QTest::newRow("trailing bytes after the end") << QByteArray("{\\rtf1 a}\r\n\0", 12) << "a";
    // Hidden text runs until \v0, \plain or the end of its group, so only a, b, d and f remain.
    QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v %nomer%}b\\v c\\v0 d\\v e\\plain f}") << "abdf";
    // A hidden paragraph mark does not split, so a and c end up in one paragraph.
    QTest::newRow("hidden paragraph mark joins its paragraphs") << QByteArray("{\\rtf1 a{\\v b\\par}c\\par d}")
                                                                << QString(QString("ac") + mark + "d");
}

void RtfReaderTest::readsNestedTables()
{
    const auto document = read(fixture(QStringLiteral("nested.rtf")));
    // The plain copy for readers without nested tables and the hidden text are left out.
    QCOMPARE(paragraphs(*document), (QStringList{"Before", "Outer", "A1", "A2", "B1", "B2", "After inner", "After"}));
    const QList<QTextTable *> outer = tables(*document);
    QCOMPARE(outer.size(), 1);
    QCOMPARE(outer[0]->rows(), 1);
    QCOMPARE(outer[0]->columns(), 2);
    QTextTable *inner = nullptr;
    // Keeps the last table among the outer frame's children; the fixture has only one.
    for (QTextFrame *frame : outer[0]->childFrames())
        inner = qobject_cast<QTextTable *>(frame);
    QVERIFY(inner);
    QCOMPARE(inner->rows(), 2);
    QCOMPARE(inner->columns(), 2);
    QCOMPARE(inner->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("A2"));
    QCOMPARE(inner->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("B2"));
    QVERIFY(inner->format().border() > 0);
    // Inside the outer table's second cell, with the text after it.
    QCOMPARE(outer[0]->cellAt(inner->firstPosition()).column(), 1);
    QCOMPARE(document->find(QStringLiteral("After inner")).currentTable(), outer[0]);
    // An anchored pattern, since a plain find for "After" would first hit "After inner", which is
    // inside the table.
    QVERIFY(!document->find(QRegularExpression(QStringLiteral("^After$"))).currentTable());
}

void RtfReaderTest::readsPageSetup_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QSizeF>("paper");          // in twips; invalid: the printer's own
    QTest::addColumn<QList<int>>("margins");    // left, top, right, bottom in twips
    // 1134 twips on each side is the margin when the file gives none.
    const QList<int> twoCm{1134, 1134, 1134, 1134};
    QTest::newRow("nothing given") << QByteArray("{\\rtf1 a}") << QSizeF() << twoCm;
    // The margins come out in the order left, top, right, bottom: margl 1701, margt 850, margr
    // 567, margb 1417.
    QTest::newRow("document page")
        << QByteArray("{\\rtf1\\paperw11906\\paperh16838\\margl1701\\margr567\\margt850\\margb1417 a}")
        << QSizeF(11906, 16838) << QList<int>{1701, 850, 567, 1417};
    QTest::newRow("one margin given") << QByteArray("{\\rtf1\\margl567 a}") << QSizeF() << QList<int>{567, 1134, 1134, 1134};
    QTest::newRow("landscape") << QByteArray("{\\rtf1\\paperw16838\\paperh11906\\landscape a}") << QSizeF(16838, 11906)
                               << twoCm;
    // A paper size is set only when both width and height are given.
    QTest::newRow("only a width is no paper") << QByteArray("{\\rtf1\\paperw8000 a}") << QSizeF() << twoCm;
    // The first section's size and left margin win over the document's; the second section is
    // ignored, and the top margin stays the document's 1134.
    QTest::newRow("first section over the document")
        << QByteArray("{\\rtf1\\margl1134\\margt1134\\sectd\\pgwsxn8391\\pghsxn11906\\marglsxn567 a\\sect"
                      "\\sectd\\marglsxn2268\\margtsxn2268 b}")
        << QSizeF(8391, 11906) << QList<int>{567, 1134, 1134, 1134};
    // Sizes inside the \pgdsctbl page styles do not set the page.
    QTest::newRow("page styles are not the page")
        << QByteArray("{\\rtf1{\\*\\pgdsctbl{\\pgdsc0\\pgwsxn5000\\marglsxn3000 Standard;}}a}") << QSizeF() << twoCm;
    // A negative margin is raised to 0.
    QTest::newRow("negative margin") << QByteArray("{\\rtf1\\margl-300 a}") << QSizeF() << QList<int>{0, 1134, 1134, 1134};
    QTest::newRow("open document export") << fixture(QStringLiteral("letter.rtf")) << QSizeF(11906, 16838)
                                          << QList<int>{1134, 1417, 1134, 1417};
}

void RtfReaderTest::readsPageSetup()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QSizeF, paper);
    QFETCH(QList<int>, margins);
    const auto document = readRtf(rtf);
    QVERIFY2(document.ok(), document.ok() ? "" : qPrintable(document.error().text));
    const printing::PageSetup &page = document->page;
    QCOMPARE(page.paper.has_value(), paper.isValid());
    if (paper.isValid())
        QCOMPARE(QSize(qRound(page.paper->width() * 20), qRound(page.paper->height() * 20)), paper.toSize());
    const QMarginsF m = page.margins * 20;
    QCOMPARE((QList<int>{qRound(m.left()), qRound(m.top()), qRound(m.right()), qRound(m.bottom())}), margins);
}

void RtfReaderTest::decodesEscapesAndSkipsDestinations()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const auto document = readRtf(rtf);
    QVERIFY2(document.ok(), document.ok() ? "" : qPrintable(document.error().text));
    // toRawText keeps the paragraph and line separators and the no-break space, which toPlainText
    // would change.
    QCOMPARE(document->text->toRawText(), expected);
}

void RtfReaderTest::refusesBadInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("fault");
    // Each fault is matched as a substring of the error text.
    QTest::newRow("empty") << QByteArray() << "не е във формат RTF";
    QTest::newRow("plain text") << QByteArray("Сервизна карта") << "не е във формат RTF";
    QTest::newRow("missing closing brace") << QByteArray("{\\rtf1 {\\b a}") << "непълен";
    QTest::newRow("cut inside an escape") << QByteArray("{\\rtf1 \\'4") << "непълен";
    QTest::newRow("cut after a backslash") << QByteArray("{\\rtf1 \\") << "непълен";
    QTest::newRow("binary data past the end") << QByteArray("{\\rtf1 {\\pict\\bin999 ab}}") << "непълен";
    QTest::newRow("extra closing brace") << QByteArray("{\\rtf1 a}}b") << "излишна затваряща скоба";
    QTest::newRow("bad escape") << QByteArray("{\\rtf1 \\'zz}") << "неправилен код";
    // 100000 opening braces pass the depth limit long before the input ends.
    QTest::newRow("nested too deep") << QByteArray("{\\rtf1 ") + QByteArray(100000, '{') << "твърде дълбоко";
    // The unknown code page's number appears in the error.
    QTest::newRow("unknown code page") << QByteArray("{\\rtf1\\ansicpg99999 \\'e9}") << "99999";
    QByteArray wide("{\\rtf1\\trowd");
    // 70 cell boundaries make one row wider than the 63 columns the error names.
    for (int i = 1; i <= 70; ++i)
        wide += "\\cellx" + QByteArray::number(i * 100);
    QTest::newRow("table too wide") << wide + "\\intbl a\\cell\\row}" << "63 колони";
}

void RtfReaderTest::refusesBadInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, fault);
    const auto document = readRtf(rtf);
    QVERIFY(!document.ok());
    QVERIFY2(document.error().text.contains(fault), qPrintable(document.error().text));
}

void RtfReaderTest::survivesTruncatedAndDamagedFiles()
{
    const QByteArray shipped = testing::readFile(shippedTemplate(QStringLiteral("serv_order.rtf")));
    QVERIFY(!shipped.isEmpty());
    const QList<QByteArray> files{fixture(QStringLiteral("card.rtf")), fixture(QStringLiteral("letter.rtf")),
                                  fixture(QStringLiteral("wordpad.rtf")), fixture(QStringLiteral("nested.rtf")),
                                  shipped};
    // A fixed seed makes each run cut and damage the same bytes, so a failure can be reproduced.
    QRandomGenerator random(20260214);
    for (const QByteArray &file : files) {
        const qsizetype closing = file.lastIndexOf('}');
        for (int round = 0; round < 150; ++round) {
            // Cut anywhere before the final brace: always an error, never a crash or a hang.
            const auto cut = readRtf(file.left(random.bounded(closing)));
            QVERIFY(!cut.ok());
            QVERIFY(!cut.error().text.isEmpty());

            QByteArray damaged = file;
            for (int k = 0; k < 8; ++k)
                damaged[random.bounded(damaged.size())] = char(random.bounded(256));
            const auto result = readRtf(damaged);
            QVERIFY(result.ok() || !result.error().text.isEmpty());
        }
    }
}
