// A merge that failed, and the file or folder to blame.
#pragma once

#include <string>
#include <utility>

#include "base/IoError.h"

namespace lanxi {

// what() is the reason (UTF-8, without the path of file(), though it may
// quote another input's path, as its bytes); file() is the path as given:
// the output, the input that failed, or the folder of the merge's
// temporary file.
class MergeError : public IoError {
public:
    MergeError(std::string file, const std::string& reason)
        : IoError(reason), file_(std::move(file)) {}

    const std::string& file() const { return file_; }

private:
    std::string file_;
};

}  // namespace lanxi
