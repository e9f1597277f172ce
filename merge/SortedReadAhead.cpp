#include "SortedReadAhead.h"

#include "base/ThreadStart.h"

namespace lanxi {
namespace {

// One batch ready behind the one being merged: enough to keep the merge
// fed, while memory stays a few chunks an input.
constexpr std::size_t kBatchesAhead = 1;

}  // namespace

SortedReadAhead::SortedReadAhead(std::vector<std::unique_ptr<SortedBatchMaker>> makers,
                                 const LineCollator& collator)
    : makers_(std::move(makers)),
      collator_(collator),
      simpleKeys_(collator_),
      ready_(makers_.size()),
      ended_(makers_.size(), false) {
    thread_ = TryStartThread([this] { Work(); });
}

SortedReadAhead::~SortedReadAhead() {
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

SortedBatch SortedReadAhead::Take(std::size_t input) {
    if (!thread_.joinable()) {
        SortedBatch batch;
        {
            const std::lock_guard lock(mutex_);
            batch = SpareBatch();
        }
        makers_[input]->Make(batch, collator_, simpleKeys_);
        return batch;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !ready_[input].empty(); });
    SortedBatch batch = std::move(ready_[input].front());
    ready_[input].pop_front();
    lock.unlock();
    changed_.notify_all();
    return batch;
}

void SortedReadAhead::Recycle(SortedBatch batch) {
    const std::lock_guard lock(mutex_);
    // One spare an input is as many as are ever in use at once.
    if (spares_.size() <= makers_.size()) spares_.push_back(std::move(batch));
}

SortedBatch SortedReadAhead::SpareBatch() {
    if (spares_.empty()) return {};
    SortedBatch batch = std::move(spares_.back());
    spares_.pop_back();
    return batch;
}

void SortedReadAhead::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The input with the fewest batches ready: the merge may be waiting
        // for it.
        std::size_t chosen = makers_.size();
        for (std::size_t i = 0; i < makers_.size(); ++i) {
            if (ended_[i] || ready_[i].size() >= kBatchesAhead) continue;
            if (chosen == makers_.size() || ready_[i].size() < ready_[chosen].size()) chosen = i;
        }
        if (quit_) return;
        if (chosen == makers_.size()) {
            changed_.wait(lock);
            continue;
        }
        SortedBatch batch = SpareBatch();
        lock.unlock();
        makers_[chosen]->Make(batch, collator_, simpleKeys_);
        lock.lock();
        // An input found out of order goes no further.
        ended_[chosen] = batch.end || batch.outOfOrderAt != static_cast<std::size_t>(-1);
        ready_[chosen].push_back(std::move(batch));
        changed_.notify_all();
    }
}

}  // namespace lanxi
