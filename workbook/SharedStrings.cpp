/*
 * Reads an .xlsx shared-string table by streaming its part through a SAX handler that appends one
 * entry per <si>, so indexes follow document order. Entries are packed into one string plus a
 * vector of cumulative end offsets, and operator[] slices an entry back out.
 */
#include "SharedStrings.h"

#include "Limits.h"
#include "OoxmlText.h"
#include "WorkbookFile.h"
#include "XmlStream.h"
#include "ZipPackage.h"

namespace lanxi::workbook {

namespace {

// Text is gathered only inside a <t> of an <si> and outside any <rPh>; a depth counter copes with
// nested phonetic runs, and the runs of rich text append to the same buffer.
class SharedStringsHandler : public XmlHandler {
public:
    explicit SharedStringsHandler(SharedStrings& table) : table_(table) {}

    void StartElement(std::string_view name, const char**) override {
        if (name == "si") {
            inItem_ = true;
            text_.clear();
        } else if (name == "rPh") {
            ++phoneticDepth_;
        } else if (name == "t" && inItem_ && phoneticDepth_ == 0) {
            inText_ = true;
        }
    }
    void EndElement(std::string_view name) override {
        if (name == "si") {
            DecodeOoxmlEscapes(text_);
            table_.Append(text_);
            inItem_ = false;
        } else if (name == "rPh") {
            if (phoneticDepth_ > 0) --phoneticDepth_;
        } else if (name == "t") {
            inText_ = false;
        }
    }
    void Text(std::string_view text) override {
        if (inText_) text_.append(text);
    }

private:
    SharedStrings& table_;
    std::string text_;
    bool inItem_ = false;
    bool inText_ = false;
    int phoneticDepth_ = 0;
};

}  // namespace

SharedStrings SharedStrings::Read(const ZipPackage& package, const std::string& part) {
    SharedStrings table;
    SharedStringsHandler handler(table);
    XmlStream stream(handler, "共享字符串表");
    package.Stream(part, kSharedStringsPartLimit, "共享字符串表", stream);
    stream.Finish();
    return table;
}

// ends_ holds each entry's end in texts_: appending "ab", "" and "c" gives texts_ "abc" and ends_
// [2, 2, 3].
void SharedStrings::Append(std::string_view text) {
    texts_.append(text);
    ends_.push_back(texts_.size());
}

std::string_view SharedStrings::operator[](std::size_t index) const {
    if (index >= ends_.size()) {
        throw WorkbookError("共享字符串索引 " + std::to_string(index) + " 超出范围（共 " +
                            std::to_string(ends_.size()) + " 项）");
    }
    // In that example entry 1 begins at ends_[0] = 2 and ends at 2, so it is empty.
    const std::uint64_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(texts_).substr(begin, ends_[index] - begin);
}

}  // namespace lanxi::workbook
