// An ini file on disk, used the way the program's ini class uses the Windows
// profile functions: every read opens and reads the file anew, every write
// reads it, changes one value (see IniDocument) and puts the whole file back
// at once. Writes go to a temporary file beside it that is renamed over it,
// so a crash or a full disk never leaves half a settings file.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lanxi {

// A write that did not reach the file. what() is "Unable to write to <name>",
// <name> being the file's name without its directory; reason() says why, in
// the user's language (UTF-8). The file is as it was before the write.
class IniWriteError : public std::runtime_error {
public:
    IniWriteError(std::string_view fileName, std::string reason);
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// The whole-number reading rule: a text longer than two characters that
// begins with "0x" or "0X" has those two replaced by "$"; the text is then
// converted by ParseWholeNumber; `fallback` when that fails.
std::int32_t IniWholeNumber(std::string_view text, std::int32_t fallback);

class IniFile {
public:
    // The file is not touched until the first read or write.
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    // The value (see IniDocument::Read), or `defaultText` when the file, the
    // section or the key is missing, or the file cannot be read at all
    // (no permission, a directory in its place): reading never fails.
    std::string ReadText(std::string_view section, std::string_view key,
                         std::string_view defaultText) const;
    // The value by IniWholeNumber; `defaultNumber` when missing or not a number.
    std::int32_t ReadWholeNumber(std::string_view section, std::string_view key,
                                 std::int32_t defaultNumber) const;

    // Sets one value and writes the file at once. A file that exists but
    // cannot be read is not replaced (its content would be lost): that, like
    // any other failure, throws IniWriteError. A value holding a line break
    // or a zero byte cannot be stored and throws IniWriteError too.
    void WriteText(std::string_view section, std::string_view key, std::string_view text);
    // Writes the number's decimal form.
    void WriteWholeNumber(std::string_view section, std::string_view key, std::int32_t number);

    // Whether the file begins with a UTF-8 byte order mark, which says that
    // its text is UTF-8 rather than code page 936. False when the file is
    // missing or cannot be read.
    bool MarkedAsUtf8() const;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace lanxi
