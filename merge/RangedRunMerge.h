// The merge of sorted runs cut by key range (CutRunsByKey), the ranges
// merged by RunMerger on a few threads at once and their lines handed on in
// order, on the calling thread: the lines and the count of RunMerger over the
// whole runs.
//
// Memory: each thread's run readers, and the merged lines not yet handed
// on, which are held to about `heldBytes` (the range being handed on is
// never held back, so the merge always moves on).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "LineCollator.h"
#include "SortedRun.h"

namespace lanxi {

class RangedRunMerge {
public:
    RangedRunMerge(const SpillFile& file, std::vector<std::vector<RunSpan>> ranges,
                   const LineCollator& collator, std::size_t readerBuffer, std::size_t heldBytes);

    // Merges on up to `workers` threads and calls `emit` with each kept
    // line, in order; returns how many were kept. What `emit` or a thread
    // throws is thrown once all threads have stopped. With no thread to be
    // had, the calling thread merges the ranges itself.
    std::int64_t Merge(unsigned workers, const std::function<void(EncodedLine)>& emit);

private:
    // The merged lines of one range, in pieces of about chunkBytes_.
    struct Range {
        std::deque<std::string> chunks;
        std::int64_t kept = 0;
        bool done = false;
    };
    struct Stopped {};

    void Work();
    void MergeRange(std::size_t range);
    void Publish(std::size_t range, std::string& chunk);
    void Stop(std::exception_ptr error);
    std::int64_t MergeHere(const std::function<void(EncodedLine)>& emit);

    const SpillFile& file_;
    std::vector<std::vector<RunSpan>> spans_;
    const LineCollator& collator_;
    std::size_t readerBuffer_;
    std::size_t heldBytes_;
    std::size_t chunkBytes_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Range> ranges_;
    std::size_t nextRange_ = 0;  // the first not yet taken by a thread
    std::size_t head_ = 0;       // the range being handed on
    std::size_t held_ = 0;       // bytes of the chunks waiting
    bool stopped_ = false;
    std::exception_ptr error_;
};

}  // namespace lanxi
