#include <gtest/gtest.h>

#include <random>
#include <string>

#include "extract/ByteSearch.h"
#include "extract/ByteSearchKernelTable.h"

namespace lanxi {
namespace {

using Match = bool (*)(unsigned char, unsigned char);

// Byte-by-byte: first i in [from, n) where `match` holds; the byte after the
// range counts as a zero byte.
std::size_t ReferenceFirst(const std::string& s, std::size_t from, std::size_t n, Match match) {
    for (std::size_t i = from; i < n; ++i) {
        const unsigned char next = i + 1 < n ? static_cast<unsigned char>(s[i + 1]) : 0;
        if (match(static_cast<unsigned char>(s[i]), next)) return i;
    }
    return n;
}

bool IsBreak(unsigned char b, unsigned char) {
    return b == '\r' || b == '\n';
}
bool IsEmail(unsigned char b, unsigned char next) {
    return b == '@' || b == '#' || (b == 0xA3 && next == 0xA3);
}
bool IsMobile(unsigned char b, unsigned char next) {
    return b == '1' && next >= '3' && next <= '9';
}

// The UTF-8 full-width sign has three bytes, all of which must lie before n.
std::size_t ReferenceFirstUtf8Email(const std::string& s, std::size_t from, std::size_t n) {
    for (std::size_t i = from; i < n; ++i) {
        if (s[i] == '@' || s[i] == '#' || (i + 2 < n && s.compare(i, 3, "\xEF\xBC\x83") == 0))
            return i;
    }
    return n;
}

// The vector kernels work in strides of 64 bytes with a scalar tail; a lone
// hit at random places in buffers around those sizes checks the edges.
TEST(ByteSearch, AgreesWithByteByByteSearchAtEveryPosition) {
    std::mt19937 random(3);
    const std::string filler = "abcxyz 0123456789\xB0\xA1\xA3\xEF\xBC";
    BlockMarks email;
    BlockMarks emailUtf8;
    BlockMarks mobile;
    for (std::size_t n : {0u, 1u, 2u, 15u, 16u, 31u, 32u, 33u, 63u, 64u, 65u, 100u, 129u}) {
        for (int round = 0; round < 40; ++round) {
            std::string s;
            for (std::size_t i = 0; i < n; ++i) s.push_back(filler[random() % filler.size()]);
            const char* hits[] = {"\n", "\r",           "@",           "#", "\xA3\xA3", "13", "19",
                                  "12", "\xEF\xBC\x83", "\xEF\xBC\x8C"};
            if (n > 0 && round % 2 == 0) {
                s.replace(random() % n, 1, hits[random() % 10]);
                s.resize(n);
            }
            ASSERT_EQ(email.Mark(BlockMarks::Kind::Email, s.data(), n), n);
            ASSERT_EQ(mobile.Mark(BlockMarks::Kind::Mobile, s.data(), n), n);
            ASSERT_EQ(emailUtf8.Mark(BlockMarks::Kind::EmailUtf8, s.data(), n), n);
            const std::size_t from = n == 0 ? 0 : random() % (n + 1);
            EXPECT_EQ(email.NextBreak(from, n), ReferenceFirst(s, from, n, IsBreak));
            EXPECT_EQ(email.NextCandidate(from, n), ReferenceFirst(s, from, n, IsEmail));
            EXPECT_EQ(mobile.NextCandidate(from, n), ReferenceFirst(s, from, n, IsMobile));
            EXPECT_EQ(emailUtf8.NextCandidate(from, n), ReferenceFirstUtf8Email(s, from, n));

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
    BlockMarks marks;
    const std::string s =
        "xx1"
        "3";  // marked length 3: "1" is last, "3" is outside
    marks.Mark(BlockMarks::Kind::Mobile, s.data(), 3);
    EXPECT_EQ(marks.NextCandidate(0, 3), 3u);
    const std::string a = "xx\xA3\xA3";
    marks.Mark(BlockMarks::Kind::Email, a.data(), 3);
    EXPECT_EQ(marks.NextCandidate(0, 3), 3u);
}

TEST(ByteSearch, MarkingStopsAtTheFirstZeroByte) {
    BlockMarks marks;
    const std::string s = std::string(70, 'x') + "@a" + std::string(1, '\0') + "@b\n";
    EXPECT_EQ(marks.Mark(BlockMarks::Kind::Email, s.data(), s.size()), 72u);
    EXPECT_EQ(marks.NextCandidate(0, 72), 70u);
    EXPECT_EQ(marks.NextCandidate(71, 72), 72u);
}

// Each instruction set this processor has must mark exactly what the
// portable kernels mark. Each pattern is slid over every position of blocks
// around the vector widths, so that it straddles every 32- and 64-byte edge
// and the scalar tail: GBK first bytes before a sign, digit runs, the UTF-8
// sign, line breaks, and a zero byte.
TEST(ByteSearch, EveryInstructionSetAgreesWithThePortableKernels) {
    std::vector<kernels::KernelTable> tables;
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) tables.push_back(kernels::Avx2Kernels());
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        tables.push_back(kernels::Avx512Kernels());
#endif
    if (tables.empty()) GTEST_SKIP() << "only the portable kernels run here";
    const kernels::KernelTable portable = kernels::PortableKernels();
    const std::string patterns[] = {"\xB0\xA1\xA3\xA3@x", "\xA3\xA3\xA3#", "13912345678",
                                    "\xEF\xBC\x83",       "\r\n1\r",       std::string("\0@", 2)};
    const std::string filler = "\xB0\xA1x1\xD6\xD0 \xA3";
    using Mark = bool (*)(const char*, std::size_t, std::uint64_t*, std::uint64_t*);
    for (const kernels::KernelTable& table : tables) {
        SCOPED_TRACE(table.name);
        const std::pair<Mark, Mark> marks[] = {{table.markEmail, portable.markEmail},
                                               {table.markEmailUtf8, portable.markEmailUtf8},
                                               {table.markMobile, portable.markMobile}};
        for (std::size_t n : {31u, 64u, 65u, 66u, 97u, 128u, 131u, 200u}) {
            for (const std::string& pattern : patterns) {
                for (std::size_t at = 0; at + pattern.size() <= n; ++at) {
                    std::string s;
                    while (s.size() < n) s += filler;
                    s.resize(n);
                    s.replace(at, pattern.size(), pattern);
                    for (auto [mark, reference] : marks) {
                        std::vector<std::uint64_t> c(4), b(4), rc(4), rb(4);
                        ASSERT_EQ(mark(s.data(), n, c.data(), b.data()),
                                  reference(s.data(), n, rc.data(), rb.data()));
                        ASSERT_EQ(c, rc) << "pattern at " << at << " of " << n;
                        ASSERT_EQ(b, rb) << "pattern at " << at << " of " << n;
                    }
                    for (std::size_t to = 0; to <= n; ++to) {
                        const std::size_t from = at <= to ? at : 0;
                        ASSERT_EQ(table.leadRunStart(s.data(), from, to),
                                  portable.leadRunStart(s.data(), from, to));
                        ASSERT_EQ(table.lineStart(s.data(), from, to),
                                  portable.lineStart(s.data(), from, to));
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace lanxi
