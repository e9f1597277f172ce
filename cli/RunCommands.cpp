// The subcommands that run over a list of files: email, mobile, excel.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "Commands.h"
#include "ConsoleView.h"
#include "FileList.h"
#include "Help.h"
#include "PrintableText.h"
#include "RunReport.h"
#include "StandardOutput.h"
#include "base/DirectoryExists.h"
#include "document/DocumentSteps.h"
#include "run/RunFileList.h"
#include "run/SaveDirectory.h"
#include "run/StatusTexts.h"
#include "workbook/ExtractWorkbook.h"

namespace lanxi::cli {
namespace {

// Only digits are allowed, at most nine of them. The largest value, 999999999, still fits in a
// 32-bit int, and signs and spaces are refused.
bool IsCount(std::string_view text) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Puts the names of --files-from / --files0-from in place of the operands.
int TakeFileLists(RunOptions& options) {
    // Either list option supplies the path. As with the other checks here, -1 means carry on and
    // any other value is the exit status to return.
    const std::string& list = options.files0From.empty() ? options.filesFrom : options.files0From;
    if (list.empty()) return -1;
    if (!options.filesFrom.empty() && !options.files0From.empty()) {
        return UsageError("--files-from 与 --files0-from 只能用一个");
    }
    if (!options.operands.empty()) {
        return UsageError(
            "给出 " + std::string(options.files0From.empty() ? "--files-from" : "--files0-from") +
            " 时不能再在命令行上给出文件");
    }
    const std::string problem =
        ReadFileList(list, options.files0From.empty() ? '\n' : '\0', options.operands);
    if (!problem.empty()) {
        std::fprintf(stderr, "lanxi: %s\n", problem.c_str());
        return kExitUsage;
    }
    // Standard input already gave the names; it cannot give a file's text too.
    for (const std::string& name : options.operands) {
        // A "-" in the list is refused only when the list itself was read from standard input.
        if (list == "-" && name == "-") return UsageError("名单来自标准输入时，名单中不能有 -");
    }
    return -1;
}

int FilesCommand(int argc, char** argv, ScanMode mode) {
    RunOptions options;
    std::string encoding;
    if (int status = ParseRunOptions(argc, argv, 2, options, {{"--encoding", &encoding}});
        status >= 0) {
        return status;
    }
    if (int status = ApplyEncoding(encoding, mode, options); status >= 0) return status;
    if (options.documents) return UsageError("--documents 只用于 scan");
    // With no --out, these subcommands print their results on standard output. RunInConsole checks
    // this flag to decide that.
    options.printWithoutOut = true;
    if (int status = TakeFileLists(options); status >= 0) return status;
    // Without a file, the text comes from standard input, as for any filter.
    if (options.operands.empty() && options.filesFrom.empty() && options.files0From.empty()) {
        if (mode == ScanMode::Excel) return UsageError("没有给出要处理的文件");
        options.operands.push_back("-");
    }
    return RunFilesCommand(options.operands, mode, options, StepsFor(options));
}

}  // namespace

// An operand is any argument not starting with '-', a lone "-", or anything after "--". A value
// comes from "--name=value", from "-jN", or from the next argument. The function returns -1 to go
// on, 0 after printing help, or the status from UsageError.
int ParseRunOptions(int argc, char** argv, int first, RunOptions& options,
                    const std::vector<ExtraOption>& extra) {
    bool optionsEnded = false;
    for (int i = first; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.operands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--documents") {
            options.documents = true;
            continue;
        }
        // --sorted is recognised only under merge. Under any other subcommand it reaches the
        // unknown-option error.
        if (arg == "--sorted" && std::string_view(argv[1]) == "merge") {
            options.sorted = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            // Prints the help for the subcommand in argv[1] even if other arguments came before
            // -h.
            PrintResult(SubcommandHelp(argv[1]));
            return 0;
        }
        if (arg == "-q" || arg == "--quiet") {
            options.quiet = true;
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string> value;
        // "-j4" carries its value attached, while a bare "-j" takes the next argument. "--jobs=4"
        // goes through the '=' branch below.
        if (arg.size() > 2 && arg.rfind("-j", 0) == 0) {
            name = "-j";
            value = std::string(arg.substr(2));
        } else if (std::size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = std::string(arg.substr(eq + 1));
        }
        std::string* target = nullptr;
        if (name == "--out") target = &options.out;
        if (name == "--interval") target = &options.interval;
        if (name == "-j" || name == "--jobs") target = &options.jobs;
        if (name == "--report") target = &options.report;
        if (name == "--files-from") target = &options.filesFrom;
        if (name == "--files0-from") target = &options.files0From;
        // Extra options are checked last, so one that shares a name with a built-in option takes
        // over its target.
        for (const ExtraOption& option : extra) {
            if (name == option.name) target = option.value;
        }
        if (target == nullptr) return UsageError("未知选项：" + std::string(arg));
        // A value given after "=" is used even when empty, so "--out=" never takes the next
        // argument and is refused below.
        if (!value) {
            if (i + 1 >= argc) return UsageError(std::string(name) + " 需要一个值");
            value = argv[++i];
        }
        if (name == "--interval" && !IsCount(*value)) {
            return UsageError("--interval 需要一个不小于 0 的整数（毫秒）");
        }
        // Jobs must be at most four digits and not "0". That limits it to the range std::stoi
        // later reads in StepsFor.
        if (target == &options.jobs && (!IsCount(*value) || *value == "0" || value->size() > 4)) {
            return UsageError(std::string(name) + " 需要一个 1 到 9999 之间的整数");
        }
        if (target == &options.out && value->empty()) return UsageError("--out 需要一个目录");
        if (value->empty()) {
            return UsageError(std::string(name) + " 需要一个值");
        }
        *target = *value;
    }
    return -1;
}

// Returns -1 when no encoding was given or the one given is accepted. "gbk" leaves sheetTextUtf8
// false, and both "utf-8" and "utf8" set it.
int ApplyEncoding(const std::string& encoding, ScanMode mode, RunOptions& options) {
    if (encoding.empty()) return -1;
    if (mode != ScanMode::Excel) return UsageError("--encoding 只用于 excel 模式");
    if (encoding == "utf-8" || encoding == "utf8") {
        options.sheetTextUtf8 = true;
    } else if (encoding != "gbk") {
        return UsageError("--encoding 需要 gbk 或 utf-8");
    }
    return -1;
}

namespace {

// Results printed as a filter prints them: in the files' order, on stdout.
// On the terminal that shows the progress line, the line goes first.
class StandardOutputStream : public ResultStream {
public:
    StandardOutputStream(ConsoleView& view, bool sharesTerminal)
        : view_(view), sharesTerminal_(sharesTerminal) {}

