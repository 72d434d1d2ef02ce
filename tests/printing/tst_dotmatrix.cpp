/*
 * Tests the dot-matrix path from text to printer. dotMatrixSheets cuts lines into pages of a given
 * height and strips of a given width, giving each Sheet its lines, prompt, page and fragment.
 * printerBytes and sheetBytes turn text into printer bytes, and sendRaw writes them to a device
 * file or hands them to an lp queue. FakeLp puts a scripted lp on the search path, so a queue job
 * can be checked from the arguments and bytes it recorded. RawPrinter::fromSetting decides between
 * a device and a queue.
 */
#include "tst_printing.h"
#include "TestFiles.h"

#include "printing/DotMatrix.h"
#include "printing/ServiceCard.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using printing::RawPrinter;
using printing::Sheet;

namespace {

using testing::readFile;

// QVERIFY in a helper returns only from the helper; the failure is still recorded for the running
// test, which goes on.
void writeExecutable(const QString &path, const QByteArray &script)
{
    QVERIFY(testing::writeFile(path, script));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Puts a stand-in for the system's lp first on the search path while it lives; "@DIR@"
// in its script is the stand-in's own folder.
class FakeLp
{
public:
    // body is taken by value, so the replace below edits this copy only.
    explicit FakeLp(QByteArray body) : m_oldPath(qgetenv("PATH"))
    {
        writeExecutable(m_dir.filePath("lp"), "#!/bin/sh\n" + body.replace("@DIR@", QFile::encodeName(m_dir.path())));
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
    }
    // Restores PATH, so a later test without FakeLp reaches the real lp again.
    ~FakeLp() { qputenv("PATH", m_oldPath); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

} // namespace

void DotMatrixTest::cutsPagesAndStrips_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("wideLine"); // the one line of 100 characters; -1: none
    QTest::addColumn<int>("blankFrom"); // the lines from here on are empty; -1: none
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QList<int>>("sheetLines");

    const QString sheet2 = "Поставете лист 2. Продължение?";
    const QString sheet3 = "Поставете лист 3. Продължение?";
    // 130 lines cut at 60 give 60, 60 and 10 lines; the first sheet has an empty prompt and later
    // sheets ask for their sheet number.
    QTest::newRow("130 lines in pages of 60") << 130 << -1 << -1 << 60 << 0 << QStringList{"", sheet2, sheet3}
                                              << QList<int>{60, 60, 10};
    QTest::newRow("height 0: one page") << 130 << -1 << -1 << 0 << 0 << QStringList{""} << QList<int>{130};
    QTest::newRow("taller than the text") << 130 << -1 << -1 << 200 << 0 << QStringList{""} << QList<int>{130};
    QTest::newRow("exactly one page") << 60 << -1 << -1 << 60 << 0 << QStringList{""} << QList<int>{60};
    // A height of -5 and a width of -1 act as 0, so even the 100-character line leaves one whole
    // sheet.
    QTest::newRow("negative sizes as 0") << 10 << 3 << -1 << -5 << -1 << QStringList{""} << QList<int>{10};
    // One page wider than 80 columns becomes two strips of all 10 lines each, and once a page has
    // fragments its first sheet also prompts, naming sheet 1 and fragment 1.
    QTest::newRow("100 characters on 80: two strips, also on page 1")
        << 10 << 3 << -1 << 0 << 80
        << QStringList{"Поставете лист 1 фрагмент 1. Продължение?", "Поставете лист 1 фрагмент 2. Продължение?"}
        << QList<int>{10, 10};
    QTest::newRow("only the wide page is split")
        << 130 << 70 << -1 << 60 << 80
        << QStringList{"", "Поставете лист 2 фрагмент 1. Продължение?", "Поставете лист 2 фрагмент 2. Продължение?",
                       sheet3}
        << QList<int>{60, 60, 60, 10};
    QTest::newRow("width 0: never split") << 10 << 3 << -1 << 0 << 0 << QStringList{""} << QList<int>{10};
    QTest::newRow("blank last page still prints") << 130 << -1 << 120 << 60 << 80 << QStringList{"", sheet2, sheet3}
                                                  << QList<int>{60, 60, 10};
    // Zero lines still give one sheet with no lines and no prompt.
    QTest::newRow("no text still prints a sheet") << 0 << -1 << -1 << 60 << 80 << QStringList{""} << QList<int>{0};
}

void DotMatrixTest::cutsPagesAndStrips()
{
    QFETCH(int, lineCount);
    QFETCH(int, wideLine);
    QFETCH(int, blankFrom);
    QFETCH(int, height);
    QFETCH(int, width);
    QFETCH(QStringList, prompts);
    QFETCH(QList<int>, sheetLines);

    QStringList lines;
    // The wide line has 100 characters; lines from blankFrom on are empty, and the others are
    // short numbered lines well under 80 columns.
    for (int i = 0; i < lineCount; ++i)
        lines << (i == wideLine                      ? QString(100, u'ж')
                  : blankFrom >= 0 && i >= blankFrom ? QString()
                                                     : QStringLiteral("ред %1").arg(i + 1));
    const QList<Sheet> sheets = printing::dotMatrixSheets(lines, height, width);
    QStringList gotPrompts;
    QList<int> gotLines;
    for (const Sheet &sheet : sheets) {
        gotPrompts << sheet.prompt;
        gotLines << int(sheet.lines.size());
    }
    QCOMPARE(gotPrompts, prompts);
    QCOMPARE(gotLines, sheetLines);
}

void DotMatrixTest::stripsHoldTheirColumns()
{
    // An empty line and one that ends inside the first strip print as empty further right.
    const QStringList lines{QString(80, u'а') + QString(20, u'б'), "", "кратък"};
    // A width of 80 splits the first line at column 80: 80 'а' go to strip 1 and 20 'б' to strip
    // 2.
    const QList<Sheet> sheets = printing::dotMatrixSheets(lines, 0, 80);
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(sheets[0].lines, (QStringList{QString(80, u'а'), "", "кратък"}));
    QCOMPARE(sheets[1].lines, (QStringList{QString(20, u'б'), "", ""}));
    // Page and fragment both count from 1: this is page 1, fragment 2.
    QCOMPARE(sheets[1].page, 1);
    QCOMPARE(sheets[1].fragment, 2);
}

void DotMatrixTest::convertsToPrinterCodePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("first letters") << "АБВ" << QByteArray::fromHex("808182");
    QTest::newRow("last letters") << "эюя" << QByteArray::fromHex("bdbebf");
    QTest::newRow("number sign") << "№" << QByteArray::fromHex("d5");
    QTest::newRow("other 1251 codes unchanged") << "Ё€»" << QByteArray::fromHex("a888bb");
    // Control characters 14 and 20 pass through as bytes 0x0e and 0x14, and tab stays a tab.
    QTest::newRow("ascii and control characters")
        << QString(QChar(14) + QString("Ab 1\t") + QChar(20)) << QByteArray("\x0e" "Ab 1\t\x14");
    // Each character with no code-page byte becomes one '?'.
    QTest::newRow("not in 1251") << "中é" << QByteArray("??");
    // A character outside the basic plane is a surrogate pair in QString, yet it yields a single
    // '?'.
    QTest::newRow("outside the basic plane") << "a\U0001F600b" << QByteArray("a?b");
}

void DotMatrixTest::convertsToPrinterCodePage()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(printing::printerBytes(text), bytes);
}

