#include "app/startup.h"

#include "app/mainwindow.h"
#include "common/runtimeerror.h"

#include <cstdlib>

namespace qiravon {

int startMainWindow(MainWindow& mainWindow, IErrorReporter& reporter)
{
    if (const auto error = mainWindow.load()) {
        reporter.report(*error);
        return EXIT_FAILURE;
    }
    mainWindow.show();
    // Without a window manager nothing activates a new window; ask for it, as a desktop
    // would give it to a freshly started program.
    mainWindow.activateWindow();
    return EXIT_SUCCESS;
}

} // namespace qiravon
