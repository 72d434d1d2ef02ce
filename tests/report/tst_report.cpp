/*
 * Qt Test cases for the report module: writing a grid of model columns to workbook, HTML and XML
 * files, laying it out in pages on a paint device or PDF, driving export and printing through a
 * report object with scripted dialog and prompt doubles, and grouping a flat list by one column.
 * GridExportTest writes one workbook in initTestCase and reads it back once, so all its cell
 * checks share that sheet and the temporary folder that outlives them. The printout tests lay a
 * printout out, then paint each page onto a recording device tagged with the page index, and
 * assert on where each recorded text landed. The anonymous-namespace helpers parse PDF and markup
 * bytes, build a cash-book model and answer modal dialogs from a polling timer.
 */
#include "report/ExportName.h"
#include "report/GridExport.h"
#include "report/GridPrintout.h"
#include "report/GroupedRows.h"
#include "report/ui/GridReport.h"
#include "common/ui/WidgetDialogHost.h"
#include "FakeDialogHost.h"
#include "FakePrompt.h"
#include "TestFiles.h"
#include "ReportFixtures.h"
#include "TestMain.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QXmlStreamReader>
#include <functional>

using report::ExportName;
using report::Grid;
using report::GridPrintout;
using report::ui::GridReport;
using testing::TextRecorder;

namespace {

// Holds <, >, &, double and single quotes: the HTML page must show the first four escaped and the
// single quote as is, while parsed cells and sheet cells must give the text back unchanged.
const QString kNote = QStringLiteral("<b>\"Тест\" & 'x'</b>");
// Captions in the order reordered() gives the columns: source columns 1 and 2 swapped, the rest in
// place.
const QStringList kReorderedCaptions{QStringLiteral("Клиент"), QStringLiteral("Сума"), QStringLiteral("Дата"),
                                     QStringLiteral("Брой"), QStringLiteral("Бележка")};

// The grouped clients with the amount moved before the date, as a user may drag it.
Grid reordered(QStandardItemModel &model) { return Grid{&model, {0, 2, 1, 3, 4}}; }

// Spreadsheet day serial: the number of days from the fixed base day, so the base day is 0 and the
// day after it 1. The workbook stores dates as these numbers and leaves the display to a date
// format.
qint64 dateSerial(const QDate &day) { return QDate(1899, 12, 30).daysTo(day); }

// A text string as a PDF keeps it: UTF-16BE after a byte-order mark (for texts with no
// byte that needs escaping).
QByteArray pdfText(const QString &text)
{
    // The two-byte mark FE FF comes first; each UTF-16 code unit then adds its high byte and its
    // low byte, so "A" (U+0041) adds 0x00 then 0x41.
    QByteArray bytes("\xfe\xff");
    for (QChar c : text)
        bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    return bytes;
}

int pdfPages(const QByteArray &pdf)
{
    // Matches /Type /Page with any whitespace between the names; the word boundary and the
    // lookahead keep the page-tree nodes, /Type /Pages, out of the count.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b(?!s)"));
    // Latin-1 maps each byte to one character, so compressed binary streams can be scanned by the
    // regex without any decoding step.
    return int(QString::fromLatin1(pdf).count(page));
}

// The rows of an exported HTML page or XML document: the texts of the elements named
// `cell` inside each element named `row`, with the row's level attribute first.
QList<QStringList> markupRows(const QByteArray &document, QStringView row, QStringView cell, QString *error)
{
    // The first entry of each row is its level attribute (empty when the element has none), which
    // is why callers drop it with mid(1) before comparing cells.
    QList<QStringList> rows;
    // The HTML page is parsed as XML too, so this also checks that the page is well-formed.
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // A cell element that comes before the first row element is ignored, because there is no
        // row to append it to.
        if (xml.name() == row)
            rows.append({xml.attributes().value(QLatin1String("level")).toString()});
        else if (xml.name() == cell && !rows.isEmpty())
            rows.last().append(xml.readElementText());
    }
    *error = xml.errorString();
    return rows;
}

// Runs `act` on the modal dialog of the next event loop, once it is up.
void onNextModal(const std::function<void(QWidget *)> &act)
{
    // The timer is created without a parent and frees itself, because this function returns before
    // the dialog opens and the caller then blocks in that dialog's event loop.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // The timer fires every 10 ms and each tick does nothing until a modal is active, so this
        // must be armed before the call that opens and blocks on the dialog.
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // The timer is stopped before act runs, so an act that opens a further modal (and arms
            // its own onNextModal) is not answered a second time by this timer.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(10);
}

// Three text columns, rows numbered 1..rows, each amount 1.00 and a footer total equal to rows, so
// cashBook(120) carries the total caption "Общо: 120.00".
std::unique_ptr<QStandardItemModel> cashBook(int rows)
{
    auto model = std::make_unique<QStandardItemModel>(0, 3);
    model->setHorizontalHeaderLabels({QStringLiteral("№"), QStringLiteral("Основание"), QStringLiteral("Сума")});
    // The footer total is set as header data in report::TotalRole on the amount column, not as a
    // row, so the printout has to draw it after the last row.
    model->setHeaderData(2, Qt::Horizontal, QStringLiteral("Общо: %1.00").arg(rows), report::TotalRole);
    for (int r = 1; r <= rows; ++r)
        model->appendRow({new QStandardItem(QString::number(r)), new QStandardItem(QStringLiteral("Продажба %1").arg(r)),
                          new QStandardItem(QStringLiteral("1.00"))});
    return model;
}

// The grouped clients in a table, printed and saved through scripted dialogs.
struct ClientsReport
{
    // Members are built in declaration order, so the model, table and doubles exist before report,
    // which binds to them, and report is destroyed first. Tests unpack these members with a
    // structured binding in this same order.
    std::unique_ptr<QStandardItemModel> model = testing::groupedClients();
    QTableView table;
    testing::FakeDialogHost dialogs;
    testing::FakePrompt prompt;
    GridReport report{table, dialogs, prompt};

