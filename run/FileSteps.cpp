#include "FileSteps.h"

#include "OutputPath.h"
#include "ResultFile.h"
#include "StatusTexts.h"
#include "extract/EmailExtractor.h"
#include "extract/InputFile.h"
#include "extract/IoError.h"
#include "extract/MobileExtractor.h"
#include "extract/TextReader.h"

namespace lanxi {
namespace {

// `makeExtractor(sink, reader)` gives the extractor that the file's pieces
// are fed to; it stops at the text's first zero byte.
template <class MakeExtractor>
void ExtractTextFile(WorkState& state, RunView& view, MakeExtractor makeExtractor) {
    state.foundCount = 0;
    InputFile input = state.dashIsStandardInput && state.currentFile == "-"
                          ? InputFile::StandardInput()
                          : InputFile(state.currentFile);
    ItemSink sink(state.resultList, state.foundCount,
                  [&view](std::int32_t count) { view.SetPanel(5, std::to_string(count)); });
    TextReader reader(input.fd());
    auto extractor = makeExtractor(sink, reader);
    FeedAll(reader, extractor);
    view.SetPanel(5, std::to_string(state.resultList.size()));

    DeliverResult(state, view, &state.resultList, {},
                  FileIdentity{input.Stat().st_dev, input.Stat().st_ino, true});
    state.resultList.Clear();
}

}  // namespace

void ExtractEmailFile(WorkState& state, RunView& view) {
    ExtractTextFile(state, view, [](ItemSink& sink, const TextReader& reader) {
        return EmailExtractor(sink, [&reader](std::uint64_t offset, char* out, std::size_t n) {
            reader.ReadAt(offset, out, n);
        });
    });
}

void ExtractMobileFile(WorkState& state, RunView& view) {
    ExtractTextFile(state, view,
                    [](ItemSink& sink, const TextReader&) { return MobileExtractor(sink); });
}

}  // namespace lanxi
