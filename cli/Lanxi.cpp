#include "Lanxi.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ConsoleView.h"
#include "run/AtomicFile.h"
#include "run/RunFileList.h"
#include "run/StatusTexts.h"

#ifndef LANXI_VERSION
#define LANXI_VERSION "0"
#endif

namespace lanxi::cli {
namespace {

constexpr int kExitFailedFiles = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "用法：lanxi email  [--out 目录] [--interval 毫秒] 文件...\n"
    "      lanxi mobile [--out 目录] [--interval 毫秒] 文件...\n"
    "      lanxi --help | --version\n";

constexpr const char* kHelp =
    "lanxi —— 『澜析』的命令行工具：从文本文件中提取邮箱地址或手机号码。\n"
    "\n"
    "  email    提取每个文件中的邮箱地址（小写，去重）\n"
    "  mobile   提取每个文件中的 11 位手机号码（13 至 19 开头，去重）\n"
    "\n"
    "每个文件的结果保存为 目录/<文件名>.txt（扩展名换成 .txt），每项一行，以 CR LF 结尾。\n"
    "\n"
    "选项：\n"
    "  --out 目录        结果保存目录，必须已存在（默认：当前目录）\n"
    "  --interval 毫秒   每个文件处理完后的停顿（默认：0）\n"
    "  --help            显示本帮助\n"
    "  --version         显示版本\n"
    "\n"
    "退出状态：0 全部成功；1 有文件失败（原因写在标准错误上）；2 用法错误或保存目录不存在。\n";

struct Options {
    ScanMode mode = ScanMode::Email;
    std::string out = ".";
    std::string interval = "0";
    std::vector<std::string> files;
};

int UsageError(const std::string& message) {
    std::fprintf(stderr, "lanxi: %s\n%s", message.c_str(), kUsage);
    return kExitUsage;
}

bool IsCount(std::string_view text) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Returns an exit status when parsing ends the program, nothing otherwise.
std::optional<int> ParseRunOptions(int argc, char** argv, Options& options) {
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string> value;
        if (std::size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = std::string(arg.substr(eq + 1));
        }
        if (name != "--out" && name != "--interval") {
            return UsageError("未知选项：" + std::string(arg));
        }
        if (!value) {
            if (i + 1 >= argc) return UsageError(std::string(name) + " 需要一个值");
            value = argv[++i];
        }
        if (name == "--out") {
            options.out = *value;
        } else {
            if (!IsCount(*value)) return UsageError("--interval 需要一个不小于 0 的整数（毫秒）");
            options.interval = *value;
        }
    }
    if (options.files.empty()) return UsageError("没有给出要处理的文件");
    return std::nullopt;
}

int RunCommand(int argc, char** argv, ScanMode mode) {
    Options options;
    options.mode = mode;
    if (auto status = ParseRunOptions(argc, argv, options)) return *status;
    if (!DirectoryExists(options.out)) {
        std::fprintf(stderr, "%s\n", texts::kSaveDirectoryMissing);
        return kExitUsage;
    }
    std::string saveDirectory = options.out;
    if (saveDirectory.back() != '/') saveDirectory.push_back('/');

    ConsoleView view(mode, saveDirectory, options.interval, ::isatty(STDERR_FILENO) == 1);
    WorkState state;
    RunSteps steps;
    const RunSummary summary = RunFileList(options.files, state, view, steps);
    view.FinishProgress();
    std::printf("%s\n", RunDoneMessage(summary.failed).c_str());
    return summary.failed > 0 ? kExitFailedFiles : 0;
}

}  // namespace

int Main(int argc, char** argv) {
    if (argc < 2) return UsageError("缺少子命令");
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kHelp, stdout);
        std::fputs("\n", stdout);
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("lanxi %s\n", LANXI_VERSION);
        return 0;
    }
    if (command == "email") return RunCommand(argc, argv, ScanMode::Email);
    if (command == "mobile") return RunCommand(argc, argv, ScanMode::Mobile);
    return UsageError("未知子命令：" + std::string(command));
}

}  // namespace lanxi::cli
