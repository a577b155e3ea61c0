/*
 * Builds and runs the about box declared in AboutWindow.h. resized centres the fixed-size box in
 * the component and calls layoutContent, which places the logo, name, version, credit rows, notice
 * and the hidden speech bubble at fixed offsets from the box's top-left corner. show lays the box
 * out again, fades it in and resets the counters. mouseDown sorts each press into a logo click, a
 * bubble press or an outside press, and an outside press closes the box through close. The version
 * and credit texts are kept as ScrambledText constants and only turned into strings when they are
 * laid out.
 */
#include "editor/AboutWindow.h"

#include <VexaBinaryData.h>

#include "core/ScrambledText.h"
#include "formats/PluginIdentity.h"
#include "ui/VorelLookAndFeel.h"

namespace
{
// The version row reads: first piece, version number, second piece, platform, ")".
constexpr vorel::ScrambledText versionPrefix { "Version " };
#if JUCE_WINDOWS
constexpr vorel::ScrambledText versionPlatformOpening { " (64-bit" };
constexpr vorel::ScrambledText versionPlatform { " PC" };
#else
constexpr vorel::ScrambledText versionPlatformOpening { " (Linux " };
 #if JUCE_ARM
constexpr vorel::ScrambledText versionPlatform { "arm" };
 #else
constexpr vorel::ScrambledText versionPlatform { "x64" };
 #endif
#endif
// Both platform branches must give pieces of these exact lengths, 8, 8 and 3 characters, so a
// changed piece that breaks them stops the build instead of shifting the version row.
static_assert (versionPrefix.length() == 8);
static_assert (versionPlatformOpening.length() == 8);
static_assert (versionPlatform.length() == 3);

constexpr vorel::ScrambledText heading1 { "Concept & Sound" };
constexpr vorel::ScrambledText text1 { "Quillmoor Audio" };
constexpr vorel::ScrambledText heading2 { "Signal Processing" };
constexpr vorel::ScrambledText text2 { "The Quillmoor DSP team" };
constexpr vorel::ScrambledText heading3 { "Interface Design" };
constexpr vorel::ScrambledText text3 { "The Quillmoor design team" };
constexpr vorel::ScrambledText heading4 { "Built With" };
constexpr vorel::ScrambledText text4 { "JUCE" };
constexpr vorel::ScrambledText heading5 { "Typefaces" };
constexpr vorel::ScrambledText text5 { "Open Sans" };
constexpr vorel::ScrambledText noticeText { " Quillmoor Audio\nFree software under the GNU GPL v3" };

// A function-local static, built on the first call only. layoutContent sets it again on every
// layout, so each show, which lays out again, starts the bubble back at this text.
const juce::String& firstBubbleText()
{
    static const juce::String text ("You are uncommonly curious!");
    return text;
}

// The bubble's text from the logo click that changes it; other counts leave it.
const char* bubbleTextAt (int logoClicks)
{
    // Only counts 6, 8, 10, 38 and 42 change the text. Every other count, including all counts
    // past 42, returns nullptr, and logoClicked then keeps whatever text the bubble already shows.
    switch (logoClicks)
    {
        case 6:  return "Look behind you,\na Three-Headed Monkey!";
        case 8:  return "Banana Hammock.";
        case 10: return "What happens if you\nclick it 42 times?";
        case 38: return "The answer is...";
        case 42: return "42";
        default: return nullptr;
    }
}

// The bubble fades in on the fourth logo click, so counts 1 to 3 show nothing, and the first text
// stays visible from count 4 until count 6 replaces it.
constexpr int bubbleFirstShownAt = 4;
constexpr int bubbleFadeMs = 300;

juce::Font regularFont (float height)
{
    return juce::Font (vorel::VorelLookAndFeel::getRegularTypeface()).withHeight (height);
}

juce::Font boldFont (float height)
{
    return juce::Font (vorel::VorelLookAndFeel::getBoldTypeface()).withHeight (height);
}
} // namespace

