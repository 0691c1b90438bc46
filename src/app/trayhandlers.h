#pragma once

#include "app/shutdown.h"
#include "app/traymenuwindow.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace qiravon {

class ITray;

//! What the tray icon and its menu do: the right button pops up the menu of TrayMenuWindow, created
//! on first use; activating the icon or choosing "恢复窗口" shows the main window; "退出"
//! ends the program.
class TrayHandlers final : public QObject
{
    Q_OBJECT
public:
    //! `closeWebRadioWindow` closes the web radio window when it is open.
    TrayHandlers(QWidget* mainWindow, ITray* tray, std::function<void()> closeWebRadioWindow,
                 QObject* parent);
    ~TrayHandlers() override;

    //! The menu's window while it exists, else null.
    [[nodiscard]] TrayMenuWindow* trayMenuWindow() const { return m_trayMenuWindow; }
    //! Creates the menu's window, hidden, when it does not exist yet.
    TrayMenuWindow& ensureTrayMenuWindow();

    //! A mouse button acted on the icon: the right one (2) pops up the menu at the pointer
    //! and returns when the menu has closed; any other does nothing.
    void iconButton(int button);
    //! Makes the main window visible without touching its state: a minimised window stays
    //! minimised, and a visible one is left as it is.
    void showWindow();
    //! Unloads every window and ends the program.
    void shutdown();
    //! The steps shutdown() runs, in its order.
    [[nodiscard]] ShutdownSteps shutdownSteps();

private:
    QPointer<QWidget> m_mainWindow;
    std::function<void()> m_closeWebRadioWindow;
    QPointer<TrayMenuWindow> m_trayMenuWindow;         // owned; top-level like every form
    QPointer<TrayMenuWindow> m_unloadedTrayMenuWindow; // owned until its deferred deletion runs
};

} // namespace qiravon
