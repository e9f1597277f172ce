// Results made durable together. Flushing each result to disk on its own
// costs a disk flush per file, milliseconds each on a laptop disk, which for
// a folder of thousands of small files is nearly all the time of a run. A
// batch holds the finished temporary files of many results, makes their data
// durable at once (one flush of their file system; a batch of a few files
// flushes each of them instead, since a file system flush also waits for
// other programs' data), renames them over their targets in the order they
// came, and flushes each folder once.
//
// The promise stays: a result present after a crash or power cut is
// complete, never half or empty where a good file stood. What a crash can
// cost is the results of the batch in progress (their targets keep their old
// content); a signal that ends the program removes their temporary files.
// New results are unnamed files held open until they are named; beyond what
// the descriptor limit leaves for them (DescriptorLimit.h) a batch gives them
// temporary names instead.
// Not thread-safe.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/AtomicFile.h"

namespace lanxi {

class DurableBatch {
public:
    // A batch is due once any limit is reached.
    struct Limits {
        std::size_t files = 1024;
        std::size_t bytes = std::size_t{64} << 20;
        std::chrono::milliseconds age{100};  // since its first file
    };
    struct Failure {
        std::int32_t index;
        std::string reason;
    };

    DurableBatch() : DurableBatch(Limits{}) {}
    explicit DurableBatch(Limits limits) : limits_(limits) {}
    // Flushes what is left; a failure then is not reported (call Flush first).
    ~DurableBatch();
    DurableBatch(const DurableBatch&) = delete;
    DurableBatch& operator=(const DurableBatch&) = delete;

    // `file` is the result of the run's file `index`.
    void Add(PendingFile file, std::int32_t index);
    bool Due() const;
    bool empty() const { return files_.empty(); }

    // Hands every held file, in order and unflushed, to the end of `other`.
    void MoveTo(DurableBatch& other);

    // Makes every held result durable and puts it in place. Returns the
    // results that could not be put in place (their targets are untouched);
    // adds to `trashed` those whose target's old file went to the trash.
    std::vector<Failure> Flush(std::vector<std::int32_t>* trashed = nullptr);

private:
    struct Held {
        PendingFile file;
        std::int32_t index;
    };

    Limits limits_;
    std::vector<Held> files_;
    std::size_t bytes_ = 0;
    std::chrono::steady_clock::time_point first_{};
};

}  // namespace lanxi
