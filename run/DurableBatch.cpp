#include "DurableBatch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <utility>

#include "DescriptorLimit.h"
#include "base/IoError.h"

namespace lanxi {
namespace {

constexpr std::size_t kFewFiles = 4;

}  // namespace

DurableBatch::~DurableBatch() {
    // Out of memory while an error unwinds, the results stay out of place
    // (their targets untouched) rather than end the program.
    try {
        Flush();
    } catch (const std::bad_alloc&) {
    }
}

void DurableBatch::Add(PendingFile file, std::int32_t index) {
    // The results of every batch of the process count: those of a run's
    // workers wait too, each in a batch of its own. One that cannot take a
    // name keeps the descriptor it already holds.
    if (file.holdsDescriptor() && PendingFile::HeldDescriptors() > WaitingResultDescriptors()) {
        try {
            file.LetGoOfDescriptor();
        } catch (const IoError&) {
        }
    }
    if (files_.empty()) first_ = std::chrono::steady_clock::now();
    bytes_ += file.size();
    files_.push_back(Held{std::move(file), index});
}

void DurableBatch::MoveTo(DurableBatch& other) {
    for (Held& held : files_) other.Add(std::move(held.file), held.index);
    files_.clear();
    bytes_ = 0;
}

bool DurableBatch::Due() const {
    if (files_.empty()) return false;
    return files_.size() >= limits_.files || bytes_ >= limits_.bytes ||
           std::chrono::steady_clock::now() - first_ >= limits_.age;
}

std::vector<DurableBatch::Failure> DurableBatch::Flush(std::vector<std::int32_t>* trashed) {
    std::vector<Failure> failures;
    if (files_.empty()) return failures;

    // One flush per file system; the folders, distinct, for the renames. A
    // flush of the whole file system also waits for other programs' data,
    // so a batch of a few files (a run that pauses after each) flushes just
    // its own.
    const bool fewFiles = files_.size() <= kFewFiles;
    std::vector<const Folder*> folders;
    std::vector<dev_t> devices;
    bool dataDurable = !fewFiles;
    for (const Held& held : files_) {
        const Folder* folder = &held.file.folder();
        if (std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
        folders.push_back(folder);
        if (fewFiles) continue;
        if (std::find(devices.begin(), devices.end(), folder->device) != devices.end()) continue;
        devices.push_back(folder->device);
        if (::syncfs(folder->fd) != 0) dataDurable = false;
    }

    for (Held& held : files_) {
        try {
            // syncfs cannot say which file failed to reach the disk; each file can.
            if (!dataDurable) held.file.FlushData();
            if (held.file.Rename() && trashed != nullptr) trashed->push_back(held.index);
        } catch (const IoError& error) {
            failures.push_back(Failure{held.index, error.what()});
        }
    }
    // The folders before the files are let go: the files hold them open.
    for (const Folder* folder : folders) ::fsync(folder->fd);

    files_.clear();
    bytes_ = 0;
    return failures;
}

}  // namespace lanxi
