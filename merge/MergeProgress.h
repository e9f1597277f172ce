// How far a merge has come, for a window that shows it while the merge
// holds its thread.
#pragma once

#include <cstdint>
#include <functional>

#include "base/WorkControl.h"

namespace lanxi {

// Told the percentage of the whole merge done (1..100), each time it grows,
// on the thread that called the merge: joining, sorting and writing each
// have their share.
using MergeProgress = std::function<void(int percent)>;

// Turns the units of the merge's stages into percentages of the whole.
class MergeProgressMeter {
public:
    explicit MergeProgressMeter(MergeProgress report) : report_(std::move(report)) {}

    // Begins the stage that ends at `endPercent` of the whole and counts
    // `total` units (at least one is assumed).
    // Both are also where a stop asked for in the window ends the merge.
    void Stage(int endPercent, std::uint64_t total) {
        PollWork();
        Reach(stageEnd_);
        stageStart_ = stageEnd_;
        stageEnd_ = endPercent;
        total_ = total == 0 ? 1 : total;
    }

    // `done` units of the current stage are done.
    void Advance(std::uint64_t done) {
        PollWork();
        if (done > total_) done = total_;
        Reach(stageStart_ + static_cast<int>((stageEnd_ - stageStart_) * done / total_));
    }

    void Finish() { Reach(100); }

private:
    void Reach(int percent) {
        if (percent <= told_) return;
        told_ = percent;
        if (report_) report_(percent);
    }

    MergeProgress report_;
    int stageStart_ = 0;
    int stageEnd_ = 0;
    std::uint64_t total_ = 1;
    int told_ = 0;
};

}  // namespace lanxi
