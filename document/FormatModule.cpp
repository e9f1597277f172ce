#include "FormatModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "base/IoError.h"

namespace lanxi::document {
namespace {

std::atomic<const DocumentFormats*> g_linked{nullptr};

const char kWhat[] = "读取 PDF、邮件和压缩包的模块";

struct Loaded {
    const DocumentFormats* formats = nullptr;
    std::string error;
};

Loaded Load() {
    const std::string path = DocumentsModulePath();
    if (path.empty())
        return {nullptr, std::string("找不到") + kWhat + "：无法确定程序所在的文件夹"};
    if (::access(path.c_str(), R_OK) != 0) {
        return {nullptr, std::string("找不到") + kWhat + " " + path + "：" + DescribeErrno(errno)};
    }
    // Never closed: its readers serve until the program ends.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = ::dlerror();
        return {nullptr, std::string("无法载入") + kWhat + "：" + (why ? why : path)};
    }
    auto entry = reinterpret_cast<DocumentFormatsEntry>(::dlsym(module, kDocumentFormatsEntry));
    const DocumentFormats* formats = entry ? entry() : nullptr;
    if (formats == nullptr || formats->layout != kDocumentFormatsLayout ||
        std::strcmp(formats->version, LANXI_VERSION) != 0) {
        return {nullptr, std::string(kWhat) + " " + path + " 与本程序不是同一版本"};
    }
    return {formats, {}};
}

}  // namespace

std::string DocumentsModulePath() {
    std::string self(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= self.size()) return {};
    self.resize(static_cast<std::size_t>(n));
    const std::size_t slash = self.rfind('/');
    if (slash == std::string::npos) return {};
    return self.substr(0, slash + 1) + LANXI_MODULE_FROM_PROGRAM "/lanxi-documents.so";
}

const DocumentFormats& DocumentFormatReaders() {
    if (const DocumentFormats* linked = g_linked.load(std::memory_order_acquire)) return *linked;
    static const Loaded loaded = Load();
    if (loaded.formats == nullptr) throw DocumentError(loaded.error);
    return *loaded.formats;
}

void UseDocumentFormats(const DocumentFormats& formats) {
    g_linked.store(&formats, std::memory_order_release);
}

}  // namespace lanxi::document
