#include "ByteSearch.h"

#include <algorithm>
#include <cstring>

#include "ByteSearchKernelTable.h"

namespace lanxi {
namespace {

const kernels::KernelTable& Active() {
    static const kernels::KernelTable table = [] {
#if defined(__x86_64__)
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
            return kernels::Avx512Kernels();
        }
        if (__builtin_cpu_supports("avx2")) return kernels::Avx2Kernels();
#endif
        return kernels::PortableKernels();
    }();
    return table;
}

}  // namespace

std::size_t LineStartBefore(const char* data, std::size_t from, std::size_t to) {
    return Active().lineStart(data, from, to);
}

std::size_t LeadRunStart(const char* data, std::size_t from, std::size_t to) {
    return Active().leadRunStart(data, from, to);
}

std::size_t BlockMarks::Mark(Kind kind, const char* data, std::size_t n) {
    const std::size_t words = (n + 63) / 64;
    if (candidates_.size() < words) {
        candidates_.resize(words);
        breaks_.resize(words);
    }
    const auto mark = kind == Kind::Email       ? Active().markEmail
                      : kind == Kind::EmailUtf8 ? Active().markEmailUtf8
                                                : Active().markMobile;
    if (!mark(data, n, candidates_.data(), breaks_.data())) return n;
    // Rare: the text ends at the first zero byte. Marking again over the
    // shorter range is simpler than a second kind of pass.
    const std::size_t end =
        static_cast<std::size_t>(static_cast<const char*>(std::memchr(data, 0, n)) - data);
    mark(data, end, candidates_.data(), breaks_.data());
    return end;
}

bool BlockMarks::MarkPiece(Kind kind, const char* data, std::size_t& n, bool& more) {
    const std::size_t given = more ? n + 1 : n;
    const std::size_t marked = Mark(kind, data, given);
    if (marked == given) return true;
    n = std::min(n, marked);
    more = false;
    return false;
}

}  // namespace lanxi
