/*
 * Turns each reader of outside input into one function of raw bytes, looked up by name. Readers
 * that only must not crash are just called, leaving faults to sanitizers; the money, rate,
 * settings and barcode targets also check a property of the result and call broken, which aborts,
 * when it fails. targets() holds the name table, and target() finds an entry in it for the corpus
 * driver and the libFuzzer entry.
 */
#include "FuzzTargets.h"

#include "core/Money.h"
#include "core/Rate.h"
#include "core/TextDecoding.h"
#include "devices/BarcodeAssembler.h"
#include "orders/ServiceOrderFile.h"
#include "printing/RtfReader.h"
#include "printing/TemplateFill.h"
#include "store/SettingsStore.h"

#include <QTextDocument>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace fuzzing {

namespace {

// Prints the broken property and aborts, so both libFuzzer and a corpus run treat the input as a
// crash.
void broken(const char *promise)
{
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

void rtf(const QByteArray &bytes)
{
    (void)printing::readRtf(bytes);
}

// The input's first line is the template's text; each further line "name=value" a
// placeholder and its value.
void placeholders(const QByteArray &bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    QTextDocument document;
    document.setPlainText(QString::fromUtf8(lines.value(0)));
    QList<printing::Placeholder> list;
    for (qsizetype i = 1; i < lines.size() && i < 64; ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        const qsizetype equals = line.indexOf(u'=');
        list.append({line.left(equals), equals < 0 ? QString() : line.mid(equals + 1)});
    }
    printing::fillPlaceholders(document, list);
}

void orderFile(const QByteArray &bytes)
{
    (void)orders::ServiceOrderFile::parse(bytes);
}

void money(const QByteArray &bytes)
{
    // Text that does not parse as money is not checked further.
    const auto parsed = core::Money::parse(QString::fromUtf8(bytes));
    if (!parsed)
        return;
    // The property: the rounded amount, printed with either '.' or ',' as separator, parses back
    // to the same amount.
    try {
        const core::Money shown = parsed->rounded();
        if (core::Money::parse(shown.toString()) != shown || core::Money::parse(shown.toString(u',')) != shown)
            broken("an amount reads back as it is shown");
    } catch (const std::overflow_error &) {
        // rounding the very largest amounts overflows, and says so
    }
}

void rate(const QByteArray &bytes)
{
    const auto parsed = core::Rate::parse(QString::fromUtf8(bytes));
    // A parsed rate must parse back from its own text to an equal value; unparsable input is
    // ignored.
    if (parsed && core::Rate::parse(parsed->toString()) != parsed)
        broken("a rate reads back as it is shown");
}

void windowsText(const QByteArray &bytes)
{
    (void)core::decodeWindowsText(bytes);
}

void settings(const QByteArray &bytes)
{
    // Whatever rows any text parses into, serialising and parsing them again must give equal rows,
    // so malformed input is held to the round trip too.
    const QList<store::SettingRow> rows = store::SettingsStore::parse(QString::fromUtf8(bytes));
    if (store::SettingsStore::parse(store::SettingsStore::serialise(rows)) != rows)
        broken("settings read back as they were written");
}

// Each byte 0xFF ends a chunk as the serial port hands it over.
void barcodes(const QByteArray &bytes)
{
    devices::BarcodeAssembler assembler;
    // Chunks are fed in order; each may complete a code, and a completed code must be non-empty
    // and carry no CR or LF.
    for (const QByteArray &chunk : bytes.split('\xff')) {
        if (const auto code = assembler.feed(chunk)) {
            if (code->isEmpty() || code->contains(u'\r') || code->contains(u'\n'))
                broken("a code is whole, without its end");
        }
    }
}

} // namespace

const QList<Target> &targets()
{
    // Built on the first call as a function-local static; target() hands out pointers into it,
    // which stay valid for the program's life.
    static const QList<Target> all{
        {"rtf", rtf},
        {"placeholders", placeholders},
        {"order_file", orderFile},
        {"money", money},
        {"rate", rate},
        {"windows_text", windowsText},
        {"settings", settings},
        {"barcodes", barcodes},
    };
    return all;
}

const Target *target(const char *name)
{
    // Linear search by exact name; nullptr lets the callers report or abort on an unknown target.
    for (const Target &t : targets())
        if (qstrcmp(t.name, name) == 0)
            return &t;
    return nullptr;
}

} // namespace fuzzing
