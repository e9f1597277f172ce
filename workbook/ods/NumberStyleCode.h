// One OpenDocument number style (number:number-style, percentage-style,
// currency-style, date-style, time-style, boolean-style, text-style) turned
// into a format code of our number format engine while its elements stream
// by, so that a cell shows its value as the spreadsheet does.
//
// Only what the engine shows alike is turned: Chinese or English names of
// months and weekdays, Gregorian dates, whole powers of a thousand as
// display factors. A style with anything else (another language's names, an
// era, a quarter, embedded text, transliterated numerals) is not mapped:
// its cells then show the text the writer saved with them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lanxi::workbook {

// A style:map of a number style: a condition and the style it applies.
struct NumberStyleMap {
    std::string condition;  // as written, spaces removed: "value()>=0"
    std::string style;
};

struct NumberStyleCode {
    std::string code;  // one section, without the maps
    bool mapped = true;
    bool boolean = false;  // a boolean-style
    std::vector<NumberStyleMap> maps;
};

class NumberStyleBuilder {
public:
    // `kind` is the style element's local name; `attributes` are its own.
    NumberStyleBuilder(std::string_view kind, const char** attributes);

    // The events inside the style element.
    void Start(std::string_view name, const char** attributes);
    void End(std::string_view name);
    void Text(std::string_view text);

    NumberStyleCode Finish() { return std::move(style_); }

private:
    void AddNumber(const char** attributes);
    void AddScientific(const char** attributes);
    void AddFraction(const char** attributes);
    void AddDatePart(std::string_view name, const char** attributes);
    void AddLiteral(std::string_view text);
    // A part whose text depends on the language: mapped only for Chinese
    // and English.
    void NeedNames();

    NumberStyleCode style_;
    bool percentage_ = false;
    bool elapsed_ = false;  // time-style with truncate-on-overflow="false"
    std::string language_;
    int depth_ = 0;                // inside a part element
    std::string_view collecting_;  // "text" or "currency-symbol" while inside one
    std::string literal_;
};

}  // namespace lanxi::workbook
