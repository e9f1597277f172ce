// Fuzz target over the ini reader and editor. The input is a settings file
// (after two leading bytes that pick a key and the length of a value taken
// from the input). Reading must never fail and never return more than a
// 2048-byte buffer holds; a write must read back as written, leave every
// other key's value alone, change the bytes of at most one line's content,
// and change nothing when repeated.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/IniDocument.h"
#include "settings/IniFile.h"

namespace {

using lanxi::IniDocument;

void Check(bool condition) {
    if (!condition) std::abort();
}

struct Probe {
    std::string_view section;
    std::string_view key;
};

constexpr Probe kProbes[] = {
    {"config", "savedir"}, {"config", "delay"}, {"config", "info"}, {"CONFIG", "Info"},
    {"other", "x"},        {"a", "b"},          {"config", ";c"},   {"[", "b"},
};

bool SameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::vector<std::optional<std::string>> ReadAll(const IniDocument& document) {
    std::vector<std::optional<std::string>> values;
    for (const Probe& probe : kProbes) {
        auto value = document.Read(probe.section, probe.key);
        Check(!value || value->size() <= IniDocument::kMaxValueLength);
        if (value) lanxi::IniWholeNumber(*value, 0);
        values.push_back(std::move(value));
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const Probe target = kProbes[data[0] % 5];
    const std::size_t valueLength = std::min<std::size_t>(data[1], size - 2);
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string value(rest.substr(0, valueLength));
    const std::string original(rest.substr(valueLength));

    IniDocument document(original);
    const auto before = ReadAll(document);
    if (!IniDocument::IsStorableValue(value)) return 0;
    document.Write(target.section, target.key, value);
    Check(document.Read(target.section, target.key) == value);

    const auto after = ReadAll(document);
    for (std::size_t i = 0; i < std::size(kProbes); ++i) {
        if (SameAscii(kProbes[i].section, target.section) && SameAscii(kProbes[i].key, target.key))
            continue;
        Check(before[i] == after[i]);
    }

    // What the write removed lies within one line.
    const std::string& edited = document.bytes();
    std::size_t prefix = 0;
    while (prefix < original.size() && prefix < edited.size() && original[prefix] == edited[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < original.size() - prefix && suffix < edited.size() - prefix &&
           original[original.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
        ++suffix;
    const std::string_view removed =
        std::string_view(original).substr(prefix, original.size() - prefix - suffix);
    Check(removed.find_first_of("\r\n") == std::string_view::npos);

    const std::string once = edited;
    document.Write(target.section, target.key, value);
    Check(document.bytes() == once);
    return 0;
}
