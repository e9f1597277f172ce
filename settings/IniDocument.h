// The bytes of an ini file, read and edited by the rules of the Windows
// profile functions, so that a settings file edited by hand or by an older
// copy of the program reads the same here:
// - a section line is "[name]", blanks allowed around the line and the name,
//   anything after the first "]" ignored; a key line is "name=value"; other
//   lines (comments, garbage) belong to no key and are never changed;
// - section and key names match without regard to ASCII case (the bytes of
//   double-byte characters match exactly); only the first section of a name
//   counts, and the first key of a name in it;
// - blanks around names and values do not count;
// - lines end at CR LF, a lone CR or a lone LF, as in the program's text
//   model; existing line ends are kept, new lines end in CR LF.
// - a UTF-8 byte order mark at the start is skipped, and kept;
// Values are bytes in code page 936; nothing is converted.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lanxi {

class IniDocument {
public:
    // What a reader with a 2048-byte buffer receives.
    static constexpr std::size_t kMaxValueLength = 2047;

    explicit IniDocument(std::string bytes = {}) : bytes_(std::move(bytes)) {}

    // The value of `key` in `section` as the profile functions return it:
    // one pair of surrounding double or single quotes removed, cut at a zero
    // byte, at most kMaxValueLength bytes (never half a character). Nothing
    // when the section or the key is missing.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;

    // Sets `key` in `section`: an existing value is replaced in place (the
    // line's text up to the value and its line end are kept); a missing key
    // is added after the last key line of its section (or after the section
    // line), ahead of blank lines; a missing section is added at the end.
    // A value that would read back differently (blanks at its ends, quotes
    // around it) is written in double quotes, so that Read returns it as given.
    // Throws std::invalid_argument for a value holding a line break or a zero
    // byte, or a name that the syntax cannot hold (see IsStorableValue).
    void Write(std::string_view section, std::string_view key, std::string_view value);

    // Whether `value` fits on one ini line: no CR, LF or zero byte.
    static bool IsStorableValue(std::string_view value);

    const std::string& bytes() const { return bytes_; }

private:
    struct Place;
    Place Locate(std::string_view section, std::string_view key) const;

    std::string bytes_;
};

}  // namespace lanxi
