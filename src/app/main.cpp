// The composition root: sets up the process, creates the real hosted components and hands
// them to the main window.

#include "app/datadir.h"
#include "app/mainwindow.h"
#include "app/mainwindowmediacontrols.h"
#include "app/messageboxreporter.h"
#include "app/realhosted.h"
#include "app/startup.h"
#include "app/trayhandlers.h"
#include "hosted/gst/gstsetup.h"
#include "hosted/web/webengineenv.h"
#include "resources/resources.h"
#include "session/instanceguard.h"
#include "session/mprisservice.h"
#include "session/sessionbus.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {

// Everything the process needs before Qt starts; each variable only where the user left it unset.
void prepareEnvironment()
{
    qiravon::prepareWebEngineEnvironment();
}

QString dataDir()
{
    return qiravon::locateDataDir(QCoreApplication::applicationDirPath(),
                                  QStringLiteral(QIRAVON_INSTALLED_DATA));
}

// GStreamer reads its registry and loads its plug-ins after the first frame, on a thread of its
// own, so the window waits for none of it and the first double-click finds them ready.
void prewarmPlayer(qiravon::MainWindow& mainWindow)
{
    QObject::connect(&mainWindow, &qiravon::MainWindow::firstPainted, &mainWindow,
                     [] { qiravon::prewarmGStreamer(); });
}

} // namespace

int main(int argc, char* argv[])
{
    prepareEnvironment();
    // Before Qt and before the program's own threads: a bus that takes connections and never
    // answers would otherwise hold up whatever in the process touches it first.
    const qiravon::SessionBus sessionBus;
    // The window's fonts and pictures are made ready on other threads while Qt connects to
    // the display and the window is put together: they are most of what a first frame waits
    // for.
    qiravon::resources::startFontSetUp();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Qiravon"));
    app.setDesktopFileName(QStringLiteral("qiravon"));
    // The window hides to the tray; only the tray menu ends the program.
    app.setQuitOnLastWindowClosed(false);

    // Settled before anything is read or played: a second start only brings the first one's
    // window back, and ends.
    const QDBusConnection bus = sessionBus.connection();
    qiravon::InstanceGuard guard(qiravon::InstanceGuard::defaultPlaces());
    switch (guard.claim(bus)) {
    case qiravon::InstanceGuard::Claim::AlreadyRunning:
        return EXIT_SUCCESS;
    case qiravon::InstanceGuard::Claim::NotAnswering:
        // Nothing comes to the screen: whoever started this one learns why, and a launcher
        // or script sees that it failed.
        std::fputs("qiravon: 正在运行的 Qiravon 没有响应,无法显示它的窗口\n", stderr);
        return EXIT_FAILURE;
    case qiravon::InstanceGuard::Claim::First:
        break;
    }

    // Only now: a second start ends above, and must not end with pictures half decoded.
    qiravon::resources::startDecoding();
    qiravon::prepareGStreamer(&argc, &argv);
    qiravon::RealHosted hosted;
    qiravon::MessageBoxReporter reporter;
    qiravon::MainWindow mainWindow(hosted, reporter, dataDir());
    QObject::connect(&guard, &qiravon::InstanceGuard::raiseRequested, &mainWindow.trayHandlers(),
                     &qiravon::TrayHandlers::showWindow);
    prewarmPlayer(mainWindow);
    if (const int status = qiravon::startMainWindow(mainWindow, reporter))
        return status;

    // On the bus only once the window is up, so a desktop never lists a player that fails
    // to start; without a session bus the program runs as before.
    qiravon::MainWindowMediaControls controls(mainWindow);
    qiravon::MprisService mpris(controls);
    mpris.registerOn(bus);
    return app.exec();
}
