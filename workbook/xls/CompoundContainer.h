// What reads an OLE2 compound file for CompoundFile: libgsf, with the
// container's own sector tables where libgsf gives up (GsfCompoundFile.cpp).
// libgsf and GLib are heavy to load, so the programs open it as the module
// lanxi-compound.so on the first compound file (base/OwnModule.h); tests
// link it directly (lanxi_compound_files).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "base/OwnModule.h"

namespace lanxi::workbook {

// The contract of each member is CompoundFile's of the same name.
class CompoundContainer {
public:
    virtual ~CompoundContainer() = default;
    virtual bool HasStream(std::string_view name) const = 0;
    virtual bool Damaged() const = 0;
    virtual std::string ReadStream(std::string_view name, std::uint64_t limit) const = 0;
};

struct CompoundFiles {
    OwnModuleStamp stamp;
    // Owns `file` from the call on, also when it throws.
    std::unique_ptr<CompoundContainer> (*from_file)(std::FILE* file, const std::string& name);
    std::unique_ptr<CompoundContainer> (*from_memory)(std::string_view bytes);
};

// The libgsf reader, linked into the caller.
const CompoundFiles& LinkedCompoundFiles();

inline constexpr char kCompoundModule[] = "lanxi-compound.so";
// The module's one exported function: const CompoundFiles* ().
inline constexpr char kCompoundFilesEntry[] = "lanxi_compound_files";

// Takes `files` in place of the module (programs and tests that link the
// reader). Call before the first compound file is read.
void UseCompoundFiles(const CompoundFiles& files);

}  // namespace lanxi::workbook
