// The text of e-mail: one message (.eml) or a mailbox of them (mbox),
// through GMime.
//
// Of each message: the addresses of From, To, Cc, Bcc, Reply-To and Sender
// (one a line, display name before the address, encoded words decoded),
// the Subject, and the text of every text part in the order of the message,
// its transfer encoding and charset decoded (HTML parts through
// ReadHtmlText). A message attached as message/rfc822 is read the same way.
// Every other part that may be a document (not a picture, sound, film or
// signature) is unpacked into an unnamed temporary file and read by
// `attachments` at depth + 1.
//
// The mail fails as a whole (throws DocumentError; what was put to `sink`
// is not to be used) when GMime finds no message in it, when its parts nest
// deeper than kMaxMailNesting, when it nests in containers deeper than
// kMaxContainerDepth or unpacks past the budget (ContainerLimits.h), or when
// an attachment fails to read: a file is read whole or not at all.
#pragma once

#include "TextSink.h"

namespace lanxi::document {

// Multiparts inside multiparts inside one message: real mail nests a few
// deep; what nests deeper is made to hurt whoever reads it.
inline constexpr int kMaxMailNesting = 64;

void ReadMailText(int fd, TextSink& sink, const MemberReader& attachments, int depth);

}  // namespace lanxi::document
