#include "TrayHint.h"

#include <unicode/ucnv.h>

#include <memory>

namespace lanxi::ui {
namespace {

struct ConverterClose {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

Converter OpenStrict(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    return converter;
}

// Bytes of one character (one or two UTF-16 units) in `converter`, or -1.
int EncodedLength(UConverter* converter, const char16_t* units, int count) {
    if (converter == nullptr) {
        return -1;
    }
    char bytes[16];
    UErrorCode status = U_ZERO_ERROR;
    const int length = ucnv_fromUChars(converter, bytes, sizeof bytes,
                                       reinterpret_cast<const UChar*>(units), count, &status);
    return U_SUCCESS(status) ? length : -1;
}

}  // namespace

QString CutTrayHint(const QString& hint, int max_bytes) {
    const Converter code_page_936 = OpenStrict("windows-936");
    const Converter gb18030 = OpenStrict("gb18030");
    const auto* units = reinterpret_cast<const char16_t*>(hint.utf16());
    int used = 0;
    qsizetype kept = 0;
    while (kept < hint.size()) {
        const int count = (hint.at(kept).isHighSurrogate() && kept + 1 < hint.size() &&
                           hint.at(kept + 1).isLowSurrogate())
                              ? 2
                              : 1;
        int length = EncodedLength(code_page_936.get(), units + kept, count);
        if (length < 0) {
            length = EncodedLength(gb18030.get(), units + kept, count);
        }
        if (length < 0) {
            length = 4;  // a lone surrogate: GB18030 has no form for it, count the widest
        }
        if (used + length > max_bytes) {
            break;
        }
        used += length;
        kept += count;
    }
    return hint.left(kept);
}

}  // namespace lanxi::ui
