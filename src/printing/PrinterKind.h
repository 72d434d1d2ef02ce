#pragma once

namespace printing {

// The workstation's printer: a dot-matrix printer in text mode ("Matrix") or any
// printer of the system, fed with rich text.
enum class PrinterKind { Windows, Matrix };

} // namespace printing
