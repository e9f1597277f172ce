#include "SettingsFile.h"

#include <sys/stat.h>

#include <exception>

#include "base/DirectoryExists.h"
#include "base/TextEncoder.h"
#include "base/TextEncoding.h"
#include "settings/IniFile.h"

namespace lanxi {
namespace {

constexpr std::string_view kSection = "config";
constexpr std::string_view kSaveDirectoryKey = "savedir";
constexpr std::string_view kDelayKey = "delay";
constexpr std::string_view kModeKey = "info";
constexpr std::string_view kDocumentsKey = "docs";
constexpr std::int32_t kDefaultDelay = 1000;

struct ModeName {
    ScanMode mode;
    std::string_view name;
};
constexpr ModeName kModeNames[] = {
    {ScanMode::Excel, "excel"},
    {ScanMode::Email, "eml"},
    {ScanMode::Mobile, "mob"},
};

// The save folder as the settings file holds it: in code page 936, the
// file's text, so that a file written by hand in GBK reads the same. A name
// that is not UTF-8 (a GBK name from a Windows archive) has no other form
// than its bytes, and neither has one that would not read back as itself.
std::string FolderForFile(std::string_view folder) {
    if (ValidUtf8Length(folder) != folder.size()) return std::string(folder);
    try {
        std::string encoded;
        TextEncoder().Append(folder, encoded);
        std::string back;
        if (CodePage936Decoder().AppendUtf8(encoded, back) && back == folder) return encoded;
    } catch (const std::exception&) {
        // Without the conversion tables the bytes themselves are the best form.
    }
    return std::string(folder);
}

// The save folder as the file system names it, from the file's text. Bytes
// that are no code page 936 text are a name's own bytes. Text that is reads as
// its UTF-8 form, except when only its bytes name a directory: such a value was
// written from a name that is not UTF-8, or by hand in UTF-8. When both name a
// directory, the UTF-8 form wins, as the file's text says.
std::string FolderFromFile(const std::string& stored) {
    std::string utf8;
    try {
        if (!CodePage936Decoder().AppendUtf8(stored, utf8)) return stored;
    } catch (const std::exception&) {
        return stored;
    }
    if (utf8 == stored || (DirectoryExists(stored) && !DirectoryExists(utf8))) return stored;
    return utf8;
}

// A new account may not have its configuration directory yet; like other
// programs we create it, readable by the user alone. A failure here is left
// to the write that follows, which reports it.
void CreateParentDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    }
}

}  // namespace

std::string SettingsFileName(std::string_view programPath) {
    const std::size_t slash = programPath.rfind('/');
    std::string name(slash == std::string_view::npos ? programPath : programPath.substr(slash + 1));
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    name.resize(name.size() < 3 ? 0 : name.size() - 3);
    return name + "ini";
}

SettingsValues LoadSettings(const std::string& settingsPath) {
    const IniFile file(settingsPath);
    SettingsValues values;
    const std::string saveDirectory = file.ReadText(kSection, kSaveDirectoryKey, "");
    values.saveDirectory = file.MarkedAsUtf8() ? saveDirectory : FolderFromFile(saveDirectory);
    values.delay = file.ReadWholeNumber(kSection, kDelayKey, kDefaultDelay);
    const std::string mode = file.ReadText(kSection, kModeKey, "excel");
    values.mode.reset();
    for (const ModeName& entry : kModeNames) {
        if (mode == entry.name) values.mode = entry.mode;
    }
    values.documents = file.ReadText(kSection, kDocumentsKey, "0") == "1";
    return values;
}

void StoreSettings(const std::string& settingsPath, std::string_view saveDirectory,
                   std::int32_t delay, ScanMode mode, std::optional<bool> documents) {
    CreateParentDirectories(settingsPath);
    IniFile file(settingsPath);
    file.WriteText(kSection, kSaveDirectoryKey,
                   file.MarkedAsUtf8() ? std::string(saveDirectory) : FolderForFile(saveDirectory));
    file.WriteWholeNumber(kSection, kDelayKey, delay);
    for (const ModeName& entry : kModeNames) {
        if (entry.mode == mode) file.WriteText(kSection, kModeKey, entry.name);
    }
    if (documents) file.WriteText(kSection, kDocumentsKey, *documents ? "1" : "0");
}

}  // namespace lanxi
