// What a document reader hands on: the document's text, and the members of a
// container (an archive, a mail's attachments) to be read as documents of
// their own.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lanxi::document {

// The text a reader finds, in the order a reader of the document meets it:
// UTF-8, whole characters, each paragraph, table cell, header line or other
// unit of text ended by '\n', so that nothing of two units joins into one
// item. Calls may split the text anywhere between characters.
class TextSink {
public:
    virtual ~TextSink() = default;
    virtual void Put(std::string_view utf8) = 0;
};

// Why a document could not be read: a short Chinese reason for a person
// ("PDF 设有打开密码", "压缩包解压后超过 … 上限"), without the file's path.
class DocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A member of a container, to be read as whatever document it is. `fd` is a
// regular file open for reading at offset 0 (a container spools its members
// into unnamed temporary files when it cannot hand them over otherwise);
// `name` is the member's name inside the container, for reasons only;
// `depth` is the nesting depth of the member (1 for a member of a file given
// by the user), which the reader of members bounds. Throws DocumentError.
using MemberReader =
    std::function<void(int fd, const std::string& name, int depth, TextSink& sink)>;

}  // namespace lanxi::document
