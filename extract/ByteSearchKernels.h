// Search kernels written once over a small vector-operations policy `Ops`,
// instantiated per instruction set in its own translation unit.
//
// Only for ByteSearch*.cpp. It must stay free of any inline function outside
// the intrinsics: the AVX2 unit is compiled with -mavx2, and an inline
// function it emitted could otherwise be picked by the linker for code that
// runs on processors without AVX2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ByteSearchKernelTable.h"

namespace lanxi::kernels {
// Unnamed: each instruction set's unit gets its own copies (see above).
namespace {

// Each predicate reads the byte at a position and kAhead bytes after it.
struct LineBreak {
    static constexpr std::size_t kAhead = 1;
    template <class Ops>
    static typename Ops::Mask Vec(typename Ops::V v, typename Ops::V) {
        return Ops::Or(Ops::Eq(v, '\n'), Ops::Eq(v, '\r'));
    }
    static bool Scalar(unsigned char b, unsigned char) { return b == '\n' || b == '\r'; }
};

// Any byte but a possible first byte of a GBK character (0x81..0xFE).
struct NotLeadRange {
    static constexpr std::size_t kAhead = 1;
    template <class Ops>
    static typename Ops::Mask Vec(typename Ops::V v, typename Ops::V) {
        return Ops::Not(Ops::InRange(v, 0x81, 0xFE));
    }
    static bool Scalar(unsigned char b, unsigned char) { return b < 0x81 || b == 0xFF; }
};

struct EmailCandidate {
    static constexpr std::size_t kAhead = 1;
    template <class Ops>
    static typename Ops::Mask Vec(typename Ops::V v, typename Ops::V next) {
        return Ops::Or(Ops::Or(Ops::Eq(v, '@'), Ops::Eq(v, '#')),
                       Ops::And(Ops::Eq(v, 0xA3), Ops::Eq(next, 0xA3)));
    }
    static bool Scalar(unsigned char b, unsigned char next) {
        return b == '@' || b == '#' || (b == 0xA3 && next == 0xA3);
    }
};

// In UTF-8 text the full-width number sign is the whole character EF BC 83:
// matching all three bytes here keeps the common full-width punctuation
// (EF BC 8C "，", EF BC 9A "：") from becoming candidates.
struct EmailCandidateUtf8 {
    static constexpr std::size_t kAhead = 2;
    template <class Ops>
    static typename Ops::Mask Vec(typename Ops::V v, typename Ops::V next, typename Ops::V next2) {
        return Ops::Or(
            Ops::Or(Ops::Eq(v, '@'), Ops::Eq(v, '#')),
            Ops::And(Ops::And(Ops::Eq(v, 0xEF), Ops::Eq(next, 0xBC)), Ops::Eq(next2, 0x83)));
    }
    static bool Scalar(unsigned char b, unsigned char next, unsigned char next2) {
        return b == '@' || b == '#' || (b == 0xEF && next == 0xBC && next2 == 0x83);
    }
};

struct MobileCandidate {
    static constexpr std::size_t kAhead = 1;
    template <class Ops>
    static typename Ops::Mask Vec(typename Ops::V v, typename Ops::V next) {
        return Ops::And(Ops::Eq(v, '1'), Ops::InRange(next, '3', '9'));
    }
    static bool Scalar(unsigned char b, unsigned char next) {
        return b == '1' && next >= '3' && next <= '9';
    }
};

// Index of the highest set bit of a vector's mask (32 or 64 bits).
template <class Bits>
std::size_t HighestBit(Bits bits) {
    if constexpr (sizeof(Bits) == 8) {
        return static_cast<std::size_t>(63 - __builtin_clzll(bits));
    } else {
        return static_cast<std::size_t>(31 - __builtin_clz(bits));
    }
}

// Last i in [from, to) matching a one-byte predicate, or `to` when none does.
template <class Ops, class Pred>
std::size_t FindLast(const unsigned char* d, std::size_t from, std::size_t to) {
    std::size_t i = to;
    while (i >= from + Ops::kWidth) {
        i -= Ops::kWidth;
        const auto bits = Ops::Bits(Pred::template Vec<Ops>(Ops::Load(d + i), Ops::Load(d + i)));
        if (bits != 0) return i + HighestBit(bits);
    }
    while (i > from) {
        --i;
        if (Pred::Scalar(d[i], 0)) return i;
    }
    return to;
}

// One pass over [d, d + n): bit k of word w is set in `candidates` when a
// pattern of Pred starts at 64 * w + k, and in `breaks` when a CR or LF is
// there. Returns whether the range holds a zero byte.
template <class Ops, class Pred>
bool Mark(const unsigned char* d, std::size_t n, std::uint64_t* candidates, std::uint64_t* breaks) {
    std::size_t i = 0;
    std::size_t word = 0;
    auto zeros = Ops::None();
    bool zeroInTail = false;
    // The patterns read up to Pred::kAhead bytes after each position, which
    // must lie below n.
    for (; i + 64 + Pred::kAhead <= n; i += 64, ++word) {
        std::uint64_t c = 0;
        std::uint64_t b = 0;
        for (std::size_t k = 0; k < 64; k += Ops::kWidth) {
            const auto v = Ops::Load(d + i + k);
            const auto next = Ops::Load(d + i + k + 1);
            typename Ops::Mask hit;
            if constexpr (Pred::kAhead == 2) {
                hit = Pred::template Vec<Ops>(v, next, Ops::Load(d + i + k + 2));
            } else {
                hit = Pred::template Vec<Ops>(v, next);
            }
            c |= static_cast<std::uint64_t>(Ops::Bits(hit)) << k;
            b |= static_cast<std::uint64_t>(Ops::Bits(LineBreak::Vec<Ops>(v, next))) << k;
            zeros = Ops::Or(zeros, Ops::Eq(v, 0));
        }
        candidates[word] = c;
        breaks[word] = b;
    }
    for (; i < n; i += 64, ++word) {
        std::uint64_t c = 0;
        std::uint64_t b = 0;
        for (std::size_t k = 0; k < 64 && i + k < n; ++k) {
            const unsigned char next = i + k + 1 < n ? d[i + k + 1] : 0;
            bool hit;
            if constexpr (Pred::kAhead == 2) {
                hit = Pred::Scalar(d[i + k], next, i + k + 2 < n ? d[i + k + 2] : 0);
            } else {
                hit = Pred::Scalar(d[i + k], next);
            }
            if (hit) c |= std::uint64_t{1} << k;
            if (LineBreak::Scalar(d[i + k], next)) b |= std::uint64_t{1} << k;
            zeroInTail = zeroInTail || d[i + k] == 0;
        }
        candidates[word] = c;
        breaks[word] = b;
    }
    return zeroInTail || Ops::Bits(zeros) != 0;
}

template <class Ops>
struct Table {
    static std::size_t LineStart(const char* d, std::size_t from, std::size_t to) {
        std::size_t last =
            FindLast<Ops, kernels::LineBreak>(reinterpret_cast<const unsigned char*>(d), from, to);
        return last == to ? from : last + 1;
    }
    static std::size_t LeadRunStart(const char* d, std::size_t from, std::size_t to) {
        std::size_t last = FindLast<Ops, kernels::NotLeadRange>(
            reinterpret_cast<const unsigned char*>(d), from, to);
        return last == to ? from : last + 1;
    }
    static bool MarkEmail(const char* d, std::size_t n, std::uint64_t* c, std::uint64_t* b) {
        return Mark<Ops, EmailCandidate>(reinterpret_cast<const unsigned char*>(d), n, c, b);
    }
    static bool MarkEmailUtf8(const char* d, std::size_t n, std::uint64_t* c, std::uint64_t* b) {
        return Mark<Ops, EmailCandidateUtf8>(reinterpret_cast<const unsigned char*>(d), n, c, b);
    }
    static bool MarkMobile(const char* d, std::size_t n, std::uint64_t* c, std::uint64_t* b) {
        return Mark<Ops, MobileCandidate>(reinterpret_cast<const unsigned char*>(d), n, c, b);
    }
};

// The entry points of one instruction set.
template <class Ops>
KernelTable TableOf(const char* name) {
    using T = Table<Ops>;
    return {name,          &T::LineStart,     &T::LeadRunStart,
            &T::MarkEmail, &T::MarkEmailUtf8, &T::MarkMobile};
}

}  // namespace
}  // namespace lanxi::kernels
