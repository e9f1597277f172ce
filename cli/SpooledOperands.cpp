#include "SpooledOperands.h"

#include <sys/stat.h>

#include <cstdint>

#include "PrintableText.h"
#include "base/IoError.h"
#include "base/SpooledInput.h"

namespace lanxi::cli {

std::string SpooledOperands::Spool(std::vector<std::string>& operands) {
    for (std::string& operand : operands) {
        // Anything else, a missing file too, is the merge's to read or refuse in its turn.
        struct stat st {};
        if (operand != "-" &&
            (::stat(operand.c_str(), &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)))) {
            continue;
        }
        try {
            const InputFile input = InputFile::Open(operand, InputOrigin::Named);
            SpoolLimits limits;
            limits.maxBytes = UINT64_MAX;  // as much as the disk holds, as for a file
            limits.endAtZeroByte = true;   // where the merge's text ends
            copies_.push_back(SpoolToUnnamedFile(input, limits));
        } catch (const IoError& error) {
            return PrintableText(operand) + ": " + error.what();
        }
        std::string copy = "/proc/self/fd/" + std::to_string(copies_.back().fd());
        userNames_[copy] = operand;
        operand = std::move(copy);
    }
    return {};
}

const std::string& SpooledOperands::UserName(const std::string& path) const {
    const auto found = userNames_.find(path);
    return found == userNames_.end() ? path : found->second;
}

}  // namespace lanxi::cli
