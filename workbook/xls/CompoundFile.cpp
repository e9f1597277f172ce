#include "CompoundFile.h"

#include <atomic>

namespace lanxi::workbook {
namespace {

std::atomic<const CompoundFiles*> g_linked{nullptr};

const CompoundFiles& Reader() {
    if (const CompoundFiles* linked = g_linked.load(std::memory_order_acquire)) return *linked;
    static const OwnModule kModule =
        OpenOwnModule(kCompoundModule, kCompoundFilesEntry, "读取复合文档（.xls 等）的模块");
    if (kModule.table == nullptr) throw CompoundReaderUnavailable(kModule.error);
    return *static_cast<const CompoundFiles*>(kModule.table);
}

}  // namespace

void UseCompoundFiles(const CompoundFiles& files) {
    g_linked.store(&files, std::memory_order_release);
}

CompoundFile CompoundFile::FromFile(std::FILE* file, const std::string& name) {
    const CompoundFiles* reader = nullptr;
    try {
        reader = &Reader();
    } catch (...) {
        std::fclose(file);
        throw;
    }
    return CompoundFile(reader->from_file(file, name));
}

CompoundFile CompoundFile::FromMemory(std::string_view bytes) {
    return CompoundFile(Reader().from_memory(bytes));
}

}  // namespace lanxi::workbook
