#include "TrayMenu.h"

namespace lanxi::ui {

TrayMenu::TrayMenu(QWidget* parent)
    : QMenu(parent),
      N17(addAction(QStringLiteral("显示主程序(&S)"))),
      N18(addAction(QStringLiteral("最小化显示(&M)"))),
      N19(addAction(QStringLiteral("与我们联系(&L)"))),
      N20(addAction(QStringLiteral("访问岚溪主页(&V)"))),
      N21(addAction(QStringLiteral("关于本软件(&A)"))),
      N22(addSeparator()),
      N23(addAction(QStringLiteral("退 出(&Exit)"))) {
    N17->setEnabled(false);
}

}  // namespace lanxi::ui
