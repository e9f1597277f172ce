#include "StandardOutput.h"

#include <cerrno>
#include <cstdio>

#include "Commands.h"
#include "base/IoError.h"

namespace lanxi::cli {
namespace {

// The system error of the first failed write; 0 while none failed.
int failure = 0;

void NoteFailure() {
    if (failure == 0) failure = errno != 0 ? errno : EIO;
}

}  // namespace

void PrintResult(std::string_view bytes) {
    if (failure != 0 || bytes.empty()) return;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) NoteFailure();
}

void PrintResultLine(std::string_view line) {
    PrintResult(line);
    PrintResult("\n");
}

void FlushResults() {
    if (failure != 0) return;
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) NoteFailure();
}

int FinishStandardOutput(int status) {
    FlushResults();
    // Some file systems report a failed write only when the file is closed.
    errno = 0;
    if (std::fclose(stdout) != 0 && failure == 0) NoteFailure();
    if (failure == 0) return status;
    std::fprintf(stderr, "lanxi: 无法写到标准输出：%s\n", DescribeErrno(failure).c_str());
    return kExitFailed;
}

}  // namespace lanxi::cli
