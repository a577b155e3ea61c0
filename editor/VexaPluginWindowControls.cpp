#include "editor/VexaPluginWindow.h"

#include "engine/VexaProcessor.h"

void VexaPluginWindow::createControls()
{
    const auto images = processor.sharedData->getImages();

    addAndMakeVisible (frequencyPanel);
    frequencyPanel.setImage (images->frequencyPanelImage);
    frequencyPanel.setBounds (520, 230, 147, 141);
    frequencyPanel.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (lfoBoxBack);
    lfoBoxBack.setBounds (93 + 50, 404 - 7, 82, 54);
    lfoBoxBack.fillColour = juce::Colour (0xff18191a);
    lfoBoxBack.repaint();

    addAndMakeVisible (lfoBoxFront);
    lfoBoxFront.setBounds (lfoBoxBack.getBounds());
    lfoBoxFront.outlineColour = juce::Colour (0x03000000);
    lfoBoxFront.lowerOutlineColour = juce::Colour (0xff000000);
    lfoBoxFront.repaint();

    addAndMakeVisible (sticker);
    sticker.setImage (images->stickerImage);
    sticker.setBounds (967, 401, 145, 41);
    sticker.setInterceptsMouseClicks (false, false);

    startTimer (lockRestoreTimerId, lockRestoreDelayMs);
    createCaptions();
}
