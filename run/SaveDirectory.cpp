#include "SaveDirectory.h"

#include <unistd.h>

#include <cerrno>

#include "StatusTexts.h"
#include "base/DirectoryExists.h"
#include "base/IoError.h"

namespace lanxi {
namespace {

// A new file needs both; root passes either, but not on a read-only mount.
bool Writable(const std::string& directory) {
    return ::access(directory.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

const char* SaveDirectoryRefusal(const std::string& directory) {
    if (!DirectoryExists(directory)) return texts::kSaveDirectoryMissing;
    if (!Writable(directory)) return texts::kSaveDirectoryUnwritable;
    return nullptr;
}

std::string LostSaveDirectoryMessage(const std::string& directory) {
    if (!DirectoryExists(directory)) return "存盘文件目录 " + directory + " 已不存在，处理已停止";
    if (!Writable(directory)) {
        return "存盘文件目录 " + directory + " 无法写入（" + DescribeErrno(errno) +
               "），处理已停止";
    }
    return {};
}

}  // namespace lanxi
