// A run: the sorted, de-duplicated lines of one chunk of a large merge,
// kept in a SpillFile until the runs are merged. Each line is kept with its
// encoding and its sort key: the whole key when sorting made it whole
// (SortKeys), else the first 11 bytes of it (as SortByCollation left them in
// its LineEntry), so that the merge makes keys again only for long lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "LineEntry.h"
#include "SortKeys.h"
#include "SpillFile.h"

namespace lanxi {

struct RunSpan {
    std::uint64_t begin;
    std::uint64_t end;
};

// A place in a run where a record begins, with that record's key prefix: a
// sparse index, so that a run can be cut by key without reading it whole.
struct RunMark {
    std::uint64_t offset;
    KeyPrefix prefix;
};

// Notes a mark every `spacing` bytes or so of the runs written to one file.
class RunMarker {
public:
    explicit RunMarker(std::uint64_t spacing) : spacing_(spacing) {}
    // Called before each record is appended at `file.size()`.
    void Note(const SpillFile& file, KeyPrefix prefix) {
        if (marks_.empty() || file.size() - marks_.back().offset >= spacing_) {
            marks_.push_back(RunMark{file.size(), prefix});
        }
    }
    // The marks noted, in the order of the file.
    const std::vector<RunMark>& marks() const { return marks_; }

private:
    std::uint64_t spacing_;
    std::vector<RunMark> marks_;
};

// Appends `lines` of `text`, in their order, as one run, with the whole keys
// that `keys` kept for them; returns where it lies. Notes its marks in
// `marker` when there is one.
RunSpan WriteRun(SpillFile& file, std::string_view text, const std::vector<LineEntry>& lines,
                 const SortKeys* keys = nullptr, RunMarker* marker = nullptr);

// Appends one line to the run at the end of `file`, with its whole key or
// (empty `wholeKey`) its key prefix.
void AppendToRun(SpillFile& file, EncodedLine line, KeyPrefix prefix, std::string_view wholeKey);

// Reads a run back line by line through a buffer of its own.
class RunReader {
public:
    RunReader(const SpillFile& file, RunSpan span, std::size_t bufferBytes);

    // Loads the next line; false at the end of the run.
    bool Next();
    // Where the record after the one loaded begins in the file.
    std::uint64_t position() const { return next_ - (filled_ - at_); }

    // The line loaded, valid until the next call of Next().
    EncodedLine line() const { return {line_, encoding_}; }
    KeyPrefix prefix() const { return prefix_; }
    // The line's whole sort key, or empty when only its prefix is known;
    // valid until the next call of Next().
    std::string_view wholeKey() const { return key_; }

private:
    // Makes at least `wanted` bytes (fewer at the run's end) readable at at_.
    void Fill(std::size_t wanted);

    const SpillFile* file_;
    std::uint64_t next_;  // the first byte of the run not yet in buffer_
    std::uint64_t end_;
    std::vector<char> buffer_;
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
    std::string long_;  // a record longer than the buffer
    std::string_view line_;
    std::string_view key_;
    TextEncoding encoding_ = TextEncoding::CodePage936;
    KeyPrefix prefix_;
};

}  // namespace lanxi
