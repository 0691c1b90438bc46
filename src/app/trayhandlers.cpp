#include "app/trayhandlers.h"

#include "app/traymenuwindow.h"
#include "hosted/itray.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMenu>

namespace qiravon {

TrayHandlers::TrayHandlers(QWidget* mainWindow, ITray* tray,
                           std::function<void()> closeWebRadioWindow, QObject* parent)
    : QObject(parent), m_mainWindow(mainWindow),
      m_closeWebRadioWindow(std::move(closeWebRadioWindow))
{
    connect(tray, &ITray::IconButton, this, &TrayHandlers::iconButton);
    connect(tray, &ITray::IconActivate, this, &TrayHandlers::showWindow);
}

TrayHandlers::~TrayHandlers()
{
    // The shutdown could only schedule the deletion, from inside the window's own menu; the
    // event loop has stopped since, so nothing else may delete it.
    delete m_unloadedTrayMenuWindow.data();
    delete m_trayMenuWindow.data();
}

TrayMenuWindow& TrayHandlers::ensureTrayMenuWindow()
{
    if (!m_trayMenuWindow) {
        m_trayMenuWindow = new TrayMenuWindow();
        connect(m_trayMenuWindow->restoreAction(), &QAction::triggered, this,
                &TrayHandlers::showWindow);
        connect(m_trayMenuWindow->exitAction(), &QAction::triggered, this, &TrayHandlers::shutdown);
    }
    return *m_trayMenuWindow;
}

void TrayHandlers::iconButton(int button)
{
    if (button != 2)
        return;
    ensureTrayMenuWindow().menu()->exec(QCursor::pos());
}

void TrayHandlers::showWindow()
{
    if (m_mainWindow)
        m_mainWindow->setVisible(true);
}

ShutdownSteps TrayHandlers::shutdownSteps()
{
    ShutdownSteps steps;
    steps.unloadMainWindow = [this] {
        if (m_mainWindow)
            m_mainWindow->close();
    };
    steps.unloadTrayMenuWindow = [this] {
        if (!m_trayMenuWindow)
            return;
        m_trayMenuWindow->close();
        // Its menu is still running the choice that led here; it must outlive this call.
        m_trayMenuWindow->deleteLater();
        m_unloadedTrayMenuWindow = m_trayMenuWindow;
        m_trayMenuWindow = nullptr;
    };
    steps.unloadWebRadioWindow = m_closeWebRadioWindow;
    steps.endProgram = [] { QCoreApplication::exit(0); };
    return steps;
}

void TrayHandlers::shutdown()
{
    runShutdown(shutdownSteps());
}

} // namespace qiravon
