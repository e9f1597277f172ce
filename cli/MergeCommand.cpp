// lanxi merge: join text files, sort them by the locale, drop duplicate lines.
#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "merge/MergeFiles.h"
#include "merge/MergeTexts.h"

namespace lanxi::cli {
namespace {

void PrintFailure(const MergeError& error) {
    std::fprintf(stderr, "lanxi: %s: %s\n", error.file().c_str(), error.what());
}

}  // namespace

int MergeCommand(int argc, char** argv) {
    RunOptions options;
    std::string output;
    if (int status = ParseRunOptions(argc, argv, 2, options, {{"--output", &output}});
        status >= 0) {
        return status;
    }
    if (!options.out.empty() || options.interval != "0" || !options.jobs.empty()) {
        return UsageError("merge 只接受 --output 选项");
    }
    if (output.empty()) return UsageError("merge 需要 --output 文件");
    if (options.operands.empty()) return UsageError("没有给出要合并的文件");
    try {
        const std::int64_t lines = MergeFiles(options.operands, output);
        std::printf("%s%lld\n", texts::kMergeDone, static_cast<long long>(lines));
        return 0;
    } catch (const MergeError& error) {
        if (error.linesWritten()) {
            std::printf("%s%lld\n", texts::kMergeDone,
                        static_cast<long long>(*error.linesWritten()));
        }
        std::fflush(stdout);
        PrintFailure(error);
        return kExitFailed;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lanxi: %s\n", error.what());
        return kExitFailed;
    }
}

}  // namespace lanxi::cli
