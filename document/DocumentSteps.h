// The e-mail and mobile steps that read each file as the text of what it
// is: plain text (code page 936 or UTF-8) exactly as the text steps read
// it, byte for byte; a document (DocumentKind) as its text in UTF-8, which
// gives the items the same text saved as a UTF-8 file gives; a binary file
// that is no known document as the text steps read it too (its bytes up to
// the first zero byte), with the note kNotTextOrDocument on its line. A
// document that cannot be read fails with its reason, and nothing is
// written for it. Standard input ("-") is read as text.
//
// The front ends put them into the run's steps (WithDocuments), as they put
// the Excel step, so that run/ knows no document.
#pragma once

#include <string_view>

#include "run/FileSteps.h"

namespace lanxi::document {

inline constexpr const char* kNotTextOrDocument = "不是文本文件或可识别的文档";

void ExtractDocumentEmails(WorkState& state, RunView& view);
void ExtractDocumentMobiles(WorkState& state, RunView& view);

// `steps` with the two steps above, and, when `walkSelectsDocuments`, a
// directory walk that also selects files named as documents
// (WalkAlsoSelects).
RunSteps WithDocuments(RunSteps steps, bool walkSelectsDocuments);

// Whether the name ends in the extension of a kind of document the steps
// read (".docx", ".pdf", ".eml", ".tar.gz" …), ASCII letters without case.
bool IsDocumentName(std::string_view path);

// The documents a walk that takes them selects beyond the mode's own
// files: in e-mail and mobile mode those IsDocumentName names; in Excel
// mode OpenDocument spreadsheets (".ods"), which hold no ".xls".
bool WalkAlsoSelects(ScanMode mode, std::string_view path);

}  // namespace lanxi::document
