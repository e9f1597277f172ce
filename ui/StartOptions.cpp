/*
 * Answers the help or version flags before any window exists, printing to stdout and returning 0.
 * Otherwise it returns 1 when no display variable is set, or -1 to let the window start.
 */
#include "StartOptions.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#ifndef LANXI_VERSION
#define LANXI_VERSION "0"
#endif

namespace lanxi::ui {
namespace {

constexpr const char* kHelp =
    "用法：lanxi-gui [--help | --version]\n"
    "『澜析』的窗口程序：从文本文件中提取邮箱地址和手机号码，把 Excel 工作簿的第一个\n"
    "工作表导出为文本，合并文本文件并去掉重复行。命令行上的同样工作见 lanxi --help。\n"
    "\n"
    "  -h, --help      显示本帮助\n"
    "  -V, --version   显示版本\n"
    "\n"
    "需要图形显示（DISPLAY 或 WAYLAND_DISPLAY）；没有显示时可用 xvfb-run -a lanxi-gui。\n"
    "\n"
    "退出状态：0 正常退出；1 无法打开窗口。\n";

// An empty variable counts as unset, so DISPLAY= behaves as if DISPLAY were absent.
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

int HandleStartOptions(int argc, char** argv) {
    // The first help or version flag wins wherever it stands, and other arguments are passed over,
    // so lanxi-gui -x --version still prints the version.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--version" || arg == "-V") {
            std::printf("lanxi-gui %s\n", LANXI_VERSION);
            return 0;
        }
    }
    // A platform named by the user (offscreen, vnc, …) needs no display of ours to check.
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
        std::fputs(
            "lanxi-gui: 没有图形显示（DISPLAY 和 WAYLAND_DISPLAY 都未设置），无法打开窗口；"
            "可用 xvfb-run -a lanxi-gui 在虚拟显示上运行\n",
            stderr);
        return 1;
    }
    return -1;
}

}  // namespace lanxi::ui
