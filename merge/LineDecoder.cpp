#include "LineDecoder.h"

#include <unicode/uchar.h>
#include <unicode/ucnv_cb.h>
#include <unicode/utf16.h>

#include <array>
#include <stdexcept>

namespace lanxi {
namespace {

constexpr const char* kCodePage936 = "windows-936";
constexpr const char* kUtf8 = "UTF-8";
constexpr char16_t kNone = 0xFFFF;  // never the decoding of valid text
constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kByteMark = 0xDC00;  // lone trail surrogates: never decoded text
constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLeads = 0xFE - kFirstLead + 1;

UConverter* OpenConverter(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU 缺少字符集 ") + name + "：" +
                                 u_errorName(status));
    }
    return converter;
}

// What ICU makes of each single byte and each lead-trail pair that decodes
// to exactly one code unit without an error.
struct DecodingTable {
    std::array<char16_t, 256> single;
    std::array<std::array<char16_t, 256>, kLeads> pair;

    DecodingTable() {
        UConverter* converter = OpenConverter(kCodePage936);
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        auto decodeOne = [converter](const char* bytes, int length) {
            UChar units[4];
            UErrorCode error = U_ZERO_ERROR;
            ucnv_reset(converter);
            const int32_t n = ucnv_toUChars(converter, units, 4, bytes, length, &error);
            return U_SUCCESS(error) && n == 1 ? static_cast<char16_t>(units[0]) : kNone;
        };
        for (unsigned b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            single[b] = decodeOne(&byte, 1);
        }
        for (unsigned lead = 0; lead < kLeads; ++lead) {
            for (unsigned trail = 0; trail < 256; ++trail) {
                const char bytes[2] = {static_cast<char>(kFirstLead + lead),
                                       static_cast<char>(trail)};
                pair[lead][trail] =
                    single[kFirstLead + lead] == kNone ? decodeOne(bytes, 2) : kNone;
            }
        }
        ucnv_close(converter);
    }
};

const DecodingTable& Table() {
    static const DecodingTable table;
    return table;
}

char16_t Fold(char16_t unit) {
    if (unit < 0x80) return unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit;
    return static_cast<char16_t>(u_foldCase(unit, U_FOLD_CASE_DEFAULT));
}

// Code points beyond U+FFFF have case too (Deseret, Osage, ...).
UChar32 FoldCodePoint(UChar32 c) {
    return c < 0x10000 ? Fold(static_cast<char16_t>(c)) : u_foldCase(c, U_FOLD_CASE_DEFAULT);
}

void Append(std::u16string& out, UChar32 c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        out.push_back(static_cast<char16_t>(U16_LEAD(c)));
        out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    }
}

void OnBadBytes(const void* context, UConverterToUnicodeArgs* args, const char* bytes,
                int32_t length, UConverterCallbackReason reason, UErrorCode* status) {
    if (reason > UCNV_IRREGULAR) return;  // reset, close, clone
    *status = U_ZERO_ERROR;
    const bool spellBytes =
        *static_cast<const LineDecoder::Form*>(context) == LineDecoder::Form::Identity;
    UChar units[1 + 32];  // an illegal sequence is a few bytes at most
    int32_t n = 0;
    units[n++] = kReplacement;
    for (int32_t i = 0; spellBytes && i < length && n < static_cast<int32_t>(std::size(units));
         ++i) {
        units[n++] = static_cast<UChar>(kByteMark | static_cast<unsigned char>(bytes[i]));
    }
    ucnv_cbToUWriteUChars(args, units, n, 0, status);
}

}  // namespace

LineDecoder::LineDecoder() {
    // The code page 936 table (tens of thousands of ICU calls) is made when
    // the first such line is decoded: a merge of UTF-8 lists never needs it.
    codePage936_ = OpenConverter(kCodePage936);
    try {
        utf8_ = OpenConverter(kUtf8);
    } catch (...) {
        ucnv_close(codePage936_);
        throw;
    }
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(codePage936_, OnBadBytes, &form_, nullptr, nullptr, &status);
    ucnv_setToUCallBack(utf8_, OnBadBytes, &form_, nullptr, nullptr, &status);
    converter_ = codePage936_;
}

LineDecoder::~LineDecoder() {
    ucnv_close(codePage936_);
    ucnv_close(utf8_);
}

void LineDecoder::Start(std::string_view bytes, TextEncoding encoding, Form form) {
    bytes_ = bytes;
    at_ = 0;
    encoding_ = encoding;
    converter_ = encoding == TextEncoding::Utf8 ? utf8_ : codePage936_;
    form_ = form;
    converterTakesOver_ = false;
    converterDone_ = false;
}

