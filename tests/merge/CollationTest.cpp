#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "merge/CollationLocale.h"
#include "merge/LineCollator.h"
#include "merge/LineIdentity.h"

namespace lanxi {
namespace {

TEST(CollationLocale, FirstSetVariableWinsAndPosixNamesBecomeChinese) {
    struct Case {
        const char* lcAll;
        const char* lcCollate;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "zh"},   {"", "", "", "zh"},
        {"C", "de_DE.UTF-8", nullptr, "zh"}, {"POSIX", nullptr, nullptr, "zh"},
        {"C.UTF-8", nullptr, nullptr, "zh"}, {nullptr, "de_DE.UTF-8", "en_US.UTF-8", "de_DE"},
        {"", "", "sv_SE@euro", "sv_SE"},     {"zh_TW.Big5", "de_DE", nullptr, "zh_TW"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollationLocaleFor(c.lcAll, c.lcCollate, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCollate ? c.lcCollate : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST(CollationLocale, ReadsTheEnvironment) {
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_COLLATE", "fr_FR.UTF-8", 1);
    EXPECT_EQ(CollationLocaleFromEnvironment(), "fr_FR");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_COLLATE");
    ::unsetenv("LANG");
    EXPECT_EQ(CollationLocaleFromEnvironment(), "zh");
}

// How two lines (GBK bytes) compare: by sort key, then by identity, as the merge does.
int CompareLines(const std::string& a, const std::string& b, const std::string& locale = "zh") {
    constexpr TextEncoding kGbk = TextEncoding::CodePage936;
    LineCollator collator(locale);
    LineDecoder decoder;
    std::u16string text;
    std::string keyA, keyB;
    decoder.DecodeAll(a, kGbk, LineDecoder::Form::Text, text);
    collator.SortKey(text, keyA);
    decoder.DecodeAll(b, kGbk, LineDecoder::Form::Text, text);
    collator.SortKey(text, keyB);
    if (const int byKey = keyA.compare(keyB)) return byKey < 0 ? -1 : 1;
    LineIdentity identity;
    const int byIdentity = identity.Compare({a, kGbk}, {b, kGbk});
    return byIdentity < 0 ? -1 : byIdentity > 0;
}

TEST(LineCollator, OnlyLetterCaseIsIgnored) {
    struct Case {
        const char* name;
        std::string a;
        std::string b;
        int expected;
    };
    const Case cases[] = {
        {"ascii case", "Hello World", "hELLO wORLD", 0},
        {"full-width case", "\xA3\xC1", "\xA3\xE1", 0},  // Ａ ａ
        {"greek case", "\xA6\xA1", "\xA6\xC1", 0},       // Α α
        {"cyrillic case", "\xA7\xA1", "\xA7\xD1", 0},    // А а
        {"width", "a", "\xA3\xE1", -1},                  // a ａ
        {"width and case", "A", "\xA3\xE1", -1},
        {"accent", "e", "\xA8\xA6", 1},  // e é: pinyin puts the toned vowel first
        {"space", "ab", "a b", 1},
        {"trailing space", "a", "a ", -1},
        {"punctuation", "a-b", "ab", -1},
        {"ideographic punctuation", "\xA1\xA3", "\xA3\xAE", 1},  // 。 ．
        {"control character",
         "a\x01"
         "b",
         "ab", -1},
        {"invalid bytes", "\x81", "\x82", -1},
        {"invalid bytes and case", "A\x81", "a\x81", 0},
        {"pinyin", "\xD6\xD0", "\xD8\xA1", 1},  // 中 zhōng, 亍 chù
        {"empty first", "", " ", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareLines(c.a, c.b), c.expected) << c.name;
        EXPECT_EQ(CompareLines(c.b, c.a), -c.expected) << c.name << " (swapped)";
    }
}

TEST(LineCollator, FollowsTheLocale) {
    // ch is one letter after h in Slovak, so "ch" sorts after "hz"; not in English.
    EXPECT_EQ(CompareLines("ch", "hz", "sk"), 1);
    EXPECT_EQ(CompareLines("ch", "hz", "en"), -1);
}

TEST(LineIdentity, HashFollowsIdentity) {
    constexpr TextEncoding kGbk = TextEncoding::CodePage936;
    LineIdentity identity;
    EXPECT_EQ(identity.Hash({"Mixed Case \xA3\xC1", kGbk}),
              identity.Hash({"mIXED cASE \xA3\xE1", kGbk}));
    EXPECT_NE(identity.Hash({"\x81", kGbk}), identity.Hash({"\x82", kGbk}));
    EXPECT_NE(identity.Hash({"a", kGbk}), identity.Hash({"a ", kGbk}));
}

}  // namespace
}  // namespace lanxi
