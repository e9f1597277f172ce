// Fuzz target over format codes and values. Input: 8 bytes of a double, one
// byte of flags, then the format code (cells of text use the code's bytes
// as their text too). Every code must parse or fall back to General, and
// every display must stay within a bound set by the code's length. A code
// that is a number's text must give the digits its double gives
// (DecimalDigits::FromText) and, under General, the text its double shows;
// a section of placeholders alone must show what walking its tokens shows.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "workbook/numfmt/DecimalDigits.h"
#include "workbook/numfmt/FormatCode.h"
#include "workbook/numfmt/GeneralFormat.h"
#include "workbook/numfmt/NumberFormat.h"

namespace {

using lanxi::workbook::CellKind;
using lanxi::workbook::CellValue;
using lanxi::workbook::DecimalDigits;
using lanxi::workbook::NumberFormat;

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return 0;
    double value;
    std::memcpy(&value, data, sizeof value);
    const std::uint8_t flags = data[8];
    const std::string_view code(reinterpret_cast<const char*>(data + 9), size - 9);

    const NumberFormat format(code);
    const bool date1904 = (flags & 1) != 0;

    CellValue number;
    number.kind = CellKind::Number;
    number.number = value;
    const std::string shown = format.Display(number, date1904);
    // Digits of the largest double (three bytes each as Chinese numerals),
    // a date's longest names, and a few bytes for each character of the code.
    Check(shown.size() <= 3 * 512 + 24 * code.size());
    Check(shown == format.Display(number, date1904));

    if (std::isfinite(value)) {
        const std::string general = NumberFormat().Display(number);
        Check(general.size() <= (value < 0 ? 12u : 11u));
    }

    CellValue text;
    text.kind = CellKind::Text;
    text.text = std::string(code.substr(0, flags >> 1));
    const std::string shownText = format.Display(text, date1904);
    Check(shownText.size() <= 3 * 512 + 24 * code.size() + text.text.size() * (code.size() + 1));

    // A section of placeholders alone is written without walking its tokens:
    // it must show what the walk shows (a literal after it forces the walk).
    // Codes of 0 # , . alone: no condition picks another section, no tag
    // replaces the code, no quote or backslash takes the literal in.
    const auto parsed = lanxi::workbook::ParseFormatCode(code);
    if (parsed && parsed->sections[0].plainFixed &&
        code.find_first_not_of("0#,.") == std::string_view::npos && std::isfinite(value)) {
        Check(shown + "|" == NumberFormat(std::string(code) + "\"|\"").Display(number, date1904));
    }

    // Digits read off a number's text must be those of the double it reads as.
    double written = 0;
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), written);
    DecimalDigits digits;
    if (error == std::errc() && end == code.data() + code.size() &&
        DecimalDigits::FromText(code, digits)) {
        const DecimalDigits exact = DecimalDigits::Of(std::fabs(written));
        Check(digits.Count() == exact.Count() && digits.Point() == exact.Point());
        for (int i = 0; i < digits.Count(); ++i) Check(digits.At(i) == exact.At(i));
    }
    // General shown from a number's text must be what its double shows.
    if (error == std::errc() && end == code.data() + code.size() && std::isfinite(written)) {
        std::string general;
        lanxi::workbook::AppendGeneral(written, general);
        if (lanxi::workbook::GeneralShowsAsWritten(code)) Check(general == code);
        std::string fromText;
        if (lanxi::workbook::AppendGeneralOfText(code, fromText)) Check(general == fromText);
    }

    const NumberFormat builtIn = NumberFormat::BuiltIn(flags);
    Check(builtIn.Display(number, date1904).size() <= 512);
    return 0;
}
