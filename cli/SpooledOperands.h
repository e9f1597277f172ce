// The inputs of a merge named on the command line that are streams ("-", a
// named pipe, a character device). The merge opens each input by its path,
// and learns its size before reading it, which a stream cannot give: each
// one is copied into an unnamed temporary file first, and its operand
// replaced by a path to that file (/proc/self/fd/N) for as long as this
// object lives.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/InputFile.h"

namespace lanxi::cli {

class SpooledOperands {
public:
    // Copies the streams among `operands` and puts the copies' paths in their
    // places. Returns an error message naming the stream that failed, empty
    // when all were copied.
    std::string Spool(std::vector<std::string>& operands);

    // The name the user gave for `path`: `path` itself unless it is a copy's.
    const std::string& UserName(const std::string& path) const;

private:
    std::vector<InputFile> copies_;
    std::map<std::string, std::string> userNames_;
};

}  // namespace lanxi::cli
