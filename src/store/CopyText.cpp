/*
 * Escapes values into fields of PostgreSQL's COPY text and undoes those escapes when a field is
 * read back.
 */
#include "store/CopyText.h"

namespace store::copytext {

void appendField(std::string &out, std::string_view value)
{
    for (const char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

std::string_view valueOf(std::string_view field, std::string &scratch)
{
    if (field.find('\\') == std::string_view::npos)
        return field;
    scratch.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        // A backslash at the very end has nothing after it and is kept as it is; a, backslash, t,
        // b gives a, a tab, b.
        if (c == '\\' && i + 1 < field.size()) {
            switch (c = field[++i]) {
            case 'b': c = '\b'; break;
            case 'f': c = '\f'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            case 'v': c = '\v'; break;
            default: break; // the character itself, the backslash among them
            }
        }
        scratch += c;
    }
    // The view points into scratch, so it holds only until scratch changes.
    return scratch;
}

} // namespace store::copytext
