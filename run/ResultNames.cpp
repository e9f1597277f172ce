/*
 * Hands out each result path at most once per run, numbering a repeated name before its ".txt".
 */
#include "ResultNames.h"

#include <string_view>

namespace lanxi {

std::string ResultNames::Claim(const std::string& usual) {
    if (given_.insert(usual).second) return usual;
    constexpr std::string_view kExtension = ".txt";
    std::string_view stem = usual;
    std::string_view extension;
    if (stem.size() >= kExtension.size() &&
        stem.substr(stem.size() - kExtension.size()) == kExtension) {
        extension = kExtension;
        stem.remove_suffix(kExtension.size());
    }
    // For example, "a/x.txt" claimed again tries "a/x (2).txt", then "a/x (3).txt". A name without
    // ".txt" gets the number at its end.
    for (unsigned long k = 2;; ++k) {
        std::string candidate(stem);
        candidate += " (" + std::to_string(k) + ")";
        candidate += extension;
        if (given_.insert(candidate).second) return candidate;
    }
}

}  // namespace lanxi
