#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "merge/LineCollator.h"
#include "merge/LineDecoder.h"
#include "merge/SimpleTextKeys.h"

namespace lanxi {
namespace {

int Sign(int value) {
    return (value > 0) - (value < 0);
}

// Characters of every standing: ASCII with its controls (ignored) and
// punctuation, Chinese (some with a weight byte of 2), full-width and
// accented letters, letters of contractions in some locales (c h, l l, l ·,
// a a, d z s, a rule marker before a digit), Hangul, Thai with a prevowel,
// a combining mark, the replacement character, digits.
const std::u16string kPool =
    u"aAbBcChHlLdDzZsSxyY0149 .,-_@\t\x01\x7f\u00ad\u00b7\ufdd1"
    u"张三李四王五赵钱孙阿啊亨兹刚長ＡＢ１é\u0301ñøåÅæ가나\u0e40\u0e01\ufffd";

std::vector<std::u16string> RandomTexts(std::size_t count) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> length(0, 6);
    std::uniform_int_distribution<std::size_t> pick(0, kPool.size() - 1);
    std::vector<std::u16string> texts;
    for (std::size_t i = 0; i < count; ++i) {
        std::u16string text;
        for (std::size_t n = length(random); n > 0; --n) text.push_back(kPool[pick(random)]);
        texts.push_back(text);
    }
    return texts;
}

// The collation's key straight from ICU (LineCollator::SortKey itself takes
// the shortcut where it can).
std::string IcuKey(const LineCollator& collator, std::u16string_view text) {
    std::string key(64, '\0');
    for (;;) {
        const int32_t length = ucol_getSortKey(
            collator.handle(), reinterpret_cast<const UChar*>(text.data()),
            static_cast<int32_t>(text.size()), reinterpret_cast<uint8_t*>(key.data()),
            static_cast<int32_t>(key.size()));
        const bool fits = static_cast<std::size_t>(length) <= key.size();
        key.resize(static_cast<std::size_t>(length));
        if (fits) return key;
    }
}

class SimpleTextKeysByLocale : public ::testing::TestWithParam<const char*> {};

// Both kinds of key must order and tie any two texts alike, or a merge of
// merged lists would place or drop lines differently from one merge.
TEST_P(SimpleTextKeysByLocale, OrderAndTieTextsAsTheCollationDoes) {
    const LineCollator collator(GetParam());
    SimpleTextKeys simple(collator);
    struct Keyed {
        std::u16string text;
        std::string simple;
        std::string collation;
    };
    std::vector<Keyed> keyed;
    std::size_t notSimple = 0;
    for (const std::u16string& text : RandomTexts(3000)) {
        Keyed item{text, {}, {}};
        if (!simple.Make(text, item.simple)) {
            ++notSimple;
            continue;
        }
        item.collation = IcuKey(collator, text);
        keyed.push_back(std::move(item));
    }
    ASSERT_GT(keyed.size(), 300u) << "too few simple texts to compare";
    ASSERT_GT(notSimple, 0u);
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        for (std::size_t j = i + 1; j < keyed.size(); j += 7) {
            ASSERT_EQ(Sign(keyed[i].simple.compare(keyed[j].simple)),
                      Sign(keyed[i].collation.compare(keyed[j].collation)))
                << "texts " << i << " and " << j;
        }
    }
}