    // The model is attached in the body because the table member is constructed before it could be
    // given a model.
    ClientsReport() { table.setModel(model.get()); }
};

} // namespace

// Checks the three file exporters and the proposed file names against files written into a
// temporary folder that lives as long as the test object.
class GridExportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the cases: writes the reordered grouped clients to a workbook and parses it
    // into m_sheet, which every workbook case then reads.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_model = testing::groupedClients();
        const QString path = m_dir.filePath(QStringLiteral("clients.xlsx"));
        const auto saved = report::saveXlsx(reordered(*m_model), path);
        QVERIFY2(saved.ok(), qPrintable(saved.error().text));
        m_sheet = testing::readSheet(path);
        // readSheet reports ok as false when the member cannot be extracted, so a missing unzip
        // tool fails here with a hint instead of in every case.
        QVERIFY2(m_sheet.ok, "the workbook cannot be read back (is unzip installed?)");
    }

    // Sheet row 1 holds the captions and source row n sits on sheet row n + 1; because of the
    // reorder, the amount is in column B and the date in column C.
    void workbookCellsKeepTheirType_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        const QString text = QStringLiteral("inlineStr");
        QTest::newRow("first caption") << "A1" << text << "Клиент" << "";
        QTest::newRow("moved caption") << "B1" << text << "Сума" << "";
        QTest::newRow("group row") << "A2" << text << "Иванов" << "";
        QTest::newRow("member row") << "A3" << text << "Иванов" << "";
        // Numbers are stored as their plain value (12.5, not 12.50) with the two-decimal format
        // carrying the display, unlike the HTML page, which shows the formatted text.
        QTest::newRow("amount") << "B3" << "" << "12.5" << "0.00";
        // Dates are numeric cells holding the day serial, with a day-month-year format.
        QTest::newRow("date") << "C3" << "" << QString::number(dateSerial(QDate(2026, 3, 7))) << "dd.mm.yyyy";
        // A plain integer is a number with no format, which the reader gives as an empty string.
        QTest::newRow("plain integer") << "D3" << "" << "3" << "";
        // The note is an inline string; the reader returns it unescaped, so it must equal kNote
        // character for character.
        QTest::newRow("text with markup characters") << "E3" << text << kNote << "";
        QTest::newRow("nested group") << "A6" << text << "Петров ООД" << "";
        QTest::newRow("negative amount, two levels down") << "B7" << "" << "-7.25" << "0.00";
        QTest::newRow("amount below one") << "B8" << "" << "0.1" << "0.00";
        QTest::newRow("last day of a year") << "C8" << "" << QString::number(dateSerial(QDate(2025, 12, 31))) << "dd.mm.yyyy";
    }
    // Each row of the table above is checked against the one sheet parsed in initTestCase.
    void workbookCellsKeepTheirType()
    {
        QFETCH(QString, ref);
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, format);
        // The presence check comes first so that a missing cell fails naming its reference instead
        // of comparing an empty cell.
        QVERIFY2(m_sheet.cells.contains(ref), qPrintable(ref));
        const testing::SheetCell cell = m_sheet.cells.value(ref);
        QCOMPARE(cell.type, type);
        QCOMPARE(cell.value, value);
        QCOMPARE(cell.format, format);
    }

    void workbookHoldsEveryRowAtItsLevel()
    {
        // One caption row plus every source row: kGroupedRows is 7, so 8 rows.
        QCOMPARE(m_sheet.rows, 1 + testing::kGroupedRows);
        // Only rows with an outline level have entries: sheet rows 3, 4 and 6 at level 1 and row 7
        // at level 2; rows 2, 5 and 8 are top-level and absent.
        const QMap<int, int> levels{{3, 1}, {4, 1}, {6, 1}, {7, 2}};
        QCOMPARE(m_sheet.outlineLevels, levels);
        // The grid has five columns (A to E), so nothing may be written to column F.
        QVERIFY(!m_sheet.cells.contains(QStringLiteral("F1")));
    }

    // 250 rows delivered 100 at a time: the export must fetch three pages (100, 100, 50) to write
    // them all.
    void pagedListExportsEveryPage()
    {
        testing::PagedModel model(250, 100);
        const Grid grid = Grid::allColumns(model);
        // The paged model reports zero rows until it is fetched, so a non-empty answer here needs
        // the grid to look past the unloaded state.
        QVERIFY(!grid.isEmpty()); // nothing was loaded before the question
        const QString path = m_dir.filePath(QStringLiteral("paged.xlsx"));
        QVERIFY(report::saveXlsx(grid, path).ok());
        const testing::Sheet sheet = testing::readSheet(path);
        // 250 data rows plus the caption row; the last data row lands on sheet row 251.
        QCOMPARE(sheet.rows, 251);
        QCOMPARE(sheet.cells.value(QStringLiteral("A251")).value, QStringLiteral("250"));
        QCOMPARE(sheet.cells.value(QStringLiteral("B251")).value, QStringLiteral("ред 250"));
    }

    // The HTML page must be UTF-8, carry an escaped title and escaped cell text, and parse as XML
    // with one tr per row.
    void htmlPageHoldsTheGrid()
    {
        const QString path = m_dir.filePath(QStringLiteral("clients.html"));
        QVERIFY(report::saveHtml(reordered(*m_model), path, QStringLiteral("Справка <клиенти>")).ok());
        const QByteArray page = testing::readFile(path);
        QVERIFY(page.contains("<meta charset=\"utf-8\"/>"));
        QVERIFY(page.contains("<title>Справка &lt;клиенти&gt;</title>"));
        // Double quotes become &quot; and the single quote stays literal, matching kNote's
        // characters.
        QVERIFY(page.contains("&lt;b&gt;&quot;Тест&quot; &amp; 'x'&lt;/b&gt;"));

        QString error;
        // The same tr rows are read twice: once for header cells (th) and once for data cells
        // (td).
        const QList<QStringList> header = markupRows(page, u"tr", u"th", &error);
        const QList<QStringList> rows = markupRows(page, u"tr", u"td", &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(header.first().mid(1), kReorderedCaptions);
        // The caption tr appears in the td list as a row holding only its level, hence one row
        // more than the data.
        QCOMPARE(rows.size(), 1 + testing::kGroupedRows); // the caption row has no td
        // rows[2] is the second data row (rows[0] is the caption row). Amounts and dates show as
        // display text here: two decimals and a dotted day-month-year date.
        QCOMPARE(rows[2].mid(1), QStringList({QStringLiteral("Иванов"), QStringLiteral("12.50"),
                                              QStringLiteral("07.03.2026"), QStringLiteral("3"), kNote}));
        QCOMPARE(rows[6].value(1), QStringLiteral("Петров ООД"));
        // Field 5 of the last row is the note column; the test expects "ab" with no control
        // character between the letters.
        QCOMPARE(rows[7].value(5), QStringLiteral("ab")); // no control character in the page
    }

    // The XML document lists the captions as column elements under columns and each grid row as a
    // row element of cells with an optional level attribute.
    void xmlDocumentHoldsTheGrid()
    {
        const QString path = m_dir.filePath(QStringLiteral("clients.xml"));
        QVERIFY(report::saveXml(reordered(*m_model), path).ok());
        QString error;
        const QByteArray document = testing::readFile(path);
        const QList<QStringList> columns = markupRows(document, u"columns", u"column", &error);
        const QList<QStringList> rows = markupRows(document, u"row", u"cell", &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(columns.first().mid(1), kReorderedCaptions);
        // Unlike the HTML page, there is no caption row among the row elements, so exactly
        // kGroupedRows.
        QCOMPARE(rows.size(), testing::kGroupedRows);
        QStringList levels;
        for (const QStringList &row : rows)
            levels.append(row.first());
        // The same levels as the sheet's outline, shifted by one row because there is no caption
        // row here: empty for top-level rows.
        QCOMPARE(levels, QStringList({"", "1", "1", "", "1", "2", ""}));
        // rows[1] is the second source row, the same row that the HTML test reads as rows[2].
        QCOMPARE(rows[1].mid(1), QStringList({QStringLiteral("Иванов"), QStringLiteral("12.50"),
                                              QStringLiteral("07.03.2026"), QStringLiteral("3"), kNote}));
        // A control character cannot stand in XML: it is left out, the rest stays readable.
        QCOMPARE(rows[6].value(5), QStringLiteral("ab"));
    }

    // The first three cases fail because the target folder does not exist; the last fails while
    // the workbook is being written.
    void failureKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("missingFolder");
        QTest::newRow("workbook, no such folder") << "xlsx" << true;
        QTest::newRow("page, no such folder") << "html" << true;
        QTest::newRow("document, no such folder") << "xml" << true;
        // A sheet cell holds at most 32767 characters: the writer fails half-way through.
        QTest::newRow("workbook, a cell too long") << "xlsx" << false;
    }
    // Each failing save must report the path in its message and leave the disk as it was: no
    // folder created, or the old file untouched.
    void failureKeepsTheOldFile()
    {
        QFETCH(QString, format);
        QFETCH(bool, missingFolder);
        QTemporaryDir dir;
        // The missing folder is a child of a fresh temporary folder that is never created.
        const QString folder = missingFolder ? dir.filePath(QStringLiteral("няма")) : dir.path();
        const QString path = QDir(folder).filePath(QStringLiteral("out.") + format);
        // Only when the folder exists is there an old file for the failed save to keep.
        if (!missingFolder)
            QVERIFY(testing::writeFile(path, "old contents"));

        QStandardItemModel model(0, 1);
        for (int r = 0; r < 3; ++r)
            model.appendRow(new QStandardItem(QStringLiteral("ред")));
        // A 40000-character row follows three short ones; only the workbook writer rejects it, as
        // the HTML and XML cases already fail on the folder.
        model.appendRow(new QStandardItem(QString(40000, u'я')));
        const Grid grid = Grid::allColumns(model);
        // Picks the writer by the case's extension; anything other than xlsx or html goes to the
        // XML writer.
        const core::Result<void> saved = format == u"xlsx"  ? report::saveXlsx(grid, path)
                                         : format == u"html" ? report::saveHtml(grid, path, QString())
                                                             : report::saveXml(grid, path);
        QVERIFY(!saved.ok());
        // The message must start with the path in native separators, so it reads correctly on
        // every platform.
        QVERIFY2(saved.error().text.startsWith(QStringLiteral("Файлът „") + QDir::toNativeSeparators(path)
                                               + QStringLiteral("“ не може да бъде записан.")),
                 qPrintable(saved.error().text));
        QCOMPARE(saved.error().caption, QStringLiteral("Грешка"));
        if (missingFolder) {
            // A failed save must not create the folder it was pointed at.
            QVERIFY(!QFileInfo::exists(folder));
        } else {
            QCOMPARE(testing::readFile(path), QByteArray("old contents"));
            // Hidden files are listed too, so a leftover temporary file from the interrupted write
            // would show up next to out.xlsx.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("out.xlsx")}));
        }
    }

    // Most names are proposed as bare file names; two are expected under the user's documents
    // folder, taken from QStandardPaths.
    void defaultNames_data()
    {
        QTest::addColumn<int>("name");
        QTest::addColumn<QString>("proposed");
        const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QTest::newRow("old .xls name") << int(ExportName::Stock) << "nalichnost.xlsx";
        QTest::newRow("name without extension") << int(ExportName::WorkOperations) << "work_operations.xlsx";
        QTest::newRow("name with a space") << int(ExportName::SymptomCodes) << "symptom codes.xlsx";
        QTest::newRow("capitals kept") << int(ExportName::PartsInOrders) << "PartsInPor.xlsx";
        QTest::newRow("client register in documents") << int(ExportName::ClientRegister)
                                                      << documents.filePath(QStringLiteral("Clients.xlsx"));
        QTest::newRow("earnings in documents") << int(ExportName::Earnings)
                                               << documents.filePath(QStringLiteral("Payments.xlsx"));
        QTest::newRow("cash book where the dialog is") << int(ExportName::CashBook) << "Spravka_Kasa.xlsx";
        QTest::newRow("quick services") << int(ExportName::QuickServices) << "spr_uslugi.xlsx";
    }
    // proposedPath must return exactly the expected string, including extension, case and any
    // folder.
    void defaultNames()
    {
        QFETCH(int, name);
        QFETCH(QString, proposed);
        QCOMPARE(report::proposedPath(ExportName(name)), proposed);
    }

private:
    // Lives as long as the test object, so the workbook written in initTestCase stays readable in
    // later cases.
    QTemporaryDir m_dir;
    std::unique_ptr<QStandardItemModel> m_model;
    testing::Sheet m_sheet;
};

