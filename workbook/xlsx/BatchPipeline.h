// Hands batches of work from one thread to a consumer on a second thread,
// so that the stages of reading a large sheet (inflating, parsing the XML,
// showing the cells) run side by side.
//
// Batches are consumed in the order they are submitted, by one consumer; at
// most kDepth wait, so memory stays a few batches whatever the input's size.
// An error of the consumer is thrown by the next Submit (so the producer
// stops early) and by Finish. No exception ever leaves the consumer's
// thread, out of memory included: it is carried to the producer the same
// way. The destructor stops the consumer (after the batches already waiting)
// and waits for it. When no thread can be started, Submit consumes each
// batch on the producer's thread instead.
//
// `Batch` is movable and default-constructible, with Empty() and Clear();
// cleared batches are handed back to the producer to be filled again.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/ThreadStart.h"

namespace lanxi::workbook {

template <typename Batch>
class BatchPipeline {
public:
    using Consumer = std::function<void(const Batch&)>;

    explicit BatchPipeline(Consumer consumer) : consumer_(std::move(consumer)) {
        // Room for every batch there can be (the producer's, kDepth waiting,
        // the consumer's), so that handing one back never allocates on the
        // consumer's thread.
        spare_.reserve(kDepth + 2);
        thread_ = TryStartThread([this] { Run(); });
    }
    ~BatchPipeline() { Stop(); }
    BatchPipeline(const BatchPipeline&) = delete;
    BatchPipeline& operator=(const BatchPipeline&) = delete;

    // Hands `batch` over and leaves an empty one in its place. Throws the
    // consumer's error, if it had one.
    void Submit(Batch& batch) {
        if (!thread_.joinable()) return ConsumeHere(batch);
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_.size() < kDepth || error_; });
        if (error_) std::rethrow_exception(error_);
        waiting_.push_back(std::move(batch));
        if (spare_.empty()) {
            batch = Batch();
        } else {
            batch = std::move(spare_.back());
            spare_.pop_back();
        }
        changed_.notify_all();
    }

    // Hands over what `batch` holds, waits until every batch is consumed and
    // throws the consumer's error, if it had one. The consumer's thread has
    // ended when it returns.
    void Finish(Batch& batch) {
        if (!batch.Empty()) Submit(batch);
        Stop();
        if (error_) std::rethrow_exception(error_);
    }

private:
    static constexpr std::size_t kDepth = 3;

    void Stop() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void ConsumeHere(Batch& batch) {
        if (error_) std::rethrow_exception(error_);
        try {
            consumer_(batch);
        } catch (...) {
            error_ = std::current_exception();
            throw;
        }
        batch.Clear();
    }

    void Run() noexcept {
        try {
            Consume();
        } catch (...) {
            // Only the bookkeeping can get here. With error_ set the producer
            // no longer waits for a consumer that is gone.
            std::lock_guard lock(mutex_);
            if (!error_) error_ = std::current_exception();
            changed_.notify_all();
        }
    }

    void Consume() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return !waiting_.empty() || closing_; });
            if (waiting_.empty()) return;
            Batch batch = std::move(waiting_.front());
            waiting_.pop_front();
            // After an error the rest is only drained: the producer stops at
            // its next Submit.
            if (!error_) {
                lock.unlock();
                std::exception_ptr error;
                try {
                    consumer_(batch);
                } catch (...) {
                    error = std::current_exception();
                }
                lock.lock();
                if (error) error_ = error;
            }
            batch.Clear();
            spare_.push_back(std::move(batch));
            changed_.notify_all();
        }
    }

    Consumer consumer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> waiting_;
    std::vector<Batch> spare_;
    bool closing_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace lanxi::workbook
