// UTF-8 to code page 936 as Windows writes it (ICU's "windows-936", where
// 0x80 is the euro sign). A character that code page lacks is written in its
// GB18030 form instead of being lost or replaced by '?'. Malformed UTF-8 is
// written as U+FFFD in that form.
//
// A sheet's text may be asked for in UTF-8 instead (SheetTextFormScope): the
// encoder then writes the UTF-8 as it is, malformed sequences as U+FFFD,
// and no byte order mark.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace lanxi::workbook {

enum class SheetTextForm { CodePage936, Utf8 };

// While it lives, the encoders made on this thread write `form`. An export
// makes its automation calls, and so lays out the sheet's text, on its own
// thread: the scope reaches the server without a call of its own, and
// exports running side by side keep their forms apart.
class SheetTextFormScope {
public:
    explicit SheetTextFormScope(SheetTextForm form);
    ~SheetTextFormScope();
    SheetTextFormScope(const SheetTextFormScope&) = delete;
    SheetTextFormScope& operator=(const SheetTextFormScope&) = delete;

private:
    SheetTextForm previous_;
};

class CodePage936Encoder {
public:
    // In the form of the thread's SheetTextFormScope (code page 936 without
    // one). Throws WorkbookError when ICU lacks the tables.
    CodePage936Encoder();
    ~CodePage936Encoder();
    CodePage936Encoder(const CodePage936Encoder&) = delete;
    CodePage936Encoder& operator=(const CodePage936Encoder&) = delete;

    // Appends the encoding of `utf8` to `out`. ASCII is copied as it is.
    void Append(std::string_view utf8, std::string& out);

private:
    struct Converters;
    std::unique_ptr<Converters> converters_;
    bool utf8_;
};

}  // namespace lanxi::workbook
