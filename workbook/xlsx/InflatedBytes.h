// Counts a part's inflated bytes against its limit, and words why a part
// fails, the same for libzip's inflating and for RawPartInflater's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/WorkControl.h"
#include "workbook/sheet/Limits.h"
#include "workbook/sheet/WorkbookError.h"

namespace lanxi::workbook {

class InflatedBytes {
public:
    // `what` names the part in reasons ("工作表"); it must outlive the count.
    // `expected` is the part's size as its directory gives it (0: unknown),
    // for the progress the window shows.
    InflatedBytes(std::uint64_t limit, const std::string& what, std::uint64_t expected = 0)
        : limit_(limit), what_(what), expected_(expected) {}

    // Counts `size` more bytes; throws once they pass the limit, so that the
    // caller hands nothing past it on. Also where a stop asked for in the
    // window ends the reading of a sheet.
    void Add(std::size_t size) {
        total_ += size;
        PollWork(total_, expected_);
        if (total_ > limit_) {
            throw WorkbookError(what_ + "解压后超过 " + std::to_string(limit_ / kMiB) +
                                " MiB 上限");
        }
    }
    std::uint64_t total() const { return total_; }

    // Damage, a cut-short stream included.
    WorkbookError Damaged() const {
        return WorkbookError(what_ + "解压失败（文件已损坏或不完整）");
    }

private:
    std::uint64_t limit_;
    const std::string& what_;
    std::uint64_t expected_;
    std::uint64_t total_ = 0;
};

}  // namespace lanxi::workbook
