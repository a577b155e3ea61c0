#include "editor/VexaPluginWindow.h"

#include "core/SettingsKeys.h"
#include "editor/VexaEditor.h"
#include "engine/VexaProcessor.h"

VexaPluginWindow::VexaPluginWindow (VexaProcessor& p, VexaEditor& e)
    : processor (p), editor (e)
{
    rng.setSeedRandomly();

    openGLContext.setRenderer (this);
    openGLContext.setMultisamplingEnabled (true);

    if (settings.getGlobalBool (SettingsKeys::guiAcceleration.toString(), SettingsKeys::accelerateGuiDefault))
        setGuiAcceleration (true);

    setSize (VexaEditor::canvasWidth, VexaEditor::canvasHeight);
    setOpaque (true);

    loadHeaderIcons();
    createHeaderBar();
    createControls();
    buildOptionsMenu();

    optionsMenu.setLookAndFeel (&processor.getLookAndFeel());
    linksMenu.setLookAndFeel (&processor.getLookAndFeel());

    startTimer (pollTimerId, processor.uiRefreshIntervalMs);

    for (auto* overlay : overlaysBottomToTop())
    {
        addChildComponent (overlay);
        overlay->setBounds (getLocalBounds());
    }

    stackOverlays();

    setLookAndFeel (&processor.getLookAndFeel());
}

VexaPluginWindow::~VexaPluginWindow()
{
    // A menu left open would call back into a window that is gone.
    juce::PopupMenu::dismissAllActiveMenus();

    stopTimer (pollTimerId);
    stopTimer (lockRestoreTimerId);

    // A knob still dragged ends its drag only while it is being destroyed, when
    // it no longer answers as a knob: the host would keep that gesture open. The
    // window stops listening and ends every open gesture itself while all is whole.
    for (auto* knob : knobs)
        knob->removeListener (this);

    for (auto* knob : knobGesturesOpen)
        knob->parameter->endChangeGesture();

    knobGesturesOpen.clear();

    // A sticker held at closing would leave its modulation running and be saved
    // with the project.
    if (std::exchange (stickerHeld, false))
        releaseSticker();

    setLookAndFeel (nullptr);
    optionsMenu.setLookAndFeel (nullptr);
    linksMenu.setLookAndFeel (nullptr);
    lfoBox.waveMenu.setLookAndFeel (nullptr);
    lfoBox.lockMenu.setLookAndFeel (nullptr);

    // The digits' look-and-feel is a member declared after their list, so it
    // goes first: they must let go of it before.
    for (auto* digit : digitLabels)
        if (digit != nullptr)
            digit->setLookAndFeel (nullptr);

    // The members go in reverse order from here: the OpenGL context first, which
    // detaches it while every component it paints is still there.
}

std::array<juce::Component*, 3> VexaPluginWindow::overlaysBottomToTop()
{
    // The about box, the notices, and the loading overlay over everything.
    return { &aboutWindow, &notificationWindow, &loadingOverlay };
}

void VexaPluginWindow::stackOverlays()
{
    // Lock badges and bubbles stay on top of the controls too, so a rebuild
    // that places them again would otherwise lift them over the overlays.
    for (auto* overlay : overlaysBottomToTop())
        overlay->toFront (false);
}

void VexaPluginWindow::paint (juce::Graphics& g)
{
    VexaEditor::paintCanvas (g);
}

void VexaPluginWindow::setGuiAcceleration (bool shouldBeOn)
{
    if (! shouldBeOn)
    {
        openGLContext.detach();
        return;
    }

    auto* topLevel = static_cast<juce::Component*> (this);

    while (topLevel->getParentComponent() != nullptr)
        topLevel = topLevel->getParentComponent();

    if (openGLContext.isAttached())
        openGLContext.detach();

    openGLContext.attachTo (*topLevel);
}
