#include "Application.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <memory>

#include "TForm1.h"
#include "TForm2.h"
#include "base/TempFiles.h"

namespace lanxi::ui {

void PrepareApplication(QApplication& app) {
    // The program is Chinese whatever the environment's locale: the standard
    // dialogs' texts, and what Qt writes by the default locale (the kinds of
    // files in a file dialog), are Chinese under C.UTF-8 too.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_zh_CN"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("NSimSun"),
                      QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(12);
    QApplication::setFont(font);
}

int RunApplication(int argc, char** argv) {
    RemoveTempFilesOnSignals();
    QApplication app(argc, argv);
    PrepareApplication(app);
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.lanxi"));
    auto form = std::make_unique<TForm1>();
    // Owned by the main window, so that closing it never counts as the last
    // window closing while the main window is hidden in the tray.
    form->Form2 = new TForm2(form.get());
    // A window hidden in the tray is no window whose closing ends the
    // program: the tray's exit must end it all the same.
    QObject::connect(form.get(), &TForm1::Closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) form->FitInto(screen->availableGeometry());
    form->show();
    // Only a shown window knows its frame: place it again with it.
    if (screen != nullptr) {
        QMetaObject::invokeMethod(
            form.get(), [&form, screen] { form->FitInto(screen->availableGeometry()); },
            Qt::QueuedConnection);
    }
    const int status = QApplication::exec();
    delete form->Form2;  // the last made goes first
    form->Form2 = nullptr;
    form.reset();  // writes the settings
    return status;
}

}  // namespace lanxi::ui
