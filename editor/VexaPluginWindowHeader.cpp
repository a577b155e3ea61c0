#include "editor/VexaPluginWindow.h"

#include "engine/VexaProcessor.h"

void VexaPluginWindow::loadHeaderIcons()
{
    // The header icons are decoded here: still to come.
}

void VexaPluginWindow::createHeaderBar()
{
    // The header bar itself (logo, name, preset bar, notices, options) is still to
    // come; this much the controls below rely on.
    knobs.clearQuick();
    knobs.minimiseStorageOverheads();
    buttons.clearQuick();
    buttons.minimiseStorageOverheads();

    addAndMakeVisible (backgroundComponent);
    backgroundComponent.setImage (processor.sharedData->getImages()->backgroundImage);
    backgroundComponent.setBounds (0, 0, getWidth(), getHeight());
    backgroundComponent.setInterceptsMouseClicks (false, false);
}
