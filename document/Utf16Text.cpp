/*
 * Decodes UTF-16 text to UTF-8 in pieces. Utf16Decoder runs an ICU converter from the chosen byte
 * order into UTF-16 units. It holds back a lead surrogate cut off at the end of a piece, then
 * converts whole units to UTF-8, with U+FFFD for anything unpaired. ReadUtf16Text reads the file
 * with pread in 256 KiB blocks after the two-byte mark and ends with an empty, last Feed.
 */
#include "Utf16Text.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "base/IoError.h"

namespace lanxi::document {
namespace {

bool IsLead(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

}  // namespace

Utf16Decoder::Utf16Decoder(bool bigEndian) {
    UErrorCode status = U_ZERO_ERROR;
    converter_ = ucnv_open(bigEndian ? "UTF-16BE" : "UTF-16LE", &status);
    if (U_FAILURE(status)) throw DocumentError("无法解码 UTF-16 文本（缺少 ICU 转换表）");
}

Utf16Decoder::~Utf16Decoder() {
    ucnv_close(converter_);
}

void Utf16Decoder::Feed(std::string_view bytes, bool last, TextSink& sink) {
    // Two bytes a unit, room for a held unit and the U+FFFD of a flush.
    units_.resize(bytes.size() / 2 + 4);
    std::size_t count = 0;
    // The lead held from the previous call goes ahead of the new units, so the pair is joined
    // again before the UTF-8 step.
    if (heldLead_ != 0) units_[count++] = std::exchange(heldLead_, 0);
    UChar* target = reinterpret_cast<UChar*>(units_.data()) + count;
    const char* source = bytes.data();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter_, &target, reinterpret_cast<UChar*>(units_.data()) + units_.size(),
                   &source, bytes.data() + bytes.size(), nullptr, last, &status);
    if (U_FAILURE(status)) throw DocumentError("UTF-16 文本解码失败");
    count = static_cast<std::size_t>(target - reinterpret_cast<UChar*>(units_.data()));
    // A pair cut by the end of these bytes is whole only with the next ones.
    if (!last && count > 0 && IsLead(units_[count - 1])) heldLead_ = units_[--count];
    if (count == 0) return;

    // Three bytes per unit are enough: a unit alone takes at most three, U+FFFD included, and a
    // surrogate pair takes four for its two units.
    utf8_.resize(count * 3);
    int32_t length = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(utf8_.data(), static_cast<int32_t>(utf8_.size()), &length,
                       reinterpret_cast<const UChar*>(units_.data()), static_cast<int32_t>(count),
                       0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) throw DocumentError("UTF-16 文本解码失败");
    sink.Put(std::string_view(utf8_.data(), static_cast<std::size_t>(length)));
}

void ReadUtf16Text(int fd, bool bigEndian, TextSink& sink) {
    Utf16Decoder decoder(bigEndian);
    constexpr std::size_t kBlock = 256 * 1024;
    const auto block = std::make_unique<char[]>(kBlock);
    // A file shorter than the mark makes pread return 0 at once, so the only Feed is the empty
    // last one.
    off_t offset = 2;  // the byte order mark
    for (;;) {
        const ssize_t got = ::pread(fd, block.get(), kBlock, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw DocumentError("无法读取文件：" + DescribeErrno(errno));
        // A read of 0 bytes passes last = true, which makes ICU flush a trailing odd byte as a
        // substitute.
        decoder.Feed(std::string_view(block.get(), static_cast<std::size_t>(got)), got == 0, sink);
        if (got == 0) return;
        offset += got;
    }
}

}  // namespace lanxi::document
