#include "MergeFiles.h"

#include <new>
#include <stdexcept>

#include "CollationLocale.h"
#include "CollationSort.h"
#include "JoinedInputs.h"
#include "LineConverter.h"
#include "LineEntry.h"
#include "OutputAmongInputs.h"
#include "UniqueLines.h"
#include "base/AtomicFile.h"

namespace lanxi {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string LocaleOf(const MergeOptions& options) {
    return options.locale.empty() ? CollationLocaleFromEnvironment() : options.locale;
}

std::vector<LineEntry> SortedUniqueLines(const JoinedInputs& joined, const std::string& locale) {
    const LineCollator collator(locale);
    const std::string_view text = joined.text();
    std::vector<LineEntry> lines = CutLines(text, joined.parts());
    KeepFirstOfEachLine(text, lines);
    SortByCollation(text, collator, lines);
    return lines;
}

template <class Sink>
void WriteLines(std::string_view text, const std::vector<LineEntry>& lines,
                const std::optional<TextEncoding>& encoding, Sink& sink) {
    std::optional<LineConverter> converter;
    if (encoding) converter.emplace(*encoding);
    // Sorted lines lie all over the text: ask for the bytes a few lines ahead.
    constexpr std::size_t kLookAhead = 16;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + kLookAhead < lines.size()) {
            __builtin_prefetch(text.data() + lines[i + kLookAhead].Start());
        }
        sink.Write(converter ? converter->Convert(lines[i].Encoded(text)) : lines[i].In(text));
        sink.Write(kLineEnd);
    }
}

struct StringSink {
    std::string bytes;
    void Write(std::string_view piece) { bytes += piece; }
};

}  // namespace

std::string MergeTexts(const std::vector<std::string_view>& inputs, const MergeOptions& options,
                       std::int64_t* lineCount) {
    const JoinedInputs joined = JoinedInputs::OfTexts(inputs);
    const std::vector<LineEntry> lines = SortedUniqueLines(joined, LocaleOf(options));
    StringSink sink;
    WriteLines(joined.text(), lines, options.outputEncoding, sink);
    if (lineCount != nullptr) *lineCount = static_cast<std::int64_t>(lines.size());
    return std::move(sink.bytes);
}

std::int64_t MergeFiles(const std::vector<std::string>& inputs, const std::string& output,
                        const MergeOptions& options) {
    const std::string locale = LocaleOf(options);
    std::int64_t written = 0;
    std::optional<FailedInput> failure;
    std::optional<std::string> keepOutput;
    try {
        AtomicFileWriter writer(output);
        const JoinedInputs joined(inputs);
        failure = joined.failure();
        // Not committed, the writer leaves the output as it was.
        keepOutput = ReasonToKeepOutput(output, inputs, joined);
        if (!keepOutput) {
            const std::vector<LineEntry> lines = SortedUniqueLines(joined, locale);
            WriteLines(joined.text(), lines, options.outputEncoding, writer);
            writer.Commit();
            written = static_cast<std::int64_t>(lines.size());
        }
    } catch (const IoError& error) {
        throw MergeError(output, error.what());
    } catch (const std::bad_alloc&) {
        throw MergeError(output, "内存不足，合并结果未保存");
    } catch (const std::length_error& error) {
        throw MergeError(output, std::string(error.what()) + "，合并结果未保存");
    }
    if (keepOutput) throw MergeError(output, *keepOutput);
    if (failure) throw MergeError(failure->path, failure->reason, written);
    return written;
}

}  // namespace lanxi
