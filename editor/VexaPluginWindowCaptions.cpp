#include "editor/VexaPluginWindow.h"

void VexaPluginWindow::createCaptions()
{
    // The captions, clickable labels and glyphs: still to come.
}
