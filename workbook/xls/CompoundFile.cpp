#include "CompoundFile.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include "GsfLog.h"
#include "workbook/sheet/Limits.h"
#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {

namespace {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

GsfInfile* Gsf(_GsfInfile* file) {
    return reinterpret_cast<GsfInfile*>(file);
}

}  // namespace

CompoundFile CompoundFile::Read(GsfInput* input) {
    if (input == nullptr) throw WorkbookError("无法读取文件");
    GsfComplaints complaints;
    GError* error = nullptr;
    GsfInfile* file = gsf_infile_msole_new(input, &error);
    g_object_unref(input);
    if (error != nullptr) g_error_free(error);
    if (file == nullptr) throw WorkbookError(kDamagedContainer);
    return CompoundFile(reinterpret_cast<_GsfInfile*>(file), complaints.Any());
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
    : file_(other.file_), damaged_(other.damaged_) {
    other.file_ = nullptr;
}

CompoundFile::~CompoundFile() {
    if (file_ != nullptr) g_object_unref(Gsf(file_));
}

int CompoundFile::FindStream(std::string_view name) const {
    const GsfComplaints quiet;
    const int count = gsf_infile_num_children(Gsf(file_));
    for (int i = 0; i < count; ++i) {
        const char* child = gsf_infile_name_by_index(Gsf(file_), i);
        if (child != nullptr && SameNameIgnoringCase(child, name)) return i;
    }
    return -1;
}

bool CompoundFile::HasStream(std::string_view name) const {
    return FindStream(name) >= 0;
}

std::string CompoundFile::ReadStream(std::string_view name, std::uint64_t limit) const {
    const int index = FindStream(name);
    if (index < 0) {
        // libgsf leaves out an entry whose size or blocks it cannot follow.
        throw WorkbookError(damaged_ ? "文件已损坏（" + std::string(name) +
                                           " 流的目录项无效，大小或位置超出文件）"
                                     : "复合文档中没有 " + std::string(name) + " 流");
    }
    const GsfComplaints quiet;
    GsfInput* stream = gsf_infile_child_by_index(Gsf(file_), index);
    if (stream == nullptr)
        throw WorkbookError("文件已损坏（无法读取 " + std::string(name) + " 流）");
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
