#include "MergeOutput.h"

#include <new>
#include <stdexcept>

#include "base/InputFile.h"

namespace lanxi {

void WriteMergeOutput(const std::vector<std::string>& inputs, const std::string& output,
                      const std::function<void(AtomicFileWriter&)>& write) {
    try {
        AtomicFileWriter writer(output);
        for (const std::string& input : inputs) {
            try {
                const InputFile check(input);
            } catch (const IoError& error) {
                throw MergeError(input, error.what());
            }
        }
        // Not committed, the writer leaves the output as it was.
        write(writer);
    } catch (const MergeError&) {
        throw;
    } catch (const IoError& error) {
        throw MergeError(output, error.what());
    } catch (const std::bad_alloc&) {
        throw MergeError(output, "内存不足，合并结果未保存");
    } catch (const std::length_error& error) {
        throw MergeError(output, std::string(error.what()) + "，合并结果未保存");
    }
}

}  // namespace lanxi
