/*
 * SelectsFile picks the mode's extension, and ContainsExtension scans the whole path for any "."
 * followed by its three letters, folding only ASCII capitals.
 */
#include "FileSelection.h"

#include <cstring>

namespace lanxi {
namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// `extension` is ".", then three small letters.
bool ContainsExtension(std::string_view path, const char* extension) {
    const char* p = path.data();
    const char* end = p + path.size();
    while (end - p >= 4) {
        // Only the first size-3 bytes are searched, so any dot found has three bytes after it: in
        // "a.txt" the bytes "a." are searched and the dot at 1 is followed by "txt".
        const void* dot = std::memchr(p, '.', static_cast<std::size_t>(end - p - 3));
        if (dot == nullptr) return false;
        p = static_cast<const char*>(dot);
        if (LowerAscii(p[1]) == extension[1] && LowerAscii(p[2]) == extension[2] &&
            LowerAscii(p[3]) == extension[3]) {
            return true;
        }
        // Stepping past a dot that did not match lets a later one match, as in "a.x.txt".
        ++p;
    }
    return false;
}

}  // namespace

bool SelectsFile(ScanMode mode, std::string_view path) {
    return ContainsExtension(path, mode == ScanMode::Excel ? ".xls" : ".txt");
}

}  // namespace lanxi
