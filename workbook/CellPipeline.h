// Shows a sheet's cells on a second thread while the first inflates and
// parses the XML: the two halves of reading a large sheet take about as
// long as each other, so on two cores a sheet reads in about half the time.
//
// Batches are shown in the order they are submitted, by one consumer; at
// most kDepth wait, so memory stays a few batches whatever the sheet's size.
// An error of the consumer is thrown by the next Submit (so the reader stops
// early) and by Finish. The destructor stops the consumer and waits for it.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "XlsxCellBatch.h"

namespace lanxi::workbook {

class CellPipeline {
public:
    using Consumer = std::function<void(const XlsxCellBatch&)>;

    explicit CellPipeline(Consumer consumer);
    ~CellPipeline();
    CellPipeline(const CellPipeline&) = delete;
    CellPipeline& operator=(const CellPipeline&) = delete;

    // Hands `batch` over and leaves an empty one in its place. Throws the
    // consumer's error, if it had one.
    void Submit(XlsxCellBatch& batch);

    // Hands over what `batch` holds, waits until every batch is shown and
    // throws the consumer's error, if it had one.
    void Finish(XlsxCellBatch& batch);

private:
    static constexpr std::size_t kDepth = 3;

    void Run();
    void Stop();

    Consumer consumer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<XlsxCellBatch> waiting_;
    std::vector<XlsxCellBatch> spare_;
    bool closing_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace lanxi::workbook
