// Whether a run's save folder can take its results: checked before a run
// starts, and again once a file fails, so that a folder that is gone or
// refuses writing stops the run with one message instead of failing each of
// its files.
#pragma once

#include <string>

namespace lanxi {

// The message that refuses `directory` before a run
// (texts::kSaveDirectoryMissing or texts::kSaveDirectoryUnwritable), or
// nullptr when results can be saved there.
const char* SaveDirectoryRefusal(const std::string& directory);

// The message that stops a run whose save folder `directory` has gone or
// refuses writing, naming it; empty while results can be saved there.
std::string LostSaveDirectoryMessage(const std::string& directory);

}  // namespace lanxi
