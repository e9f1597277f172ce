// The merge of a joined text too large for memory: the text is read in
// chunks, each chunk's lines are de-duplicated and sorted as the merge in
// memory does it and kept in a temporary file as a run, and the runs are
// merged. The result is the one of the merge in memory, line for line.
//
// Memory: about `memory` bytes for a chunk and its work (each chunk is
// sized by what the one before took per byte of text: short lines take more
// for their records and keys); while the runs are merged (by key range, on
// a few threads), half of it for the buffers of the runs and a quarter for
// the merged lines waiting to be written. A line is held whole, so a line longer than
// LongestLine(memory) fails its input instead. Not bounded by it: the
// lines holding a character that sorts apart from its case-folded form
// (KeyFoldCheck), which are held in memory until the end, so that each can
// meet its twins wherever they sort.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "JoinedStream.h"
#include "LineCollator.h"
#include "SortedRun.h"
#include "SpillFile.h"

namespace lanxi {

class SpillingMerge {
public:
    // Throws IoError when no temporary file can be made in `spillFolder`.
    SpillingMerge(const std::string& locale, std::uint64_t memory, const std::string& spillFolder);

    // The longest line a merge within `memory` takes: an eighth of it, in
    // whole MiB, and at least 4 MiB. Lines are held whole (and two long
    // ones decoded to be compared), a few times their length.
    static std::size_t LongestLine(std::uint64_t memory);

    // The size of the chunks that a JoinedStream should hand to MakeRuns.
    std::size_t chunkBytes() const { return chunkBytes_; }

    // Reads all of `stream` into sorted runs, telling `read` (may be empty)
    // how many bytes of text it has made runs of after each. A line longer
    // than LongestLine fails its input in the stream's outcome. Throws
    // IoError when the temporary file cannot be written (a full disk),
    // std::bad_alloc.
    void MakeRuns(JoinedStream& stream,
                  const std::function<void(std::uint64_t bytesRead)>& read = nullptr);

    // How many lines the runs hold: at least as many as Merge keeps.
    std::uint64_t linesInRuns() const { return linesInRuns_; }

    // Calls `emit` with each line of the result, in order; returns the count.
    std::int64_t Merge(const std::function<void(EncodedLine)>& emit);

private:
    // A line kept out of the runs, with the index of the run it came with.
    struct HeldLine {
        std::string bytes;
        TextEncoding encoding;
        std::size_t run;
    };

    // The merge when some lines were held out of the runs.
    std::int64_t MergeWithHeldLines(const std::function<void(EncodedLine)>& emit);
    std::int64_t MergeRuns(const std::vector<RunSpan>& runs,
                           const std::function<void(EncodedLine)>& emit);
    std::size_t ReaderBuffer(std::size_t runs) const;

    LineCollator collator_;
    std::uint64_t memory_;
    std::size_t chunkBytes_;
    SpillFile file_;
    RunMarker marker_;
    std::vector<RunSpan> runs_;
    std::vector<HeldLine> held_;
    SortKeys keys_;  // the chunk's, while it is sorted and written
    std::uint64_t linesInRuns_ = 0;
    std::string locale_;
};

}  // namespace lanxi
