// lanxi merge: join text files, sort them by the locale, drop duplicate lines.
#include "Commands.h"

namespace lanxi::cli {

int MergeCommand(int, char**) {
    return UsageError("merge 尚不可用");
}

}  // namespace lanxi::cli
