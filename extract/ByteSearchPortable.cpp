#include "ByteSearchKernelTable.h"
#include "ByteSearchKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lanxi::kernels {
namespace {

#if defined(__SSE2__)
struct Sse2Ops {
    using V = __m128i;
    using Mask = __m128i;
    static constexpr std::size_t kWidth = 16;
    static V Load(const unsigned char* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static Mask Eq(V v, int b) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(b))); }
    static Mask None() { return _mm_setzero_si128(); }
    static Mask Or(Mask a, Mask b) { return _mm_or_si128(a, b); }
    static Mask And(Mask a, Mask b) { return _mm_and_si128(a, b); }
    static Mask Not(Mask m) { return _mm_xor_si128(m, _mm_set1_epi8(-1)); }
    static Mask InRange(V v, int lo, int hi) {
        V shifted = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(lo)));
        V limit = _mm_set1_epi8(static_cast<char>(hi - lo));
        return _mm_cmpeq_epi8(_mm_min_epu8(shifted, limit), shifted);
    }
    static unsigned Bits(Mask m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); }
};
using PortableOps = Sse2Ops;
const char* const kName = "sse2";
#else
struct ScalarOps {
    using V = unsigned char;
    using Mask = bool;
    static constexpr std::size_t kWidth = 1;
    static V Load(const unsigned char* p) { return *p; }
    static Mask Eq(V v, int b) { return v == static_cast<unsigned char>(b); }
    static Mask None() { return false; }
    static Mask Or(Mask a, Mask b) { return a || b; }
    static Mask And(Mask a, Mask b) { return a && b; }
    static Mask Not(Mask m) { return !m; }
    static Mask InRange(V v, int lo, int hi) { return v >= lo && v <= hi; }
    static unsigned Bits(Mask m) { return m ? 1u : 0u; }
};
using PortableOps = ScalarOps;
const char* const kName = "scalar";
#endif

}  // namespace

KernelTable PortableKernels() {
    return TableOf<PortableOps>(kName);
}

}  // namespace lanxi::kernels
