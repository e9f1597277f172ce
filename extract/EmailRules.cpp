#include "EmailRules.h"

namespace lanxi::email {

void Trim(std::string_view& part) {
    for (int pass = 0; pass < kTrimPasses && !part.empty(); ++pass) {
        if (IsEdge(part.front())) part.remove_prefix(1);
        if (!part.empty() && IsEdge(part.back())) part.remove_suffix(1);
    }
}

void CutLocal(std::string_view& local) {
    if (std::size_t cut = local.find(".."); cut != std::string_view::npos)
        local.remove_prefix(cut + 2);
}

void CutDomain(std::string_view& domain) {
    if (std::size_t cut = domain.find(".."); cut != std::string_view::npos)
        domain = domain.substr(0, cut);
}

bool PlausibleDomain(std::string_view domain) {
    if (domain.size() < kMinDomain || domain.size() > kMaxDomain) return false;
    const std::size_t dot = domain.find('.');
    if (dot == std::string_view::npos || dot < kMinFirstDotIndex) return false;
    return domain.find(".htm") == std::string_view::npos;
}

}  // namespace lanxi::email
