// Modules of the program's own: shared objects built with it that hold the
// readers whose libraries are heavy to load (poppler, GMime, libarchive,
// libgsf and GLib), opened on the first file that needs them so that a run
// that needs none starts without them.
//
// A module is opened only from one folder, fixed when the program is built
// relative to the program's own file (/proc/self/exe): lib/lanxi/modules
// beside the program's bin in the install, the same relative place in the
// build tree; never from a search path that the environment or an input
// could change.
// Module and program pass C++ objects and exceptions to each other, so each
// module's table starts with an OwnModuleStamp that must match the program's.
#pragma once

#include <string>

namespace lanxi {

// Raised whenever a module's table or the types it passes change.
inline constexpr int kOwnModuleLayout = 1;

struct OwnModuleStamp {
    int layout;
    const char* version;  // the program's version, e.g. "1.0.0"
};

// The stamp of this build.
OwnModuleStamp ThisBuildStamp();

// The absolute path of the module `file_name` (e.g. "lanxi-documents.so");
// empty when the program's own path cannot be read.
std::string OwnModulePath(const std::string& file_name);

struct OwnModule {
    // The table the module's entry returned, which begins with its stamp;
    // null on failure.
    const void* table = nullptr;
    // Why it could not be opened, in Chinese for a person, naming the module.
    std::string error;
};

// Opens the module and calls its entry, a function of no arguments that
// returns a pointer to its table. `what` names the module for a person
// ("读取 PDF、邮件和压缩包的模块"). The module is never closed.
OwnModule OpenOwnModule(const std::string& file_name, const char* entry, const std::string& what);

}  // namespace lanxi
