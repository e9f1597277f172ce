#include "WorkThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

namespace lanxi::ui {

WorkThread::WorkThread(QObject* parent) : QObject(parent) {}

WorkThread::~WorkThread() {
    Stop();
    Join();
}

void WorkThread::Start(std::function<void()> job, Done done) {
    Join();
    control_.Reset();
    busy_ = true;
    thread_ = std::thread([this, job = std::move(job), done = std::move(done)]() mutable {
        std::exception_ptr failure;
        bool stopped = false;
        {
            ScopedWorkControl installed(&control_);
            try {
                job();
            } catch (const WorkStopped&) {
                stopped = true;
            } catch (...) {
                failure = std::current_exception();
            }
        }
        stopped = stopped || control_.StopRequested();
        QMetaObject::invokeMethod(
            this,
            [this, failure, stopped, done = std::move(done)] {
                Join();
                if (done) done(failure, stopped);
                busy_ = false;
            },
            Qt::QueuedConnection);
    });
}

void WorkThread::Stop() {
    if (!busy_) return;
    control_.Stop();
    if (wake_) wake_();
}

void WorkThread::Join() {
    if (thread_.joinable()) thread_.join();
}

void WorkThread::WaitUntilIdle() {
    while (busy_) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

}  // namespace lanxi::ui
