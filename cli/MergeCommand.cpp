// lanxi merge: join text files, sort them by the locale, drop duplicate lines.
// Lines keep their own bytes unless --encoding asks for one encoding.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Commands.h"
#include "SpooledOperands.h"
#include "merge/MergeFiles.h"
#include "merge/MergeMemory.h"
#include "merge/MergeStatusTexts.h"

namespace lanxi::cli {
namespace {

void PrintFailure(const MergeError& error, const SpooledOperands& spooled) {
    std::fprintf(stderr, "lanxi: %s: %s\n", spooled.UserName(error.file()).c_str(), error.what());
}

std::optional<TextEncoding> EncodingNamed(std::string_view name) {
    if (name == "utf-8" || name == "UTF-8") return TextEncoding::Utf8;
    if (name == "gbk" || name == "GBK") return TextEncoding::CodePage936;
    return std::nullopt;
}

}  // namespace

int MergeCommand(int argc, char** argv) {
    RunOptions options;
    std::string output;
    std::string encoding;
    std::string memory;
    if (int status = ParseRunOptions(
            argc, argv, 2, options,
            {{"--output", &output}, {"--encoding", &encoding}, {"--memory", &memory}});
        status >= 0) {
        return status;
    }
    if (options.HasRunOnlyOptions()) {
        return UsageError("merge 只接受 --output、--encoding 和 --memory 选项");
    }
    if (output.empty()) return UsageError("merge 需要 --output 文件");
    MergeOptions mergeOptions;
    if (!encoding.empty()) {
        mergeOptions.outputEncoding = EncodingNamed(encoding);
        if (!mergeOptions.outputEncoding) return UsageError("--encoding 只能是 utf-8 或 gbk");
    }
    if (!memory.empty()) {
        mergeOptions.memory = ParseMemorySize(memory);
        if (!mergeOptions.memory) return UsageError("--memory 需要一个大小，如 512M 或 2G");
    }
    if (options.operands.empty()) return UsageError("没有给出要合并的文件");
    SpooledOperands spooled;
    if (const std::string problem = spooled.Spool(options.operands); !problem.empty()) {
        std::fprintf(stderr, "lanxi: %s\n", problem.c_str());
        return kExitFailed;
    }
    try {
        const std::int64_t lines = MergeFiles(options.operands, output, mergeOptions);
        std::printf("%s%lld\n", texts::kMergeDone, static_cast<long long>(lines));
        return 0;
    } catch (const MergeError& error) {
        if (error.linesWritten()) {
            std::printf("%s%lld\n", texts::kMergeDone,
                        static_cast<long long>(*error.linesWritten()));
        }
        std::fflush(stdout);
        PrintFailure(error, spooled);
        return kExitFailed;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lanxi: %s\n", error.what());
        return kExitFailed;
    }
}

}  // namespace lanxi::cli
