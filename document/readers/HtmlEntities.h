// Character references by name, as web pages write them: "amp" for '&'.
#pragma once

#include <string_view>

namespace lanxi::document {

// The character that `name` (without '&' and ';', case-sensitive) stands
// for; 0 for a name this program does not know.
char32_t NamedEntity(std::string_view name);

}  // namespace lanxi::document
