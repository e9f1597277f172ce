// What lanxi-gui does before it makes its application object: --help and
// --version are answered with or without a display, and a missing display is
// said in one line (Qt would print its own lines and abort).
#pragma once

namespace lanxi::ui {

// Returns the exit status when the program ends here, or -1 when the window
// is to start. Options Qt knows (-platform, -style …) are left to Qt.
int HandleStartOptions(int argc, char** argv);

}  // namespace lanxi::ui
