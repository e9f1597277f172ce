// The text of a mail (.eml) or of a mailbox (mbox): the header addresses
// and the decoded body text of each message; attached documents go to
// `attachments` at depth + 1. Throws DocumentError.
#pragma once

#include "TextSink.h"

namespace lanxi::document {

// `fd` is a regular file open for reading at offset 0; it is not closed.
// `depth` is the mail's own nesting depth (0 for a file given by the user).
void ReadMailText(int fd, TextSink& sink, const MemberReader& attachments, int depth);

}  // namespace lanxi::document
