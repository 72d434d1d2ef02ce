#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QTextDocument>
#include <memory>

namespace printing {

// Reads the RTF that word processors write for letters and forms into a rich-text
// document: paragraphs and line breaks, tabs, alignment, indents and spacing, fonts and
// sizes, bold, italic, underline, strike-out, super- and subscript, text and background
// colours, page breaks and simple tables. Text comes from `\'xx` escapes in the code page
// of the document or of the font, and from `\uN` escapes (their fallback skipped).
// Headers, footers, pictures, objects, style sheets, document information and every
// destination marked `\*` are left out, with the text around them kept.
//
// A file that is not RTF, is cut short, has unbalanced braces, or uses a code page this
// system cannot decode gives an error naming the fault; nothing is half-read.
core::Result<std::unique_ptr<QTextDocument>> readRtf(const QByteArray &rtf);

} // namespace printing
