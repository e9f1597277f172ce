#include "ResultFile.h"

#include <sys/stat.h>

#include "AtomicFile.h"
#include "extract/IoError.h"

namespace lanxi {
FileIdentity FileIdentity::OfPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FileIdentity{};
    return FileIdentity{st.st_dev, st.st_ino, true};
}

void SaveResult(const std::string& outputPath, std::string_view bytes, const FileIdentity& input) {
    const FileIdentity output = FileIdentity::OfPath(outputPath);
    if (input.known && output.known && output.device == input.device &&
        output.inode == input.inode) {
        throw IoError("结果文件与输入文件是同一个文件，已跳过以免覆盖输入");
    }
    WriteFileAtomically(outputPath, bytes);
}

}  // namespace lanxi
