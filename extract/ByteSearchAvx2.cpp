// Compiled with -mavx2; reached only after the processor was asked (see
// ByteSearch.cpp). Everything here stays in an unnamed namespace.
#include <immintrin.h>

#include "ByteSearchKernelTable.h"
#include "ByteSearchKernels.h"

namespace lanxi::kernels {
namespace {

struct Avx2Ops {
    using V = __m256i;
    using Mask = __m256i;
    static constexpr std::size_t kWidth = 32;
    static V Load(const unsigned char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static Mask Eq(V v, int b) {
        return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(b)));
    }
    static Mask None() { return _mm256_setzero_si256(); }
    static Mask Or(Mask a, Mask b) { return _mm256_or_si256(a, b); }
    static Mask And(Mask a, Mask b) { return _mm256_and_si256(a, b); }
    static Mask Not(Mask m) { return _mm256_xor_si256(m, _mm256_set1_epi8(-1)); }
    static Mask InRange(V v, int lo, int hi) {
        V shifted = _mm256_sub_epi8(v, _mm256_set1_epi8(static_cast<char>(lo)));
        V limit = _mm256_set1_epi8(static_cast<char>(hi - lo));
        return _mm256_cmpeq_epi8(_mm256_min_epu8(shifted, limit), shifted);
    }
    static unsigned Bits(Mask m) { return static_cast<unsigned>(_mm256_movemask_epi8(m)); }
};

}  // namespace

KernelTable Avx2Kernels() {
    return TableOf<Avx2Ops>("avx2");
}

}  // namespace lanxi::kernels
