/*
 * Saves one step's result without ever writing over a file the run reads, matching files by
 * identity instead of by name. RunInputs maps the identity of each reachable file in the run's
 * list to its path. SaveResult checks the output path against the input and against RunInputs,
 * then writes through AtomicFileWriter: it either commits at once or hands the finished write to
 * the run's pending batch. DeliverResult counts the items, then passes the bytes to the run's
 * result stream or saves them, and tells the view where they went.
 */
#include "ResultFile.h"

#include <sys/stat.h>

#include <algorithm>

#include "DurableBatch.h"
#include "OutputPath.h"
#include "RunView.h"
#include "StatusTexts.h"
#include "WorkState.h"
#include "base/AtomicFile.h"
#include "base/IoError.h"

namespace lanxi {

void RunInputs::Reset(const std::vector<std::string>& files) {
    byIdentity_.clear();
    for (const std::string& file : files) {
        const FileIdentity id = FileIdentity::OfPath(file);
        // emplace keeps the first path for an identity, so a file listed under two names maps to
        // the name listed first.
        if (id.known) byIdentity_.emplace(id, file);
    }
}

const std::string* RunInputs::Find(const FileIdentity& file) const {
    // An unknown identity never matches anything, not even another unknown one.
    if (!file.known) return nullptr;
    const auto found = byIdentity_.find(file);
    return found == byIdentity_.end() ? nullptr : &found->second;
}

bool SaveResult(const std::string& outputPath, std::string_view bytes, const FileIdentity& input,
                const WorkState& state) {
    const FileIdentity output = FileIdentity::OfPath(outputPath);
    // This check comes before the RunInputs lookup so that a file's own input gets this message,
    // rather than the "another file" message it would get if it is also in the list.
    if (input.known && output == input) {
        throw IoError("结果文件与输入文件是同一个文件，已跳过以免覆盖输入");
    }
    if (const std::string* other = state.runInputs.Find(output)) {
        throw IoError("结果文件 " + outputPath + " 是本次要处理的另一个文件 " + *other +
                      "，已跳过以免覆盖它");
    }
    AtomicFileWriter writer(outputPath);
    writer.Write(bytes);
    // With no batch, or when the writer writes in place, the result is committed now. Otherwise
    // the write joins the batch under this file's index, and any trash note comes later from the
    // batch's flush.
    if (state.pendingResults == nullptr || writer.WritesInPlace()) {
        writer.Commit();
        return writer.MovedExistingToTrash();
    }
    state.pendingResults->Add(writer.Finish(), state.fileIndex);
    return false;
}

}  // namespace lanxi

namespace lanxi {

void DeliverResult(WorkState& state, RunView& view, const ResultList* items, std::string_view text,
                   const FileIdentity& input) {
    // Without a list, the count is the number of LF bytes: "a\nb\n" counts 2, and a last line
    // without an LF is not counted.
    state.deliveredItems =
        items != nullptr ? static_cast<std::int64_t>(items->size())
                         : static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
    if (state.resultStream != nullptr) {
        if (items != nullptr) {
            state.resultStream->Put(items->ToText("\n"));
        } else {
            state.resultStream->Put(text);
        }
        return;
    }
    const std::string usualPath = OutputPath(view.SaveDirectory(), state.currentFile);
    // A run sets outputPath to the name it claimed; outside a run the usual path is used.
    const std::string& outputPath = state.outputPath.empty() ? usualPath : state.outputPath;
    const bool trashed = items != nullptr ? SaveResult(outputPath, items->ToText(), input, state)
                                          : SaveResult(outputPath, text, input, state);
    view.SetPanel(Panel::Message, texts::kSavedTo + outputPath);
    if (outputPath != usualPath) {
        view.NoteFile(state.fileIndex,
                      texts::kResultRenamed + outputPath.substr(outputPath.rfind('/') + 1));
    }
    if (trashed) view.NoteFile(state.fileIndex, texts::kMovedToTrash);
}

}  // namespace lanxi
