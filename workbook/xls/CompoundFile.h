// An OLE2 compound file (the container of .xls, and of encrypted .xlsx),
// read through libgsf. Only its top-level streams are needed. A stream
// libgsf cannot read, or cannot find in a container it finds damaged, is
// read by the container's own sector tables (SectorChains.h).
//
// The reader lives in the module lanxi-compound.so (CompoundContainer.h),
// opened on the first compound file: when it is missing or of another
// build, FromFile and FromMemory throw CompoundReaderUnavailable.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "CompoundContainer.h"
#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {

// Damage libgsf can read past (a broken directory entry, a bad block chain)
// is remembered: Damaged() tells a damaged container from one that merely
// lacks a stream.
inline constexpr const char* kDamagedContainer = "文件已损坏或不完整（复合文档结构错误）";

// The module that reads compound files is missing, damaged or of another
// build: no fault of the file's, which must fail, not pass for "no workbook".
class CompoundReaderUnavailable : public WorkbookError {
public:
    using WorkbookError::WorkbookError;
};

class CompoundFile {
public:
    // Reads the container from `file`, a regular file opened for reading,
    // which it owns from then on (and closes, also when it throws). `name`
    // is for libgsf alone. Throws WorkbookError(kDamagedContainer) when the
    // container cannot be read at all.
    static CompoundFile FromFile(std::FILE* file, const std::string& name);
    // `bytes` must outlive the file.
    static CompoundFile FromMemory(std::string_view bytes);

    // Names are matched without regard to case, as the container does. In
    // a damaged container, streams only SectorChains finds count too.
    bool HasStream(std::string_view name) const { return container_->HasStream(name); }
    // Whether libgsf met damage while reading the container's directory.
    bool Damaged() const { return container_->Damaged(); }
    // The whole stream. Throws WorkbookError when it is missing, unreadable,
    // or longer than `limit`.
    std::string ReadStream(std::string_view name, std::uint64_t limit) const {
        return container_->ReadStream(name, limit);
    }

private:
    explicit CompoundFile(std::unique_ptr<CompoundContainer> container)
        : container_(std::move(container)) {}

    std::unique_ptr<CompoundContainer> container_;
};

}  // namespace lanxi::workbook
