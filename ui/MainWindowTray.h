// The main window's life in the notification area: the icon antTaskbarIcon1
// (the program's icon, the application title as hint, PopupMenu1 as menu, a
// click showing the window), hiding the window into it (N18Click) and showing
// it again (N17Click), the window's minimize notification, and the maker's
// addresses (N14Click, N20Click) behind the menu's N19 and N20.
// Of N17 and N18 exactly one is enabled: N17 while the window is hidden here.
// The icon and the menu answer while a dialog is open (dialogs are modal to
// their owner window only); showing the window brings that dialog back in
// front of it.
// The window must never be lost: where the desktop has no notification area,
// N18Click hides nothing (a minimized window stays on the taskbar), and when
// the notification area goes away while the window is hidden, the window
// comes back by itself.
// The owner connects N21 (About) and N23 (exit), and binds
// MinimizeNotification to N18Click.
#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

namespace lanxi::ui {

class TantTaskbarIcon;
class TrayMenu;

class MainWindowTray : public QObject {
    Q_OBJECT

public:
    // Puts the icon up at once; it goes with `mainWindow`.
    explicit MainWindowTray(QWidget* mainWindow);

    TantTaskbarIcon* antTaskbarIcon1() const { return icon_; }
    TrayMenu* PopupMenu1() const { return menu_; }
    bool HiddenInTray() const { return hidden_; }

    // How often a hidden window checks that the notification area still exists.
    static constexpr int kTrayCheckMs = 1000;

    // The hint shows the work in progress.
    void ShowWork(const QString& text);
    // The hint is the title again; a window hidden here is told how the
    // work ended by a desktop notification.
    void ShowWorkEnded(const QString& message);

public slots:
    void N17Click();  // show the main window
    void N18Click();  // hide the main window into the notification area
    void N14Click();  // write a mail to the maker
    void N20Click();  // open the maker's web site

signals:
    // The main window was minimized (its button, its system menu, the window
    // manager or the taskbar); sent after the state change has settled.
    void MinimizeNotification();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CheckTrayStillThere();

    QWidget* window_;
    TrayMenu* menu_;
    TantTaskbarIcon* icon_;
    QTimer trayCheck_;
    bool hidden_ = false;
};

}  // namespace lanxi::ui