void DotMatrixTest::printsCardBytesToDevice()
{
    QTemporaryDir folder;
    // The template is stored in windows-1251 with CR LF line ends, as a text template is read from
    // disk.
    QVERIFY(testing::writeFile(folder.filePath("serv_order.txt"),
                               QStringEncoder("windows-1251").encode(QStringLiteral("%servicename%\r\n№ %nomer% Ая\r\n"))));

    printing::CardValues values;
    values.serviceName = "Сервиз";
    values.number = "7";
    const auto card = printing::fillTemplate(folder.path(), printing::serviceCardJob(values, printing::PrinterKind::Matrix));
    QVERIFY(card.ok());
    // Height and width 0 mean no cutting, so the whole card is one sheet.
    const QList<Sheet> sheets = printing::dotMatrixSheets(printing::documentLines(*card->text), 0, 0);
    QCOMPARE(sheets.size(), 1);

    // A device file receives the sheets one after another.
    const RawPrinter device{RawPrinter::Kind::Device, folder.filePath("lp0")};
    // The same sheet is sent twice to show that a device file is appended to, not overwritten.
    QVERIFY(printing::sendRaw(printing::sheetBytes(sheets[0]), device).ok());
    QVERIFY(printing::sendRaw(printing::sheetBytes(sheets[0]), device).ok());
    const QByteArray sheet = QByteArray::fromHex("0e91a5b0a2a8a7140d0a" "d5203720 80bf0d0a");
    // Compared as spaced hex, so a mismatch shows which byte differs.
    QCOMPARE(testing::readFile(device.name).toHex(' '), QByteArray(sheet + sheet).toHex(' '));
}