// Lays printouts out on a TextRecorder and asserts on where each drawn text landed and on which
// page.
class GridPrintoutTest : public QObject
{
    Q_OBJECT

    static constexpr int kDpi = 300;
    // A4 in device pixels at kDpi dots per inch; also passed as the layout area, so the printable
    // area is the whole page.
    const QSize kA4{2480, 3508};

    // Lays the printout out on the recorder and paints every page; returns the pages.
    static int paintAll(GridPrintout &printout, TextRecorder &device, QSizeF area)
    {
        // Layout must come first: it fixes the page count that paintPage is called for.
        const int pages = printout.layOut(device, area);
        QPainter painter(&device);
        for (int p = 0; p < pages; ++p) {
            // The page index is set before each page is painted, so every text recorded while
            // painting it carries that page.
            device.page = p;
            printout.paintPage(painter, p);
        }
        return pages;
    }

    // Linear scan from index from; passing one past an earlier hit's index finds the next text
    // with the same wording.
    static const TextRecorder::Text *find(const TextRecorder &device, const QString &text, int from = 0)
    {
        for (qsizetype i = from; i < device.texts.size(); ++i)
            if (device.texts[i].text == text)
                return &device.texts[i];
        return nullptr;
    }

private Q_SLOTS:
    // 120 cash-book rows do not fit on one A4 page, so the layout must repeat the heading,
    // captions and footer on each page.
    void everyPageCarriesHeadingCaptionsAndFooter()
    {
        const auto model = cashBook(120);
        // periodTitle appends both dates in day.month.year form to the given text.
        const QString title = report::periodTitle(QStringLiteral("Справка каса"), QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(title, QStringLiteral("Справка каса от 01.03.2026 до 31.03.2026"));
        const QString footer = QStringLiteral("Сервиз Ведрина, 07.03.2026");
        GridPrintout printout(Grid::allColumns(*model), title, footer);
        TextRecorder device(kA4, kDpi);
        const int pages = paintAll(printout, device, kA4);
        QVERIFY(pages >= 2);

        // Each page is checked on its own texts: heading above the captions, captions left to
        // right in column order, footer left of the page counter.
        for (int p = 0; p < pages; ++p) {
            QList<TextRecorder::Text> on;
            for (const auto &t : device.texts)
                if (t.page == p)
                    on.append(t);
            auto at = [&](const QString &text) -> const TextRecorder::Text * {
                for (const auto &t : on)
                    if (t.text == text)
                        return &t;
                return nullptr;
            };
            const auto *heading = at(title);
            const auto *number = at(QStringLiteral("№"));
            const auto *reason = at(QStringLiteral("Основание"));
            const auto *amount = at(QStringLiteral("Сума"));
            const auto *left = at(footer);
            // The page counter counts from 1, so the first of three pages reads "Страница 1 от 3".
            const auto *pageNo = at(QStringLiteral("Страница %1 от %2").arg(p + 1).arg(pages));
            QVERIFY(heading && number && reason && amount && left && pageNo);
            QVERIFY(heading->at.y() < number->at.y());
            QVERIFY(number->at.x() < reason->at.x() && reason->at.x() < amount->at.x());
            QVERIFY(left->at.x() < pageNo->at.x());
            // The footer baseline is the lowest point of each page; any text drawn below it fails
            // with its own text.
            for (const auto &t : on)
                QVERIFY2(t.at.y() <= left->at.y(), qPrintable(t.text)); // nothing below the footer
        }

        // Every row once, in order, and the total after the last of them.
        QStringList reasons;
        // The row texts in drawing order across all pages must be exactly 1..120, so no row is
        // lost or repeated at a page break.
        for (const auto &t : device.texts)
            if (t.text.startsWith(QStringLiteral("Продажба ")))
                reasons.append(t.text);
        QStringList expected;
        for (int r = 1; r <= 120; ++r)
            expected.append(QStringLiteral("Продажба %1").arg(r));
        QCOMPARE(reasons, expected);
        const auto *total = find(device, QStringLiteral("Общо: 120.00"));
        const auto *last = find(device, QStringLiteral("Продажба 120"));
        QVERIFY(total && last);
        // The total must come on the last page, below the last row.
        QCOMPARE(total->page, pages - 1);
        QVERIFY(total->at.y() > last->at.y());
    }

    // Each level of grouping must move its rows' first-column text further right: member past
    // group, nested group past its parent, and its member further still.
    void groupsIndentTheirMembers()
    {
        const auto model = testing::groupedClients();
        GridPrintout printout(Grid::allColumns(*model), QStringLiteral("Клиенти"), QString());
        TextRecorder device(kA4, kDpi);
        QCOMPARE(paintAll(printout, device, kA4), 1);
        const auto *group = find(device, QStringLiteral("Иванов"));
        // Pointer difference gives the group's index in the list; the search resumes after it to
        // find the member row with the same text.
        const auto *member = group ? find(device, QStringLiteral("Иванов"), int(group - device.texts.data()) + 1) : nullptr;
        const auto *top = find(device, QStringLiteral("Петров"));
        const auto *nested = find(device, QStringLiteral("Петров ООД"));
        const auto *deepest = nested ? find(device, QStringLiteral("Петров ООД"), int(nested - device.texts.data()) + 1) : nullptr;
        QVERIFY(group && member && top && nested && deepest);
        QVERIFY(member->at.x() > group->at.x());
        QVERIFY(nested->at.x() > top->at.x());
        QVERIFY(deepest->at.x() > nested->at.x());
        // The footer total of the grouped clients must be printed, as well as a formatted date.
        QVERIFY(find(device, QStringLiteral("1239.85"))); // the footer total
        QVERIFY(find(device, QStringLiteral("07.03.2026")));
    }

    // A page header with a centred block and a left block; the grid must start below both.
    void headerLinesStandAboveTheGrid()
    {
        const auto model = testing::groupedClients();
        QFont large = report::PageHeader::titleFont();
        large.setPointSizeF(16);
        const QFont text = report::PageHeader::textFont();
        report::PageHeader header;
        // The centre block is the title in a 16-point bold font, then a blank line; the left block
        // is two blank lines, then the issuer and client lines.
        header.centre = {{QStringLiteral("Протокол №5 / 13.12.2026"), large}, {QStringLiteral(" "), text}};
        header.left = {{QStringLiteral(" "), text}, {QStringLiteral(" "), text},
                       {QStringLiteral("Издател: Ведрина ООД; София"), text}, {QStringLiteral("Клиент: Петров ООД"), text}};
        GridPrintout printout(Grid::allColumns(*model), header, QString());
        TextRecorder device(kA4, kDpi);
        QCOMPARE(paintAll(printout, device, kA4), 1);
        const auto *title = find(device, QStringLiteral("Протокол №5 / 13.12.2026"));
        const auto *issuer = find(device, QStringLiteral("Издател: Ведрина ООД; София"));
        const auto *client = find(device, QStringLiteral("Клиент: Петров ООД"));
        const auto *caption = find(device, QStringLiteral("Бележка"));
        QVERIFY(title && issuer && client && caption);
        // The title centred in its own font; the left block at the margin, under its blank lines.
        QVERIFY(qAbs(title->at.x() + title->width / 2 - kA4.width() / 2.0) < 2);
        QCOMPARE(title->font.pointSizeF(), 16.0);
        QVERIFY(title->font.bold());
        // The layout area is the whole page, so the left margin is at x = 0.
        QCOMPARE(issuer->at.x(), 0.0);
        QCOMPARE(issuer->font.pointSizeF(), text.pointSizeF());
        QVERIFY(!issuer->font.bold());
        // The fonts are resolved for the device's 300 dpi, so ascent and descent are in the same
        // pixels as the recorded positions.
        const QFontMetricsF titleMetrics(QFont(large, &device), &device);
        const QFontMetricsF textMetrics(QFont(text, &device), &device);
        // The top of the issuer line (baseline minus ascent) must not rise above the bottom of the
        // title (baseline plus descent), allowing 1 pixel.
        QVERIFY(issuer->at.y() - textMetrics.ascent() >= title->at.y() + titleMetrics.descent() - 1);
        QVERIFY(client->at.y() > issuer->at.y());
        // The grid starts below the taller of the two blocks.
        QVERIFY(caption->at.y() > client->at.y());
    }

    // First measures the full table width on A4, then paints into narrower areas and checks that
    // cut texts end with an ellipsis and stay inside the area.
    void narrowPageCutsTheWidestColumns()
    {
        const auto model = testing::groupedClients();
        GridPrintout printout(Grid::allColumns(*model), QString(), QString());
        TextRecorder wide(kA4, kDpi);
        paintAll(printout, wide, kA4);
        double tableWidth = 0;
        // Page-counter texts are skipped because they sit at the right edge of the page, not of
        // the table.
        for (const auto &t : wide.texts)
            if (!t.text.startsWith(QStringLiteral("Страница")))
                tableWidth = std::max(tableWidth, t.at.x() + t.width);

        // A little too narrow: only the widest columns give way. Far too narrow: every
        // column does, and still nothing runs off the page.
        for (const double narrow : {tableWidth * 0.9, 700.0}) {
            // 2000 pixels is tall enough for the grouped clients to need only the width to be cut.
            const QSizeF area(narrow, 2000);
            TextRecorder device(area.toSize(), kDpi);
            paintAll(printout, device, area);
            bool shortened = false;
            for (const auto &t : device.texts) {
                // Every text must start at or after 0 and end within the area, allowing 1 pixel
                // for rounding.
                QVERIFY2(t.at.x() >= 0 && t.at.x() + t.width <= narrow + 1, qPrintable(t.text));
                // U+2026 is the ellipsis that marks a shortened text.
                shortened = shortened || t.text.endsWith(QChar(0x2026));
            }
            QVERIFY(shortened);
            // The long note must be cut, so its closing characters never appear as a drawn text.
            QVERIFY(!find(device, QStringLiteral("x'</b>"))); // the end of the long note
            // At 90 % width only the widest columns shrink, so the date and amount texts must
            // still be whole; at 700 pixels no such promise is checked.
            if (narrow > 700)
                QVERIFY(find(device, QStringLiteral("07.03.2026")) && find(device, QStringLiteral("1234.50")));
        }
    }

    // Prints the cash book to a real PDF and compares the file's page objects with the page count
    // from the layout.
    void printsToPdf()
    {
        QTemporaryDir dir;
        const auto model = cashBook(120);
        GridPrintout printout(Grid::allColumns(*model), QStringLiteral("Справка каса"), QStringLiteral("Сервиз"));
        const QString path = dir.filePath(QStringLiteral("kasa.pdf"));
        QPdfWriter writer(path);
        QVERIFY(printout.print(writer));
        // The layout is repeated on the writer only to learn how many pages the print should have
        // made.
        const int pages = printout.layOut(writer, QSizeF(writer.width(), writer.height()));
        const QByteArray pdf = testing::readFile(path);
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(pdf.size() > 5000);
        QCOMPARE(pdfPages(pdf), pages);

        // A writer aimed at a folder that does not exist must make print return false.
        QPdfWriter nowhere(dir.filePath(QStringLiteral("няма/kasa.pdf")));
        QVERIFY(!printout.print(nowhere));
    }
};

// Drives GridReport through fake dialogs and prompts, and the real dialog host through timers that
// answer its modals.
class GridReportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // gridOf must give source columns in the header's visual order, without hidden ones. Table:
    // column 3 hidden and 4 moved to the front, giving 4, 0, 1, 2; tree: 1 hidden and 2 moved to
    // the front, giving 2, 0, 3, 4.
    void gridFollowsTheHeader()
    {
        const auto model = testing::groupedClients();
        QTableView table;
        table.setModel(model.get());
        table.hideColumn(3);
        table.horizontalHeader()->moveSection(4, 0);
        QCOMPARE(report::ui::gridOf(table).columns, QList<int>({4, 0, 1, 2}));

        QTreeView tree;
        tree.setModel(model.get());
        tree.hideColumn(1);
        tree.header()->moveSection(2, 0);
        QCOMPARE(report::ui::gridOf(tree).columns, QList<int>({2, 0, 3, 4}));
    }

