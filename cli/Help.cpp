/*
 * Holds every help and usage text as a compile-time string literal and returns it by pointer. The
 * option blocks that several subcommands share are macros. Adjacent-literal concatenation splices
 * them into each text, so nothing is built at run time. The pointers name static strings, so
 * callers never free them and may keep them for the whole run.
 */
#include "Help.h"

namespace lanxi::cli {
namespace {

// Options shared by email, mobile, excel and scan. The report description must match the escapes
// that ReportField writes: backslash, tab, line feed and carriage return.
#define LANXI_RUN_OPTIONS                                                                                              \
    "  --out 目录            每个文件的结果保存为 目录/<文件名>.txt（扩展名换成 .txt），\n"   \
    "                        每项一行，以 CR LF 结尾；目录必须已存在。不给时结果依次\n"        \
    "                        写到标准输出（每项一行，以 LF 结尾）\n"                                   \
    "  --interval 毫秒       每个文件处理完后的停顿（默认：0）\n"                                    \
    "  -j, --jobs 数目       停顿为 0 时同时处理的文件数（默认：处理器核数）；\n"             \
    "                        结果与逐个处理相同\n"                                                            \
    "  -q, --quiet           不写最后的汇总行\n"                                                               \
    "  --report 文件         为每个输入写一行以制表符分隔的报告：路径、结果文件（写到\n" \
    "                        标准输出时为 -）、项数、ok 或失败原因；字段中的 \\、制表符、\n" \
    "                        换行和回车分别写作 \\\\、\\t、\\n 和 \\r\n"

// Only email, mobile and excel splice this block in. Scan takes a directory, and ParseRunOptions
// still accepts these options for scan and merge.
#define LANXI_LIST_OPTIONS                                                                                       \
    "  --files-from 文件     从文件中读入要处理的名字，每行一个（文件为 - 时读标准\n" \
    "                        输入）；不能再在命令行上给出名字\n"                                 \
    "  --files0-from 文件    同上，名字以 NUL 字符分隔（如 find -print0 的输出），\n"         \
    "                        名字中可以有换行\n"

// Spliced into the excel and scan texts only. ApplyEncoding refuses --encoding outside excel mode.
#define LANXI_ENCODING_OPTION \
    "  --encoding 编码       写出文本的编码：gbk（默认，与窗口程序相同）或 utf-8（无 BOM）\n"

#define LANXI_HELP_OPTION "  -h, --help            显示本帮助\n"

// Describes how named pipes, character devices and "-" are read. It is shared by the three
// subcommands that take file operands.
#define LANXI_STREAM_NOTE                                                                                       \
    "文件名为 - 时读标准输入；命令行上给出的命名管道或字符设备（如 <(命令)、\n" \
    "/dev/stdin）按数据流读取。\n"

// Ends the program help and every subcommand help, so the meaning of the exit status appears
// wherever options are listed.
#define LANXI_EXIT_STATUS                                                                                                  \
    "\n退出状态：0 全部成功；1 有文件失败或无法写到标准输出（原因写在标准错误上）；\n" \
    "          2 用法错误、保存目录不存在或标准输出已关闭。\n"

// UsageError prints this after every usage error, and `lanxi --help` prints it after ProgramHelp.
constexpr const char* kUsage =
    "用法：lanxi email  [选项] [文件...]\n"
    "      lanxi mobile [选项] [文件...]\n"
    "      lanxi excel  [选项] [--encoding gbk|utf-8] 文件...\n"
    "      lanxi scan   --mode email|mobile|excel [选项] [--encoding gbk|utf-8] [--documents]\n"
    "                   目录\n"
    "      lanxi merge  --output 文件 [--encoding utf-8|gbk] [--memory 大小] [--sorted]\n"
    "                   输入文件...\n"
    "      lanxi 子命令 --help\n"
    "      lanxi --help | --version\n";

// Lists no usage lines of its own, because RunCommand prints UsageText right after it.
constexpr const char* kProgramHelp =
    "lanxi —— 『澜析』的命令行工具。\n"
    "\n"
    "  email    提取每个文件中的邮箱地址（小写，去重）\n"
    "  mobile   提取每个文件中的 11 位手机号码（13 至 19 开头，去重）\n"
    "           文件按内容识别：文本（GBK、UTF-8、UTF-16）、Word/PowerPoint/Excel、\n"
    "           OpenDocument、PDF、网页、邮件、压缩包都读取其中的文字\n"
    "  excel    把每个工作簿（.xlsx/.xlsm/.xlsb/.xls/.ods）第一个工作表的已用区域导出为文本\n"
    "  scan     遍历目录，按模式选出文件（路径含 .xls / .txt）后逐个处理\n"
    "  merge    合并多个文本文件，按区域设置排序并去掉重复行\n"
    "\n"
    "给出 --out 时，每个文件的结果保存为 目录/<文件名>.txt；不给时结果依次写到标准输出，\n"
    "可接在管道中使用。各子命令的选项见 lanxi 子命令 --help，详见 man lanxi。\n"
    "\n"
    "  -h, --help      显示本帮助\n"
    "  -V, --version   显示版本\n" LANXI_EXIT_STATUS;

constexpr const char* kEmailHelp =
    "用法：lanxi email [选项] [文件...]\n"
    "提取每个文件中的邮箱地址（小写，每个文件内去重）。不给文件时读标准输入。\n" LANXI_STREAM_NOTE
    "\n选项：\n" LANXI_RUN_OPTIONS LANXI_LIST_OPTIONS LANXI_HELP_OPTION LANXI_EXIT_STATUS;

// Its text starts with its own usage line, like every subcommand text, because ParseRunOptions
// prints it without UsageText.
constexpr const char* kMobileHelp =
    "用法：lanxi mobile [选项] [文件...]\n"
    "提取每个文件中 13 至 19 开头的 11 位手机号码（每个文件内去重）。\n"
    "不给文件时读标准输入。\n" LANXI_STREAM_NOTE
    "\n选项：\n" LANXI_RUN_OPTIONS LANXI_LIST_OPTIONS LANXI_HELP_OPTION LANXI_EXIT_STATUS;

// Adds the encoding option to the shared blocks, because excel is the only file subcommand where
// ApplyEncoding accepts it.
constexpr const char* kExcelHelp =
    "用法：lanxi excel [选项] 文件...\n"
    "把每个工作簿（.xlsx、.xlsm、.xlsb、.xls，含 Excel 2.x–4.0 的 .xls，以及 .ods，按内容识别）\n"
    "第一个工作表的已用区域导出为文本：\n"
    "单元格之间为制表符，每行以 CR LF 结尾。\n" LANXI_STREAM_NOTE
    "从标准输入或管道读入的工作簿先暂存在无名临时文件中（最多 2 GiB）。\n"
    "\n选项：\n" LANXI_RUN_OPTIONS LANXI_LIST_OPTIONS LANXI_ENCODING_OPTION LANXI_HELP_OPTION
        LANXI_EXIT_STATUS;

// Splices in the run options and the encoding option, but not the list options, because scan walks
// a directory.
constexpr const char* kScanHelp =
    "用法：lanxi scan --mode email|mobile|excel [选项] 目录\n"
    "遍历目录及其下级目录，按模式选出文件（email、mobile：路径含 .txt；excel：路径含\n"
    ".xls），再逐个处理。遍历中遇到的命名管道、套接字和设备不读取，记为失败。\n"
    "\n选项：\n"
    "  --mode 模式           扫描模式：email、mobile 或 excel\n"
    "  --documents           email、mobile 模式下也选出文档（.docx .pdf .html .eml .zip "
    "等），\n"
    "                        excel 模式下也选出 OpenDocument 表格（.ods）\n" LANXI_RUN_OPTIONS
        LANXI_ENCODING_OPTION
    "                        （只用于 excel 模式）\n" LANXI_HELP_OPTION LANXI_EXIT_STATUS;

// Shares no run options, since MergeCommand refuses them through HasRunOnlyOptions. It documents
// its own --encoding spellings instead.
constexpr const char* kMergeHelp =
    "用法：lanxi merge --output 文件 [选项] 输入文件...\n"
    "合并多个文本文件，按区域设置的排序规则（不分大小写）排序并去掉重复行，\n"
    "每行以 CR LF 结尾写入输出文件（整个写成或不写）。输入文件为 - 时读标准输入。\n"
    "\n选项：\n"
    "  --output 文件         输出文件，可以是输入文件之一\n"
    "  --encoding 编码       把每一行转换为 utf-8 或 gbk 后写出（默认：输入的编码一致时\n"
    "                        各行保持原样，不一致时统一为 utf-8）\n"
    "  --memory 大小         可用的内存，如 512M 或 2G（默认：物理内存的四分之一，最多\n"
    "                        2G）；超出时分段排序，暂存在输出文件旁（空间不足时在 "
    "$TMPDIR）\n"
    "  --sorted              每个输入都已是同一区域设置下 lanxi merge 的结果：一次流式\n"
    "                        合并，结果与合并全部原始名单相同；某行顺序不对时失败\n"
    "                        并指出文件和行号\n" LANXI_HELP_OPTION LANXI_EXIT_STATUS;

}  // namespace

const char* UsageText() {
    return kUsage;
}

const char* ProgramHelp() {
    return kProgramHelp;
}

// The match is exact and case-sensitive. ParseRunOptions passes argv[1], which RunCommand has
// already matched to one of these names, so on that path this never returns nullptr.
const char* SubcommandHelp(std::string_view subcommand) {
    if (subcommand == "email") return kEmailHelp;
    if (subcommand == "mobile") return kMobileHelp;
    if (subcommand == "excel") return kExcelHelp;
    if (subcommand == "scan") return kScanHelp;
    if (subcommand == "merge") return kMergeHelp;
    return nullptr;
}

}  // namespace lanxi::cli
