#include "MergeFiles.h"

#include <cstdlib>

#include "CollationLocale.h"
#include "CollationSort.h"
#include "JoinedInputs.h"
#include "JoinedStream.h"
#include "LineEntry.h"
#include "LineWriter.h"
#include "MergeMemory.h"
#include "MergeOutput.h"
#include "OutputAmongInputs.h"
#include "SpillingMerge.h"
#include "UniqueLines.h"
#include "base/AtomicFile.h"

namespace lanxi {
namespace {

std::string LocaleOf(const MergeOptions& options) {
    return options.locale.empty() ? CollationLocaleFromEnvironment() : options.locale;
}

constexpr std::size_t kLinesPerProgress = 1 << 16;

std::vector<LineEntry> SortedUniqueLines(const JoinedInputs& joined, const std::string& locale,
                                         MergeProgressMeter& progress) {
    const LineCollator collator(locale);
    const std::string_view text = joined.text();
    progress.Stage(20, 1);
    progress.Advance(1);  // joined
    progress.Stage(45, 1);
    std::vector<LineEntry> lines = CutLines(text, joined.parts());
    KeepFirstOfEachLine(text, lines);
    progress.Stage(80, 1);
    SortByCollation(text, collator, lines);
    return lines;
}

template <class Sink>
void WriteLines(std::string_view text, const std::vector<LineEntry>& lines,
                LineWriter<Sink>& writer, MergeProgressMeter& progress) {
    progress.Stage(100, lines.size());
    // Sorted lines lie all over the text: ask for the bytes a few lines ahead.
    constexpr std::size_t kLookAhead = 16;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + kLookAhead < lines.size()) {
            __builtin_prefetch(text.data() + lines[i + kLookAhead].Start());
        }
        writer.Write(lines[i].Encoded(text));
        if (i % kLinesPerProgress == 0) progress.Advance(i);
    }
    progress.Finish();
}

template <class Sink>
std::int64_t WriteMerged(SpillingMerge& merge, LineWriter<Sink>& writer,
                         MergeProgressMeter& progress) {
    progress.Stage(100, merge.linesInRuns());
    std::uint64_t written = 0;
    const std::int64_t count = merge.Merge([&](EncodedLine line) {
        writer.Write(line);
        if (++written % kLinesPerProgress == 0) progress.Advance(written);
    });
    progress.Finish();
    return count;
}

// Makes the runs of a merge larger than its memory, the larger share of its work.
void MakeRuns(SpillingMerge& merge, JoinedStream& stream, std::uint64_t totalBytes,
              MergeProgressMeter& progress) {
    progress.Stage(70, totalBytes);
    merge.MakeRuns(stream, [&](std::uint64_t bytesRead) { progress.Advance(bytesRead); });
}

struct StringSink {
    std::string bytes;
    void Write(std::string_view piece) { bytes += piece; }
};

// Room for the runs: the lines, their sort keys (about one and a half
// times a line) and a few bytes each.
std::uint64_t SpillRoom(std::uint64_t inputBytes) {
    return 3 * inputBytes;
}

}  // namespace

std::string MergeTexts(const std::vector<std::string_view>& inputs, const MergeOptions& options,
                       std::int64_t* lineCount) {
    std::uint64_t total = 0;
    for (std::string_view input : inputs) total += input.size();
    const std::uint64_t memory = options.memory.value_or(DefaultMergeMemory());
    StringSink sink;
    std::int64_t count = 0;
    MergeProgressMeter progress(options.progress);
    if (MergesInMemory(total, memory)) {
        const JoinedInputs joined = JoinedInputs::OfTexts(inputs);
        const std::vector<LineEntry> lines = SortedUniqueLines(joined, LocaleOf(options), progress);
        LineWriter writer(OutputEncoding(options, joined.outcome().encodings), sink);
        WriteLines(joined.text(), lines, writer, progress);
        count = static_cast<std::int64_t>(lines.size());
    } else {
        const char* tmp = std::getenv("TMPDIR");
        SpillingMerge merge(LocaleOf(options), memory, tmp != nullptr && *tmp ? tmp : "/tmp");
        JoinedStream stream = JoinedStream::OfTexts(inputs, merge.chunkBytes());
        MakeRuns(merge, stream, total, progress);
        LineWriter writer(OutputEncoding(options, stream.outcome().encodings), sink);
        count = WriteMerged(merge, writer, progress);
    }
    if (lineCount != nullptr) *lineCount = count;
    return std::move(sink.bytes);
}

MergeResult MergeFiles(const std::vector<std::string>& inputs, const std::string& output,
                       const MergeOptions& options) {
    const std::string locale = LocaleOf(options);
    const std::uint64_t memory = options.memory.value_or(DefaultMergeMemory());
    MergeResult result;
    MergeProgressMeter progress(options.progress);
    WriteMergeOutput(inputs, output, [&](AtomicFileWriter& writer) {
        auto finish = [&](const JoinOutcome& outcome, auto&& write) {
            if (const std::optional<FailedInput>& failure = outcome.failure) {
                throw MergeError(failure->path, failure->reason);
            }
            if (std::optional<std::string> keep = ReasonToKeepOutput(output, inputs, outcome)) {
                throw MergeError(output, *keep);
            }
            const std::optional<TextEncoding> encoding = OutputEncoding(options, outcome.encodings);
            LineWriter lineWriter(encoding, writer);
            result.lines = write(lineWriter);
            if (lineWriter.converted()) result.convertedTo = encoding;
            writer.Commit();
        };
        const std::uint64_t total = TotalInputSize(inputs);
        if (MergesInMemory(total, memory)) {
            const JoinedInputs joined(inputs);
            finish(joined.outcome(), [&](LineWriter<AtomicFileWriter>& lineWriter) {
                const std::vector<LineEntry> lines = SortedUniqueLines(joined, locale, progress);
                WriteLines(joined.text(), lines, lineWriter, progress);
                return static_cast<std::int64_t>(lines.size());
            });
        } else {
            SpillingMerge merge(locale, memory, SpillFolder(output, SpillRoom(total)));
            JoinedStream stream(inputs, merge.chunkBytes());
            MakeRuns(merge, stream, total, progress);
            finish(stream.outcome(), [&](LineWriter<AtomicFileWriter>& lineWriter) {
                return WriteMerged(merge, lineWriter, progress);
            });
        }
    });
    return result;
}

}  // namespace lanxi
