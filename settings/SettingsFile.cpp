#include "SettingsFile.h"

#include <sys/stat.h>

#include "settings/IniFile.h"

namespace lanxi {
namespace {

constexpr std::string_view kSection = "config";
constexpr std::string_view kSaveDirectoryKey = "savedir";
constexpr std::string_view kDelayKey = "delay";
constexpr std::string_view kModeKey = "info";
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
    values.saveDirectory = file.ReadText(kSection, kSaveDirectoryKey, "");
    values.delay = file.ReadWholeNumber(kSection, kDelayKey, kDefaultDelay);
    const std::string mode = file.ReadText(kSection, kModeKey, "excel");
    values.mode.reset();
    for (const ModeName& entry : kModeNames) {
        if (mode == entry.name) values.mode = entry.mode;
    }
    return values;
}

void StoreSettings(const std::string& settingsPath, std::string_view saveDirectory,
                   std::int32_t delay, ScanMode mode) {
    CreateParentDirectories(settingsPath);
    IniFile file(settingsPath);
    file.WriteText(kSection, kSaveDirectoryKey, saveDirectory);
    file.WriteWholeNumber(kSection, kDelayKey, delay);
    for (const ModeName& entry : kModeNames) {
        if (entry.mode == mode) file.WriteText(kSection, kModeKey, entry.name);
    }
}

}  // namespace lanxi
