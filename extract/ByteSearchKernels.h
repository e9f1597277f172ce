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

namespace lanxi::kernels {
// Unnamed: each instruction set's unit gets its own copies (see above).
namespace {

struct LineBreak {
    template <class Ops>
    static typename Ops::Mask Vec(typename Ops::V v, typename Ops::V) {
        return Ops::Or(Ops::Eq(v, '\n'), Ops::Eq(v, '\r'));
    }
    static bool Scalar(unsigned char b, unsigned char) { return b == '\n' || b == '\r'; }
};

// Any byte but a possible first byte of a GBK character (0x81..0xFE).
struct NotLeadRange {
    template <class Ops>
    static typename Ops::Mask Vec(typename Ops::V v, typename Ops::V) {
        return Ops::Not(Ops::InRange(v, 0x81, 0xFE));
    }
    static bool Scalar(unsigned char b, unsigned char) { return b < 0x81 || b == 0xFF; }
};

struct EmailCandidate {
    template <class Ops>
    static typename Ops::Mask Vec(typename Ops::V v, typename Ops::V next) {
        return Ops::Or(Ops::Or(Ops::Eq(v, '@'), Ops::Eq(v, '#')),
                       Ops::And(Ops::Eq(v, 0xA3), Ops::Eq(next, 0xA3)));
    }
    static bool Scalar(unsigned char b, unsigned char next) {
        return b == '@' || b == '#' || (b == 0xA3 && next == 0xA3);
    }
};

struct MobileCandidate {
    template <class Ops>
    static typename Ops::Mask Vec(typename Ops::V v, typename Ops::V next) {
        return Ops::And(Ops::Eq(v, '1'), Ops::InRange(next, '3', '9'));
    }
    static bool Scalar(unsigned char b, unsigned char next) {
        return b == '1' && next >= '3' && next <= '9';
    }
};

// Last i in [from, to) matching a one-byte predicate, or `to` when none does.
template <class Ops, class Pred>
std::size_t FindLast(const unsigned char* d, std::size_t from, std::size_t to) {
    std::size_t i = to;
    while (i >= from + Ops::kWidth) {
        i -= Ops::kWidth;
        unsigned bits = Ops::Bits(Pred::template Vec<Ops>(Ops::Load(d + i), Ops::Load(d + i)));
        if (bits != 0) return i + static_cast<std::size_t>(31 - __builtin_clz(bits));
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
    // Strictly below n: the pair patterns read the byte after each position.
    for (; i + 64 < n; i += 64, ++word) {
        std::uint64_t c = 0;
        std::uint64_t b = 0;
        for (std::size_t k = 0; k < 64; k += Ops::kWidth) {
            const auto v = Ops::Load(d + i + k);
            const auto next = Ops::Load(d + i + k + 1);
            c |= static_cast<std::uint64_t>(Ops::Bits(Pred::template Vec<Ops>(v, next))) << k;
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
            if (Pred::Scalar(d[i + k], next)) c |= std::uint64_t{1} << k;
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
    static bool MarkMobile(const char* d, std::size_t n, std::uint64_t* c, std::uint64_t* b) {
        return Mark<Ops, MobileCandidate>(reinterpret_cast<const unsigned char*>(d), n, c, b);
    }
};

}  // namespace
}  // namespace lanxi::kernels
