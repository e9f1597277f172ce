#include "Lanxi.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "Commands.h"
#include "Help.h"
#include "StandardOutput.h"
#include "base/TempFiles.h"

#ifndef LANXI_VERSION
#define LANXI_VERSION "0"
#endif

namespace lanxi::cli {

int UsageError(const std::string& message) {
    std::fprintf(stderr, "lanxi: %s\n%s", message.c_str(), UsageText());
    return kExitUsage;
}

namespace {

int RunCommand(int argc, char** argv) {
    if (argc < 2) return UsageError("缺少子命令");
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        PrintResultLine(ProgramHelp());
        PrintResult(UsageText());
        return 0;
    }
    if (command == "--version" || command == "-V") {
        PrintResultLine(std::string("lanxi ") + LANXI_VERSION);
        return 0;
    }
    if (command == "email") return EmailCommand(argc, argv);
    if (command == "mobile") return MobileCommand(argc, argv);
    if (command == "excel") return ExcelCommand(argc, argv);
    if (command == "scan") return ScanCommand(argc, argv);
    if (command == "merge") return MergeCommand(argc, argv);
    return UsageError("未知子命令：" + std::string(command));
}

}  // namespace

int Main(int argc, char** argv) {
    // Started with a standard stream closed, the program would hand that
    // number to the next file it opens, and messages meant for the terminal
    // could land in a result.
    const bool outputClosed = ::fcntl(STDOUT_FILENO, F_GETFD) == -1;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1) ::open("/dev/null", O_RDWR);
    }
    // Results and final lines would go nowhere, and the run would pass for done.
    if (outputClosed) {
        std::fputs("lanxi: 标准输出已关闭，结果无处可写\n", stderr);
        return kExitUsage;
    }
    RemoveTempFilesOnSignals();
    return FinishStandardOutput(RunCommand(argc, argv));
}

}  // namespace lanxi::cli
