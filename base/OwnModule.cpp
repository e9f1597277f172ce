#include "OwnModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "IoError.h"

namespace lanxi {

OwnModuleStamp ThisBuildStamp() {
    return {kOwnModuleLayout, LANXI_VERSION};
}

std::string OwnModulePath(const std::string& file_name) {
    std::string self(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= self.size()) return {};
    self.resize(static_cast<std::size_t>(n));
    const std::size_t slash = self.rfind('/');
    if (slash == std::string::npos) return {};
    return self.substr(0, slash + 1) + LANXI_MODULE_FROM_PROGRAM "/" + file_name;
}

OwnModule OpenOwnModule(const std::string& file_name, const char* entry, const std::string& what) {
    const std::string path = OwnModulePath(file_name);
    if (path.empty()) return {nullptr, "找不到" + what + "：无法确定程序所在的文件夹"};
    if (::access(path.c_str(), R_OK) != 0) {
        return {nullptr, "找不到" + what + " " + path + "：" + DescribeErrno(errno)};
    }
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = ::dlerror();
        return {nullptr, "无法载入" + what + "：" + (why != nullptr ? why : path)};
    }
    using Entry = const void* (*)();
    const auto call = reinterpret_cast<Entry>(::dlsym(module, entry));
    const void* table = call != nullptr ? call() : nullptr;
    const auto* stamp = static_cast<const OwnModuleStamp*>(table);
    if (stamp == nullptr || stamp->layout != kOwnModuleLayout ||
        std::strcmp(stamp->version, LANXI_VERSION) != 0) {
        return {nullptr, what + " " + path + " 与本程序不是同一版本"};
    }
    return {table, {}};
}

}  // namespace lanxi
