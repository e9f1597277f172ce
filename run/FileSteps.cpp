#include "FileSteps.h"

#include "OutputPath.h"
#include "ResultFile.h"
#include "StatusTexts.h"
#include "extract/EmailExtractor.h"
#include "extract/InputFile.h"
#include "extract/IoError.h"
#include "extract/LineBlockReader.h"
#include "extract/MobileExtractor.h"

namespace lanxi {
namespace {

template <class Extractor>
void ExtractTextFile(WorkState& state, RunView& view) {
    state.foundCount = 0;
    InputFile input = state.dashIsStandardInput && state.currentFile == "-"
                          ? InputFile::StandardInput()
                          : InputFile(state.currentFile);
    ItemSink sink(state.resultList, state.foundCount,
                  [&view](std::int32_t count) { view.SetPanel(5, std::to_string(count)); });
    Extractor extractor(sink);
    LineBlockReader reader(input.fd(), LineBlockReader::kDefaultBlockSize,
                           LineBlockReader::ZeroByte::LeftToCaller);
    for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
        if (!extractor.ScanBlock(block.data(), block.size())) break;
    }
    view.SetPanel(5, std::to_string(state.resultList.size()));

    DeliverResult(state, view, &state.resultList, {},
                  FileIdentity{input.Stat().st_dev, input.Stat().st_ino, true});
    state.resultList.Clear();
}

}  // namespace

void ExtractEmailFile(WorkState& state, RunView& view) {
    ExtractTextFile<EmailExtractor>(state, view);
}

void ExtractMobileFile(WorkState& state, RunView& view) {
    ExtractTextFile<MobileExtractor>(state, view);
}

}  // namespace lanxi
