#include "AppInfo.h"

#ifndef LANXI_MAKER_WEB
#define LANXI_MAKER_WEB "https://lanxi.example.com/"
#endif
#ifndef LANXI_MAKER_MAIL
#define LANXI_MAKER_MAIL "mailto:contact@lanxi.example.com"
#endif
#ifndef LANXI_MAKER_CONTACT
#define LANXI_MAKER_CONTACT "联系我们：contact@lanxi.example.com"
#endif

namespace lanxi::ui {

QString ApplicationTitle() {
    return QStringLiteral("『澜析』V1.0");
}
QString MakerWebAddress() {
    return QString::fromUtf8(LANXI_MAKER_WEB);
}
QString MakerMailAddress() {
    return QString::fromUtf8(LANXI_MAKER_MAIL);
}
QString MakerContactLine() {
    return QString::fromUtf8(LANXI_MAKER_CONTACT);
}

}  // namespace lanxi::ui
