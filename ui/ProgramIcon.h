// The program's pictures, compiled into the program (images.qrc): the icon of
// its windows, tray icon and desktop entry, the toolbar pictures
// (:/images/toolbar/*.png, 16 x 16) and the About window's JPEGs.
#pragma once

#include <QIcon>

namespace lanxi::ui {

// Makes the :/images resources reachable. The pictures live in a static
// library, whose resources a program must ask for; every function here does,
// and a program that reads :/images paths itself calls this first.
void RegisterImages();

// The program's icon in every size it is drawn in (16 to 256 pixels).
QIcon ProgramIcon();

}  // namespace lanxi::ui
