// The text of the documents in an archive: .zip, .tar, .tar.gz (.tgz) and
// a gzip-compressed single file (.gz), through libarchive.
//
// Every regular member is unpacked into an unnamed temporary file and read
// as a document of its own by `members`, in the archive's order; folders,
// links and devices are passed over. The archive fails as a whole (throws
// DocumentError, and what was put to `sink` is not to be used) when it is
// damaged, nests deeper than kMaxContainerDepth, unpacks to more than the
// budget of ContainerLimits.h, holds an encrypted member, or a member fails
// to read: a file is read whole or not at all.
#pragma once

#include "TextSink.h"

namespace lanxi::document {

// `depth` is the archive's own (0 for a file the user gave); its members are
// read at depth + 1.
void ReadArchiveText(int fd, TextSink& sink, const MemberReader& members, int depth);

}  // namespace lanxi::document
