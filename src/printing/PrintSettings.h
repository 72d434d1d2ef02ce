#pragma once

#include "printing/DotMatrix.h"
#include "printing/PrinterKind.h"

#include <QString>
#include <functional>

namespace printing {

// How this workstation prints: where the templates are, which printer takes the cards,
// and the footer of every printed page.
struct PrintSettings
{
    QString templatesFolder;                  // beside the database
    PrinterKind printer = PrinterKind::Windows;
    RawPrinter matrix;                        // the dot-matrix printer's queue or device
    std::function<QString()> footer = [] { return QString(); }; // the service's name and the day
};

} // namespace printing