    // A collapsed tree must still export every row; the hidden note column is dropped and the
    // amount moved to second place.
    void exportsEveryRowOfACollapsedTree()
    {
        QTemporaryDir dir;
        const auto model = testing::groupedClients();
        QTreeView tree;
        tree.setModel(model.get());
        tree.collapseAll();
        tree.hideColumn(4);
        tree.header()->moveSection(2, 1);
        testing::FakeDialogHost dialogs;
        testing::FakePrompt prompt;
        dialogs.saveAnswer = dir.filePath(QStringLiteral("склад.xlsx"));

        // ExportName::Stock must propose the same name that defaultNames expects for it.
        GridReport(tree, dialogs, prompt).exportXlsx(ExportName::Stock);

        QCOMPARE(dialogs.saves.size(), 1);
        QCOMPARE(dialogs.saves[0].proposed, QStringLiteral("nalichnost.xlsx"));
        QCOMPARE(dialogs.saves[0].filter, QStringLiteral("Microsoft Excel Worksheet (*.xlsx)"));
        QCOMPARE(dialogs.saves[0].defaultSuffix, QStringLiteral("xlsx"));
        QVERIFY(prompt.shown().isEmpty());
        const testing::Sheet sheet = testing::readSheet(dialogs.saveAnswer);
        QVERIFY(sheet.ok);
        QCOMPARE(sheet.rows, 1 + testing::kGroupedRows);
        QStringList captions;
        for (const char *ref : {"A1", "B1", "C1", "D1", "E1"})
            captions.append(sheet.cells.value(QString::fromLatin1(ref)).value);
        // Four visible columns fill A to D, so E1 is empty.
        QCOMPARE(captions, QStringList({"Клиент", "Сума", "Дата", "Брой", ""}));
        // Source row 6 (two levels down) lands on sheet row 7 with its negative amount.
        QCOMPARE(sheet.cells.value(QStringLiteral("B7")).value, QStringLiteral("-7.25"));
    }

