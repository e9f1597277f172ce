#include "GbkDecoder.h"

#include <unicode/uchar.h>
#include <unicode/ucnv_cb.h>

#include <array>
#include <stdexcept>

namespace lanxi {
namespace {

constexpr const char* kCodePage = "windows-936";
constexpr char16_t kNone = 0xFFFF;  // never the decoding of valid text
constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kByteMark = 0xDC00;  // lone trail surrogates: never decoded text
constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLeads = 0xFE - kFirstLead + 1;

UConverter* OpenConverter() {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(kCodePage, &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU 缺少字符集 ") + kCodePage + "：" +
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
        UConverter* converter = OpenConverter();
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

void OnBadBytes(const void* context, UConverterToUnicodeArgs* args, const char* bytes,
                int32_t length, UConverterCallbackReason reason, UErrorCode* status) {
    if (reason > UCNV_IRREGULAR) return;  // reset, close, clone
    *status = U_ZERO_ERROR;
    const bool spellBytes =
        *static_cast<const GbkDecoder::Form*>(context) == GbkDecoder::Form::Identity;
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

GbkDecoder::GbkDecoder() : converter_(OpenConverter()) {
    Table();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter_, OnBadBytes, &form_, nullptr, nullptr, &status);
}

GbkDecoder::~GbkDecoder() {
    ucnv_close(converter_);
}

void GbkDecoder::Start(std::string_view bytes, Form form) {
    bytes_ = bytes;
    at_ = 0;
    form_ = form;
    converterTakesOver_ = false;
    converterDone_ = false;
}

bool GbkDecoder::Done() const {
    return converterTakesOver_ ? converterDone_ : at_ >= bytes_.size();
}

bool GbkDecoder::Next(std::u16string& out, std::size_t maxUnits) {
    out.clear();
    if (maxUnits == 0) maxUnits = 1;
    if (!converterTakesOver_) {
        const DecodingTable& table = Table();
        const auto* bytes = reinterpret_cast<const unsigned char*>(bytes_.data());
        const std::size_t n = bytes_.size();
        const bool fold = form_ == Form::Identity;
        out.reserve(maxUnits);
        while (at_ < n && out.size() < maxUnits) {
            const unsigned b = bytes[at_];
            char16_t unit = b < 0x80 ? static_cast<char16_t>(b) : table.single[b];
            std::size_t length = 1;
            if (unit == kNone && b >= kFirstLead && b < kFirstLead + kLeads && at_ + 1 < n) {
                unit = table.pair[b - kFirstLead][bytes[at_ + 1]];
                length = 2;
            }
            if (unit == kNone) {
                converterTakesOver_ = true;
                ucnv_reset(converter_);
                break;
            }
            out.push_back(fold ? Fold(unit) : unit);
            at_ += length;
        }
    }
    if (converterTakesOver_ && !converterDone_ && out.size() < maxUnits) {
        FinishWithConverter(out, maxUnits);
    }
    return !out.empty();
}

void GbkDecoder::FinishWithConverter(std::u16string& out, std::size_t maxUnits) {
    const std::size_t had = out.size();
    out.resize(maxUnits);
    UChar* target = reinterpret_cast<UChar*>(out.data()) + had;
    UChar* const targetEnd = reinterpret_cast<UChar*>(out.data()) + maxUnits;
    const char* source = bytes_.data() + at_;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter_, &target, targetEnd, &source, bytes_.data() + bytes_.size(), nullptr,
                   true, &status);
    at_ = static_cast<std::size_t>(source - bytes_.data());
    converterDone_ = status != U_BUFFER_OVERFLOW_ERROR;
    out.resize(static_cast<std::size_t>(target - reinterpret_cast<UChar*>(out.data())));
    if (form_ == Form::Identity) {
        for (std::size_t i = had; i < out.size(); ++i) out[i] = Fold(out[i]);
    }
}

void GbkDecoder::DecodeAll(std::string_view bytes, Form form, std::u16string& out) {
    Start(bytes, form);
    std::u16string piece;
    out.clear();
    const std::size_t step = bytes.size() + 16;
    while (Next(piece, step)) out += piece;
}

}  // namespace lanxi