bool LineDecoder::Done() const {
    return converterTakesOver_ ? converterDone_ : at_ >= bytes_.size();
}

bool LineDecoder::Next(std::u16string& out, std::size_t maxUnits) {
    out.clear();
    if (maxUnits == 0) maxUnits = 1;
    if (!converterTakesOver_) {
        out.reserve(maxUnits + 1);
        if (encoding_ == TextEncoding::Utf8) {
            NextUtf8(out, maxUnits);
        } else {
            NextCodePage936(out, maxUnits);
        }
        if (converterTakesOver_) ucnv_reset(converter_);
    }
    if (converterTakesOver_ && !converterDone_ && out.size() < maxUnits) {
        FinishWithConverter(out, maxUnits);
    }
    return !out.empty();
}

void LineDecoder::NextCodePage936(std::u16string& out, std::size_t maxUnits) {
    const DecodingTable& table = Table();
    const auto* bytes = reinterpret_cast<const unsigned char*>(bytes_.data());
    const std::size_t n = bytes_.size();
    const bool fold = form_ == Form::Identity;
    // Each unit takes at least a byte: room made once spares a check per unit.
    const std::size_t had = out.size();
    if (had >= maxUnits) return;
    out.resize(had + std::min(n - at_, maxUnits - had));
    char16_t* to = out.data() + had;
    char16_t* const end = out.data() + out.size();
    while (to < end) {
        const unsigned b = bytes[at_];
        char16_t unit = b < 0x80 ? static_cast<char16_t>(b) : table.single[b];
        std::size_t length = 1;
        if (unit == kNone && b >= kFirstLead && b < kFirstLead + kLeads && at_ + 1 < n) {
            unit = table.pair[b - kFirstLead][bytes[at_ + 1]];
            length = 2;
        }
        if (unit == kNone) {
            converterTakesOver_ = true;
            break;
        }
        *to++ = fold ? Fold(unit) : unit;
        at_ += length;
        if (at_ >= n) break;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

void LineDecoder::NextUtf8(std::u16string& out, std::size_t maxUnits) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(bytes_.data());
    const std::size_t n = bytes_.size();
    const bool fold = form_ == Form::Identity;
    while (at_ < n && out.size() < maxUnits) {
        const unsigned char b = bytes[at_];
        if (b < 0x80) {
            out.push_back(fold ? Fold(b) : b);
            ++at_;
            continue;
        }
        const Utf8Character character = ReadUtf8Character(bytes + at_, n - at_);
        if (character.length == 0) {
            converterTakesOver_ = true;
            return;
        }
        const auto c = static_cast<UChar32>(character.codePoint);
        Append(out, fold ? FoldCodePoint(c) : c);
        at_ += character.length;
    }
}

void LineDecoder::FinishWithConverter(std::u16string& out, std::size_t maxUnits) {
    const std::size_t had = out.size();
    // One unit of room more, for the second half of a pair cut at maxUnits.
    out.resize(maxUnits + 1);
    UChar* const begin = reinterpret_cast<UChar*>(out.data());
    UChar* target = begin + had;
    const char* source = bytes_.data() + at_;
    const char* const sourceEnd = bytes_.data() + bytes_.size();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter_, &target, begin + maxUnits, &source, sourceEnd, nullptr, true,
                   &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && target > begin && U16_IS_LEAD(target[-1])) {
        // The converter holds the pair's second half back; it comes first.
        status = U_ZERO_ERROR;
        ucnv_toUnicode(converter_, &target, begin + maxUnits + 1, &source, sourceEnd, nullptr, true,
                       &status);
    }
    at_ = static_cast<std::size_t>(source - bytes_.data());
    converterDone_ = status != U_BUFFER_OVERFLOW_ERROR;
    out.resize(static_cast<std::size_t>(target - begin));
    if (form_ != Form::Identity) return;
    if (encoding_ == TextEncoding::CodePage936) {
        for (std::size_t i = had; i < out.size(); ++i) out[i] = Fold(out[i]);
        return;
    }
    // Folding may change a code point's length (never in practice), so the
    // folded text is built anew.
    std::u16string folded(out, 0, had);
    for (std::size_t i = had; i < out.size();) {
        UChar32 c = 0;
        U16_NEXT(out.data(), i, out.size(), c);
        Append(folded, U_IS_SURROGATE(c) ? c : FoldCodePoint(c));
    }
    out.swap(folded);
}

void LineDecoder::DecodeAll(std::string_view bytes, TextEncoding encoding, Form form,
                            std::u16string& out) {
    Start(bytes, encoding, form);
    std::u16string piece;
    out.clear();
    const std::size_t step = bytes.size() + 16;
    while (Next(piece, step)) out += piece;
}

}  // namespace lanxi
