#include "editor/VexaPluginWindow.h"

void VexaPluginWindow::buildOptionsMenu()
{
    // The Options menu: still to come.
}

void VexaPluginWindow::showOptionsMenu()
{
    // The Options menu: still to come.
}
