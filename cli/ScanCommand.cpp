// lanxi scan: walk a directory, select by mode, run over what was found.
#include "Commands.h"

namespace lanxi::cli {

int ScanCommand(int, char**) {
    return UsageError("scan 尚不可用");
}

}  // namespace lanxi::cli
