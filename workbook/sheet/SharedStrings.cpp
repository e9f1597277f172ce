#include "SharedStrings.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "TextGrowth.h"
#include "WorkbookError.h"

namespace lanxi::workbook {

SharedStrings::SharedStrings(std::uint64_t limit)
    : limit_(std::min<std::uint64_t>(limit, UINT32_MAX)) {}

void SharedStrings::CheckRoom(std::uint64_t bytes) const {
    constexpr std::uint64_t kItemBytes = sizeof(std::uint32_t);
    if (texts_.size() + bytes + kItemBytes * (ends_.size() + 1) > limit_) {
        throw WorkbookError("共享字符串表超过 " + std::to_string(limit_ / kMiB) +
                            " MiB 上限（文本加每项 4 字节）");
    }
}

void SharedStrings::Append(std::string_view text) {
    CheckRoom(text.size());
    RoomFor(texts_, texts_.size() + text.size(), limit_);
    RoomFor(ends_, ends_.size() + 1, limit_ / sizeof(std::uint32_t));
    texts_.append(text);
    ends_.push_back(static_cast<std::uint32_t>(texts_.size()));
}

std::string_view SharedStrings::operator[](std::size_t index) const {
    if (index >= ends_.size()) {
        throw WorkbookError("共享字符串索引 " + std::to_string(index) + " 超出范围（共 " +
                            std::to_string(ends_.size()) + " 项）");
    }
    const std::uint64_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(texts_).substr(begin, ends_[index] - begin);
}

}  // namespace lanxi::workbook
