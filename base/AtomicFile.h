// Files written whole or not at all: the bytes go to a temporary file beside
// the target, are flushed to disk, the temporary file is renamed over the
// target, and the folder is flushed so that the new name survives a power
// cut. A crash or a full disk leaves the old file (or none), never a
// half-written one.
//
// A new file is written as an unnamed one (O_TMPFILE) where the file system
// allows it, and given its name only when it is complete: nothing of it can
// be seen or left behind before then, not even after kill -9 or a power cut,
// and the folder is changed once instead of twice (create, then rename),
// which is what a run over thousands of small files waits for. An existing
// target, or a file system without unnamed files, gets a named temporary
// file: ".lanxi-tmp-" and six random letters or digits, short, so a target's
// name may be as long as the file system allows, and without a dot-extension,
// so that no mode's selection of files picks one up. Those are removed when
// the writer is destroyed without committing, and on the signals of
// TempFiles.h.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "FileIdentity.h"

namespace lanxi {

inline constexpr const char* kResultWriteFailed = "无法保存结果文件";
inline constexpr const char* kTempFilePrefix = ".lanxi-tmp-";
inline constexpr const char* kResultMark = "user.lanxi.result";

// What a writer does with a regular file that already holds the target's name.
enum class ExistingFile {
    // Results and merged lists: written with the mark; a file without it
    // goes to the trash first, and a file the trash cannot take fails the
    // write, staying as it was.
    TrashUnlessOurs,
    // Files only the program writes (its settings): replaced, unmarked.
    Replace,
};

// Whether the file at `path` carries kResultMark.
bool CarriesResultMark(const std::string& path);

// The file that writing `path` would now send to the trash (a regular file
// without the mark at the end of its links), or an unknown identity. For a
// caller that does not hold the writer (the merge's): once the write is
// done, a different file there means this one went to the trash.
FileIdentity FileForTrashAt(const std::string& path);

// The promise for a file written in pieces. The target is checked at
// construction (an existing read-only file or a folder in its place, a
// missing or unwritable folder), so a target that cannot be written fails
// before any work is done; the temporary file is created only when the first
// piece reaches the disk, so work that fails or is interrupted before then
// leaves nothing behind. Only Commit() puts the file in place. Destroyed
// without Commit(), it removes the temporary file and leaves the target as
// it was. Throws IoError whose text begins with `action`, which says what
// could not be saved.
//
// A symbolic link is followed, through chains of links and relative ones:
// the file at the end is replaced (or made, for a dangling link) and the
// links stay. An existing file keeps its permission bits, where its file
// system keeps them.
class PendingFile;

// An open folder that temporary files are made and renamed in. Results of
// a run mostly share one folder, so it is opened once and shared (see
// OpenFolder in the source).
struct Folder {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;  // as it was opened, relative to the working folder
    // Set once its file system has refused an unnamed file.
    mutable std::atomic<bool> noUnnamedFiles{false};
    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();
};
using FolderRef = std::shared_ptr<const Folder>;

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path, std::string action = kResultWriteFailed,
                              ExistingFile existing = ExistingFile::TrashUnlessOurs);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::string_view bytes);
    void Commit();
    // The file written and closed but neither flushed to disk nor renamed:
    // a DurableBatch does both for many files at once. The writer is then
    // spent. Not for a writer that WritesInPlace().
    PendingFile Finish();

    // The target is a device, FIFO or socket, written in place: Commit() is
    // all there is to do.
    bool WritesInPlace() const { return inPlace_; }
    // After Commit(): the file that held the name went to the trash.
    bool MovedExistingToTrash() const { return movedToTrash_; }

private:
    void CreateTemp();
    void Flush();
    void RemoveTemp();

    std::string action_;
    ExistingFile existing_;
    std::string targetName_;  // inside folder_
    std::string inPlacePath_;
    bool inPlace_ = false;
    bool movedToTrash_ = false;
    bool targetExists_ = false;
    unsigned targetMode_ = 0;
    FolderRef folder_;
    std::string tempName_;  // empty for an unnamed file
    int tempSlot_ = -1;
    int fd_ = -1;
    bool unnamed_ = false;
    std::unique_ptr<char[]> buffer_;
    std::size_t buffered_ = 0;
    std::size_t written_ = 0;
};

// A temporary file whose bytes are all written, waiting to be flushed and
// renamed over its target. Destroyed before Rename(), it removes the
// temporary file: the target stays as it was.
class PendingFile {
public:
    PendingFile() = default;
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&& other) noexcept;
    ~PendingFile();

    std::size_t size() const { return size_; }
    const Folder& folder() const { return *folder_; }
    // An unnamed file keeps its descriptor open until it is named.
    bool holdsDescriptor() const { return fd_ >= 0; }
    // Gives an unnamed file a temporary name and closes its descriptor, so
    // that results waiting in great numbers hold none. Throws IoError.
    void LetGoOfDescriptor();
    // The descriptors that all pending files of the process hold.
    static std::size_t HeldDescriptors();
    // Flushes this file alone (when the file system cannot be flushed whole).
    void FlushData();
    // Puts the file in place; true when the file that held the name went to
    // the trash. The folder still needs flushing; throws IoError.
    bool Rename();

private:
    friend class AtomicFileWriter;
    void Reset();
    void CloseDescriptor();

    std::string action_;
    ExistingFile existing_ = ExistingFile::TrashUnlessOurs;
    std::string targetName_;
    std::string tempName_;
    FolderRef folder_;
    int tempSlot_ = -1;
    int fd_ = -1;  // an unnamed file's
    std::size_t size_ = 0;
};

// Tests: false makes every writer use named temporary files from then on.
void UseUnnamedTempFiles(bool use);

// Replaces or creates `path` with `bytes`, as AtomicFileWriter does.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const std::string& action = kResultWriteFailed,
                         ExistingFile existing = ExistingFile::TrashUnlessOurs);

}  // namespace lanxi
