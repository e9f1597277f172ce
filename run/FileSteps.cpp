/*
 * Text steps for email and mobile mode, which differ only in the extractor each one builds.
 * ExtractTextFile opens the input and counts items into resultList through a sink that updates the
 * item panel. It reads the first piece to choose an encoding. It then either splits the whole file
 * over threads, each part with its own extractor, or feeds the pieces in order to one extractor.
 * Finally it hands resultList to DeliverResult and empties it.
 */
#include "FileSteps.h"

#include "OutputPath.h"
#include "ResultFile.h"
#include "StatusTexts.h"
#include "base/InputFile.h"
#include "base/IoError.h"
#include "base/TextEncoding.h"
#include "extract/EmailExtractor.h"
#include "extract/MobileExtractor.h"
#include "extract/SplitExtraction.h"
#include "extract/TextReader.h"

namespace lanxi {
namespace {

// `makeExtractor(sink, reader, encoding)` gives the extractor that the
// file's pieces are fed to; it stops at the text's first zero byte. The
// encoding is decided once, from the first piece (the first 256 KiB).
template <class MakeExtractor>
void ExtractTextFile(WorkState& state, RunView& view, MakeExtractor makeExtractor) {
    // The item count starts at zero for each file.
    state.foundCount = 0;
    InputFile input = InputFile::Open(state.currentFile, state.inputOrigin);
    ItemSink sink(state.resultList, state.foundCount, [&view](std::int32_t count) {
        view.SetPanel(Panel::ItemCount, std::to_string(count));
    });
    // A stream has no size, and standard input may be a file read from where
    // it was left.
    const bool fromStart = !input.IsStream() && state.currentFile != "-";
    TextReader reader =
        fromStart
            ? TextReader(input.fd(),
                         TextReader::WholeFile{static_cast<std::uint64_t>(input.Stat().st_size)})
            : TextReader(input.fd());
    const TextReader::Piece first = reader.Next();
    std::string_view start(first.data, first.size);
    const std::size_t zero = start.find('\0');
    // Only bytes before the first zero byte are sampled; the flag is false when the text ends
    // inside this first piece.
    const TextEncoding encoding =
        DetectTextEncoding(start.substr(0, zero), first.more && zero == std::string_view::npos);
    const auto size = static_cast<std::uint64_t>(input.Stat().st_size);
    const SplitPlan plan{.threads = state.textThreads};
    // Splitting is tried only for a file read from its start. If it is not chosen or
    // ExtractInPieces returns false, the single pass below does the work.
    const bool split = fromStart && plan.Splits(size) &&
                       ExtractInPieces(input.fd(), size, plan, sink,
                                       [&](TextReader& part, std::uint64_t cutFrom,
                                           ItemSink& partSink, bool startsText) {
                                           auto extractor = makeExtractor(partSink, part, encoding);
                                           if (!startsText) extractor.BeginAfterLineBreak();
                                           // Each part is fed only up to cutFrom, via
                                           // FeedToLineStart.
                                           return FeedToLineStart(part, extractor, cutFrom);
                                       });
    if (!split) {
        auto extractor = makeExtractor(sink, reader, encoding);
        // The first piece, already read for detection, is fed first. A false from Feed ends the
        // file there, and FeedAll runs only when more text follows.
        if (!first.empty() && extractor.Feed(first.data, first.size, first.more) && first.more) {
            FeedAll(reader, extractor);
        }
    }
    // Set from the list's size after extraction, whichever path was taken.
    view.SetPanel(Panel::ItemCount, std::to_string(state.resultList.size()));

    DeliverResult(state, view, &state.resultList, {},
                  FileIdentity{input.Stat().st_dev, input.Stat().st_ino, true});
    // Cleared on both paths, so the next file starts with an empty list.
    state.resultList.Clear();
}

}  // namespace

void ExtractEmailFile(WorkState& state, RunView& view) {
    ExtractTextFile(state, view,
                    [](ItemSink& sink, const TextReader& reader, TextEncoding encoding) {
                        return EmailExtractor(
                            sink,
                            [&reader](std::uint64_t offset, char* out, std::size_t n) {
                                reader.ReadAt(offset, out, n);
                            },
                            encoding == TextEncoding::Utf8 ? EmailExtractor::Text::Utf8
                                                           : EmailExtractor::Text::Gbk);
                    });
}

void ExtractMobileFile(WorkState& state, RunView& view) {
    // Its signs are ASCII digits, the same bytes in either encoding.
    ExtractTextFile(state, view, [](ItemSink& sink, const TextReader&, TextEncoding) {
        return MobileExtractor(sink);
    });
}

}  // namespace lanxi
