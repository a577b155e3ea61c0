/*
 * Builds the plugin window's header bar: the background, the logo and product name, a centred
 * preset frame, and a right-hand frame with the notifications, options and bypass buttons.
 * loadHeaderIcons reads the sixteen icon images from the binary resources into headerIcons.
 * createHeaderBar later reads those images, so the icons must be loaded first or the buttons have
 * no pictures. The preset buttons and preset box are placed relative to the frame's centred left
 * edge and to each other. The action buttons use fixed coordinates.
 */
#include "editor/VexaPluginWindow.h"

#include <iterator>
#include <tuple>

#include <VexaBinaryData.h>

#include "editor/HeaderLinks.h"
#include "engine/VexaProcessor.h"
#include "formats/PluginIdentity.h"

namespace
{
// The header icons, off (darker, normal) then on (lighter, pressed) per button.
constexpr const char* headerIconResources[] = {
    "prevPresetOff_png", "prevPresetOn_png", "nextPresetOff_png", "nextPresetOn_png",
    "savePresetOff_png", "savePresetOn_png", "deletePresetOff_png", "deletePresetOn_png",
    "randomizerOff_png", "randomizerOn_png", "notificationsOff_png", "notificationsOn_png",
    "optionsOff_png", "optionsOn_png", "bypassOff_png", "bypassOn_png",
};

// Each Off value is even and its On icon follows it directly, so offIcon + 1 gives the pressed
// image.
enum HeaderIcon : size_t
{
    prevOff, prevOn, nextOff, nextOn, saveOff, saveOn, deleteOff, deleteOn,
    randomOff, randomOn, notificationsOff, notificationsOn, optionsOff, optionsOn, bypassOff, bypassOn
};

const juce::Colour logoColour (0xff141d2f);
const juce::Colour frameFill (0xff232323);
const juce::Colour frameOutline (0xff0a0a0b);
const juce::Colour frameLowerOutline = juce::Colour (0xff333535).withAlpha (0.7f);

// Used to centre the preset frame: for a window 1000 px wide, c = (1000 - 322) / 2 = 339.
constexpr int presetFrameWidth = 322;
constexpr int iconScale = 2;

void styleFrame (vorel::VorelTopBox& frame)
{
    frame.fillColour = frameFill;
    frame.outlineColour = frameOutline;
    frame.lowerOutlineColour = frameLowerOutline;
    frame.repaint();
}
} // namespace

void VexaPluginWindow::loadHeaderIcons()
{
    // Keeps the resource name list and the icon array the same length, so every index in the loop
    // is valid.
    static_assert (std::size (headerIconResources) == std::tuple_size<decltype (headerIcons)>::value);

    for (size_t i = 0; i < std::size (headerIconResources); ++i)
    {
        int size = 0;

        // If a resource name is not found, that icon keeps whatever image it held before.
        if (const auto* data = VexaBinary::getNamedResource (headerIconResources[i], size))
            headerIcons[i] = juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
    }
}

