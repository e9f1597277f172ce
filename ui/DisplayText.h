// Bytes from the engine (the program's UTF-8 texts, file names that are the
// file system's bytes) turned into text for the screen. Runs of valid UTF-8
// are read as UTF-8; anything else is read as GB18030, since names that are
// not UTF-8 come from Windows archives in code page 936. The bytes themselves
// are never changed: this is for display only.
#pragma once

#include <QString>
#include <string>

namespace lanxi::ui {

QString DisplayText(const std::string& bytes);

// A path picked in a Qt dialog or dropped on the window, as the file
// system's bytes.
std::string PathBytes(const QString& path);

}  // namespace lanxi::ui
