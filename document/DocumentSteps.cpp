/*
 * Provides the e-mail and mobile steps that read a file as the text of its sniffed kind. It also
 * provides the name checks a directory walk uses to pick documents. ExtractDocument hands named
 * streams, Text and Binary kinds to the plain text step. Every other kind is read into a
 * TextSpool, its items are extracted into the run's result list, and that list is delivered once
 * for the file. WithDocuments installs both steps in a RunSteps, and WalkAlsoSelects decides what
 * a walk adds.
 */
#include "DocumentSteps.h"

#include <sys/stat.h>

#include "DocumentKind.h"
#include "DocumentText.h"
#include "TextSpool.h"
#include "base/InputFile.h"
#include "run/ResultFile.h"

namespace lanxi::document {
namespace {

enum class Items { Emails, Mobiles };

bool IsNamedStream(const std::string& path) {
    struct stat st {};
    // True for "-" and for an existing path that is not a regular file. A path that stat cannot
    // read gives false and goes on to be sniffed.
    return path == "-" || (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode));
}

void ExtractDocument(WorkState& state, RunView& view, Items items) {
    const FileStep textStep = items == Items::Emails ? ExtractEmailFile : ExtractMobileFile;
    // A stream the user named ("-", a pipe, a device) can be read only once:
    // as text, without sniffing.
    if (state.inputOrigin == InputOrigin::Named && IsNamedStream(state.currentFile)) {
        return textStep(state, view);
    }

    const InputFile input(state.currentFile);
    const DocumentKind kind = SniffDocument(input.fd());
    if (kind == DocumentKind::Text) return textStep(state, view);
    if (kind == DocumentKind::Binary) {
        textStep(state, view);
        view.NoteFile(state.fileIndex, kNotTextOrDocument);
        return;
    }

    // The document path resets the count. The sink adds to it, the panel follows each change, and
    // the final list size is shown again below.
    state.foundCount = 0;
    TextSpool text;
    ReadDocument(input.fd(), kind, text, 0);
    ItemSink sink(state.resultList, state.foundCount, [&view](std::int32_t count) {
        view.SetPanel(Panel::ItemCount, std::to_string(count));
    });
    if (items == Items::Emails) {
        text.ExtractEmails(sink);
    } else {
        text.ExtractMobiles(sink);
    }
    view.SetPanel(Panel::ItemCount, std::to_string(state.resultList.size()));
    DeliverResult(state, view, &state.resultList, {},
                  FileIdentity{input.Stat().st_dev, input.Stat().st_ino, true});
    // The list is emptied after delivery, so the next file starts with no items.
    state.resultList.Clear();
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EndsWithNoCase(std::string_view text, std::string_view lowerSuffix) {
    if (text.size() < lowerSuffix.size()) return false;
    // Only the tail is compared. For example, "Report.PDF" against ".pdf" matches, while "a.xls"
    // against ".xlsx" is too short and fails.
    text.remove_prefix(text.size() - lowerSuffix.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (LowerAscii(text[i]) != lowerSuffix[i]) return false;
    }
    return true;
}

}  // namespace

void ExtractDocumentEmails(WorkState& state, RunView& view) {
    ExtractDocument(state, view, Items::Emails);
}

void ExtractDocumentMobiles(WorkState& state, RunView& view) {
    ExtractDocument(state, view, Items::Mobiles);
}

RunSteps WithDocuments(RunSteps steps, bool walkSelectsDocuments) {
    steps.email = ExtractDocumentEmails;
    steps.mobile = ExtractDocumentMobiles;
    // Cleared first, so a selector already in `steps` never survives when `walkSelectsDocuments`
    // is false.
    steps.alsoSelects = nullptr;
    if (walkSelectsDocuments) steps.alsoSelects = WalkAlsoSelects;
    return steps;
}

bool IsDocumentName(std::string_view path) {
    for (std::string_view extension :
         {".docx", ".docm", ".pptx", ".xlsx",  ".xlsm", ".xlsb", ".xls", ".odt", ".ods", ".odp",
          ".pdf",  ".htm",  ".html", ".xhtml", ".eml",  ".mbox", ".zip", ".tar", ".tgz", ".gz"}) {
        if (EndsWithNoCase(path, extension)) return true;
    }
    return false;
}

bool WalkAlsoSelects(ScanMode mode, std::string_view path) {
    return mode == ScanMode::Excel ? EndsWithNoCase(path, ".ods") : IsDocumentName(path);
}

}  // namespace lanxi::document
