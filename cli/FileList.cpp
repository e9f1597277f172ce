/*
 * Reads the whole list into memory and then splits it on the separator byte. Each non-empty name
 * is appended after whatever `names` already holds. An open or read failure is caught and returned
 * as a message that starts with the printable list path, so the caller chooses the exit status.
 */
#include "FileList.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "PrintableText.h"
#include "base/InputFile.h"
#include "base/IoError.h"

namespace lanxi::cli {

std::string ReadFileList(const std::string& listPath, char separator,
                         std::vector<std::string>& names) {
    std::string bytes;
    try {
        const InputFile list = InputFile::Open(listPath, InputOrigin::Named);
        // Reads 64 KiB at a time until end of file, so a pipe or standard input is read the same
        // way as a regular file.
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(list.fd(), buffer, sizeof buffer);
            // A read interrupted by a signal is retried, not reported as a failure.
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) ThrowIoError("读取文件失败", errno);
            if (got == 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
    } catch (const IoError& error) {
        return PrintableText(listPath) + ": " + error.what();
    }
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find(separator);
        const std::string_view name = rest.substr(0, end);
        // Doubled or trailing separators give empty pieces, which are dropped: "a\n\nb\n" yields
        // "a" and "b".
        if (!name.empty()) names.emplace_back(name);
        // Once no separator is left, this piece was the last name, whether or not the list ended
        // with a separator.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return {};
}

}  // namespace lanxi::cli
