#pragma once

#include <string>
#include <string_view>

// The text form of PostgreSQL's COPY: fields split by tabs, rows ended by a line feed,
// a null as \N, and a backslash before a tab, line feed, carriage return or backslash
// of a value (and before b, f, v for those control characters).
namespace store::copytext {

// A value's UTF-8 text appended as one field.
void appendField(std::string &out, std::string_view value);

// The value a field stands for (not \N, which is a null): `scratch` holds it when
// escapes had to be undone.
std::string_view valueOf(std::string_view field, std::string &scratch);

} // namespace store::copytext
