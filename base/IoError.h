// Errors of reading and writing files, carried as values of one exception
// type so that a run can put the reason on the failed file's line.
#pragma once

#include <stdexcept>
#include <string>

namespace lanxi {

// `what()` is a short reason in the user's language (UTF-8), without the path.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A reason for the system error number `err`, e.g. "文件不存在".
std::string DescribeErrno(int err);

// Throws IoError("<action>：<reason for err>").
[[noreturn]] void ThrowIoError(const std::string& action, int err);

}  // namespace lanxi
