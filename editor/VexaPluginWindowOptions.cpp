#include "editor/VexaPluginWindow.h"

#include "core/SettingsKeys.h"
#include "editor/OptionsMenuItems.h"
#include "editor/VexaEditor.h"
#include "engine/VexaProcessor.h"
#include "ui/LinkOpener.h"
#include "ui/NewsTexts.h"
#include "ui/VorelButton.h"
#include "ui/VorelKnob.h"

namespace
{
constexpr int overlayDotsIntervalMs = 350;
}

void VexaPluginWindow::buildOptionsMenu()
{
    using namespace OptionsMenuItems;

    optionsMenu.clear();

    juce::PopupMenu oversamplingMenu;
    const auto oversamplingInUse = processor.oversamplingIndex.load();
    oversamplingMenu.addItem ("Off", true, oversamplingInUse == 0, [this] { setOversamplingIndex (0); });
    oversamplingMenu.addSeparator();
    oversamplingMenu.addItem ("2x", true, oversamplingInUse == 1, [this] { setOversamplingIndex (1); });
    optionsMenu.addSubMenu ("Oversampling", oversamplingMenu);

    optionsMenu.addItem (diodeDrift.toString(), true, processor.diodeTemperatureDrift.load(),
                         [this] { processor.diodeTemperatureDrift = ! processor.diodeTemperatureDrift.load(); });
    optionsMenu.addSeparator();

    juce::PopupMenu clipboardMenu;
    clipboardMenu.addItem (copy.toString(), [this] { processor.copyStateToClipboard(); });
    clipboardMenu.addItem (paste.toString(), [this] { pasteFromClipboard(); });
    optionsMenu.addSubMenu (clipboard.toString(), clipboardMenu);
    optionsMenu.addSeparator();

    // Other instances and products may have changed the shared file since.
    settings.loadGlobalSettings();
    const auto notificationsOn = settings.getGlobalBool (SettingsKeys::notificationsTick, SettingsKeys::notificationsDefault);
    optionsMenu.addItem (notifications.toString(), true, notificationsOn,
                         [this, notificationsOn] { toggleNotifications (notificationsOn); });
    optionsMenu.addItem (swapMouseButtons.toString(), true, processor.swapMouseButtons, [this] { toggleMouseButtonSwap(); });
    optionsMenu.addSeparator();

    // The tick is the shared setting as the file holds it now, whether or not
    // this window could make a context: where none can be made, the user must
    // still be able to switch the setting off.
    processor.openGLEnabled = settings.getGlobalBool (SettingsKeys::accelerateGuiTick, SettingsKeys::accelerateGuiDefault);
    optionsMenu.addItem (guiAcceleration.toString(), true, processor.openGLEnabled, [this] { toggleOpenGL(); });

    const auto toneMenu = [this] (float VorelProcessor::* tone)
    {
        juce::PopupMenu menu;

        for (const auto& step : toneSteps)
        {
            const auto value = step.value;
            menu.addItem (step.caption, true, processor.*tone == value, [this, tone, value]
            {
                processor.*tone = value;
                processor.saveUiSettings();
                applyImageAdjustments();
            });
        }

        return menu;
    };

    juce::PopupMenu appearanceMenu;
    appearanceMenu.addSubMenu (brightness.toString(), toneMenu (&VorelProcessor::brightness));
    appearanceMenu.addSubMenu (contrast.toString(), toneMenu (&VorelProcessor::contrast));
    appearanceMenu.addSeparator();
    appearanceMenu.addItem ("Reset", [this]
    {
        processor.brightness = 0.0f;
        processor.contrast = 0.0f;
        processor.saveUiSettings();
        applyImageAdjustments();
    });
    optionsMenu.addSubMenu (appearance.toString(), appearanceMenu);

    juce::PopupMenu zoomMenu;
    const juce::String zoomCaptions[] { zoomSmall.toString(), zoomStandard.toString(), zoomLarge.toString() };

    for (size_t i = 0; i < zoomSteps.size(); ++i)
    {
        const auto scale = zoomSteps[i];
        zoomMenu.addItem (zoomCaptions[i], true, isZoomStepTicked (i, processor.uiScale), [this, scale] { setEditorScale (scale); });
    }

    optionsMenu.addSubMenu (zoom.toString(), zoomMenu);
    optionsMenu.addSeparator();

    optionsMenu.addItem (webPage.toString(), [] { vorel::LinkOpener::open (NewsTexts::makerSiteAddress.toString() + webPagePath.toString()); });
    optionsMenu.addItem (about.toString(), [this] { showAbout(); });
}

