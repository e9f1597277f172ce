#include "Lanxi.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "Commands.h"
#include "StandardOutput.h"
#include "base/TempFiles.h"

#ifndef LANXI_VERSION
#define LANXI_VERSION "0"
#endif

namespace lanxi::cli {
namespace {

constexpr const char* kUsage =
    "用法：lanxi email  [--out 目录] [--interval 毫秒] [-j 数目] [文件...]\n"
    "      lanxi mobile [--out 目录] [--interval 毫秒] [-j 数目] [文件...]\n"
    "      lanxi excel  [--out 目录] [--interval 毫秒] [-j 数目] [--encoding gbk|utf-8] 文件...\n"
    "      lanxi scan   --mode email|mobile|excel [--out 目录] [--interval 毫秒] [-j 数目]\n"
    "                   [--encoding gbk|utf-8] [--documents] 目录\n"
    "      lanxi merge  --output 文件 [--encoding utf-8|gbk] [--memory 大小] 输入文件...\n"
    "      lanxi --help | --version\n";

constexpr const char* kHelp =
    "lanxi —— 『澜析』的命令行工具。\n"
    "\n"
    "  email    提取每个文件中的邮箱地址（小写，去重）\n"
    "  mobile   提取每个文件中的 11 位手机号码（13 至 19 开头，去重）\n"
    "           文件按内容识别：文本（GBK、UTF-8、UTF-16）、Word/PowerPoint/Excel、\n"
    "           OpenDocument、PDF、网页、邮件、压缩包都读取其中的文字\n"
    "  excel    把每个工作簿（.xlsx/.xlsm/.xls）第一个工作表的已用区域导出为文本\n"
    "  scan     遍历目录，按模式选出文件（路径含 .xls / .txt）后逐个处理\n"
    "  merge    合并多个文本文件，按区域设置排序并去掉重复行\n"
    "\n"
    "给出 --out 时，每个文件的结果保存为 目录/<文件名>.txt（扩展名换成 .txt），每项一行，\n"
    "以 CR LF 结尾。email、mobile、excel 不给 --out 时，结果依次写到标准输出（email、mobile\n"
    "每项一行，以 LF 结尾），可接在管道中使用；文件名为 - 或不给文件时读标准输入。\n"
    "\n"
    "选项：\n"
    "  --out 目录        结果保存目录，必须已存在（scan 默认：当前目录）\n"
    "  --interval 毫秒   每个文件处理完后的停顿（默认：0）\n"
    "  -j, --jobs 数目   停顿为 0 时同时处理的文件数（默认：处理器核数）；结果与逐个处理相同\n"
    "  --mode 模式       scan 的扫描模式：email、mobile 或 excel\n"
    "  --documents       scan 在 email、mobile 模式下也选出文档（.docx .pdf .html .eml .zip 等）\n"
    "  --encoding 编码   excel 写出文本的编码：gbk（默认，与窗口程序相同）或 utf-8（无 BOM）；\n"
    "                    merge 把每一行转换为 utf-8 或 gbk 后写出（默认：输入的编码一致时\n"
    "                    各行保持原样，不一致时统一为 utf-8）\n"
    "  --output 文件     merge 的输出文件\n"
    "  --memory 大小     merge 可用的内存，如 512M 或 2G（默认：物理内存的四分之一，最多 2G）；\n"
    "                    超出时分段排序，暂存在输出文件旁（空间不足时在 $TMPDIR）\n"
    "  --help            显示本帮助\n"
    "  --version         显示版本\n"
    "\n"
    "退出状态：0 全部成功；1 有文件失败或无法写到标准输出（原因写在标准错误上）；\n"
    "          2 用法错误、保存目录不存在或标准输出已关闭。\n";

}  // namespace

int UsageError(const std::string& message) {
    std::fprintf(stderr, "lanxi: %s\n%s", message.c_str(), kUsage);
    return kExitUsage;
}

namespace {

int RunCommand(int argc, char** argv) {
    if (argc < 2) return UsageError("缺少子命令");
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        PrintResultLine(kHelp);
        PrintResult(kUsage);
        return 0;
    }
    if (command == "--version") {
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
