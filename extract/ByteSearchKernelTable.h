// The per-instruction-set entry points that ByteSearch.cpp dispatches to.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lanxi::kernels {

struct KernelTable {
    const char* name;
    std::size_t (*lineStart)(const char*, std::size_t, std::size_t);
    std::size_t (*leadRunStart)(const char*, std::size_t, std::size_t);
    bool (*markEmail)(const char*, std::size_t, std::uint64_t*, std::uint64_t*);
    bool (*markEmailUtf8)(const char*, std::size_t, std::uint64_t*, std::uint64_t*);
    bool (*markMobile)(const char*, std::size_t, std::uint64_t*, std::uint64_t*);
};

KernelTable PortableKernels();
#if defined(__x86_64__)
KernelTable Avx2Kernels();
KernelTable Avx512Kernels();  // AVX-512 F and BW
#endif

}  // namespace lanxi::kernels
