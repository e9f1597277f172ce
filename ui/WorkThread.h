// The window's work thread: one run, walk or merge at a time, off the
// window's thread, so the window repaints and answers while it works. The
// job runs with the thread's WorkControl installed (base/WorkControl.h):
// Stop() ends it within a fraction of a second, inside a file too. `done`
// is called on the window's thread once the job has returned or thrown
// (with its exception, or nullptr); WorkStopped is not passed on.
#pragma once

#include <QObject>
#include <exception>
#include <functional>
#include <thread>

#include "base/WorkControl.h"

namespace lanxi::ui {

class WorkThread : public QObject {
    Q_OBJECT
public:
    explicit WorkThread(QObject* parent = nullptr);
    // Stops the job in progress and waits for it.
    ~WorkThread() override;

    using Done = std::function<void(std::exception_ptr failure, bool stopped)>;
    // Starts `job`; only while no other job works.
    void Start(std::function<void()> job, Done done);
    bool Busy() const { return busy_; }

    // Asks the job to stop; `wake` is called too, so a job that sleeps sees it.
    void Stop();
    void SetWake(std::function<void()> wake) { wake_ = std::move(wake); }
    WorkControl& Control() { return control_; }

    // Waits until the job has ended and its `done` has run (tests; the end of
    // the program).
    void WaitUntilIdle();

private:
    void Join();

    WorkControl control_;
    std::thread thread_;
    std::function<void()> wake_;
    bool busy_ = false;
};

}  // namespace lanxi::ui
