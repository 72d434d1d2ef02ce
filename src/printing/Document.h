#pragma once

#include "printing/PageSetup.h"

#include <QTextDocument>
#include <memory>

namespace printing {

// A print template as read from its file: the text and the page it was written for.
struct Document
{
    std::unique_ptr<QTextDocument> text;
    PageSetup page;
};

} // namespace printing
