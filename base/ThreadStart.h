// Starting a thread may fail: too many threads or processes for the user
// (RLIMIT_NPROC), or too little address space left for a stack (ulimit -v).
// Work that is split over threads then goes on with fewer, down to the
// calling thread alone: a thread that cannot start is never an error, and
// never ends the program (an escaping std::system_error would).
#pragma once

#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace lanxi {

// Whether one more thread may be tried (always, unless a test says otherwise).
bool ThreadStartAllowed();

// Tests: from now on only `count` more threads start, as if the system had
// no more to give; a negative count lifts the limit.
void AllowThreadStarts(int count);

// `run` on a new thread; an unjoinable thread when none can be started.
template <class Run>
std::thread TryStartThread(Run&& run) {
    if (!ThreadStartAllowed()) return {};
    try {
        return std::thread(std::forward<Run>(run));
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    return {};
}

}  // namespace lanxi
