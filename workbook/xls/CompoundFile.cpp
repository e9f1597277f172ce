#include "CompoundFile.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include "GsfLog.h"
#include "SectorChains.h"
#include "workbook/sheet/Limits.h"
#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {

namespace {

GsfInfile* Gsf(_GsfInfile* file) {
    return reinterpret_cast<GsfInfile*>(file);
}

}  // namespace

CompoundFile CompoundFile::Read(GsfInput* input) {
    if (input == nullptr) throw WorkbookError("无法读取文件");
    GsfComplaints complaints;
    GError* error = nullptr;
    GsfInfile* file = gsf_infile_msole_new(input, &error);
    if (error != nullptr) g_error_free(error);
    // A container libgsf cannot read at all is damaged: what it holds is
    // looked for by its sector tables.
    return CompoundFile(reinterpret_cast<_GsfInfile*>(file), reinterpret_cast<_GsfInput*>(input),
                        file == nullptr || complaints.Any());
}

CompoundFile CompoundFile::FromFile(std::FILE* file, const std::string& name) {
    InitGsf();
    // Owns `file` from here: closes it when the input is released.
    GsfInput* input = gsf_input_stdio_new_FILE(name.c_str(), file, FALSE);
    if (input == nullptr) std::fclose(file);
    return Read(input);
}

CompoundFile CompoundFile::FromMemory(std::string_view bytes) {
    InitGsf();
    return Read(gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()),
                                     static_cast<gsf_off_t>(bytes.size()), FALSE));
}

CompoundFile::CompoundFile(CompoundFile&& other) noexcept
    : file_(other.file_), input_(other.input_), damaged_(other.damaged_) {
    other.file_ = nullptr;
    other.input_ = nullptr;
}

CompoundFile::~CompoundFile() {
    if (file_ != nullptr) g_object_unref(Gsf(file_));
    if (input_ != nullptr) g_object_unref(reinterpret_cast<GsfInput*>(input_));
}

std::optional<std::string> CompoundFile::ReadBySectors(std::string_view name,
                                                       std::uint64_t limit) const {
    auto* input = reinterpret_cast<GsfInput*>(input_);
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

int CompoundFile::FindStream(std::string_view name) const {
    if (file_ == nullptr) return -1;
    const GsfComplaints quiet;
    const int count = gsf_infile_num_children(Gsf(file_));
    for (int i = 0; i < count; ++i) {
        const char* child = gsf_infile_name_by_index(Gsf(file_), i);
        if (child != nullptr && SameStreamName(child, name)) return i;
    }
    return -1;
}

bool CompoundFile::HasStream(std::string_view name) const {
    if (FindStream(name) >= 0) return true;
    // Without a limit to pass: a stream past any is no workbook either.
    try {
        return damaged_ && ReadBySectors(name, kXlsStreamLimit).has_value();
    } catch (const WorkbookError&) {
        return true;
    }
}

std::string CompoundFile::ReadStream(std::string_view name, std::uint64_t limit) const {
    const int index = FindStream(name);
    if (index < 0) {
        if (auto bytes = damaged_ ? ReadBySectors(name, limit) : std::nullopt) return *bytes;
        // libgsf leaves out an entry whose size or blocks it cannot follow.
        throw WorkbookError(damaged_ ? "文件已损坏（" + std::string(name) +
                                           " 流的目录项无效，大小或位置超出文件）"
                                     : "复合文档中没有 " + std::string(name) + " 流");
    }
    const GsfComplaints quiet;
    GsfInput* stream = gsf_infile_child_by_index(Gsf(file_), index);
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

}  // namespace lanxi::workbook
