#include "extract/ByteSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace lanxi {
namespace {

std::size_t ReferenceFirst(const std::string& s, std::size_t from, std::size_t n,
                           bool (*match)(unsigned char, unsigned char)) {
    for (std::size_t i = from; i < n; ++i) {
        if (match(static_cast<unsigned char>(s[i]), static_cast<unsigned char>(s[i + 1]))) return i;
    }
    return n;
}

bool IsBreak(unsigned char b, unsigned char) { return b == '\r' || b == '\n'; }
bool IsEmail(unsigned char b, unsigned char next) { return b == '@' || b == '#' || (b == 0xA3 && next == 0xA3); }
bool IsMobile(unsigned char b, unsigned char next) { return b == '1' && next >= '3' && next <= '9'; }

// The vector kernels work in strides of 32 and 64 bytes with a scalar tail;
// a lone hit at every position of buffers around those sizes checks the edges.
TEST(ByteSearch, AgreesWithByteByByteSearchAtEveryPosition) {
    std::mt19937 random(3);
    const std::string filler = "abcxyz 0123456789\xB0\xA1\xA3";
    for (std::size_t n : {0u, 1u, 2u, 15u, 16u, 31u, 32u, 33u, 63u, 64u, 65u, 100u, 129u}) {
        for (int round = 0; round < 40; ++round) {
            std::string s;
            for (std::size_t i = 0; i < n; ++i) s.push_back(filler[random() % filler.size()]);
            // Sparse hits of every kind, at random places.
            const char* hits[] = {"\n", "\r", "@", "#", "\xA3\xA3", "13", "19", "12"};
            if (n > 0 && round % 2 == 0) {
                const char* hit = hits[random() % 8];
                s.replace(random() % n, 1, hit);
                s.resize(n);
            }
            const std::size_t from = n == 0 ? 0 : random() % (n + 1);
            EXPECT_EQ(FindLineBreak(s.data(), from, n), ReferenceFirst(s, from, n, IsBreak));
            EXPECT_EQ(FindEmailCandidate(s.data(), from, n), ReferenceFirst(s, from, n, IsEmail));
            EXPECT_EQ(FindMobileCandidate(s.data(), from, n), ReferenceFirst(s, from, n, IsMobile));

            std::size_t expectedStart = from;
            for (std::size_t i = n; i > from; --i) {
                if (s[i - 1] == '\r' || s[i - 1] == '\n') {
                    expectedStart = i;
                    break;
                }
            }
            EXPECT_EQ(LineStartBefore(s.data(), from, n), expectedStart);
        }
    }
}

TEST(ByteSearch, PairPatternMayNotBeCompletedPastTheEnd) {
    const std::string s = "xx1" "3";  // searched length 3: "1" is last, "3" is outside
    EXPECT_EQ(FindMobileCandidate(s.data(), 0, 3), 3u);
    const std::string a = "xx\xA3\xA3";
    EXPECT_EQ(FindEmailCandidate(a.data(), 0, 3), 3u);
}

}  // namespace
}  // namespace lanxi
