#include "CollationLocale.h"

#include <cstdlib>
#include <string_view>

namespace lanxi {
namespace {

constexpr const char* kProgramLocale = "zh";

}  // namespace

std::string CollationLocaleFor(const char* lcAll, const char* lcCollate, const char* lang) {
    std::string_view chosen;
    for (const char* value : {lcAll, lcCollate, lang}) {
        if (value != nullptr && *value != '\0') {
            chosen = value;
            break;
        }
    }
    chosen = chosen.substr(0, chosen.find_first_of(".@"));
    if (chosen.empty() || chosen == "C" || chosen == "POSIX") return kProgramLocale;
    return std::string(chosen);
}

std::string CollationLocaleFromEnvironment() {
    return CollationLocaleFor(std::getenv("LC_ALL"), std::getenv("LC_COLLATE"),
                              std::getenv("LANG"));
}

}  // namespace lanxi