// The shortcut to the collation's key must give its very bytes: keys made
// either way meet in one sort.
TEST_P(SimpleTextKeysByLocale, CollationKeysAreTheCollationsOwn) {
    const LineCollator collator(GetParam());
    const SimpleTextKeys simple(collator);
    std::mt19937 random(3);
    std::size_t made = 0;
    std::vector<std::u16string> texts = RandomTexts(3000);
    // Long texts of letters, digits and Chinese: runs of one lead byte, more
    // than 33 second-level weights, and some beyond the short texts' buffer.
    const std::u16string plain = u"abcXYZ019 .-@张三李四王五亨兹刚\x01";
    for (std::size_t i = 0; i < 300; ++i) {
        std::u16string text;
        const std::size_t longest = i % 10 == 0 ? 700 : 100;
        for (std::size_t n = random() % longest; n > 0; --n) text += plain[random() % plain.size()];
        texts.push_back(text);
    }
    for (const std::u16string& text : texts) {
        std::string shortcut;
        if (!simple.CollationKey(text, shortcut)) continue;
        ++made;
        ASSERT_EQ(testing::PrintToString(shortcut), testing::PrintToString(IcuKey(collator, text)))
            << testing::PrintToString(std::string(text.begin(), text.end()));
    }
    EXPECT_GT(made, 300u);
}

INSTANTIATE_TEST_SUITE_P(Locales, SimpleTextKeysByLocale,
                         ::testing::Values("zh_CN", "zh@collation=stroke", "en_US", "root", "cs",
                                           "da", "hu", "es@collation=traditional", "ja", "ko", "th",
                                           "de@collation=phonebook"));

// Keys made straight from a line's bytes must be the keys of the text the
// merge decodes from them, or lines would be keyed by other characters.
TEST(SimpleTextKeys, FromBytesEqualFromTheDecodedText) {
    const LineCollator collator("zh_CN");
    SimpleTextKeys simple(collator);
    LineDecoder decoder;
    // Whole characters and pieces of them in both encodings: GBK pairs,
    // UTF-8 of two and three bytes, overlong forms, an encoded surrogate,
    // four-byte forms, cut sequences, bytes that start nothing.
    const std::vector<std::string> pieces = {"a",
                                             "Z",
                                             "7",
                                             "@",
                                             ".",
                                             "\x01",
                                             "\xd5\xc5",
                                             "\xc8\xfd",
                                             "\xa3\xc1",
                                             "\x81\x40",
                                             "\x80",
                                             "\xff",
                                             "\xd5",
                                             "\xc3\xa9",
                                             "\xe5\xbc\xa0",
                                             "\xe4\xb8\x89",
                                             "\xc0\xaf",
                                             "\xe0\x80\xaf",
                                             "\xed\xa0\x80",
                                             "\xf0\x9f\x98\x80",
                                             "\xe5\xbc",
                                             "\xbc",
                                             "\xef\xbf\xbd"};
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> length(0, 5);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::size_t fromBytes = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string bytes;
        for (std::size_t n = length(random); n > 0; --n) bytes += pieces[pick(random)];
        for (const TextEncoding encoding : {TextEncoding::CodePage936, TextEncoding::Utf8}) {
            std::string direct(SimpleTextKeys::MaxKeyBytes(bytes.size()), '\xee');
            const std::size_t made = simple.KeyFromBytes(bytes, encoding, direct.data());
            if (made == SimpleTextKeys::kNoKey) continue;
            direct.resize(made);
            ++fromBytes;
            std::u16string text;
            decoder.DecodeAll(bytes, encoding, LineDecoder::Form::Text, text);
            std::string decoded;
            ASSERT_TRUE(simple.Make(text, decoded)) << testing::PrintToString(bytes);
            ASSERT_EQ(direct, decoded) << testing::PrintToString(bytes);
        }
    }
    EXPECT_GT(fromBytes, 5000u);
}

TEST(SimpleTextKeys, LeaveContractionsAccentsAndNumericOrderToTheCollation) {
    struct Case {
        const char* locale;
        std::u16string text;
    };
    for (const Case& c : {Case{"cs", u"chata"}, Case{"en", u"cafe\u0301"}, Case{"en", u"café"},
                          Case{"en@colNumeric=yes", u"a10"}, Case{"th", u"\u0e40\u0e01"},
                          Case{"en", u"\U0001F600"}}) {
        const LineCollator collator(c.locale);
        SimpleTextKeys simple(collator);
        std::string key;
        EXPECT_FALSE(simple.Make(c.text, key)) << c.locale;
    }
}

}  // namespace
}  // namespace lanxi
