#include "MainWindowTray.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "AppInfo.h"
#include "ProgramIcon.h"
#include "TrayMenu.h"
#include "ui/components/DesktopOpener.h"
#include "ui/components/TantTaskbarIcon.h"

namespace lanxi::ui {

MainWindowTray::MainWindowTray(QWidget* mainWindow)
    : QObject(mainWindow),
      window_(mainWindow),
      menu_(new TrayMenu(mainWindow)),
      icon_(new TantTaskbarIcon(mainWindow)) {
    icon_->setObjectName(QStringLiteral("antTaskbarIcon1"));
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    icon_->SetIcon(ProgramIcon());
    icon_->SetHint(ApplicationTitle());
    icon_->SetPopupMenu(menu_);
    icon_->SetEnabled(true);
    icon_->SetVisible(true);
    connect(icon_, &TantTaskbarIcon::OnClick, this, &MainWindowTray::N17Click);
    connect(menu_->N17, &QAction::triggered, this, &MainWindowTray::N17Click);
    connect(menu_->N18, &QAction::triggered, this, &MainWindowTray::N18Click);
    connect(menu_->N19, &QAction::triggered, this, &MainWindowTray::N14Click);
    connect(menu_->N20, &QAction::triggered, this, &MainWindowTray::N20Click);
    trayCheck_.setInterval(kTrayCheckMs);
    connect(&trayCheck_, &QTimer::timeout, this, &MainWindowTray::CheckTrayStillThere);
    window_->installEventFilter(this);
}

void MainWindowTray::N18Click() {
    if (!icon_->IsTrayAvailable()) {
        return;
    }
    menu_->N18->setEnabled(false);
    menu_->N17->setEnabled(true);
    // Hiding the window also takes its taskbar entry away.
    window_->hide();
    hidden_ = true;
    trayCheck_.start();
}

void MainWindowTray::N17Click() {
    menu_->N17->setEnabled(false);
    menu_->N18->setEnabled(true);
    trayCheck_.stop();
    hidden_ = false;
    // Leaving the minimized state brings back the earlier size and place
    // (and a maximized window stays maximized).
    if (window_->isMinimized()) {
        window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    // A dialog that was open when the window went comes back with it, in
    // front: the window takes no input while it is open.
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        if (dialog->isMinimized()) {
            dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized);
        }
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    }
}

void MainWindowTray::N14Click() {
    OpenAddress(MakerMailAddress());
}

void MainWindowTray::N20Click() {
    OpenAddress(MakerWebAddress());
}

bool MainWindowTray::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WindowStateChange &&
        window_->isMinimized()) {
        // Hiding a window inside its own state change confuses some window
        // managers; the notification follows once the change is done.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (window_->isMinimized()) {
                    emit MinimizeNotification();
                }
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void MainWindowTray::CheckTrayStillThere() {
    if (hidden_ && !icon_->IsTrayAvailable()) {
        N17Click();
    }
}

void MainWindowTray::ShowWork(const QString& text) {
    icon_->SetHint(text);
}

void MainWindowTray::ShowWorkEnded(const QString& message) {
    icon_->SetHint(ApplicationTitle());
    if (hidden_) {
        icon_->NativeIcon().showMessage(ApplicationTitle(), message, QSystemTrayIcon::Information);
    }
}

}  // namespace lanxi::ui
