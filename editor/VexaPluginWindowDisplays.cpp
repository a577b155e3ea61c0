#include "editor/VexaPluginWindow.h"

void VexaPluginWindow::updateDisplays()
{
    // The readouts drawn from parameter values: still to come.
}
