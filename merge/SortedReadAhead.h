// The inputs of a merge of merge results read, cut and keyed on a thread
// of their own, a batch or two ahead of the merging thread, which then only
// compares keys and writes lines. Without a thread the batches are made
// when taken, on the caller's thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LineCollator.h"
#include "SimpleTextKeys.h"
#include "SortedBatch.h"
#include "SortedBatchMaker.h"

namespace lanxi {

class SortedReadAhead {
public:
    SortedReadAhead(std::vector<std::unique_ptr<SortedBatchMaker>> makers,
                    const LineCollator& collator);
    // Stops the thread, waiting for the batch it is making.
    ~SortedReadAhead();
    SortedReadAhead(const SortedReadAhead&) = delete;
    SortedReadAhead& operator=(const SortedReadAhead&) = delete;

    // Input `input`'s next batch, waiting for it when needed. Not to be
    // called again for an input after its batch with `end`.
    SortedBatch Take(std::size_t input);
    // A batch taken and done with: its buffers serve a later batch, which
    // spares the allocations (and the page faults of fresh memory).
    void Recycle(SortedBatch batch);

private:
    void Work();
    // A used batch to fill, or a new one; the lock must be held.
    SortedBatch SpareBatch();

    std::vector<std::unique_ptr<SortedBatchMaker>> makers_;
    LineCollator collator_;  // the thread's own
    SimpleTextKeys simpleKeys_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::deque<SortedBatch>> ready_;
    std::vector<bool> ended_;  // its batch with `end` is made
    std::vector<SortedBatch> spares_;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace lanxi