void VexaPluginWindow::setOversamplingIndex (int index)
{
    auto& parameter = *processor.oversampling;
    const auto& range = parameter.getNormalisableRange();

    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue ((float) index)));
    parameter.endChangeGesture();
}

void VexaPluginWindow::pasteFromClipboard()
{
    if (! processor.pasteStateFromClipboard() && showOptionsMessage != nullptr)
        showOptionsMessage (OptionsMenuItems::nothingToPasteTitle.toString(), OptionsMenuItems::nothingToPasteText.toString());
}

void VexaPluginWindow::toggleNotifications (bool tickShown)
{
    settings.storeGlobalInt (SettingsKeys::notifications.toString(), tickShown ? 0 : 1);
}

void VexaPluginWindow::toggleMouseButtonSwap()
{
    processor.swapMouseButtons = ! processor.swapMouseButtons;
    settings.storeGlobalInt (SettingsKeys::swapMouseButtons.toString(), processor.swapMouseButtons ? 1 : 0);

    for (auto* knob : knobs)
        knob->swapMouseButtons = processor.swapMouseButtons;

    for (auto* button : buttons)
        button->swapMouseButtons = processor.swapMouseButtons;
}

void VexaPluginWindow::toggleOpenGL()
{
    // The tick the user clicked: the setting as the menu read it.
    const auto shouldBeOn = ! processor.openGLEnabled;
    processor.openGLEnabled = shouldBeOn;
    settings.storeGlobalInt (SettingsKeys::guiAcceleration.toString(), shouldBeOn ? 1 : 0);
    setGuiAcceleration (shouldBeOn);
}

void VexaPluginWindow::setEditorScale (double scale)
{
    processor.uiScale = scale;
    editor.setBounds (editor.getX(), editor.getY(),
                      (int) (scale * VexaEditor::canvasWidth), (int) (scale * VexaEditor::canvasHeight));
    processor.saveUiSettings();
}

void VexaPluginWindow::showAbout()
{
    aboutWindow.show();
}

void VexaPluginWindow::applyImageAdjustments()
{
    ++pendingImageAdjustments;
    loadingOverlay.setVisible (true);
    loadingOverlay.startTimer (overlayDotsIntervalMs);

    // The store posts the completion to the message thread once the new pictures
    // are in place. The editor may be closed by then, so the completion only
    // reaches a window that still exists; the next editor builds from the new
    // pictures in any case.
    processor.sharedData->setAppearance (processor.brightness, processor.contrast,
                                         [window = juce::Component::SafePointer<VexaPluginWindow> (this)]
                                         {
                                             if (window != nullptr && juce::MessageManager::existsAndIsCurrentThread())
                                                 window->onImagesAdjusted();
                                         });
}

void VexaPluginWindow::onImagesAdjusted()
{
    // A later re-tint is still on its way: its completion rebuilds once with
    // the pictures that stay.
    if (--pendingImageAdjustments > 0)
        return;

    pendingImageAdjustments = 0;

    createHeaderBar();
    createControls();
    stackOverlays();

    loadingOverlay.stopTimer();
    loadingOverlay.setVisible (false);
}

void VexaPluginWindow::showOptionsMenu()
{
    // Rebuilt at each opening, so that the ticks show the settings of the moment.
    buildOptionsMenu();
    optionsMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton));
}
