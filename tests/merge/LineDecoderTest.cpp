#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <random>
#include <string>

#include "merge/LineDecoder.h"

namespace lanxi {
namespace {

constexpr TextEncoding kGbk = TextEncoding::CodePage936;
constexpr TextEncoding kUtf8 = TextEncoding::Utf8;

const char* ConverterName(TextEncoding encoding) {
    return encoding == kUtf8 ? "UTF-8" : "windows-936";
}

std::u16string IcuDecode(const std::string& bytes, TextEncoding encoding) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(ConverterName(encoding), &status);
    std::u16string out(bytes.size() + 1, u'\0');
    const int32_t n = ucnv_toUChars(converter, reinterpret_cast<UChar*>(out.data()),
                                    static_cast<int32_t>(out.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &status);
    ucnv_close(converter);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// The fast paths must never change what ICU makes of the bytes, valid or not.
TEST(LineDecoder, TextIsExactlyIcusDecoding) {
    std::mt19937 random(7);
    LineDecoder decoder;
    std::u16string decoded;
    const unsigned char favoured[] = {0x00, 0x0A, 0x30, 0x41, 0x7F, 0x80, 0x81, 0x9F, 0xA1, 0xA3,
                                      0xBF, 0xC2, 0xE0, 0xE4, 0xED, 0xF0, 0xF4, 0xF5, 0xFE, 0xFF};
    for (TextEncoding encoding : {kGbk, kUtf8}) {
        for (int round = 0; round < 20000; ++round) {
            std::string bytes(random() % 12, '\0');
            for (char& b : bytes) {
                b = static_cast<char>(random() % 3 != 0 ? favoured[random() % sizeof favoured]
                                                        : random());
            }
            decoder.DecodeAll(bytes, encoding, LineDecoder::Form::Text, decoded);
            ASSERT_EQ(decoded, IcuDecode(bytes, encoding))
                << ConverterName(encoding) << " round " << round;
        }
    }
}

TEST(LineDecoder, PiecesMakeTheWholeAndKeepPairsTogether) {
    struct Case {
        TextEncoding encoding;
        std::string line;
    };
    const Case cases[] = {
        {kGbk, std::string("\xD6\xD0\xCE\xC4 Abc \x81\x30 x\xA3\xC1", 16) + "\x81"},
        // 中 𐐀 (a pair), then an invalid byte that hands the rest to ICU, then 𐐀 again
        {kUtf8, "\xE4\xB8\xAD\xF0\x90\x90\x80 Abc\xFF\xF0\x90\x90\x80x\xF0\x90\x90\x80\xE4"},
    };
    LineDecoder decoder;
    for (const Case& c : cases) {
        for (auto form : {LineDecoder::Form::Text, LineDecoder::Form::Identity}) {
            std::u16string whole;
            decoder.DecodeAll(c.line, c.encoding, form, whole);
            for (std::size_t pieceUnits : {1, 2, 3, 5}) {
                std::u16string joined, piece;
                decoder.Start(c.line, c.encoding, form);
                while (decoder.Next(piece, pieceUnits)) {
                    EXPECT_FALSE(U16_IS_LEAD(piece.back())) << c.line << " " << pieceUnits;
                    joined += piece;
                }
                EXPECT_TRUE(decoder.Done());
                EXPECT_EQ(joined, whole) << c.line << " " << pieceUnits;
            }
        }
    }
}

TEST(LineDecoder, IdentityFoldsCaseAndSpellsInvalidBytes) {
    LineDecoder decoder;
    std::u16string out;
    decoder.DecodeAll("Ab\xA3\xC1\x81\x30", kGbk, LineDecoder::Form::Identity, out);
    EXPECT_EQ(out, (std::u16string{u'a', u'b', 0xFF41, 0xFFFD, 0xDC81, u'0'}));
    decoder.DecodeAll("\x80\xFF", kGbk, LineDecoder::Form::Text, out);
    EXPECT_EQ(out, (std::u16string{0x20AC, 0xF8F5}));  // as Windows: 0x80 is the euro sign

    // Ａ, 𐐀 (folds to 𐐨 beyond U+FFFF), then 𐐀 again after ICU took over at 0xFF
    const std::string utf8 = "Ab\xEF\xBC\xA1\xF0\x90\x90\x80\xFF\xF0\x90\x90\x80";
    decoder.DecodeAll(utf8, kUtf8, LineDecoder::Form::Identity, out);
    EXPECT_EQ(out,
              (std::u16string{u'a', u'b', 0xFF41, 0xD801, 0xDC28, 0xFFFD, 0xDCFF, 0xD801, 0xDC28}));
}

}  // namespace
}  // namespace lanxi
