/*
 * Returns the readers, preferring a table given to UseDocumentFormats over the module, which a
 * function-local static opens only on the first call that finds no linked table.
 */
#include "FormatModule.h"

#include <atomic>

namespace lanxi::document {
namespace {

std::atomic<const DocumentFormats*> g_linked{nullptr};

}  // namespace

const DocumentFormats& DocumentFormatReaders() {
    if (const DocumentFormats* linked = g_linked.load(std::memory_order_acquire)) return *linked;
    static const OwnModule kModule =
        OpenOwnModule(kDocumentsModule, kDocumentFormatsEntry, "读取 PDF、邮件和压缩包的模块");
    // The static is built once even when opening fails, so every later call throws the same reason
    // without trying to open the module again.
    if (kModule.table == nullptr) throw DocumentError(kModule.error);
    return *static_cast<const DocumentFormats*>(kModule.table);
}

void UseDocumentFormats(const DocumentFormats& formats) {
    g_linked.store(&formats, std::memory_order_release);
}

}  // namespace lanxi::document
