#include "ProgramIcon.h"

#include <QString>

// Q_INIT_RESOURCE names a function at global scope.
static void RegisterImagesResource() {
    Q_INIT_RESOURCE(images);
}

namespace lanxi::ui {

void RegisterImages() {
    static const bool registered = [] {
        RegisterImagesResource();
        return true;
    }();
    (void)registered;
}

QIcon ProgramIcon() {
    RegisterImages();
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
        icon.addFile(QStringLiteral(":/images/icon/%1.png").arg(size), QSize(size, size));
    }
    icon.addFile(QStringLiteral(":/images/lanxi.png"), QSize(256, 256));
    return icon;
}

}  // namespace lanxi::ui
