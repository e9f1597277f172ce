// The directory scanner: walks a directory tree depth-first and pre-order on
// the calling thread, and tells its owner what it meets through events.
//
// Contract of StartScan():
// - OnDirFound is raised for StartDirectory (as given) and for every
//   directory entered; ProcessMessages runs right after it, before the
//   directory is listed, so a window can repaint once per directory.
// - Entries come in the file system's order, unsorted. A directory whose name
//   begins with "." is skipped with all its content and no event. Any other
//   directory is walked at once, before the next entry of its parent.
//   Everything else (files, devices, sockets, links to non-directories,
//   broken links) is reported by OnFileFound.
// - Paths are the file system's bytes: a parent's path, one "/" and the
//   entry's name; no second "/" is put after a parent that already ends in
//   one, so the root "/" gives "/name".
// - Symbolic links to directories are followed, but a directory (device and
//   inode) is walked at most once per walk: a link back up ends there, met
//   again it raises no event.
// - A directory that cannot be opened or read (gone, permission denied)
//   yields nothing more than its OnDirFound, then OnDirFailed with the
//   error number (a listing cut short keeps what was read before the
//   error). Paths longer than PATH_MAX are opened piece by piece.
// - OnScanFinish is raised once, when the whole walk is done. An exception
//   thrown by an event ends the walk at once and leaves StartScan; the finish
//   event is then not raised.
#pragma once

#include <functional>
#include <string>

namespace lanxi {

class TDiskScan;

using TNotifyDirectoryFoundEvent =
    std::function<void(TDiskScan& sender, const std::string& directory)>;
using TNotifyFilenameFoundEvent =
    std::function<void(TDiskScan& sender, const std::string& fileName)>;
using TNotifyScanFinishEvent = std::function<void(TDiskScan& sender)>;
using TNotifyDirectoryFailedEvent =
    std::function<void(TDiskScan& sender, const std::string& directory, int error)>;

class TDiskScan {
public:
    std::string StartDirectory;
    TNotifyDirectoryFoundEvent OnDirFound;
    TNotifyFilenameFoundEvent OnFileFound;
    TNotifyScanFinishEvent OnScanFinish;
    TNotifyDirectoryFailedEvent OnDirFailed;  // optional
    // Lets the owner's window handle its pending messages.
    std::function<void()> ProcessMessages;

    void StartScan();
};

}  // namespace lanxi
