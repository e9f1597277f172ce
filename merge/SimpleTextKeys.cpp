#include "SimpleTextKeys.h"

#include <unicode/unorm2.h>
#include <unicode/uset.h>
#include <unicode/utf.h>  // U_IS_UNICODE_NONCHAR

#include <cstring>
#include <stdexcept>

namespace lanxi {
namespace {

// What standings_ holds for each UTF-16 unit: not yet looked at, not
// simple, ignored by the collation, or else its primary weight (the bytes
// big-endian, unused low bytes zero; weights kept here never start with a
// byte below 3, so they cannot be taken for the three marks).
constexpr std::uint64_t kUnknown = 0;
constexpr std::uint64_t kNotSimple = 1;
constexpr std::uint64_t kIgnored = 2;
// Beside the weight: whether the collation writes its lead byte once for a
// run of weights with the same lead.
constexpr std::uint64_t kCompressedLead = std::uint64_t{1} << 32;

constexpr char kLevelSeparator = '\x01';
constexpr char kCommonSecondary = '\x05';

bool KeysAllowed(const UCollator* collator) {
    UErrorCode status = U_ZERO_ERROR;
    const bool plain =
        ucol_getAttribute(collator, UCOL_NUMERIC_COLLATION, &status) == UCOL_OFF &&
        ucol_getAttribute(collator, UCOL_CASE_LEVEL, &status) == UCOL_OFF &&
        ucol_getAttribute(collator, UCOL_FRENCH_COLLATION, &status) == UCOL_OFF &&
        ucol_getAttribute(collator, UCOL_ALTERNATE_HANDLING, &status) == UCOL_NON_IGNORABLE &&
        ucol_getAttribute(collator, UCOL_STRENGTH, &status) == UCOL_SECONDARY;
    return U_SUCCESS(status) && plain;
}

}  // namespace

SimpleTextKeys::SimpleTextKeys(const LineCollator& collator) {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_clone(collator.handle(), &status);
    if (U_FAILURE(status) || !KeysAllowed(collator_)) return;
    nfd_ = unorm2_getNFDInstance(&status);
    USet* contractions = uset_openEmpty();
    inRules_ = uset_openEmpty();
    ucol_getContractionsAndExpansions(collator.handle(), contractions, nullptr, true, &status);
    if (U_FAILURE(status)) {
        uset_close(contractions);
        return;
    }
    // A simple character's weight must not depend on what stands next to
    // it, so no simple text may hold a whole contraction or context of the
    // rules: one character of each is made not simple, unless one already
    // is not (a combining mark, a character outside the table). The one
    // chosen is a noncharacter if there is one (the rules use them as
    // markers), else the last: the first is often a common letter.
    const int32_t items = uset_getItemCount(contractions);
    std::u16string item;
    for (int32_t i = 0; i < items && U_SUCCESS(status); ++i) {
        UChar32 start = 0;
        UChar32 end = 0;
        item.resize(64);
        int32_t length =
            uset_getItem(contractions, i, &start, &end, reinterpret_cast<UChar*>(item.data()),
                         static_cast<int32_t>(item.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            status = U_ZERO_ERROR;
            item.resize(static_cast<std::size_t>(length));
            length = uset_getItem(contractions, i, &start, &end,
                                  reinterpret_cast<UChar*>(item.data()), length, &status);
        }
        if (U_FAILURE(status)) break;
        if (length == 0) {
            uset_addRange(inRules_, start, end);
            continue;
        }
        item.resize(static_cast<std::size_t>(length));
        const char16_t* chosen = &item.back();
        bool alreadyOut = false;
        for (const char16_t& unit : item) {
            if ((unit >= 0xD800 && unit <= 0xDFFF) || !unorm2_isInert(nfd_, unit)) {
                alreadyOut = true;
                break;
            }
            if (U_IS_UNICODE_NONCHAR(unit)) chosen = &unit;
        }
        if (!alreadyOut) uset_add(inRules_, *chosen);
    }
    uset_close(contractions);
    if (U_FAILURE(status)) return;
    uset_freeze(inRules_);
    standings_ = std::make_unique<std::atomic<std::uint64_t>[]>(std::size_t{1} << 16);
    pairStandings_.assign(std::size_t{1} << 16, kUnknown);
    enabled_ = true;
}

SimpleTextKeys::~SimpleTextKeys() {
    if (inRules_ != nullptr) uset_close(inRules_);
    if (collator_ != nullptr) ucol_close(collator_);
}

bool SimpleTextKeys::Make(std::u16string_view text, std::string& key) {
    if (!enabled_) return false;
    key.resize(MaxKeyBytes(text.size()));
    char* out = key.data();
    for (const char16_t unit : text) {
        const std::uint32_t weight = Standing(unit);
        if (weight == kNotSimple) return false;
        out = Append(weight, out);
    }
    *out++ = '\0';
    key.resize(static_cast<std::size_t>(out - key.data()));
    return true;
}

std::size_t SimpleTextKeys::KeyFromBytes(std::string_view bytes, TextEncoding encoding, char* key) {
    if (!enabled_) return kNoKey;
    char* out = key;
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = at + bytes.size();
    const bool utf8 = encoding == TextEncoding::Utf8;
    while (at < end) {
        std::uint32_t weight = kNotSimple;
        const unsigned char lead = *at;
        if (lead < 0x80) {
            weight = Standing(lead);
            ++at;
        } else if (!utf8) {
            if (end - at < 2) return kNoKey;
            weight = DoubleByteStanding(lead, at[1]);
            at += 2;
        } else if (lead >= 0xC2 && lead <= 0xDF && end - at >= 2 && (at[1] & 0xC0) == 0x80) {
            weight = Standing(static_cast<char16_t>((lead & 0x1F) << 6 | (at[1] & 0x3F)));
            at += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF && end - at >= 3 && (at[1] & 0xC0) == 0x80 &&
                   (at[2] & 0xC0) == 0x80) {
            const auto unit =
                static_cast<char16_t>((lead & 0x0F) << 12 | (at[1] & 0x3F) << 6 | (at[2] & 0x3F));
            // Overlong forms decode to U+FFFD, not to the character.
            if (unit < 0x800) return kNoKey;
            weight = Standing(unit);  // surrogates are not simple
            at += 3;
        }
        if (weight == kNotSimple) return kNoKey;
        out = Append(weight, out);
    }
    *out++ = '\0';
    return static_cast<std::size_t>(out - key);
}

char* SimpleTextKeys::Append(std::uint32_t weight, char* out) {
    if (weight == kIgnored) return out;
    // All four bytes go, and `out` moves past the weight's own: the spare
    // room MaxKeyBytes leaves allows it.
    const std::uint32_t bigEndian = __builtin_bswap32(weight);
    std::memcpy(out, &bigEndian, 4);
    return out + 4 - (__builtin_ctz(weight) >> 3);
}

std::uint32_t SimpleTextKeys::DoubleByteStanding(unsigned char lead, unsigned char trail) {
    std::uint32_t& standing = pairStandings_[std::size_t{lead} << 8 | trail];
    if (standing == kUnknown) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        decoder_.DecodeAll(std::string_view(pair, 2), TextEncoding::CodePage936,
                           LineDecoder::Form::Text, decoded_);
        standing =
            decoded_.size() == 1 && decoded_[0] != u'\uFFFD' ? Standing(decoded_[0]) : kNotSimple;
    }
    return standing;
}

std::uint32_t SimpleTextKeys::Standing(char16_t unit) const {
    return static_cast<std::uint32_t>(FullStanding(unit));
}

std::uint64_t SimpleTextKeys::FullStanding(char16_t unit) const {
    // Threads that meet a new character at once each find the same
    // standing: the table needs no more than atomic words.
    std::atomic<std::uint64_t>& entry = standings_[unit];
    std::uint64_t standing = entry.load(std::memory_order_relaxed);
    if (standing == kUnknown) {
        standing = FindStanding(unit);
        entry.store(standing, std::memory_order_relaxed);
    }
    return standing;
}

std::uint64_t SimpleTextKeys::FindStanding(char16_t unit) const {
    // Surrogates make characters only in pairs, outside this table.
    if (unit >= 0xD800 && unit <= 0xDFFF) return kNotSimple;
    if (uset_contains(inRules_, unit)) return kNotSimple;
    if (!unorm2_isInert(nfd_, unit)) return kNotSimple;
    // The collation's own key of the one character: its primary weight, the
    // level separator, the common secondary weight written once (exactly
    // one element), the final zero; or just the separator and the zero when
    // the character is ignored.
    const std::string single = CollatorKey(std::u16string_view(&unit, 1));
    const std::string_view key = single;
    if (key == std::string_view("\x01\x00", 2)) return kIgnored;
    const std::size_t separator = key.find(kLevelSeparator);
    if (separator == 0 || separator > 4 || separator == std::string_view::npos ||
        key.size() != separator + 3 || key[separator + 1] != kCommonSecondary ||
        key[separator + 2] != '\0') {
        return kNotSimple;
    }
    std::uint32_t weight = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto byte = i < separator ? static_cast<unsigned char>(key[i]) : 0u;
        // A lead byte below 3 is a separator's or a marker's; later bytes
        // are never 0 or 1, but 2 is an ordinary value there.
        if (i < separator && byte < (i == 0 ? 3u : 2u)) return kNotSimple;
        weight = weight << 8 | byte;
    }
    // Whether the collation writes the lead byte of this weight only once
    // for a run of weights with that lead: the key of the character twice
    // tells, and must be one of the two forms.
    const std::string_view primary = key.substr(0, separator);
    const std::string doubled = CollatorKey(std::u16string(2, unit));
    const std::string leadOnce =
        std::string(primary).append(primary.substr(1)).append("\x01\x06", 2);
    const std::string leadTwice = std::string(primary).append(primary).append("\x01\x06", 2);
    std::uint64_t compressed = 0;
    if (doubled == leadOnce + '\0') {
        compressed = kCompressedLead;
    } else if (doubled != leadTwice + '\0') {
        return kNotSimple;
    }
    return weight | compressed;
}

