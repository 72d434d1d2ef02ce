/*
 * Turns a filled text template into sheets for a dot-matrix printer and sends their bytes.
 * dotMatrixSheets cuts the lines into pages and width strips. printerBytes maps each sheet's
 * characters through a Windows-1251 table, built once from the system decoder, and shifts them by
 * toPrinterCode. sendRaw writes the bytes either straight to a device file or as a raw job through
 * the lp command. Failures come back as DomainError results with text for the user.
 */
#include "printing/DotMatrix.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <algorithm>

namespace printing {

namespace {

// lp gets one minute to take the job before it is killed and the printer is reported as not
// answering.
constexpr int kLpTimeoutMs = 60000;

// An unsplit page 2 gives "Поставете лист 2. Продължение?"; fragment 3 of it adds " фрагмент 3"
// after the page number.
QString sheetPrompt(int page, int fragment)
{
    if (fragment == 0)
        return QStringLiteral("Поставете лист ") + QString::number(page) + QStringLiteral(". Продължение?");
    return QStringLiteral("Поставете лист ") + QString::number(page) + QStringLiteral(" фрагмент ")
        + QString::number(fragment) + QStringLiteral(". Продължение?");
}

// Unicode to Windows-1251, made from the system's own decoder.
const QHash<char16_t, uchar> &cp1251()
{
    // Built once, on first use, from the system's windows-1251 decoder.
    static const QHash<char16_t, uchar> table = [] {
        QHash<char16_t, uchar> codes;
        QStringDecoder decoder("windows-1251");
        // Only bytes 0x80..0xFF are mapped; below that, printerBytes passes ASCII through as it
        // is.
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const QString decoded = decoder.decode(QByteArray(1, char(byte)));
            // A byte that does not decode to one real character gets no entry, so no character
            // maps to it.
            if (decoded.size() == 1 && decoded.at(0) != QChar::ReplacementCharacter)
                codes.insert(decoded.at(0).unicode(), uchar(byte));
        }
        return codes;
    }();
    return table;
}

uchar toPrinterCode(uchar code)
{
    // Worked numbers: 192 becomes 128 and 255 becomes 191; 185 becomes 213; every other code is
    // kept.
    if (code >= 192)
        return code - 64;
    if (code == 185)
        return 213;
    return code;
}

core::Result<void> writeToDevice(const QByteArray &bytes, const QString &device)
{
    QFile file(device);
    // Append: a file standing in for the printer collects the sheets one after another.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush())
        return core::DomainError{QStringLiteral("Не може да се печата на ") + device + QStringLiteral(": ")
                                     + file.errorString(),
                                 QStringLiteral("Печат")};
    return {};
}

core::Result<void> sendToQueue(const QByteArray &bytes, const QString &queue)
{
    const auto failed = [](const QString &text) { return core::DomainError{text, QStringLiteral("Печат")}; };
    // The job file goes in the temp folder and is removed when `job` is destroyed, after lp has
    // finished with it.
    QTemporaryFile job(QDir::temp().filePath(QStringLiteral("vedrina-XXXXXX.prn")));
    if (!job.open() || job.write(bytes) != bytes.size() || !job.flush())
        return failed(QStringLiteral("Не може да се запише временният файл за печат: ") + job.errorString());
    // Closed so that all written bytes are on disk for lp; the file itself stays until `job` goes
    // out of scope.
    job.close();

    QProcess lp;
    lp.start(QStringLiteral("lp"),
             {QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw"), job.fileName()});
    if (!lp.waitForStarted())
        return failed(QStringLiteral("Програмата lp не може да бъде стартирана: ") + lp.errorString());
    if (!lp.waitForFinished(kLpTimeoutMs)) {
        // A hung lp is killed and waited for before the error is returned.
        lp.kill();
        lp.waitForFinished();
        return failed(QStringLiteral("Принтерът ") + queue + QStringLiteral(" не отговаря."));
    }
    // A crash or a non-zero exit is reported with lp's own error output.
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        return failed(QStringLiteral("Принтерът ") + queue + QStringLiteral(" не прие задачата: ")
                      + QString::fromLocal8Bit(lp.readAllStandardError()).trimmed());
    return {};
}

} // namespace

QStringList documentLines(const QTextDocument &document)
{
    // Split on '\n' only; an empty document gives one empty line.
    return document.toPlainText().split(u'\n');
}

QList<Sheet> dotMatrixSheets(const QStringList &lines, int pageHeight, int pageWidth)
{
    // E.g. 130 lines with pageHeight 60 give pages of 60, 60 and 10 lines; a pageHeight of 0, a
    // negative one, or 130 and more gives one page with every line.
    const qsizetype height =
        pageHeight > 0 && pageHeight < lines.size() ? pageHeight : std::max<qsizetype>(lines.size(), 1);
    QList<Sheet> sheets;
    // The loop runs at least once, so an empty list still gives one empty sheet.
    for (qsizetype first = 0, page = 1; first < std::max<qsizetype>(lines.size(), 1); first += height, ++page) {
        const QStringList pageLines = lines.mid(first, height);
        qsizetype longest = 0;
        for (const QString &line : pageLines)
            longest = std::max(longest, line.size());
        // Strips per page: a longest line of 100 at width 80 gives (100 + 79) / 80 = 2; a width of
        // 0 or less never splits.
        const qsizetype fragments = pageWidth > 0 ? std::max<qsizetype>(1, (longest + pageWidth - 1) / pageWidth) : 1;

        if (fragments == 1) {
            // The first page of an unsplit text has no prompt; every later page asks for its
            // sheet.
            sheets.append({int(page), 0, page > 1 ? sheetPrompt(int(page), 0) : QString(), pageLines});
            continue;
        }
        for (qsizetype k = 1; k <= fragments; ++k) {
            QStringList strip;
            // Strip k holds columns (k-1)·width up to k·width of every line; a shorter line gives
            // an empty string, so the strips keep the page's line count.
            for (const QString &line : pageLines)
                strip.append(line.mid((k - 1) * pageWidth, pageWidth));
            sheets.append({int(page), int(k), sheetPrompt(int(page), int(k)), strip});
        }
    }
    return sheets;
}

QByteArray printerBytes(QStringView line)
{
    const QHash<char16_t, uchar> &codes = cp1251();
    QByteArray bytes;
    bytes.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t unit = line[i].unicode();
        if (unit < 0x80) {
            bytes.append(char(unit));
            continue;
        }
        // A surrogate pair takes one position; it has no 1251 code, so it prints as a single '?'.
        if (QChar::isHighSurrogate(unit) && i + 1 < line.size() && line[i + 1].isLowSurrogate())
            ++i;
        const auto code = codes.constFind(unit);
        bytes.append(code == codes.cend() ? '?' : char(toPrinterCode(*code)));
    }
    return bytes;
}

QByteArray sheetBytes(const Sheet &sheet)
{
    QByteArray bytes;
    // Every line, the last one too, ends with CR LF.
    for (const QString &line : sheet.lines)
        bytes += printerBytes(line) + "\r\n";
    return bytes;
}

core::Result<void> sendRaw(const QByteArray &bytes, const RawPrinter &printer)
{
    // A blank setting is refused before anything is sent.
    if (printer.name.trimmed().isEmpty())
        return core::DomainError{QStringLiteral("Не е избран принтер за текстов печат."), QStringLiteral("Печат")};
    if (printer.kind == RawPrinter::Kind::Device)
        return writeToDevice(bytes, printer.name);
    return sendToQueue(bytes, printer.name);
}

RawPrinter RawPrinter::fromSetting(const QString &queueOrDevice)
{
    // E.g. "/dev/usb/lp0" names a device; a name without a leading slash names a queue.
    return {queueOrDevice.startsWith(u'/') ? Kind::Device : Kind::Queue, queueOrDevice};
}

} // namespace printing
