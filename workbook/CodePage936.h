// UTF-8 to code page 936 as Windows writes it (ICU's "windows-936", where
// 0x80 is the euro sign). A character that code page lacks is written in its
// GB18030 form instead of being lost or replaced by '?'. Malformed UTF-8 is
// written as U+FFFD in that form.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace lanxi::workbook {

class CodePage936Encoder {
public:
    CodePage936Encoder();  // throws WorkbookError when ICU lacks the tables
    ~CodePage936Encoder();
    CodePage936Encoder(const CodePage936Encoder&) = delete;
    CodePage936Encoder& operator=(const CodePage936Encoder&) = delete;

    // Appends the encoding of `utf8` to `out`. ASCII is copied as it is.
    void Append(std::string_view utf8, std::string& out);

private:
    struct Converters;
    std::unique_ptr<Converters> converters_;
};

}  // namespace lanxi::workbook
