#include <gtest/gtest.h>

#include "document/Utf16Text.h"

namespace lanxi::document {
namespace {

struct StringSink : TextSink {
    std::string text;
    void Put(std::string_view utf8) override { text.append(utf8); }
};

// Fed in pieces of `piece` bytes, so that pairs and characters are cut.
std::string Decode(const std::string& bytes, bool bigEndian, std::size_t piece) {
    Utf16Decoder decoder(bigEndian);
    StringSink sink;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        decoder.Feed(std::string_view(bytes).substr(at, piece), false, sink);
    }
    decoder.Feed({}, true, sink);
    return sink.text;
}

TEST(Utf16Text, DecodesWholeCharactersWhereverTheBytesAreCut) {
    // "a", "张", U+1F600 (a surrogate pair), "@"
    const std::string le("a\0\x20\x5F\x3D\xD8\x00\xDE@\0", 10);
    for (std::size_t piece : {1, 3, 10}) {
        EXPECT_EQ(Decode(le, false, piece), "a张\xF0\x9F\x98\x80@") << piece;
    }
    EXPECT_EQ(Decode(std::string("\0a\x5F\x20", 4), true, 1), "a张");
}

TEST(Utf16Text, BrokenTextBecomesReplacementCharacters) {
    const std::string lone(
        "\x3D\xD8"
        "a\0"
        "\x00\xDE"
        "b\0",
        8);  // lead, then trail, each alone
    EXPECT_EQ(Decode(lone, false, 3),
              "\xEF\xBF\xBD"
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Decode(std::string("a\0b", 3), false, 2), "a\xEF\xBF\xBD");  // an odd byte at the end
}

}  // namespace
}  // namespace lanxi::document
