#pragma once

#include "core/Money.h"

#include <QString>

namespace invoicing {

// An amount in Bulgarian words, as invoices carry it: "Хиляда и пет лв. 00 ст.".
// The amount is taken to whole stotinki (an exact half up); of the leva only the last
// nine digits are spelt, which is why an invoice refuses a total of a milliard or more.
QString amountInWords(core::Money amount);

// The amount in figures, eight characters wide, then " - " and the words: what the
// payment labels of an invoice read.
QString amountLabel(core::Money amount);

} // namespace invoicing
