/*
 * Runs the four shutdown steps in fixed order, skipping any empty function.
 */
#include "app/shutdown.h"

namespace qiravon {

void runShutdown(const ShutdownSteps& steps)
{
    for (const auto* step : {&steps.unloadMainWindow, &steps.unloadTrayMenuWindow,
                             &steps.unloadWebRadioWindow, &steps.endProgram}) {
        if (*step)
            (*step)();
    }
}

} // namespace qiravon
