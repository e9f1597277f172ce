// The program's fixed texts and the maker's addresses. The addresses are
// build settings (LANXI_MAKER_WEB, LANXI_MAKER_MAIL, LANXI_MAKER_CONTACT).
#pragma once

#include <QString>

namespace lanxi::ui {

// "『澜析』V1.0": the application's title, the start of the window caption,
// the title of the program's message boxes.
QString ApplicationTitle();
QString MakerWebAddress();   // https://lanxi.example.com/
QString MakerMailAddress();  // mailto:contact@lanxi.example.com
QString MakerContactLine();  // 联系我们：contact@lanxi.example.com

}  // namespace lanxi::ui
