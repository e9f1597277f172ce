// The desktop's trash, as the freedesktop.org trash standard lays it
// out, so that a file moved there shows in the file manager's trash and can
// be put back. A file on the file system of the home trash
// ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash) goes there; a file
// on another file system goes to the trash of its volume: $topdir/.Trash/$UID
// when $topdir/.Trash is a sticky folder and no link, else
// $topdir/.Trash-$UID, made when missing. A file is only ever renamed into a
// trash of its own file system, never copied: a file no trash on its file
// system can take stays where it is.
#pragma once

#include <string>

namespace lanxi {

class Trash {
public:
    // Moves `path` (a file; a link is moved as a link) into the trash, with
    // its .trashinfo (Path URL-escaped and absolute, DeletionDate in local
    // time) and a name no other trashed file has. Throws IoError whose text
    // is "原有文件无法移到回收站：" and the reason; the file is then where
    // it was.
    static void Put(const std::string& path);
};

}  // namespace lanxi
