// lanxi merge: join text files, sort them by the locale, drop duplicate lines;
// with --sorted, join merge results in one streaming pass instead.
// The result is in the inputs' encoding, UTF-8 when they mix, or the one
// --encoding asks for.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Commands.h"
#include "PrintableText.h"
#include "SpooledOperands.h"
#include "StandardOutput.h"
#include "base/AtomicFile.h"
#include "merge/MergeFiles.h"
#include "merge/MergeMemory.h"
#include "merge/MergeStatusTexts.h"
#include "merge/SortedMerge.h"
#include "run/StatusTexts.h"

namespace lanxi::cli {
namespace {

// Names the failing input as the user gave it. UserName maps a spooled input back to its operand
// before the whole message is made printable.
void PrintFailure(const MergeError& error, const SpooledOperands& spooled) {
    std::fprintf(stderr, "lanxi: %s\n",
                 PrintableText(spooled.UserName(error.file()) + ": " + error.what()).c_str());
}

// Only these four spellings are accepted. The "utf8" that excel's ApplyEncoding takes is refused
// here.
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
    // ParseRunOptions returns -1 to go on. It returns 0 after printing help, or an exit status
    // after a usage error, and either way the command stops there.
    if (int status = ParseRunOptions(
            argc, argv, 2, options,
            {{"--output", &output}, {"--encoding", &encoding}, {"--memory", &memory}});
        status >= 0) {
        return status;
    }
    // Shared run options such as --out, --jobs or --report have no meaning for merge.
    if (options.HasRunOnlyOptions()) {
        return UsageError("merge 只接受 --output、--encoding、--memory 和 --sorted 选项");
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
    // Spooling starts only after every option check has passed. If it fails, no merge is
    // attempted.
    SpooledOperands spooled;
    if (const std::string problem = spooled.Spool(options.operands); !problem.empty()) {
        std::fprintf(stderr, "lanxi: %s\n", PrintableText(problem).c_str());
        return kExitFailed;
    }
    // The output's identity is taken before merging, so noteTrash can later tell whether the path
    // now names a different file.
    const FileIdentity userFile = FileForTrashAt(output);
    // Said once the output's fate is known, whatever the merge's outcome.
    auto noteTrash = [&] {
        // Reports only when an output existed beforehand and the path now names another file.
        if (userFile.known && FileIdentity::OfPath(output) != userFile) {
            std::fprintf(stderr, "lanxi: %s: %s\n", PrintableText(output).c_str(),
                         texts::kMovedToTrash);
        }
    };
    try {
        const MergeResult result = options.sorted
                                       ? MergeSortedFiles(options.operands, output, mergeOptions)
                                       : MergeFiles(options.operands, output, mergeOptions);
        PrintResultLine(texts::MergeDoneText(result));
        noteTrash();
        return 0;
    } catch (const MergeError& error) {
        noteTrash();
        PrintFailure(error, spooled);
        return kExitFailed;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lanxi: %s\n", PrintableText(error.what()).c_str());
        return kExitFailed;
    }
}

}  // namespace lanxi::cli
