/*
 * Builds the editor's look: the constructor fills the colour table that every later findColour
 * call reads, and all fonts handed out come from two embedded faces, picked by getTypefaceForFont.
 * The drawing overrides cover buttons, toggles, popup menus, combo box text, the corner resizer
 * and tooltips. The three const menu fields are the only state the drawing code shares: menu
 * drawing reads all three, and the shortcut text also uses menuAlpha as its horizontal scale.
 * getTooltipBounds and drawTooltip both lay out the text through layoutTooltipText, so the window
 * sized by the first fits the text drawn by the second.
 */
#include "ui/VorelLookAndFeel.h"

#include "VexaBinaryData.h"
#include "ui/EmbeddedTypefaces.h"

namespace vorel
{
namespace
{
// Builds a font on the given face at the given height; withHeight returns a changed copy, so the
// result is what the caller gets.
juce::Font fontOf (const juce::Typeface::Ptr& typeface, float height)
{
    return juce::Font (typeface).withHeight (height);
}

// Takes the font by value, so the caller's font keeps its kerning; the changed copy is returned.
juce::Font withKerning (juce::Font font, float extraKerning)
{
    font.setExtraKerningFactor (extraKerning);
    return font;
}
} // namespace

// The menu constants are fixed here for the object's lifetime; with menuAlpha at 1 the menu panel
// and highlight are opaque and the shortcut text keeps its normal width.
VorelLookAndFeel::VorelLookAndFeel()
    : menuHighlightDarkening (0.06f),
      menuAlpha (1.0f),
      menuTickOffset (0.0f)
{
    // Alert windows use the operating system's dialogs where JUCE offers them, so this class does
    // not draw them.
    setUsingNativeAlertWindows (true);

    using namespace juce;
    setColour (PopupMenu::backgroundColourId, Colour (0x00000000));
    setColour (PopupMenu::textColourId, Colour (0xff202020));
    setColour (PopupMenu::highlightedBackgroundColourId, Colour (0xffd2d2d2));
    setColour (PopupMenu::highlightedTextColourId, Colour (0xff151515));
    setColour (PopupMenu::headerTextColourId, Colour (0xff202020));
    setColour (Label::textColourId, Colour (0xff202020));
    setColour (Label::textWhenEditingColourId, Colour (0xff202020));
    setColour (ComboBox::textColourId, Colour (0xffd2d2d2));
    setColour (ComboBox::arrowColourId, Colour (0xffd2d2d2));
    // withAlpha with a byte sets alpha on the 0 to 255 scale; the knob bubbles fill and outline
    // their bodies with these two colours.
    setColour (BubbleComponent::backgroundColourId, Colour (0xffd2d2d2).withAlpha ((uint8) 0xf2));
    setColour (BubbleComponent::outlineColourId, Colour (0xff969696).withAlpha ((uint8) 0x73));
    setColour (TooltipWindow::backgroundColourId, Colour (0xffd2d2d2));
    // The knob value bubble also draws its text in this colour.
    setColour (TooltipWindow::textColourId, Colour (0xff202020));
    setColour (TextButton::buttonColourId, Colour (0xffd2d2d2).withAlpha ((uint8) 0x80));
    setColour (TextButton::buttonOnColourId, Colour (0xff3b3b3b));
    setColour (TextButton::textColourOffId, Colour (0xff000000));
    setColour (TextButton::textColourOnId, Colour (0xff202020));
    setColour (ToggleButton::textColourId, Colour (0xff202020));
    setColour (ToggleButton::tickColourId, Colour (0xff202020));
    // Editors get a zero-alpha background and outlines, so they show no box of their own; the
    // knob's edit bubble paints its body behind its editor.
    setColour (TextEditor::backgroundColourId, Colour (0x00000000));
    setColour (TextEditor::textColourId, Colour (0xff202020));
    setColour (TextEditor::outlineColourId, Colour (0x00000000));
    setColour (TextEditor::focusedOutlineColourId, Colour (0x00000000));
    setColour (TextEditor::highlightColourId, Colour (0xffa1a1a1));
    setColour (TextEditor::highlightedTextColourId, Colour (0xff181818));
    setColour (CaretComponent::caretColourId, Colour (0xff535353));
    setColour (ScrollBar::thumbColourId, Colour (0xffa1a1a1));
    setColour (ListBox::backgroundColourId, Colour (0x00000000));
    setColour (ListBox::textColourId, Colour (0xff202020));
    setColour (Slider::thumbColourId, Colour (0xff788593));
    setColour (Slider::trackColourId, Colour (0xff35495e));
    setColour (Slider::backgroundColourId, Colour (0xff18191a));
}

VorelLookAndFeel::~VorelLookAndFeel() = default;

//==============================================================================
juce::Typeface::Ptr VorelLookAndFeel::getRegularTypeface()
{
    // Each call hands back the shared face rather than building a new one.
    return EmbeddedTypefaces::regular();
}

juce::Typeface::Ptr VorelLookAndFeel::getBoldTypeface()
{
    return EmbeddedTypefaces::bold();
}

//==============================================================================
int VorelLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& scrollbar)
{
    // The thumb is at least twice the bar's thickness: a vertical bar 8 px wide and 300 px tall
    // gets a minimum of 16 px.
    return 2 * juce::jmin (scrollbar.getWidth(), scrollbar.getHeight());
}

