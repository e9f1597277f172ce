#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <random>
#include <string>

#include "merge/GbkDecoder.h"

namespace lanxi {
namespace {

std::u16string IcuDecode(const std::string& bytes) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-936", &status);
    std::u16string out(bytes.size() + 1, u'\0');
    const int32_t n = ucnv_toUChars(converter, reinterpret_cast<UChar*>(out.data()),
                                    static_cast<int32_t>(out.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &status);
    ucnv_close(converter);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// The table must never change what ICU makes of the bytes, valid or not.
TEST(GbkDecoder, TextIsExactlyIcusDecoding) {
    std::mt19937 random(7);
    GbkDecoder decoder;
    std::u16string decoded;
    const unsigned char favoured[] = {0x00, 0x0A, 0x30, 0x41, 0x7F, 0x80,
                                      0x81, 0xA1, 0xA3, 0xFE, 0xFF};
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(random() % 12, '\0');
        for (char& b : bytes) {
            b = static_cast<char>(random() % 3 == 0 ? favoured[random() % sizeof favoured]
                                                    : random());
        }
        decoder.DecodeAll(bytes, GbkDecoder::Form::Text, decoded);
        ASSERT_EQ(decoded, IcuDecode(bytes)) << "round " << round;
    }
}

TEST(GbkDecoder, PiecesMakeTheWhole) {
    const std::string line = std::string("\xD6\xD0\xCE\xC4 Abc \x81\x30 x\xA3\xC1", 16) + "\x81";
    GbkDecoder decoder;
    for (auto form : {GbkDecoder::Form::Text, GbkDecoder::Form::Identity}) {
        std::u16string whole;
        decoder.DecodeAll(line, form, whole);
        for (std::size_t pieceUnits : {1, 2, 3, 5}) {
            std::u16string joined, piece;
            decoder.Start(line, form);
            while (decoder.Next(piece, pieceUnits)) joined += piece;
            EXPECT_TRUE(decoder.Done());
            EXPECT_EQ(joined, whole) << pieceUnits;
        }
    }
}

TEST(GbkDecoder, IdentityFoldsCaseAndSpellsInvalidBytes) {
    GbkDecoder decoder;
    std::u16string out;
    decoder.DecodeAll("Ab\xA3\xC1\x81\x30", GbkDecoder::Form::Identity, out);
    EXPECT_EQ(out, (std::u16string{u'a', u'b', 0xFF41, 0xFFFD, 0xDC81, u'0'}));
    decoder.DecodeAll("\x80\xFF", GbkDecoder::Form::Text, out);
    EXPECT_EQ(out, (std::u16string{0x20AC, 0xF8F5}));  // as Windows: 0x80 is the euro sign
}

}  // namespace
}  // namespace lanxi
