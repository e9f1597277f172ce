// Linked into test and fuzz programs that read compound files in-process:
// they take the reader linked into them, as they have no module beside them.
#include "CompoundContainer.h"

namespace {

const bool kUsingLinkedCompoundFiles = [] {
    lanxi::workbook::UseCompoundFiles(lanxi::workbook::LinkedCompoundFiles());
    return true;
}();

}  // namespace
