#include "CellPipeline.h"

namespace lanxi::workbook {

CellPipeline::CellPipeline(Consumer consumer) : consumer_(std::move(consumer)) {
    thread_ = std::thread([this] { Run(); });
}

CellPipeline::~CellPipeline() {
    Stop();
}

void CellPipeline::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void CellPipeline::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !waiting_.empty() || closing_; });
        if (waiting_.empty()) return;
        XlsxCellBatch batch = std::move(waiting_.front());
        waiting_.pop_front();
        // After an error the rest is only drained: the reader stops at its
        // next Submit.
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

void CellPipeline::Submit(XlsxCellBatch& batch) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.size() < kDepth || error_; });
    if (error_) std::rethrow_exception(error_);
    waiting_.push_back(std::move(batch));
    if (spare_.empty()) {
        batch = XlsxCellBatch();
    } else {
        batch = std::move(spare_.back());
        spare_.pop_back();
    }
    changed_.notify_all();
}

void CellPipeline::Finish(XlsxCellBatch& batch) {
    if (!batch.Empty()) Submit(batch);
    Stop();
    if (error_) std::rethrow_exception(error_);
}

}  // namespace lanxi::workbook