    // With no save answer the dialog counts as cancelled: no prompt and no file. A path in a
    // missing folder must bring up one error prompt naming the path.
    void exportCancelledOrRefused()
    {
        QTemporaryDir dir;
        ClientsReport clients;
        auto &[model, table, dialogs, prompt, report] = clients;

        report.exportXlsx(ExportName::ClientRegister);
        QVERIFY(prompt.shown().isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty());

        dialogs.saveAnswer = dir.filePath(QStringLiteral("няма/Clients.xlsx"));
        report.exportXlsx(ExportName::ClientRegister);
        QCOMPARE(prompt.shown().size(), 1);
        QCOMPARE(prompt.shown()[0].icon, core::PromptIcon::Error);
        QCOMPARE(prompt.shown()[0].caption, QStringLiteral("Грешка"));
        QVERIFY(prompt.shown()[0].text.contains(QDir::toNativeSeparators(dialogs.saveAnswer)));
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // With an empty model, printing is skipped unless WhenEmpty::Print asks for it; a real model
    // must produce a PDF titled after the report.
    void printsThroughThePreview()
    {
        QTemporaryDir dir;
        QStandardItemModel empty(0, 2);
        QTableView table;
        table.setModel(&empty);
        testing::FakeDialogHost dialogs;
        testing::FakePrompt prompt;
        dialogs.pdfPath = dir.filePath(QStringLiteral("empty.pdf"));
        GridReport report(table, dialogs, prompt);

        report.print(QStringLiteral("Клиенти"), QStringLiteral("Сервиз"));
        QVERIFY(dialogs.previews.isEmpty());
        report.print(QStringLiteral("Клиенти"), QStringLiteral("Сервиз"), GridReport::WhenEmpty::Print);
        QCOMPARE(dialogs.previews.size(), 1);

        const auto model = testing::groupedClients();
        table.setModel(model.get());
        dialogs.pdfPath = dir.filePath(QStringLiteral("clients.pdf"));
        report.print(QStringLiteral("Справка клиенти"), QStringLiteral("Сервиз"));
        QCOMPARE(dialogs.previews.last(), QStringLiteral("Справка клиенти"));
        const QByteArray pdf = testing::readFile(dialogs.pdfPath);
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(pdf.size() > 5000);
        // The PDF title must be stored as a UTF-16BE string built the same way pdfText builds it.
        const QByteArray title = "/Title (" + pdfText(QStringLiteral("Справка клиенти")) + ')';
        QVERIFY(pdf.contains(title));
        QVERIFY(prompt.shown().isEmpty());

        // A PDF path in a missing folder makes printing fail with one prompt under the print
        // caption.
        dialogs.pdfPath = dir.filePath(QStringLiteral("няма/clients.pdf"));
        report.print(QStringLiteral("Справка клиенти"), QStringLiteral("Сервиз"));
        QCOMPARE(prompt.texts(), QStringList({QStringLiteral("Отпечатването не бе успешно.")}));
        QCOMPARE(prompt.shown()[0].caption, QStringLiteral("Печат"));
    }

    // Header, footer, top margin and orientation given as Options must reach the page layout the
    // dialogs receive.
    void printOptionsReachThePrinter()
    {
        QTemporaryDir dir;
        ClientsReport clients;
        auto &[model, table, dialogs, prompt, report] = clients;
        dialogs.pdfPath = dir.filePath(QStringLiteral("protocol.pdf"));
        // The header text starts with a blank line; the preview is expected to be named by the
        // title line alone.
        GridReport::Options how{.header = report::PageHeader::titled(QStringLiteral(" \nПротокол №5")),
                                .footer = QStringLiteral("Сервиз"),
                                .topMargin = 30,
                                .orientation = QPageLayout::Landscape};

        QCOMPARE(report.print(how), report::ui::PrintOutcome::Printed);
        QCOMPARE(dialogs.previews, QStringList{"Протокол №5"});
        const QPageLayout page = dialogs.pages.value(0);
        QCOMPARE(page.orientation(), QPageLayout::Landscape);
        const QMarginsF margins = page.margins(QPageLayout::Millimeter);
        QCOMPARE(qRound(margins.top()), 30);
        // The sides not given keep the report's default, which the test expects to round to 12 mm.
        QCOMPARE(qRound(margins.left()), 12);
        QCOMPARE(qRound(margins.bottom()), 12);

        // A cancelled preview must make print return Cancelled.
        dialogs.previewAnswer = report::ui::PrintOutcome::Cancelled;
        QCOMPARE(report.print(how), report::ui::PrintOutcome::Cancelled);

        // The second and later copies of a batch: no preview.
        how.mode = report::ui::PrintMode::Direct;
        QCOMPARE(report.print(how), report::ui::PrintOutcome::Printed);
        QCOMPARE(dialogs.prints, QStringList{"Протокол №5"});
        QCOMPARE(dialogs.previews.size(), 2);
        QVERIFY(testing::readFile(dialogs.pdfPath).startsWith("%PDF"));
        QVERIFY(prompt.shown().isEmpty());

        QStandardItemModel empty(0, 2);
        table.setModel(&empty);
        // An empty model in direct mode returns Cancelled and prints nothing more.
        QCOMPARE(report.print(how), report::ui::PrintOutcome::Cancelled);
        QCOMPARE(dialogs.prints.size(), 1);
    }

    // Answers the real file dialog and the real print preview by timers armed before each blocking
    // call.
    void realDialogsAnswer()
    {
        QTemporaryDir dir;
        testing::FakePrompt prompt;
        common::ui::WidgetDialogHost dialogs(prompt);
        onNextModal([](QWidget *modal) {
            auto *files = qobject_cast<QFileDialog *>(modal);
            QVERIFY(files);
            // The HTML filter is chosen, yet the expected path keeps the default suffix xlsx,
            // while the chosen filter is reported separately.
            files->selectNameFilter(QStringLiteral("Web page (*.html)"));
            static_cast<QDialog *>(files)->accept();
        });
        const auto chosen = dialogs.saveFileName(nullptr, dir.filePath(QStringLiteral("Clients")),
                                                 QStringLiteral("Microsoft Excel Worksheet (*.xlsx);;Web page (*.html)"),
                                                 QStringLiteral("xlsx"));
        QVERIFY(chosen);
        QCOMPARE(chosen->path, dir.filePath(QStringLiteral("Clients.xlsx")));
        QCOMPARE(chosen->filter, QStringLiteral("Web page (*.html)"));

        // Closed without printing: only the preview's own pages were painted, and only once
        // the user said so (Enter keeps the preview open).
        int paints = 0;
        QPrinter printer;
        bool keptOpen = false;
        // The first close prompt is answered with Enter, whose default is No, so the preview stays
        // open; the second is answered yes.
        prompt.pressEnterNext();
        prompt.answerNext(true);
        onNextModal([&](QWidget *modal) {
            // reject() raises the first prompt and returns with the preview still visible; Escape
            // then raises the second one, which closes it.
            static_cast<QDialog *>(modal)->reject();
            keptOpen = modal->isVisible();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        // The paint callback runs for the preview's own pages, so at least once even though
        // nothing was printed.
        QCOMPARE(dialogs.preview(nullptr, printer, [&](QPrinter &) { ++paints; }), common::ui::PrintOutcome::Cancelled);
        QVERIFY(keptOpen);
        QCOMPARE(prompt.texts(), (QStringList{"Документът не е отпечатан. Затваряне?", "Документът не е отпечатан. Затваряне?"}));
        QCOMPARE(prompt.shown()[0].defaultAnswer, core::DefaultAnswer::No);
        QVERIFY(paints >= 1);
    }

    // Triggers the preview's print action and confirms the print dialog; the preview must then
    // report Printed and the PDF must exist.
    void realPreviewTellsItPrinted()
    {
        QTemporaryDir dir;
        testing::FakePrompt prompt;
        common::ui::WidgetDialogHost dialogs(prompt);
        QPrinter printer;
        const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(pdf);
        // The preview's print button, then its print dialog confirmed.
        onNextModal([](QWidget *preview) {
            QAction *print = nullptr;
            // The print action is found by its standard Print shortcut rather than by its text.
            for (QAction *action : preview->findChildren<QAction *>())
                if (action->shortcut() == QKeySequence::Print) // Ctrl+P prints from the preview
                    print = action;
            QVERIFY(print);
            // Armed before trigger(), because trigger() blocks inside the print dialog's own event
            // loop.
            onNextModal([](QWidget *printDialog) {
                QVERIFY(qobject_cast<QPrintDialog *>(printDialog));
                static_cast<QDialog *>(printDialog)->accept();
            });
            print->trigger();
        });
        const auto outcome = dialogs.preview(nullptr, printer, [](QPrinter &target) {
            QPainter painter(&target);
            painter.drawText(100, 100, QStringLiteral("Страница"));
        });
        QCOMPARE(outcome, common::ui::PrintOutcome::Printed);
        QVERIFY(testing::readFile(pdf).startsWith("%PDF"));
    }
};

// A list in groups by one of its columns.
class GroupedRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Ungrouped, the proxy must pass the source's paging through: nothing until the first fetch,
    // then one page of 10.
    void flatItIsTheListReadAPageAtATime()
    {
        testing::PagedModel list(25, 10);
        report::GroupedRows rows(list);
        QCOMPARE(rows.rowCount(), 0);
        QVERIFY(rows.canFetchMore({}));
        rows.fetchMore({});
        QCOMPARE(rows.rowCount(), 10);
        QCOMPARE(rows.index(3, 1).data().toString(), QStringLiteral("ред 4"));
        QCOMPARE(rows.mapToSource(rows.index(3, 1)).row(), 3);
        QVERIFY(!rows.isGroupRow(rows.index(3, 0)));
    }

    void groupsHoldEveryRowOfTheirValue()
    {
        QStandardItemModel list(0, 2);
        list.setHorizontalHeaderLabels({QStringLiteral("Техник"), QStringLiteral("№")});
        // One technician value is empty, so one group must collect the rows without a value.
        const char *technicians[] = {"Стоян", "Георги", "Стоян", "", "Георги", "Стоян"};
        for (int i = 0; i < 6; ++i)
            list.appendRow({new QStandardItem(QString::fromUtf8(technicians[i])), new QStandardItem(QString::number(i + 1))});
        report::GroupedRows rows(list);
        // Grouping by column 0 gives three groups, sorted with the empty value first, each
        // labelled with the caption, value and member count.
        rows.groupBy(0);
        QCOMPARE(rows.rowCount(), 3);
        QStringList groups;
        for (int g = 0; g < rows.rowCount(); ++g) {
            QVERIFY(rows.isGroupRow(rows.index(g, 0)));
            groups << rows.index(g, 0).data().toString();
        }
        QCOMPARE(groups, (QStringList{"Техник: (няма) (1)", "Техник: Георги (2)", "Техник: Стоян (3)"}));
        // The third group holds three rows, the last of which is source row 5.
        const QModelIndex stoyan = rows.index(2, 0);
        QCOMPARE(rows.rowCount(stoyan), 3);
        QCOMPARE(rows.index(2, 1, stoyan).data().toString(), QStringLiteral("6"));
        QCOMPARE(rows.mapToSource(rows.index(2, 1, stoyan)), list.index(5, 1));
        // Source row 4 is the second member of the second group, so it maps to row 1 under group
        // row 1.
        QCOMPARE(rows.mapFromSource(list.index(4, 1)), rows.index(1, 1, rows.index(1, 0)));
        // A group row has no source row, so it maps to an invalid index.
        QVERIFY(!rows.mapToSource(stoyan).isValid());

        // A row that keeps its value stays where it is; one that changes it changes its group.
        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
        // A change to a column that is not grouped is passed on as one dataChanged, without a
        // reset.
        list.item(5, 1)->setText(QStringLiteral("шест"));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(rows.index(2, 1, stoyan).data().toString(), QStringLiteral("шест"));
        // Changing the grouped value moves the row: the model resets, the empty-value group
        // disappears and the second group grows to 3.
        list.item(3, 0)->setText(QStringLiteral("Георги"));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.index(0, 0).data().toString(), QStringLiteral("Техник: Георги (3)"));
        // Column -1 removes the grouping and shows all six source rows flat again.
        rows.groupBy(-1);
        QCOMPARE(rows.rowCount(), 6);
    }

    // Grouping must read every page first: 25 distinct numbers give 25 groups and nothing left to
    // fetch.
    void groupingReadsEveryPage()
    {
        testing::PagedModel list(25, 10);
        report::GroupedRows rows(list);
        rows.groupBy(0);
        QCOMPARE(rows.rowCount(), 25); // every number its own group
        QVERIFY(!rows.canFetchMore({}));
        QCOMPARE(report::Grid::allColumns(rows).isEmpty(), false);
    }
};

// Runs the four test classes in one test program.
VEDRINA_WIDGET_TEST_MAIN(GridExportTest, GridPrintoutTest, GridReportTest, GroupedRowsTest)

#include "tst_report.moc"
