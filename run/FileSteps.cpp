#include "FileSteps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "OutputPath.h"
#include "ResultFile.h"
#include "StatusTexts.h"
#include "extract/EmailExtractor.h"
#include "extract/IoError.h"
#include "extract/LineBlockReader.h"
#include "extract/MobileExtractor.h"

namespace lanxi {
namespace {

constexpr const char* kOpenFailed = "无法打开文件";

class InputFile {
public:
    explicit InputFile(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) ThrowIoError(kOpenFailed, errno);
        if (::fstat(fd_, &stat_) != 0) ThrowIoError(kOpenFailed, errno);
        if (S_ISDIR(stat_.st_mode)) ThrowIoError(kOpenFailed, EISDIR);
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ~InputFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    int fd() const { return fd_; }
    FileIdentity Identity() const { return FileIdentity{stat_.st_dev, stat_.st_ino, true}; }

private:
    int fd_ = -1;
    struct stat stat_ {};
};

template <class Extractor>
void ExtractTextFile(WorkState& state, RunView& view) {
    state.foundCount = 0;
    InputFile input(state.currentFile);
    ItemSink sink(state.resultList, state.foundCount,
                  [&view](std::int32_t count) { view.SetPanel(5, std::to_string(count)); });
    Extractor extractor(sink);
    LineBlockReader reader(input.fd(), LineBlockReader::kDefaultBlockSize,
                           LineBlockReader::ZeroByte::LeftToCaller);
    for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
        if (!extractor.ScanBlock(block.data(), block.size())) break;
    }
    view.SetPanel(5, std::to_string(state.resultList.size()));

    const std::string outputPath = OutputPath(view.SaveDirectory(), state.currentFile);
    SaveResult(outputPath, state.resultList.ToText(), input.Identity());
    state.resultList.Clear();
    view.SetPanel(6, texts::kSavedTo + OutputPath(view.SaveDirectory(), state.currentFile));
}

}  // namespace

void ExtractEmailFile(WorkState& state, RunView& view) {
    ExtractTextFile<EmailExtractor>(state, view);
}

void ExtractMobileFile(WorkState& state, RunView& view) {
    ExtractTextFile<MobileExtractor>(state, view);
}

}  // namespace lanxi
