// Which locale's collation orders merged lines: the one the environment
// names for collation, as the C library would choose it, with the program's
// own Chinese (pinyin) order where the environment names none.
#pragma once

#include <string>

namespace lanxi {

// The ICU locale ID for the first non-empty of LC_ALL, LC_COLLATE and LANG.
// A POSIX name loses its code set and modifier ("zh_CN.UTF-8" -> "zh_CN",
// "de_DE@euro" -> "de_DE"). Unset, "C", "POSIX" and "C.<code set>" give "zh".
std::string CollationLocaleFromEnvironment();

// The same choice over given values (nullptr for an unset variable).
std::string CollationLocaleFor(const char* lcAll, const char* lcCollate, const char* lang);

}  // namespace lanxi