void DotMatrixTest::handsJobToQueueWithoutShell()
{
    FakeLp lp("printf '%s\\n' \"$@\" > @DIR@/args\ncat \"$5\" > @DIR@/job\n");
    // A queue name with shell syntax in it reaches lp as one argument, untouched.
    const QString queue = "RAW; touch pwned";
    const QByteArray bytes("\x0e\x91\x14\r\n", 5);
    const auto sent = printing::sendRaw(bytes, {RawPrinter::Kind::Queue, queue});
    QVERIFY2(sent.ok(), sent.ok() ? "" : qPrintable(sent.error().text));

    const QStringList args = QString::fromUtf8(testing::readFile(lp.filePath("args"))).split(u'\n', Qt::SkipEmptyParts);
    // Exactly five arguments: -d, the queue, -o, raw and the job file's path.
    QCOMPARE(args.size(), 5);
    QCOMPARE(args.mid(0, 4), (QStringList{"-d", queue, "-o", "raw"}));
    QCOMPARE(testing::readFile(lp.filePath("job")), bytes);
    // By the time sendRaw returns, the temporary job file it handed to lp is gone.
    QVERIFY2(!QFile::exists(args[4]), "the job file is removed once lp has it");
    // No file appears from the shell text in the queue name, so no shell read that name.
    QVERIFY(!QFile::exists(QDir::current().filePath("pwned")));
}

void DotMatrixTest::reportsPrinterFailures()
{
    {
        FakeLp lp("echo 'lp: The printer or class does not exist.' >&2\nexit 1\n");
        const auto sent = printing::sendRaw("x\r\n", {RawPrinter::Kind::Queue, "NONE"});
        QVERIFY(!sent.ok());
        QCOMPARE(sent.error().caption, QStringLiteral("Печат"));
        QVERIFY2(sent.error().text.contains("NONE") && sent.error().text.contains("does not exist"),
                 qPrintable(sent.error().text));
    }
    QTemporaryDir folder;
    // Writing to a path whose folders do not exist fails, and the error names the path.
    const auto device = printing::sendRaw("x\r\n", {RawPrinter::Kind::Device, folder.filePath("no/such/lp0")});
    QVERIFY(!device.ok());
    QVERIFY(device.error().text.contains(folder.filePath("no/such/lp0")));

    // A queue name of only whitespace counts as no printer chosen.
    const auto unset = printing::sendRaw("x\r\n", {RawPrinter::Kind::Queue, " "});
    QVERIFY(!unset.ok());
    QCOMPARE(unset.error().text, QStringLiteral("Не е избран принтер за текстов печат."));
}

void DotMatrixTest::theSettingNamesAQueueOrADevice()
{
    QCOMPARE(RawPrinter::fromSetting(QStringLiteral("/dev/usb/lp0")).kind, RawPrinter::Kind::Device);
    QCOMPARE(RawPrinter::fromSetting(QStringLiteral("/dev/usb/lp0")).name, QStringLiteral("/dev/usb/lp0"));
    QCOMPARE(RawPrinter::fromSetting(QStringLiteral("LX300")).kind, RawPrinter::Kind::Queue);
    // An empty setting still gives the Queue kind; the device kind is chosen from the path-like
    // value above.
    QCOMPARE(RawPrinter::fromSetting(QString()).kind, RawPrinter::Kind::Queue);
}