AboutWindow::AboutWindow()
{
    setAlwaysOnTop (true);
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::resized()
{
    // The box keeps its fixed size and is only moved. For example, a 1000 by 600 component gives
    // boxX = (1000 - 240) / 2 = 380 and boxY = 197 / 2 + 2 = 98 + 2 = 100, using integer division.
    boxX = (getWidth() - boxWidth) / 2;
    boxY = (getHeight() - boxHeight) / 2 + 2;
    layoutContent();
}

void AboutWindow::layoutLabel (juce::Label& label, int y, int height, const juce::Font& font, const juce::String& text)
{
    addAndMakeVisible (label);
    label.setJustificationType (juce::Justification::centred);
    // The labels ignore the mouse, so a press on any text row reaches this component's mouseDown
    // and is sorted there. Each label spans the box's full width and is centred in it.
    label.setInterceptsMouseClicks (false, false);
    label.setBounds (boxX, y, boxWidth, height);
    label.setFont (font);
    label.setText (text, juce::dontSendNotification);
}

void AboutWindow::layoutContent()
{
    // The logo takes the box's own text colour, so it always matches the rows
    // under it, whatever look-and-feel the box has.
    logo = juce::Drawable::createFromImageData (VexaBinary::quillmoorlogo_svg, (size_t) VexaBinary::quillmoorlogo_svgSize);

    // The drawable is created again on every layout, and assigning it to the unique_ptr destroys
    // the previous one. If the image data does not parse, the box is simply drawn without a logo.
    if (logo != nullptr)
    {
        addAndMakeVisible (*logo);

        // The fit is skipped when the box has no width, so the logo is never fitted into an empty
        // area.
        if (boxWidth > 0)
            logo->setTransformToFit (getLogoArea().toFloat(), juce::RectanglePlacement::centred);

        logo->replaceColour (juce::Colours::black, findColour (juce::Label::textColourId));
    }

    // Rows are placed at fixed offsets from boxY. The name sits at 73 and the version at 93. Each
    // credit row is 45 px below the last, with its text 16 px under its heading: credit 4 starts
    // at 125 + 180 = 305, and its text ends at 321 + 22 = 343, just above the 42 px notice at 351,
    // which is tall enough for its two lines.
    layoutLabel (nameLabel, boxY + 73, 20, boldFont (16.0f), "Vexa");
    layoutLabel (versionLabel, boxY + 93, 20, regularFont (12.0f),
                 versionPrefix.toString() + PluginIdentity::versionText + versionPlatformOpening.toString()
                     + versionPlatform.toString() + ")");

    const std::array<juce::String, numCredits> headings { heading1.toString(), heading2.toString(), heading3.toString(),
                                                          heading4.toString(), heading5.toString() };
    const std::array<juce::String, numCredits> texts { text1.toString(), text2.toString(), text3.toString(),
                                                       text4.toString(), text5.toString() };

    for (int i = 0; i < numCredits; ++i)
    {
        const auto y = boxY + 125 + 45 * i;
        layoutLabel (creditHeadings[(size_t) i], y, 22, boldFont (14.0f), headings[(size_t) i]);
        layoutLabel (creditTexts[(size_t) i], y + 16, 22, regularFont (14.0f), texts[(size_t) i]);
    }

    layoutLabel (noticeLabel, boxY + 351, 42, regularFont (12.0f), juce::String (juce::CharPointer_UTF8 ("\xc2\xa9")) + noticeText.toString());

    // Added hidden, so the bubble stays invisible until logoClicked fades it in. It spans 77 to
    // 117 below boxY, on top of the name and version rows, and well below the logo area, which
    // ends at 59.
    addChildComponent (speechBubble);
    speechBubble.setBounds (boxX + 15, boxY + 77, boxWidth - 30, 40);
    speechBubble.setText (firstBubbleText());

    const auto bubbleFont = regularFont (14.0f);

    // The font is only assigned and repainted when it differs, so laying out again does not
    // repaint the bubble for nothing.
    if (speechBubble.font != bubbleFont)
    {
        speechBubble.font = bubbleFont;
        speechBubble.repaint();
    }

    // A press on the bubble hides it; it must also reach mouseDown here, so
    // that it does not count as a press outside the logo.
    speechBubble.addMouseListener (this, true);
}

void AboutWindow::paint (juce::Graphics& g)
{
    // The box is inset by 1 px on each side, so the 1 px outline drawn on it stays inside the
    // component's bounds.
    const juce::Rectangle<float> box ((float) (boxX + 1), (float) (boxY + 1), (float) (boxWidth - 2), (float) (boxHeight - 2));

    g.setColour (juce::Colour (0xf2d2d2d2));
    g.fillRoundedRectangle (box, 7.0f);
    g.setColour (juce::Colour (0x73969696));
    g.drawRoundedRectangle (box, 7.0f, 1.0f);
}

void AboutWindow::show()
{
    // resized runs first, so the layout matches the current size and the bubble gets its first
    // text back before the fade starts. With outsideClicksToClose at 1, the first outside press
    // closes the box.
    resized();
    animator.fadeIn (this, fadeMs);
    outsideClicksToClose = 1;
    logoClicks = 0;
    outsideClicks = 0;
    speechBubble.fadeOut();
}

void AboutWindow::mouseDown (const juce::MouseEvent& event)
{
    // The position is converted into this component's space because the event may come from the
    // speech bubble, through the mouse listener added in layoutContent.
    const auto position = event.getEventRelativeTo (this).getPosition();
    const auto logoArea = getLogoArea();

    // Both edges of the logo rows count: the area is closed on all four sides.
    if (position.x >= logoArea.getX() && position.x <= logoArea.getRight()
        && position.y >= logoArea.getY() && position.y <= logoArea.getBottom())
    {
        logoClicked();
        return;
    }

    // A press on the bubble only hides the bubble. It returns before the outside counter is
    // touched, so it never closes the box.
    if (event.eventComponent == &speechBubble)
    {
        speechBubble.fadeOut();
        return;
    }

    ++outsideClicks;

    // The box is only closed while it is still partly visible, so a press that lands while the
    // alpha is 0 does nothing.
    if (outsideClicks >= outsideClicksToClose && getAlpha() > 0.0f)
        close();
}

void AboutWindow::logoClicked()
{
    ++logoClicks;

    // The fade-in happens at exactly the fourth click. show puts the count back to zero, so each
    // showing needs four new clicks.
    if (logoClicks == bubbleFirstShownAt)
        speechBubble.animator.fadeIn (&speechBubble, bubbleFadeMs);

    if (const auto* text = bubbleTextAt (logoClicks))
        speechBubble.setText (juce::String::fromUTF8 (text));
}

void AboutWindow::close()
{
    // The fade runs on a picture of the box that stands in its parent, so the
    // box itself stops taking presses at once.
    if (isVisible() && getParentComponent() != nullptr)
        animator.animateComponent (this, getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);

    setVisible (false);
}
