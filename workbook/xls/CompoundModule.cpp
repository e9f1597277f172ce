// The entry of lanxi-compound.so, the one symbol it exports
// (CompoundModule.map).
#include "CompoundContainer.h"

extern "C" __attribute__((visibility("default"))) const lanxi::workbook::CompoundFiles*
lanxi_compound_files() {
    return &lanxi::workbook::LinkedCompoundFiles();
}
