#include "SharedStringsPart.h"

#include "OoxmlText.h"
#include "XmlStream.h"
#include "ZipPackage.h"
#include "workbook/sheet/Limits.h"

namespace lanxi::workbook {

namespace {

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
        if (!inText_) return;
        // Counted as it gathers: one item may be most of the part.
        table_.CheckRoom(text_.size() + text.size());
        text_.append(text);
    }

private:
    SharedStrings& table_;
    std::string text_;
    bool inItem_ = false;
    bool inText_ = false;
    int phoneticDepth_ = 0;
};

}  // namespace

SharedStrings ReadSharedStrings(const ZipPackage& package, const std::string& part) {
    SharedStrings table;
    SharedStringsHandler handler(table);
    XmlStream stream(handler, "共享字符串表");
    package.Stream(part, kSharedStringsPartLimit, "共享字符串表", stream);
    stream.Finish();
    return table;
}

}  // namespace lanxi::workbook
