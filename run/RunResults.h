// What a run does with its finished results, one file at a time or several:
// collects them in a DurableBatch, puts them in place a batch at a time,
// tells the view which failed and which sent a file of the user's to the
// trash, and stops the run at once when its save folder has gone or refuses
// writing, instead of failing every file left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "DurableBatch.h"
#include "RunFileList.h"
#include "RunView.h"

namespace lanxi {

class RunResults {
public:
    // A run over `files` files; `saving` is false for a run that prints its
    // results instead. Only a save folder that can take results now can be
    // lost later (the front ends refuse to start a run otherwise).
    RunResults(RunView& view, RunSummary& summary, std::int32_t files, bool saving);

    DurableBatch& batch() { return batch_; }

    // Puts the batch in place; `next` is the first file whose result is not
    // in it. False when the run has to stop.
    bool PutInPlace(std::int32_t next);
    // File `index` failed for `reason`: its line is marked, or, when the save
    // folder is lost, the run has to stop (false) and the file counts among
    // those not processed.
    bool FileFailed(std::int32_t index, const std::string& reason);

private:
    // When the save folder is lost: the batch put in place as far as it can
    // be, the one message shown, and the files from `next` on and the
    // `unsaved` ones before counted as not processed.
    bool StopIfLost(std::int32_t next, std::size_t unsaved);
    // Flushes the batch, noting the files that sent one to the trash.
    std::vector<DurableBatch::Failure> Flush();

    RunView& view_;
    RunSummary& summary_;
    std::int32_t files_;
    bool watching_;
    DurableBatch batch_;
};

}  // namespace lanxi
