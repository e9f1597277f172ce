#include "IoError.h"

#include <cerrno>
#include <cstring>

namespace lanxi {

std::string DescribeErrno(int err) {
    switch (err) {
        case ENOENT:
            return "文件或目录不存在";
        case ENOTDIR:
            return "路径中的某一级不是目录";
        case EACCES:
        case EPERM:
            return "没有访问权限";
        case EISDIR:
            return "是目录，不是文件";
        case EROFS:
            return "只读文件系统";
        case ENOSPC:
            return "磁盘空间不足";
        case EDQUOT:
            return "超出磁盘配额";
        case EIO:
            return "读写错误";
        case ENAMETOOLONG:
            return "文件名太长";
        case EMFILE:
        case ENFILE:
            return "打开的文件太多";
        case ELOOP:
            return "符号链接层数太多";
        case ENOMEM:
            return "内存不足";
        case EFBIG:
            return "文件太大";
        case EPIPE:
            return "管道的读取端已关闭";
        default:
            return std::string("系统错误 ") + std::to_string(err) + "（" + std::strerror(err) +
                   "）";
    }
}

void ThrowIoError(const std::string& action, int err) {
    throw IoError(action + "：" + DescribeErrno(err));
}

}  // namespace lanxi
