/*
 * Enforces the nesting and unpacking bounds. UnpackBudget objects on one thread share a single
 * Totals: the outermost one puts its own in the thread-local open_ until it is destroyed, and each
 * one made meanwhile counts into it, so members and bytes from the whole nest add to the same
 * sums.
 */
#include "ContainerLimits.h"

#include "TextSink.h"

namespace lanxi::document {

thread_local UnpackBudget::Totals* UnpackBudget::open_ = nullptr;

void CheckContainerDepth(int depth) {
    if (depth > kMaxContainerDepth) {
        throw DocumentError("压缩包或邮件嵌套超过 " + std::to_string(kMaxContainerDepth) + " 层");
    }
}

UnpackBudget::UnpackBudget()
    : totals_(open_ != nullptr ? open_ : &own_), outermost_(open_ == nullptr) {
    if (outermost_) open_ = &own_;
}

UnpackBudget::~UnpackBudget() {
    if (outermost_) open_ = nullptr;
}

void UnpackBudget::CountMember() {
    if (++totals_->members > kMaxMembers) {
        throw DocumentError("压缩包内的文件超过 " + std::to_string(kMaxMembers) + " 个上限");
    }
}

void UnpackBudget::CountBytes(std::uint64_t bytes) {
    totals_->bytes += bytes;
    // The message gives the bound in GB: 4 << 30 shifted back by 30 is 4.
    if (totals_->bytes > kMaxUnpackedBytes) {
        throw DocumentError("压缩包解压后超过 " + std::to_string(kMaxUnpackedBytes >> 30) +
                            " GB 上限");
    }
}

}  // namespace lanxi::document