juce::Typeface::Ptr VorelLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Only a plain bold style has a bold face here; bold italic and bold
    // underlined fall back to the regular one.
    return font.getStyleFlags() == juce::Font::bold ? getBoldTypeface() : getRegularTypeface();
}

//==============================================================================
void VorelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                             const juce::Colour& backgroundColour,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Alpha is scaled to 0.9 when enabled and 0.5 when disabled; hover darkens the fill, while a
    // press only darkens the outline further down.
    auto baseColour = backgroundColour.withMultipliedAlpha (button.isEnabled() ? 0.9f : 0.5f);

    if (shouldDrawButtonAsHighlighted)
        baseColour = baseColour.darker (0.15f);

    // One pixel comes off each size and the path starts at 0.5, so the 1 px stroke lands on pixel
    // centres inside the bounds; a button 1 px or smaller draws nothing.
    const auto width = (float) button.getWidth() - 1.0f;
    const auto height = (float) button.getHeight() - 1.0f;

    if (width <= 0.0f || height <= 0.0f)
        return;

    // A corner stays rounded only when neither of its two edges is connected: a button connected
    // on the left gets square top-left and bottom-left corners.
    const auto flatLeft = button.isConnectedOnLeft();
    const auto flatRight = button.isConnectedOnRight();
    const auto flatTop = button.isConnectedOnTop();
    const auto flatBottom = button.isConnectedOnBottom();

    constexpr float cornerSize = 3.0f;
    juce::Path outline;
    outline.addRoundedRectangle (0.5f, 0.5f, width, height, cornerSize, cornerSize,
                                 ! (flatLeft || flatTop), ! (flatRight || flatTop),
                                 ! (flatLeft || flatBottom), ! (flatRight || flatBottom));

    g.setColour (baseColour);
    g.fillPath (outline);

    // The outline is drawn in the text-off colour, darkened by 0.2 while the button is down.
    auto outlineColour = findColour (juce::TextButton::textColourOffId);

    if (shouldDrawButtonAsDown)
        outlineColour = outlineColour.darker (0.2f);

    g.setColour (outlineColour);
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

// The button height is ignored; every text button uses the regular face at 16.
juce::Font VorelLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return fontOf (getRegularTypeface(), 16.0f);
}

void VorelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The text colour comes from textColourOnId whatever the toggle state, with alpha halved when
    // disabled.
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);
    g.setColour (button.findColour (juce::TextButton::textColourOnId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const auto width = button.getWidth();
    const auto height = button.getHeight();
    // The vertical inset is at most 4 px and half the height for short buttons. The side inset is
    // the smaller of the font height and min(w, h) / 8 + 2: a 100 by 30 button gets 30 / 8 + 2 =
    // 5.
    const auto yIndent = juce::jmin (4, juce::roundToInt ((float) height * 0.5f));
    const auto indent = juce::jmin (juce::roundToInt (font.getHeight()), juce::jmin (width, height) / 8 + 2);

    // The last argument lets drawText end text that does not fit with an ellipsis.
    g.drawText (button.getButtonText(), indent, yIndent, width - 2 * indent, height - 2 * yIndent,
                juce::Justification::centred, true);
}

void VorelLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto width = button.getWidth();
    const auto height = button.getHeight();

    // Passing true counts focus held by a child too. The focus outline colour is zero-alpha in
    // this class's table, so this rectangle only shows where a component sets its own colour.
    if (button.hasKeyboardFocus (true))
    {
        g.setColour (button.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, width, height, 1);
    }

    // fontSize only sizes the tick box: it is capped at 14 and is three quarters of the height
    // below that. A 16 px high button gives 12 and a tick width of 13.2, while the label text is
    // always drawn at 16.
    const auto fontSize = juce::jmin (14.0f, (float) height * 0.75f);
    const auto tickWidth = fontSize * 1.1f;

    // The tick box starts 4 px in and is centred vertically.
    drawTickBox (g, button, 4.0f, ((float) height - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(),
                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (fontOf (getRegularTypeface(), 16.0f));

    // Opacity is set after the colour so the label of a disabled button draws at half strength.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // Text starts 5 px past the tick width: a 30 px high button gives fontSize 14, tickWidth 15.4
    // and textX 20; long labels may wrap over up to 10 lines.
    const auto textX = (int) tickWidth + 5;
    g.drawFittedText (button.getButtonText(), textX, 0, width - textX - 2, height,
                      juce::Justification::centredLeft, 10);
}

// The box side is 70 percent of w, 2 px left of x, and is centred in h with a half-pixel nudge.
// With w 15.4 the side is 10.78, and a ticked box gets a dot of 10.78 - 6 = 4.78 inset by 3; the
// dot shrinks to nothing once the side is 6 or less. Enabled, highlight and down flags are
// ignored.
void VorelLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                    bool ticked, bool, bool, bool)
{
    const auto side = w * 0.7f;
    const juce::Rectangle<float> box (x - 2.0f, y + 0.5f + (h - side) * 0.5f, side, side);

    g.setColour (findColour (juce::ToggleButton::textColourId));
    g.drawRect (box, 1.0f);

    if (ticked)
    {
        const auto dot = juce::jmax (0.0f, side - 6.0f);
        g.setColour (findColour (juce::ToggleButton::tickColourId));
        g.fillEllipse (box.getX() + 3.0f, box.getY() + 3.0f, dot, dot);
    }
}

//==============================================================================
void VorelLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (juce::Colour (0x00000000));

    const juce::Rectangle<float> panel (0.0f, 0.0f, (float) width, (float) height);
    // The panel uses the highlighted-background colour, and highlighted items darken it by
    // menuHighlightDarkening so they stand out from it.
    g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId).withAlpha (menuAlpha));
    g.fillRoundedRectangle (panel, 2.0f);

    g.setColour (juce::Colour (0x73969696));
    g.drawRoundedRectangle (panel, 2.0f, 1.0f);
}

void VorelLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                          bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                          bool hasSubMenu, const juce::String& text,
                                          const juce::String& shortcutKeyText,
                                          const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    // A separator is a 1 px line at the item's middle, 5 px in from each side: for a 10 px high
    // item, round(4.5) = 5 px come off the top first.
    if (isSeparator)
    {
        auto line = area.reduced (5, 0);
        line.removeFromTop (juce::roundToInt ((float) line.getHeight() * 0.5f - 0.5f));

        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x4c));
        g.fillRect (line.removeFromTop (1));
        return;
    }

    // r is the item area shrunk by 1 px on each side; the later layout measures from it.
    const auto r = area.toFloat().reduced (1.0f);
    const auto font = getPopupMenuFont();
    g.setFont (font);

    auto textColour = textColourToUse != nullptr ? *textColourToUse
                                                 : findColour (juce::PopupMenu::textColourId);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId)
                         .darker (menuHighlightDarkening)
                         .withAlpha (menuAlpha));
        // The highlight is inset 5 px from the left and 3 px from the top.
        g.fillRoundedRectangle (5.0f, 3.0f, r.getWidth() - 8.0f, r.getHeight() - 4.0f, 3.0f);
        textColour = findColour (juce::PopupMenu::highlightedTextColourId);
    }

    g.setColour (textColour);

    // Inactive items are set to 0.3 opacity after their colour is chosen, so their tick, arrow and
    // text draw faint.
    if (! isActive)
        g.setOpacity (0.3f);

    // A square column at the left holds the icon or the tick.
    const auto square = juce::jmin (r.getWidth(), r.getHeight());
    // remaining is the width left for the arrow and text once the square column is taken.
    auto remaining = r.getWidth() - square;

    if (icon != nullptr)
    {
        icon->drawWithin (g, { r.getX() + 8.0f, r.getY() + 4.0f,
                               juce::jmax (0.0f, square - 8.0f), juce::jmax (0.0f, r.getHeight() - 8.0f) },
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        // The 6 px tick dot sits near the column's middle: for r 200 by 24 it lands at x = 22 / 2
        // + 4 = 15 and y = 22 / 2 - 2 = 9, plus menuTickOffset.
        g.fillEllipse (juce::jmax (0.0f, square - 2.0f) / 2.0f + 4.0f,
                       juce::jmax (0.0f, r.getHeight() - 2.0f) / 2.0f - 2.0f + menuTickOffset,
                       6.0f, 6.0f);
    }

    if (hasSubMenu)
    {
        // The arrow height follows the font ascent, and its width is truncated to whole pixels and
        // never more than what remains. The triangle points right, is 0.6 of its height wide and
        // sits 5 px from the right edge.
        const auto arrowSize = 0.65f * font.getAscent();
        const auto arrowWidth = juce::jmin (remaining, (float) (int) arrowSize);
        remaining -= arrowWidth;

        const auto arrowX = r.getX() + r.getWidth() - arrowWidth - 5.0f;
        const auto centreY = r.getY() + r.getHeight() / 2.0f;

        juce::Path arrow;
        arrow.addTriangle (arrowX, centreY - arrowSize / 2.0f,
                           arrowX, centreY + arrowSize / 2.0f,
                           arrowX + 0.6f * arrowSize, centreY);
        g.fillPath (arrow);
    }

    // The text box starts 7 px past the square column and is up to 9 px narrower than what
    // remains: with r 198 wide and 22 high, remaining is 176 and, without a submenu, the box is
    // 167 wide.
    const juce::Rectangle<int> textBox (juce::roundToInt (r.getX() + square + 7.0f),
                                        area.getY(),
                                        juce::roundToInt (remaining - juce::jmin (remaining, 9.0f)),
                                        juce::roundToInt (r.getHeight()));

    g.drawFittedText (text, textBox, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut is right-aligned in the same box at three quarters of the font height, with
        // menuAlpha as its horizontal scale.
        g.setFont (font.withHeight (font.getHeight() * 0.75f).withHorizontalScale (menuAlpha));
        g.drawText (shortcutKeyText, textBox.toFloat(), juce::Justification::centredRight, true);
    }
}

void VorelLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                   const juce::String& sectionName)
{
    // Headers use the bold face at 16, 12 px in, bottom-aligned in the top 80 percent of the area
    // so that space stays below the text.
    g.setFont (fontOf (getBoldTypeface(), 16.0f));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      (int) ((float) area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}

juce::Font VorelLookAndFeel::getPopupMenuFont()
{
    // This font also sets tooltip text through layoutTooltipText.
    return withKerning (fontOf (getRegularTypeface(), 16.0f), 0.01f);
}

// The empty body means scrolling menus show no up or down arrows.
void VorelLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics&, int, int, bool)
{
}

int VorelLookAndFeel::getDefaultMenuBarHeight()
{
    return 24;
}

juce::Component* VorelLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // Menus open inside the editor rather than on the desktop, so they follow
    // its scaling and stay within the host's window.
    if (auto* target = options.getTargetComponent())
        if (auto* parent = target->getParentComponent())
            return parent;

    // With no target, or a target without a parent, the parent the options carry is used
    // unchanged.
    return options.getParentComponent();
}

int VorelLookAndFeel::getPopupMenuBorderSize()
{
    // Menus get a 2 px border around their items.
    return 2;
}

//==============================================================================
void VorelLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
}