// Also runs again after a re-tint, which is why the control lists are emptied first instead of
// being added to.
void VexaPluginWindow::createHeaderBar()
{
    // createControls refills both lists after this; the power button comes first.
    knobs.clearQuick();
    knobs.minimiseStorageOverheads();
    buttons.clearQuick();
    buttons.minimiseStorageOverheads();

    addAndMakeVisible (backgroundComponent);
    backgroundComponent.setImage (processor.sharedData->getImages()->backgroundImage);
    backgroundComponent.setBounds (0, 0, getWidth(), getHeight());
    // The background takes no clicks, so presses fall through to the window's own mouse handlers.
    backgroundComponent.setInterceptsMouseClicks (false, false);

    int logoSize = 0;

    if (const auto* logoData = VexaBinary::getNamedResource ("quillmoorlogo_svg", logoSize))
    {
        logoDrawable = juce::Drawable::createFromImageData (logoData, static_cast<size_t> (logoSize));

        // If the SVG fails to parse, there is no logo, but the name label and the logo button are
        // still created.
        if (logoDrawable != nullptr)
        {
            addAndMakeVisible (*logoDrawable);
            // Scales the drawing into a 35 px square whose top-left corner is at (45, 35).
            logoDrawable->setTransformToFit ({ 45.0f, 35.0f, 35.0f, 35.0f }, juce::RectanglePlacement::centred);
            // Black parts of the logo take the same colour as the product name.
            logoDrawable->replaceColour (juce::Colours::black, logoColour);
        }
    }

    addAndMakeVisible (pluginNameLabel);
    pluginNameLabel.setName ("pluginName");
    pluginNameLabel.setBounds (80, 30, 120, 46);
    pluginNameLabel.setJustificationType (juce::Justification::left);
    pluginNameLabel.setInterceptsMouseClicks (false, false);
    pluginNameLabel.setText (juce::String (PluginIdentity::productName).toUpperCase(), juce::dontSendNotification);
    pluginNameLabel.setColour (juce::Label::textColourId, logoColour);

    addAndMakeVisible (logoButton);
    // The button covers both the logo and the name, so a click on either opens the links menu.
    logoButton.setBounds (45, 40, 130, 46);
    logoButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    logoButton.onClick = [this] { showLinksMenu(); };

    const auto c = (getWidth() - presetFrameWidth) / 2;
    addAndMakeVisible (presetTopBox);
    presetTopBox.setBounds (c - 1, 39, presetFrameWidth, 29);
    styleFrame (presetTopBox);

    const auto setupHeaderButton = [this] (vorel::VorelButton& button, size_t offIcon, int x, int y,
                                           const juce::String& title, std::function<void()> action)
    {
        addAndMakeVisible (button);
        button.setupUnbound (headerIcons[offIcon], headerIcons[offIcon + 1], x, y, this);
        button.setImageScale (iconScale);
        button.setTitle (title);
        button.onClick = std::move (action);
    };

    setupHeaderButton (prevPresetButton, prevOff, c + 1, 40, "Prev Preset", [this] { previousPreset(); });
    // Next sits 14 px below Prev at the same x, so the two buttons are stacked in one column.
    setupHeaderButton (nextPresetButton, nextOff, c + 1, 54, "Next Preset", [this] { nextPreset(); });

    // The preset box starts exactly at the right edge of the next button.
    const auto p = nextPresetButton.getRight();
    addAndMakeVisible (presetBox);
    presetBox.setBounds (p, 40, 202, 25);
    presetBox.addChangeListener (this);
    presetBox.showPreset (processor.getPresetName(), false);
    presetBox.setTitle ("Preset Box");
    presetBox.setMenuLookAndFeel (&processor.getLookAndFeel());

    const auto w = presetBox.getWidth();
    // The three buttons are spaced 32 px apart: at 1, 33 and 65 px past the box's right edge.
    setupHeaderButton (savePresetButton, saveOff, p + w + 1, 40, "Save Preset", [this] { savePresetAs(); });
    setupHeaderButton (deletePresetButton, deleteOff, p + w + 33, 40, "Delete Preset", [this] { confirmDeletePreset(); });
    setupHeaderButton (randomizerButton, randomOff, p + w + 65, 40, "Randomizer", [this] { randomiseControls(); });

    addAndMakeVisible (actionsTopBox);
    actionsTopBox.setBounds (1022, 39, 92, 29);
    styleFrame (actionsTopBox);

    setupHeaderButton (notificationsButton, notificationsOff, 1027, 43, "Notifications", [this] { showNotices(); });
    // The poll resets this toggle to whether the notification window is visible, so a click's
    // toggle holds only until the next poll.
    notificationsButton.setClickingTogglesState (true);

    addAndMakeVisible (notificationBadge);
    notificationBadge.setBounds (notificationsButton.getX() + 12, notificationsButton.getY() - 3, 10, 20);
    // Overrides the 10×20 size from setBounds with 11×16 and keeps the position.
    notificationBadge.setSize (11, 16);
    // The badge only ever shows 0 or 1, never a count of notices.
    notificationBadge.count = processor.notifications.hasNewNotice() ? 1 : 0;
    notificationBadge.repaint();

    notificationWindow.setAnchorPosition (notificationsButton.getX() + 19, notificationsButton.getY() + 3);

    setupHeaderButton (optionsButton, optionsOff, 1057, 43, "Options", [this] { showOptionsMenu(); });

    buttons.add (&bypassButton);
    addAndMakeVisible (bypassButton);
    bypassButton.setup (processor.bypass, headerIcons[bypassOff], headerIcons[bypassOn], 1087, 43);
    bypassButton.addListeners (this, nullptr);
    bypassButton.lockMenuEnabled = false;
    // Locked with no lock menu, bypass stays locked through unlock-all and is reported as locked
    // to the randomiser.
    bypassButton.locked = true;
    bypassButton.lockBadge.setVisible (false);
    bypassButton.setImageScale (iconScale);
    bypassButton.setTitle ("Bypass");

    // The links menu is refilled on each build.
    HeaderLinks::fillMenu (linksMenu);
}

void VexaPluginWindow::showLinksMenu()
{
    // Opens without blocking, anchored to the logo button, with items 24 px high.
    linksMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&logoButton).withStandardItemHeight (24));
}
