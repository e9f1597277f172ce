// Compiled with -mavx512f -mavx512bw; reached only after the processor was
// asked (see ByteSearch.cpp). Everything here stays in an unnamed namespace.
//
// A whole 64-byte block is one vector, and a comparison gives its 64-bit
// mask directly: a block costs a third of the AVX2 unit's instructions.
#include <immintrin.h>

#include "ByteSearchKernelTable.h"
#include "ByteSearchKernels.h"

namespace lanxi::kernels {
namespace {

struct Avx512Ops {
    using V = __m512i;
    using Mask = __mmask64;
    static constexpr std::size_t kWidth = 64;
    static V Load(const unsigned char* p) { return _mm512_loadu_si512(p); }
    static Mask Eq(V v, int b) {
        return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(b)));
    }
    static Mask None() { return 0; }
    static Mask Or(Mask a, Mask b) { return a | b; }
    static Mask And(Mask a, Mask b) { return a & b; }
    static Mask Not(Mask m) { return ~m; }
    static Mask InRange(V v, int lo, int hi) {
        const V shifted = _mm512_sub_epi8(v, _mm512_set1_epi8(static_cast<char>(lo)));
        return _mm512_cmple_epu8_mask(shifted, _mm512_set1_epi8(static_cast<char>(hi - lo)));
    }
    static unsigned long long Bits(Mask m) { return m; }
};

}  // namespace

KernelTable Avx512Kernels() {
    return TableOf<Avx512Ops>("avx512");
}

}  // namespace lanxi::kernels