juce::Font VorelLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    // The same font sizes the combo box label through positionComboBoxText.
    return withKerning (fontOf (getRegularTypeface(), 14.0f), 0.01f);
}

void VorelLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label spans the whole width and is inset 1 px at top and bottom; no room is kept for an
    // arrow, as drawComboBox draws nothing.
    label.setBounds (1, 1, box.getWidth(), box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
    label.repaint();
}

juce::PopupMenu::Options VorelLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    // The popup is at least as wide as the box and lays its items out in one column.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (1);
}

//==============================================================================
juce::Font VorelLookAndFeel::getLabelFont (juce::Label& label)
{
    // A label named "pluginName" gets the bold face at 27 whatever its own font.
    if (label.getName() == "pluginName")
        return withKerning (fontOf (getBoldTypeface(), 27.0f), 0.01f);

    const auto own = label.getFont();
    // Other labels keep only their point height; the face comes from getTypefaceForFont, so
    // settings such as kerning or horizontal scale on the label's font are not carried over.
    return juce::Font (getTypefaceForFont (own)).withPointHeight (own.getHeightInPoints());
}

juce::Font VorelLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    // The knob value bubble measures its text with this font to size itself.
    return withKerning (juce::Font (14.0f), 0.01f);
}

//==============================================================================
void VorelLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool)
{
    // A missing resource or data that does not decode as a drawable leaves the corner blank.
    int size = 0;
    const auto* data = VexaBinary::getNamedResource ("corner_svg", size);

    if (data == nullptr)
        return;

    auto corner = juce::Drawable::createFromImageData (data, (size_t) size);

    if (corner == nullptr)
        return;

    // The graphic fits a 2 px inset; when the corner is 4 px or less across, it keeps its own
    // transform instead.
    const juce::Rectangle<float> area (2.0f, 2.0f, (float) w - 4.0f, (float) h - 4.0f);

    if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
        corner->setTransformToFit (area, juce::RectanglePlacement::stretchToFit);

    const juce::Colour grey (0xffd3d3d3);
    // Black in the graphic turns grey, fully opaque while the mouse is over the corner and at
    // alpha 0x4c otherwise.
    corner->replaceColour (juce::Colour (0xff000000), isMouseOver ? grey : grey.withAlpha ((juce::uint8) 0x4c));
    corner->draw (g, 1.0f);
}

// The empty body draws no frame around resizable windows.
void VorelLookAndFeel::drawResizableFrame (juce::Graphics&, int, int, const juce::BorderSize<int>&)
{
}

//==============================================================================
juce::TextLayout VorelLookAndFeel::layoutTooltipText (const juce::String& text, juce::Colour colour)
{
    // Tips are centred, wrap by word and use the popup menu font, balanced into lines of at most
    // 400 px.
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centred);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.append (text, getPopupMenuFont(), colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (attributed, 400.0f);
    return layout;
}

juce::Rectangle<int> VorelLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                         juce::Rectangle<int> parentArea)
{
    // The colour only matters when drawing; here the layout just gives the size, padded by 18 px
    // across and 9 px down, so a 120 by 20 layout gives a 138 by 29 tip.
    const auto layout = layoutTooltipText (tipText, juce::Colour (0xff000000));
    const auto w = (int) (layout.getWidth() + 18.0f);
    const auto h = (int) (layout.getHeight() + 9.0f);

    // Open away from the nearer edges so the tip never sits under the mouse.
    const auto x = screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - w - 12
                                                                                : screenPos.x + 24;
    // In the lower half of the area the tip opens h + 6 above the mouse, otherwise 6 below.
    // Across, a mouse at x 700 in a 1000 px area gives 700 - 138 - 12 = 550. constrainedWithin
    // then pulls the result back inside the parent area.
    const auto y = screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - h - 6
                                                                                 : screenPos.y + 6;

    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

// The body is a rounded fill with radius 3; the outline sits on half-pixel centres, and jmax keeps
// its size from going negative for a window under 1 px.
void VorelLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 3.0f);

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1),
                            3.0f, 1.0f);

    // The text is laid out again with the same settings getTooltipBounds used, so it fits the
    // window sized there, and is drawn centred in the whole area.
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, { 0.0f, 0.0f, (float) width, (float) height });
}
} // namespace vorel
