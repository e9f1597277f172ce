#include "ContainerLimits.h"

#include "TextSink.h"

namespace lanxi::document {
namespace {

thread_local void* openTotals = nullptr;

}  // namespace

void CheckContainerDepth(int depth) {
    if (depth > kMaxContainerDepth) {
        throw DocumentError("压缩包或邮件嵌套超过 " + std::to_string(kMaxContainerDepth) + " 层");
    }
}

UnpackBudget::UnpackBudget()
    : totals_(openTotals != nullptr ? static_cast<Totals*>(openTotals) : &own_),
      outermost_(openTotals == nullptr) {
    if (outermost_) openTotals = &own_;
}

UnpackBudget::~UnpackBudget() {
    if (outermost_) openTotals = nullptr;
}

void UnpackBudget::CountMember() {
    if (++totals_->members > kMaxMembers) {
        throw DocumentError("压缩包内的文件超过 " + std::to_string(kMaxMembers) + " 个上限");
    }
}

void UnpackBudget::CountBytes(std::uint64_t bytes) {
    totals_->bytes += bytes;
    if (totals_->bytes > kMaxUnpackedBytes) {
        throw DocumentError("压缩包解压后超过 " + std::to_string(kMaxUnpackedBytes >> 30) +
                            " GB 上限");
    }
}

}  // namespace lanxi::document
