#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTextDocument>

namespace printing {

// The lines of a filled text template, as the dot-matrix printer gets them.
QStringList documentLines(const QTextDocument &document);

// One sheet fed to the dot-matrix printer.
struct Sheet
{
    int page = 1;
    int fragment = 0;   // the vertical strip of a page wider than the paper; 0 when it fits
    QString prompt;     // asked (OK/Cancel) before the sheet goes out; empty: printed at once
    QStringList lines;
};

// Cuts the text into pages of `pageHeight` lines (one page when 0 or when the text is
// shorter) and a page wider than `pageWidth` characters (0: any width) into strips of
// that width, each printed on a sheet of its own. Every sheet but the first one of an
// unsplit first page says which sheet to put in; the screen asks before each of those
// and stops at the first Cancel.
QList<Sheet> dotMatrixSheets(const QStringList &lines, int pageHeight, int pageWidth);

// A line in the printer's Cyrillic code page: Windows-1251 with the letters "А" to "я"
// moved to 128-191 and "№" to 213. A character 1251 has no code for prints as "?".
QByteArray printerBytes(QStringView line);

// The sheet's lines in printer bytes, each ended by CR LF.
QByteArray sheetBytes(const Sheet &sheet);

// Where raw output goes: a printer queue of the system, which receives the bytes
// untouched ("lp -d QUEUE -o raw"), or a device such as /dev/usb/lp0.
struct RawPrinter
{
    enum class Kind { Queue, Device };
    Kind kind = Kind::Queue;
    QString name;

    // The workstation's setting: a path ("/dev/usb/lp0") names a device, anything else a
    // queue of the system.
    static RawPrinter fromSetting(const QString &queueOrDevice);
};

// Sends one job of raw bytes; the error says what the printer or the system refused.
core::Result<void> sendRaw(const QByteArray &bytes, const RawPrinter &printer);

} // namespace printing
