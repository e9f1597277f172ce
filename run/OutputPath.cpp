/*
 * Builds a result path from the input's base name. "d/a.b.xls" gives save+"a.b.txt", and ".bashrc"
 * loses all of its name, giving save+".txt".
 */
#include "OutputPath.h"

namespace lanxi {

std::string OutputPath(std::string_view saveDirectory, std::string_view currentFile) {
    std::string_view name = currentFile;
    if (std::size_t slash = name.rfind('/'); slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    if (std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    std::string path(saveDirectory);
    path.append(name);
    path.append(".txt");
    return path;
}

}  // namespace lanxi
