// The tray icon's menu PopupMenu1, in its order: show (N17), hide (N18),
// mail (N19), web site (N20), About (N21), a separator (N22), exit (N23).
// The window starts shown, so N17 starts disabled and the rest enabled.
#pragma once

#include <QMenu>

namespace lanxi::ui {

class TrayMenu : public QMenu {
    Q_OBJECT

public:
    explicit TrayMenu(QWidget* parent = nullptr);

    QAction* const N17;
    QAction* const N18;
    QAction* const N19;
    QAction* const N20;
    QAction* const N21;
    QAction* const N22;
    QAction* const N23;
};

}  // namespace lanxi::ui
