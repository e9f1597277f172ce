// Cheap sort keys for texts whose every character sorts by one primary
// weight of its own: most lines of addresses, numbers and Chinese text.
//
// At the merge's strength (letter case ignored) such a text's collation is
// the sequence of its characters' primary weights, and two texts with the
// same sequence are equal to it. The key here is that sequence, each
// weight's bytes as the collation writes them, and a zero byte to end it:
// keys compare with memcmp as the texts compare by collation, and are equal
// exactly when the collation's sort keys are. They are not the collation's
// sort keys (those compress the weights and add a second level), so a key
// made here must only ever be compared with another key made here.
//
// A character is simple when the collation gives it exactly one element,
// whose secondary weight is the common one; it is in no contraction or
// context of the locale's rules; and normalization leaves it alone whatever
// surrounds it. Characters the collation ignores entirely are simple and
// add nothing. Each character's standing is found the first time it is met
// and kept. Settings that weigh characters by their neighbours (numeric
// ordering, a case level, backward secondaries, shifted punctuation) turn
// the keys off: Make() then always answers false.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "LineCollator.h"
#include "LineDecoder.h"
#include "base/TextEncoding.h"

struct USet;
struct UNormalizer2;

namespace lanxi {

class SimpleTextKeys {
public:
    explicit SimpleTextKeys(const LineCollator& collator);
    ~SimpleTextKeys();
    SimpleTextKeys(const SimpleTextKeys&) = delete;
    SimpleTextKeys& operator=(const SimpleTextKeys&) = delete;

    // The key of `text` into `key`, true; false (and `key` unspecified)
    // when a character of `text` is not simple.
    bool Make(std::u16string_view text, std::string& key);

    // The same for a line's bytes as the merge decodes them (LineDecoder's
    // text form), without decoding them first, written at `key`, which has
    // room for MaxKeyBytes(bytes.size()); returns the key's length, or
    // kNoKey also when the bytes hold anything but well-formed characters,
    // which only decoding them tells how to weigh.
    std::size_t KeyFromBytes(std::string_view bytes, TextEncoding encoding, char* key);
    static constexpr std::size_t kNoKey = static_cast<std::size_t>(-1);
    // Room for the key of `units` characters or bytes, and for the whole
    // last weight written before its unused bytes are dropped.
    static constexpr std::size_t MaxKeyBytes(std::size_t units) { return 4 * units + 4; }

    // The collation's own sort key of `text` (byte for byte what
    // LineCollator::SortKey gives) into `key`, true; false when a character
    // of `text` is not simple. Unlike the calls above, safe to call from
    // several threads at once.
    bool CollationKey(std::u16string_view text, std::string& key) const;

private:
    std::uint32_t Standing(char16_t unit) const;
    std::uint64_t FullStanding(char16_t unit) const;
    std::uint64_t FindStanding(char16_t unit) const;
    std::string CollatorKey(std::u16string_view text) const;
    std::uint32_t DoubleByteStanding(unsigned char lead, unsigned char trail);
    static char* Append(std::uint32_t weight, char* out);

    UCollator* collator_ = nullptr;  // a clone of its own
    bool enabled_ = false;
    USet* inRules_ = nullptr;  // characters of the rules' contractions and contexts
    const UNormalizer2* nfd_ = nullptr;
    // Per UTF-16 unit; see SimpleTextKeys.cpp.
    std::unique_ptr<std::atomic<std::uint64_t>[]> standings_;
    // Per code page 936 byte pair (lead << 8 | trail): its character's
    // standing, or not simple when the pair is not one character.
    std::vector<std::uint32_t> pairStandings_;
    LineDecoder decoder_;
    std::u16string decoded_;
};

}  // namespace lanxi