    // Clearing the progress line first keeps a result from landing on top of it. Flushing
    // afterwards puts the result on screen before the progress is drawn again.
    void Put(std::string_view bytes) override {
        if (sharesTerminal_) view_.FinishProgress();
        PrintResult(bytes);
        if (sharesTerminal_) FlushResults();
    }

private:
    ConsoleView& view_;
    bool sharesTerminal_;
};

// Whether standard output and standard error are one terminal.
bool OutputSharesTerminal() {
    struct stat out {};
    struct stat err {};
    // Both streams must be terminals, and equal device numbers mean they are the same terminal.
    return ::isatty(STDOUT_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1 &&
           ::fstat(STDOUT_FILENO, &out) == 0 && ::fstat(STDERR_FILENO, &err) == 0 &&
           out.st_rdev == err.st_rdev;
}

}  // namespace

int RunInConsole(ScanMode mode, const RunOptions& options, const ConsoleRun& run) {
    // Results are printed only with no --out on a subcommand that prints. Otherwise they are saved
    // to --out, or to "." when --out is absent.
    const bool print = options.out.empty() && options.printWithoutOut;
    const std::string out = options.out.empty() ? "." : options.out;
    // The save directory is checked only when results will be saved into it.
    if (const char* refusal = print ? nullptr : SaveDirectoryRefusal(out)) {
        std::fprintf(stderr, "lanxi: %s: %s\n", PrintableText(out).c_str(), refusal);
        return kExitUsage;
    }
    if (!options.report.empty()) {
        if (const std::string problem = CheckReportPath(options.report); !problem.empty()) {
            std::fprintf(stderr, "lanxi: %s\n", problem.c_str());
            return kExitUsage;
        }
    }
    std::string saveDirectory = out;
    // Ends with '/', so a result's file name can be appended directly.
    if (saveDirectory.back() != '/') saveDirectory.push_back('/');

    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    ConsoleView view(mode, saveDirectory, options.interval, terminal);
    ReportingView reporting(view);
    // With --report, ReportingView records each file's line and passes every call on to the
    // console view.
    RunView& shown = options.report.empty() ? static_cast<RunView&>(view) : reporting;
    WorkState state;
    StandardOutputStream standardOutput(view, terminal && OutputSharesTerminal());
    // Without a result stream, results are saved into saveDirectory rather than printed.
    if (print) state.resultStream = &standardOutput;
    const RunSummary summary = run(state, shown, view);
    // The progress line is removed before the report and summary are written.
    view.FinishProgress();
    // A report on standard output (/dev/stdout) comes after the results.
    FlushResults();
    bool reportFailed = false;
    if (!options.report.empty()) {
        if (const std::string problem = WriteReport(options.report, reporting.Lines());
            !problem.empty()) {
            view.ShowMessage(problem);
            reportFailed = true;
        }
    }
    std::string done = RunDoneMessage(summary);
    // The exit status says something failed; the last line says what.
    if (view.UnreadableDirectories() > 0) {
        done += "（" + std::to_string(view.UnreadableDirectories()) + " 个目录无法读取）";
    }
    // Printed items are data for the next program: the summary stays out of them.
    if (!options.quiet && !print) {
        PrintResultLine(done);
    } else if (!options.quiet && terminal) {
        std::fprintf(stderr, "%s\n", done.c_str());
    }
    // Unprocessed files, unreadable directories and a failed report all make the exit status 1,
    // just as failed files do.
    const bool failed = summary.failed > 0 || summary.notProcessed > 0 ||
                        view.UnreadableDirectories() > 0 || reportFailed;
    return failed ? kExitFailed : 0;
}

int RunFilesCommand(const std::vector<std::string>& files, ScanMode mode, const RunOptions& options,
                    const RunSteps& steps) {
    return RunInConsole(mode, options, [&](WorkState& state, RunView& view, ConsoleView&) {
        // Every path in the list was named by the user, either as an operand or through a list
        // file.
        state.inputOrigin = InputOrigin::Named;
        return RunFileList(files, state, view, steps);
    });
}

RunSteps StepsFor(const RunOptions& options) {
    RunSteps steps;
    // hardware_concurrency may report 0, so at least one file runs at a time. std::stoi only sees
    // up to four digits that ParseRunOptions already checked.
    steps.parallelFiles = options.jobs.empty()
                              ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))
                              : std::stoi(options.jobs);
    // Text work gets as many threads as there are files running in parallel.
    steps.textThreads = steps.parallelFiles;
    steps.excel = workbook::ExtractWorkbook;
    if (options.sheetTextUtf8) {
        // With --encoding utf-8, sheets are written as UTF-8 instead of the default form that
        // ExtractWorkbook uses.
        steps.excel = [](WorkState& state, RunView& view) {
            workbook::ExtractWorkbookAs(workbook::SheetTextForm::Utf8, state, view);
        };
    }
    return document::WithDocuments(std::move(steps), options.documents);
}

int EmailCommand(int argc, char** argv) {
    return FilesCommand(argc, argv, ScanMode::Email);
}
int MobileCommand(int argc, char** argv) {
    return FilesCommand(argc, argv, ScanMode::Mobile);
}
int ExcelCommand(int argc, char** argv) {
    return FilesCommand(argc, argv, ScanMode::Excel);
}

}  // namespace lanxi::cli