std::string SimpleTextKeys::CollatorKey(std::u16string_view text) const {
    std::string key(64, '\0');
    for (;;) {
        const int32_t need = ucol_getSortKey(collator_, reinterpret_cast<const UChar*>(text.data()),
                                             static_cast<int32_t>(text.size()),
                                             reinterpret_cast<uint8_t*>(key.data()),
                                             static_cast<int32_t>(key.size()));
        if (need <= 0) return {};
        if (static_cast<std::size_t>(need) <= key.size()) {
            key.resize(static_cast<std::size_t>(need));
            return key;
        }
        key.resize(static_cast<std::size_t>(need));
    }
}

bool SimpleTextKeys::CollationKey(std::u16string_view text, std::string& key) const {
    if (!enabled_) return false;
    // The collation's own writing of one level of primary weights (a lead
    // written once for a run where the lead allows it, a mark where such a
    // run ends) and of a second level of common weights (counted, 33 to a
    // byte).
    // Short texts (nearly every line) are written on the stack and copied
    // once: growing `key` to the room first would fill it with zeros on
    // every call.
    constexpr std::size_t kShortUnits = 256;
    char shortKey[MaxKeyBytes(kShortUnits) + kShortUnits / 33 + 8];
    const bool isShort = text.size() <= kShortUnits;
    if (!isShort) key.resize(MaxKeyBytes(text.size()) + text.size() / 33 + 8);
    char* const begin = isShort ? shortKey : key.data();
    char* out = begin;
    std::uint32_t runFirst = 0;  // the first weight of a run of one compressed lead; 0: none
    std::size_t elements = 0;
    for (const char16_t unit : text) {
        const std::uint64_t standing = FullStanding(unit);
        if (standing == kNotSimple) return false;
        if (standing == kIgnored) continue;
        const auto weight = static_cast<std::uint32_t>(standing);
        const bool compressible = (standing & kCompressedLead) != 0;
        ++elements;
        const std::uint32_t lead = weight >> 24;
        if (!compressible || lead != runFirst >> 24) {
            if (runFirst != 0) {
                if (weight < runFirst) {
                    if (lead > 2) *out++ = '\x03';
                } else {
                    *out++ = '\xFF';
                }
            }
            *out++ = static_cast<char>(lead);
            runFirst = compressible ? weight : 0;
        }
        for (int shift = 16; shift >= 0 && (weight & ((1u << (shift + 8)) - 1)) != 0; shift -= 8) {
            *out++ = static_cast<char>(weight >> shift);
        }
    }
    *out++ = kLevelSeparator;
    if (elements > 0) {
        std::size_t commons = elements - 1;
        for (; commons >= 33; commons -= 33) *out++ = '\x25';
        *out++ = static_cast<char>(0x05 + commons);
    }
    *out++ = '\0';
    if (isShort) {
        key.assign(shortKey, static_cast<std::size_t>(out - shortKey));
    } else {
        key.resize(static_cast<std::size_t>(out - begin));
    }
    return true;
}

}  // namespace lanxi
