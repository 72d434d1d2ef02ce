#pragma once

#include "core/Result.h"
#include "printing/Document.h"

#include <QByteArray>

namespace printing {

// Reads the RTF that word processors write for letters and forms into a rich-text
// document: paragraphs and line breaks, tabs, alignment, indents and spacing, fonts and
// sizes, bold, italic, underline, strike-out, super- and subscript, text and background
// colours, page breaks and tables, also tables inside table cells. Text comes from `\'xx`
// escapes in the code page of the document or of the font, and from `\uN` escapes (their
// fallback skipped). Hidden text, headers, footers, pictures, objects, style sheets,
// document information and every destination marked `\*` are left out, with the text
// around them kept. The paper size and margins come with the text: those of the first
// section where it sets its own, else the document's, else 2 cm margins on the
// printer's paper.
//
// A file that is not RTF, is cut short, has unbalanced braces, or uses a code page this
// system cannot decode gives an error naming the fault; nothing is half-read.
core::Result<Document> readRtf(const QByteArray &rtf);

} // namespace printing
