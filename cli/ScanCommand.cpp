// lanxi scan: walk a directory, select by mode, run over what was found.
#include <cstdio>
#include <string>

#include "Commands.h"
#include "ConsoleView.h"
#include "PrintableText.h"
#include "base/DirectoryExists.h"
#include "base/IoError.h"
#include "run/DirectoryRun.h"

namespace lanxi::cli {
namespace {

// Maps the three mode words, matched exactly with case, to a ScanMode. Any other text returns
// false and leaves `mode` unchanged.
bool ParseMode(const std::string& text, ScanMode& mode) {
    if (text == "email")
        mode = ScanMode::Email;
    else if (text == "mobile")
        mode = ScanMode::Mobile;
    else if (text == "excel")
        mode = ScanMode::Excel;
    else
        return false;
    return true;
}

}  // namespace

int ScanCommand(int argc, char** argv) {
    RunOptions options;
    std::string modeText;
    std::string encoding;
    // A non-negative status from option parsing ends the command with that status. Only a negative
    // one lets the checks below run.
    if (int status = ParseRunOptions(argc, argv, 2, options,
                                     {{"--mode", &modeText}, {"--encoding", &encoding}});
        status >= 0) {
        return status;
    }
    ScanMode mode = ScanMode::Email;
    if (modeText.empty()) return UsageError("scan 需要 --mode email|mobile|excel");
    if (!ParseMode(modeText, mode)) return UsageError("未知模式：" + modeText);
    // The mode is parsed first because ApplyEncoding takes it. That call follows the same rule: a
    // non-negative status ends the command.
    if (int status = ApplyEncoding(encoding, mode, options); status >= 0) return status;
    if (!options.filesFrom.empty() || !options.files0From.empty()) {
        return UsageError("scan 遍历一个目录，不接受 --files-from 或 --files0-from");
    }
    options.printWithoutOut = true;
    // The directory must be the only operand. Zero operands, or two or more, are a usage error.
    if (options.operands.size() != 1) return UsageError("scan 需要一个且只有一个目录");
    const std::string& directory = options.operands.front();
    // The window's dialog creates a directory that is missing; a command line
    // names one, so a missing one is a typing error.
    if (!DirectoryExists(directory)) {
        std::fprintf(stderr, "lanxi: %s: 不是一个存在的目录\n", PrintableText(directory).c_str());
        return kExitUsage;
    }

    return RunInConsole(mode, options, [&](WorkState& state, RunView& view, ConsoleView& console) {
        DirectoryRun run(state, view, StepsFor(options));
        // A directory the walk cannot read is recorded on the console, with the description of its
        // system error.
        run.DiskScan1().OnDirFailed = [&console](TDiskScan&, const std::string& path, int error) {
            console.NoteUnreadableDirectory(path, "无法读取目录：" + DescribeErrno(error));
        };
        return run.Start(directory);
    });
}

}  // namespace lanxi::cli
