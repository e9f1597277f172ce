// Fuzz target over the UTF-16 decoder: the first byte picks the byte order
// and where the rest is cut into pieces. Whatever the bytes (lone
// surrogates, an odd count), the decoder never fails, its text is valid
// UTF-8, and cutting the bytes anywhere gives the text of feeding them whole.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/TextEncoding.h"
#include "document/Utf16Text.h"

namespace {

struct Text : lanxi::document::TextSink {
    std::string bytes;
    void Put(std::string_view utf8) override { bytes.append(utf8); }
};

std::string Decode(std::string_view input, bool bigEndian, std::size_t piece) {
    lanxi::document::Utf16Decoder decoder(bigEndian);
    Text text;
    for (std::size_t at = 0; at < input.size(); at += piece) {
        decoder.Feed(input.substr(at, piece), false, text);
    }
    decoder.Feed({}, true, text);
    return text.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool bigEndian = (data[0] & 0x80) != 0;
    const std::size_t piece = (data[0] & 0x7F) + 1u;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string whole = Decode(input, bigEndian, input.size() + 1);
    if (lanxi::ValidUtf8Length(whole) != whole.size()) std::abort();
    if (Decode(input, bigEndian, piece) != whole) std::abort();
    return 0;
}
