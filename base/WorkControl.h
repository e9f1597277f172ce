// Long work that a person watches and may stop: the window's work thread
// installs a WorkControl for the time of a run, a walk or a merge, and the
// loops that may take long (reading a text, inflating a sheet, merging
// lines) call PollWork as they go. Without a control installed on the
// calling thread (the command-line tool, the tests, helper threads) PollWork
// costs a thread-local read and does nothing.
//
// PollWork throws WorkStopped once Stop() was called. WorkStopped is not a
// std::exception, so the steps' handlers that turn failures into reasons let
// it through; code that catches everything must rethrow it (exception_ptr
// carriers do). A stopped step saves nothing: it unwinds before its result
// is written, and writers that are not committed leave their targets as
// they were.
#pragma once

#include <atomic>
#include <cstdint>

namespace lanxi {

struct WorkStopped {};

class WorkControl {
public:
    // Asks the work to stop; safe from any thread.
    void Stop() { stop_.store(true, std::memory_order_relaxed); }
    bool StopRequested() const { return stop_.load(std::memory_order_relaxed); }
    // Clears the request and the progress, for the next piece of work.
    void Reset();

    // How far the piece in progress (a file, a merge phase) has come, in
    // its own units (bytes, lines); total 0 when unknown. Read by the window
    // a few times a second; written by the work as often as it likes.
    void SetProgress(std::uint64_t done, std::uint64_t total) {
        done_.store(done, std::memory_order_relaxed);
        total_.store(total, std::memory_order_relaxed);
    }
    std::uint64_t Done() const { return done_.load(std::memory_order_relaxed); }
    std::uint64_t Total() const { return total_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> total_{0};
};

// The control of the calling thread, or nullptr.
WorkControl* CurrentWorkControl();

// Installs `control` on the calling thread for this object's lifetime.
class ScopedWorkControl {
public:
    explicit ScopedWorkControl(WorkControl* control);
    ~ScopedWorkControl();
    ScopedWorkControl(const ScopedWorkControl&) = delete;
    ScopedWorkControl& operator=(const ScopedWorkControl&) = delete;

private:
    WorkControl* previous_;
};

// Throws WorkStopped when the calling thread's work was asked to stop.
void PollWork();
// The same, after noting the progress of the piece in progress.
void PollWork(std::uint64_t done, std::uint64_t total);

}  // namespace lanxi
