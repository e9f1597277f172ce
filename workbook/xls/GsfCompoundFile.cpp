#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <memory>
#include <optional>

#include "CompoundContainer.h"
#include "GsfLog.h"
#include "SectorChains.h"
#include "workbook/sheet/Limits.h"
#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {

namespace {

// The reader of CompoundFile (CompoundFile.h has the contract).
class GsfCompoundFile final : public CompoundContainer {
public:
    // Takes `input`'s reference; throws when it is null.
    static std::unique_ptr<CompoundContainer> Read(GsfInput* input);

    GsfCompoundFile(GsfInfile* file, GsfInput* input, bool damaged)
        : file_(file), input_(input), damaged_(damaged) {}
    ~GsfCompoundFile() override;
    GsfCompoundFile(const GsfCompoundFile&) = delete;
    GsfCompoundFile& operator=(const GsfCompoundFile&) = delete;

    bool HasStream(std::string_view name) const override;
    bool Damaged() const override { return damaged_; }
    std::string ReadStream(std::string_view name, std::uint64_t limit) const override;

private:
    int FindStream(std::string_view name) const;
    // The stream through SectorChains, or nothing.
    std::optional<std::string> ReadBySectors(std::string_view name, std::uint64_t limit) const;

    GsfInfile* file_;  // null when libgsf could not read the container at all
    GsfInput* input_;  // the whole file
    bool damaged_;
};

std::unique_ptr<CompoundContainer> GsfCompoundFile::Read(GsfInput* input) {
    if (input == nullptr) throw WorkbookError("无法读取文件");
    GsfComplaints complaints;
    GError* error = nullptr;
    GsfInfile* file = gsf_infile_msole_new(input, &error);
    if (error != nullptr) g_error_free(error);
    // A container libgsf cannot read at all is damaged: what it holds is
    // looked for by its sector tables.
    return std::make_unique<GsfCompoundFile>(file, input, file == nullptr || complaints.Any());
}

std::unique_ptr<CompoundContainer> FromFile(std::FILE* file, const std::string& name) {
    InitGsf();
    // Owns `file` from here: closes it when the input is released.
    GsfInput* input = gsf_input_stdio_new_FILE(name.c_str(), file, FALSE);
    if (input == nullptr) std::fclose(file);
    return GsfCompoundFile::Read(input);
}

std::unique_ptr<CompoundContainer> FromMemory(std::string_view bytes) {
    InitGsf();
    return GsfCompoundFile::Read(gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()),
                                                      static_cast<gsf_off_t>(bytes.size()), FALSE));
}

GsfCompoundFile::~GsfCompoundFile() {
    if (file_ != nullptr) g_object_unref(file_);
    if (input_ != nullptr) g_object_unref(input_);
}

std::optional<std::string> GsfCompoundFile::ReadBySectors(std::string_view name,
                                                          std::uint64_t limit) const {
    GsfInput* input = input_;
    const gsf_off_t size = gsf_input_size(input);
    // The file is read whole: no larger than the largest stream it may give,
    // and the tables that lead to it.
    if (size <= 0 || static_cast<std::uint64_t>(size) > limit + limit / 8 + kMiB) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (gsf_input_seek(input, 0, G_SEEK_SET) ||
        gsf_input_read(input, bytes.size(), reinterpret_cast<guint8*>(bytes.data())) == nullptr) {
        return std::nullopt;
    }
    return SectorChains(bytes).Read(name, limit);
}

int GsfCompoundFile::FindStream(std::string_view name) const {
    if (file_ == nullptr) return -1;
    const GsfComplaints quiet;
    const int count = gsf_infile_num_children(file_);
    for (int i = 0; i < count; ++i) {
        const char* child = gsf_infile_name_by_index(file_, i);
        if (child != nullptr && SameStreamName(child, name)) return i;
    }
    return -1;
}

bool GsfCompoundFile::HasStream(std::string_view name) const {
    if (FindStream(name) >= 0) return true;
    // Without a limit to pass: a stream past any is no workbook either.
    try {
        return damaged_ && ReadBySectors(name, kXlsStreamLimit).has_value();
    } catch (const WorkbookError&) {
        return true;
    }
}

std::string GsfCompoundFile::ReadStream(std::string_view name, std::uint64_t limit) const {
    const int index = FindStream(name);
    if (index < 0) {
        if (auto bytes = damaged_ ? ReadBySectors(name, limit) : std::nullopt) return *bytes;
        // libgsf leaves out an entry whose size or blocks it cannot follow.
        throw WorkbookError(damaged_ ? "文件已损坏（" + std::string(name) +
                                           " 流的目录项无效，大小或位置超出文件）"
                                     : "复合文档中没有 " + std::string(name) + " 流");
    }
    const GsfComplaints quiet;
    GsfInput* stream = gsf_infile_child_by_index(file_, index);
    if (stream == nullptr) {
        if (auto bytes = ReadBySectors(name, limit)) return *bytes;
        throw WorkbookError("文件已损坏（无法读取 " + std::string(name) + " 流）");
    }
    const gsf_off_t size = gsf_input_size(stream);
    if (size < 0 || static_cast<std::uint64_t>(size) > limit) {
        g_object_unref(stream);
        throw WorkbookError("工作簿数据流超过 " + std::to_string(limit / kMiB) + " MiB 上限");
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const bool read =
        size == 0 || gsf_input_read(stream, static_cast<std::size_t>(size),
                                    reinterpret_cast<guint8*>(bytes.data())) != nullptr;
    g_object_unref(stream);
    if (!read) throw WorkbookError("文件已损坏或不完整（工作簿数据流读取失败）");
    return bytes;
}

}  // namespace

const CompoundFiles& LinkedCompoundFiles() {
    static const CompoundFiles kFiles{ThisBuildStamp(), FromFile, FromMemory};
    return kFiles;
}

}  // namespace lanxi::workbook
