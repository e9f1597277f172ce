// The temporary files that the atomic writer has in flight, so that a signal
// that ends the program (Ctrl-C, a logout, `kill`) can remove them before it
// does: an interrupted run leaves no hidden leftovers behind.
//
// A file is held as a descriptor of its folder and a short name, so that the
// removal is a single unlinkat(), safe inside a signal handler. At most
// kTempFileSlots files are tracked at once; one beyond that is still written
// and renamed as usual, only not removed on a signal.
#pragma once

#include <cstddef>

namespace lanxi {

// Room for a whole batch of results waiting to be renamed, and then some.
inline constexpr std::size_t kTempFileSlots = 4096;
inline constexpr std::size_t kTempNameMax = 31;

// Tracks `name` (at most kTempNameMax bytes) in the folder `dirFd`, which
// must stay open until Forget. Returns the slot, or -1 when none is free.
int TrackTempFile(int dirFd, const char* name);
void ForgetTempFile(int slot);

// Removes every tracked file. Async-signal-safe.
void RemoveTrackedTempFiles();

// Installs handlers for SIGINT, SIGTERM, SIGHUP and SIGPIPE that remove the
// tracked files, then end the program by the same signal, as it would have
// ended without the handler. A signal ignored when the program started (a
// command started with nohup, a pipe reader that ignores SIGPIPE) stays
// ignored. The files are also removed when the program exits without
// destroying their writers. Call early in main(); later calls do nothing.
void RemoveTempFilesOnSignals();

}  // namespace lanxi
