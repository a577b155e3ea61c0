/*
 * Checks VorelLookAndFeel in four areas: its colour table against a plain LookAndFeel_V4, its
 * shared embedded typefaces and the fonts each widget hook returns, tooltip placement, and the
 * pixels its drawing hooks produce. Each drawing test paints into a blank ARGB image through a
 * scoped juce::Graphics and then samples single pixels, so every probed coordinate follows from
 * the geometry noted beside it. Rendered colours go through expectColourNear with a small
 * tolerance, because values read back from a partly transparent image can drift by rounding. Each
 * test builds its own look-and-feel and components, so the only thing shared between tests is the
 * typefaces returned by the static getters.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "VexaBinaryData.h"
#include "ui/VorelLookAndFeel.h"

using vorel::VorelLookAndFeel;

namespace
{
// Returns a fully transparent canvas, because the final true clears it. Any pixel with non-zero
// alpha was therefore painted by the code under test.
juce::Image blankImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true);
}

// Colour channels of a pixel read back unpremultiplied may be off by one.
void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance, const char* where)
{
    // Checks each channel on its own and tags every failure with the where label, so a failing
    // sample names the part of the drawing it probed.
    EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance) << where;
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << where;
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << where;
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << where;
}
} // namespace

// Every row pins both the numeric value of a JUCE colour id and the ARGB colour the look-and-feel
// gives it. The second loop samples ids outside the table to confirm they still match a stock
// LookAndFeel_V4.
TEST (VorelLookAndFeel, ColourTableSetsEveryListedIdAndLeavesTheRestToTheBase)
{
    using namespace juce;

    // expectedIdValue guards against the enum values moving: if an id changes, the first check
    // fails even when the colour lookup still agrees.
    struct Row { int id; int expectedIdValue; uint32 argb; };
    const Row rows[] = {
        { PopupMenu::backgroundColourId,            0x1000700, 0x00000000 },
        { PopupMenu::textColourId,                  0x1000600, 0xff202020 },
        { PopupMenu::highlightedBackgroundColourId, 0x1000900, 0xffd2d2d2 },
        { PopupMenu::highlightedTextColourId,       0x1000800, 0xff151515 },
        { PopupMenu::headerTextColourId,            0x1000601, 0xff202020 },
        { Label::textColourId,                      0x1000281, 0xff202020 },
        { Label::textWhenEditingColourId,           0x1000284, 0xff202020 },
        { ComboBox::textColourId,                   0x1000a00, 0xffd2d2d2 },
        { ComboBox::arrowColourId,                  0x1000e00, 0xffd2d2d2 },
        { BubbleComponent::backgroundColourId,      0x1000af0, 0xf2d2d2d2 },
        { BubbleComponent::outlineColourId,         0x1000af1, 0x73969696 },
        { TooltipWindow::backgroundColourId,        0x1001b00, 0xffd2d2d2 },
        { TooltipWindow::textColourId,              0x1001c00, 0xff202020 },
        { TextButton::buttonColourId,               0x1000100, 0x80d2d2d2 },
        { TextButton::buttonOnColourId,             0x1000101, 0xff3b3b3b },
        { TextButton::textColourOffId,              0x1000102, 0xff000000 },
        { TextButton::textColourOnId,               0x1000103, 0xff202020 },
        { ToggleButton::textColourId,               0x1006501, 0xff202020 },
        { ToggleButton::tickColourId,               0x1006502, 0xff202020 },
        { TextEditor::backgroundColourId,           0x1000200, 0x00000000 },
        { TextEditor::textColourId,                 0x1000201, 0xff202020 },
        { TextEditor::outlineColourId,              0x1000205, 0x00000000 },
        { TextEditor::focusedOutlineColourId,       0x1000206, 0x00000000 },
        { TextEditor::highlightColourId,            0x1000202, 0xffa1a1a1 },
        { TextEditor::highlightedTextColourId,      0x1000203, 0xff181818 },
        { CaretComponent::caretColourId,            0x1000204, 0xff535353 },
        { ScrollBar::thumbColourId,                 0x1000400, 0xffa1a1a1 },
        { ListBox::backgroundColourId,              0x1002800, 0x00000000 },
        { ListBox::textColourId,                    0x1002820, 0xff202020 },
        { Slider::thumbColourId,                    0x1001300, 0xff788593 },
        { Slider::trackColourId,                    0x1001310, 0xff35495e },
        { Slider::backgroundColourId,               0x1001200, 0xff18191a },
    };

    VorelLookAndFeel lf;

    for (const auto& row : rows)
    {
        EXPECT_EQ (row.id, row.expectedIdValue);
        // getARGB compares the packed 32-bit value exactly, so no rounding tolerance applies here,
        // unlike the rendered-pixel checks. std::hex prints the failing id in the same base as the
        // table.
        EXPECT_EQ (lf.findColour (row.id).getARGB(), row.argb) << "colour id 0x" << std::hex << row.id;
    }

    // Ids the table leaves alone keep the stock values.
    LookAndFeel_V4 stock;
    // Each id is cast to int because the enums belong to different classes and could not otherwise
    // share one braced initializer list.
    for (auto id : { (int) TooltipWindow::outlineColourId, (int) Slider::textBoxTextColourId,
                     (int) ResizableWindow::backgroundColourId, (int) ComboBox::backgroundColourId })
        EXPECT_EQ (lf.findColour (id), stock.findColour (id)) << "colour id 0x" << std::hex << id;

   #if ! (JUCE_LINUX || JUCE_BSD) // JUCE has no native alert windows there
    EXPECT_TRUE (lf.isUsingNativeAlertWindows());
   #endif
    // The menu tuning values are read as public fields. The 0.06 darkening is the one that turns
    // 0xd2 into 0xc6 in the menu highlight test below.
    EXPECT_FLOAT_EQ (lf.menuHighlightDarkening, 0.06f);
    EXPECT_FLOAT_EQ (lf.menuAlpha, 1.0f);
    EXPECT_FLOAT_EQ (lf.menuTickOffset, 0.0f);
}

// Both faces must load with the expected family and style names, and they must be the very same
// objects whichever instance asks for them.
TEST (VorelLookAndFeel, EmbeddedFacesAreOpenSansAndSharedByEveryInstance)
{
    const auto regular = VorelLookAndFeel::getRegularTypeface();
    const auto bold = VorelLookAndFeel::getBoldTypeface();

    ASSERT_NE (regular, nullptr);
    ASSERT_NE (bold, nullptr);
    EXPECT_EQ (regular->getName(), "Open Sans");
    EXPECT_EQ (bold->getName(), "Open Sans");
    EXPECT_EQ (regular->getStyle(), "Regular");
    EXPECT_EQ (bold->getStyle(), "Bold");

    {
        // The first instance lives on the heap so that reset can destroy it mid-scope while second
        // stays alive. This shows the faces are not owned by any one instance.
        auto first = std::make_unique<VorelLookAndFeel>();
        VorelLookAndFeel second;

        // A plain style is used because, as the next test shows, plain selects the regular face.
        const juce::Font plain (12.0f);
        EXPECT_EQ (first->getTypefaceForFont (plain), second.getTypefaceForFont (plain));
        EXPECT_EQ (first->getTypefaceForFont (plain), regular);

        // Losing one instance leaves the faces intact for the others.
        first.reset();
        EXPECT_EQ (second.getTypefaceForFont (plain), regular);
        EXPECT_EQ (regular->getName(), "Open Sans");
    }

    // After both instances are gone, the static getters still hand back the same pointers, so the
    // faces outlive every instance.
    EXPECT_EQ (VorelLookAndFeel::getRegularTypeface(), regular);
    EXPECT_EQ (VorelLookAndFeel::getBoldTypeface(), bold);
}

// Only the exact bold flag picks the bold face. Adding italic or underline on top falls back to
// regular, as do plain and italic alone.
TEST (VorelLookAndFeel, OnlyAPlainBoldStyleGetsTheBoldFace)
{
    VorelLookAndFeel lf;
    const auto regular = VorelLookAndFeel::getRegularTypeface();
    const auto bold = VorelLookAndFeel::getBoldTypeface();

    // expected is a raw pointer. The regular and bold Ptr holders above keep both typefaces alive
    // for the whole test.
    struct Case { int styleFlags; juce::Typeface* expected; };
    const Case cases[] = {
        { juce::Font::plain, regular.get() },
        { juce::Font::bold, bold.get() },
        { juce::Font::italic, regular.get() },
        { juce::Font::bold | juce::Font::italic, regular.get() },
        { juce::Font::bold | juce::Font::underlined, regular.get() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lf.getTypefaceForFont (juce::Font (15.0f, c.styleFlags)).get(), c.expected)
            << "style flags " << c.styleFlags;
}

TEST (VorelLookAndFeel, FontsHandedOutUseTheEmbeddedFacesAtTheirSizes)
{
    VorelLookAndFeel lf;
    const auto regular = VorelLookAndFeel::getRegularTypeface();
    // These components exist only because the font hooks take a reference to one. Their state is
    // left at the defaults.
    juce::ComboBox box;
    juce::TextButton button;
    juce::Slider slider;

    struct Case { const char* what; juce::Font font; float height; float kerning; };
    // The text button font is requested with a height of 40 yet still expected at 16, so at this
    // size its height does not come from that argument.
    const Case cases[] = {
        { "popup menu", lf.getPopupMenuFont(), 16.0f, 0.01f },
        { "text button", lf.getTextButtonFont (button, 40), 16.0f, 0.0f },
        { "combo box", lf.getComboBoxFont (box), 14.0f, 0.01f },
    };

    for (const auto& c : cases)
    {
        // The typeface pointer is compared with the shared regular face. A font that merely named
        // the same family but resolved to another typeface object would fail.
        EXPECT_EQ (c.font.getTypefacePtr(), regular) << c.what;
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height) << c.what;
        EXPECT_FLOAT_EQ (c.font.getExtraKerningFactor(), c.kerning) << c.what;
    }

    // The slider pop-up keeps JUCE's default face.
    const auto popup = lf.getSliderPopupFont (slider);
    // The pop-up font carries JUCE's default sans-serif name rather than an embedded face. Its
    // height and kerning still match the combo box font.
    EXPECT_EQ (popup.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FLOAT_EQ (popup.getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (popup.getExtraKerningFactor(), 0.01f);
}

// The pluginName label gets the bold face at height 27 with kerning 0.01. Other labels keep their
// own size and only switch to bold for a plain bold style.
TEST (VorelLookAndFeel, LabelFontsFollowTheNameOrTheLabelsOwnFont)
{
    VorelLookAndFeel lf;
    const auto regular = VorelLookAndFeel::getRegularTypeface();
    const auto bold = VorelLookAndFeel::getBoldTypeface();

    juce::Label productLabel ("pluginName", "Vexa");
    // This italic 9-point font has no effect on the result: the expected answer is the bold face
    // at 27.
    productLabel.setFont (juce::Font (9.0f, juce::Font::italic));
    const auto productFont = lf.getLabelFont (productLabel);
    EXPECT_EQ (productFont.getTypefacePtr(), bold);
    EXPECT_FLOAT_EQ (productFont.getHeight(), 27.0f);
    EXPECT_FLOAT_EQ (productFont.getExtraKerningFactor(), 0.01f);

    struct Case { int styleFlags; juce::Typeface::Ptr expected; };
    for (const auto& c : { Case { juce::Font::bold, bold }, Case { juce::Font::plain, regular },
                           Case { juce::Font::bold | juce::Font::italic, regular } })
    {
        juce::Label label ("caption", "Mix");
        const juce::Font own (20.0f, c.styleFlags);
        label.setFont (own);

        const auto font = lf.getLabelFont (label);
        EXPECT_EQ (font.getTypefacePtr(), c.expected) << "style flags " << c.styleFlags;
        // Size is compared in points within 1e-3 rather than through getHeight, so the check holds
        // as long as the returned font keeps the label's point size on a different typeface.
        EXPECT_NEAR (font.getHeightInPoints(), own.getHeightInPoints(), 1.0e-3f);
        // Unlike the pluginName label, these fonts carry no extra kerning.
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.0f);
    }
}

// Placement follows which side of the area's centre the mouse is on. On the left half the tip
// starts 24 px right of the pointer, and on the right half it ends 12 px left of it. In the upper
// half it starts 6 px below the pointer, and in the lower half it ends 6 px above.
TEST (VorelLookAndFeel, TooltipOpensAwayFromTheNearerEdgesAndStaysInside)
{
    VorelLookAndFeel lf;
    const juce::Rectangle<int> area (100, 50, 800, 600); // centre at (500, 350)
    const juce::String tip ("Drag to change the value");

    // A first call from an upper-left position supplies the width and height that every later case
    // reuses, since the size depends only on the text.
    const auto reference = lf.getTooltipBounds (tip, { 300, 100 }, area);
    const auto w = reference.getWidth();
    const auto h = reference.getHeight();
    // These bounds fit a 400 px wrap width plus 18 px of horizontal padding: more than 18 wide, at
    // most 418 wide, and more than 9 high.
    EXPECT_GT (w, 18);
    EXPECT_LT (w, 400 + 18 + 1);
    EXPECT_GT (h, 9);

    struct Case { juce::Point<int> mouse; int expectedX; int expectedY; };
    // With the mouse at (700, 100), x = 700 - w - 12 puts the right edge 12 px left of the
    // pointer, while y is 106. The exact centre (500, 350) is treated as upper left, but (501,
    // 351) lies past the centre on both axes and flips both directions.
    const Case cases[] = {
        { { 300, 100 }, 300 + 24,    100 + 6 },     // upper left: right of and below the mouse
        { { 700, 100 }, 700 - w - 12, 100 + 6 },    // upper right: to the left
        { { 300, 500 }, 300 + 24,    500 - h - 6 }, // lower left: above
        { { 700, 500 }, 700 - w - 12, 500 - h - 6 },
        { { 500, 350 }, 500 + 24,    350 + 6 },     // the centre itself counts as the upper left
        { { 501, 351 }, 501 - w - 12, 351 - h - 6 },
    };

    for (const auto& c : cases)
    {
        const auto bounds = lf.getTooltipBounds (tip, c.mouse, area);
        EXPECT_EQ (bounds, juce::Rectangle<int> (c.expectedX, c.expectedY, w, h))
            << "mouse at " << c.mouse.x << ", " << c.mouse.y;
    }

    // Close to an edge the tip is pushed back inside the area.
    for (auto mouse : { juce::Point<int> (105, 55), juce::Point<int> (890, 640), juce::Point<int> (499, 60) })
    {
        // These probes use a smaller 300 x 200 area, so points near or even outside it, such as
        // (890, 640), must still give bounds wholly inside the area.
        const auto bounds = lf.getTooltipBounds (tip, mouse, { 100, 50, 300, 200 });
        EXPECT_TRUE (juce::Rectangle<int> (100, 50, 300, 200).contains (bounds))
            << "mouse at " << mouse.x << ", " << mouse.y;
    }

    // Long tips wrap at 400 pixels.
    const auto longTip = lf.getTooltipBounds (juce::String::repeatedString ("word ", 80), { 300, 100 }, area);
    // Eighty repetitions of the word must wrap. The width may exceed 400 only by the 18 px of
    // padding, and the height must be more than two single-line heights.
    EXPECT_LE (longTip.getWidth(), 400 + 18);
    EXPECT_GT (longTip.getHeight(), 2 * h);
}

// Draws a tooltip into a 120 x 30 image, then probes the background colour, a translucent rounded
// corner at (0, 0) and dark text in the middle.
TEST (VorelLookAndFeel, TooltipIsALightRoundedBoxWithDarkText)
{
    VorelLookAndFeel lf;
    auto image = blankImage (120, 30);
    {
        juce::Graphics g (image);
        lf.drawTooltip (g, "Mix", 120, 30);
    }

    expectColourNear (image.getPixelAt (10, 15), juce::Colour (0xffd2d2d2), 1, "background");
    // A square corner would leave (0, 0) fully opaque, so partial alpha there shows the box is
    // rounded.
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 255) << "rounded corner";

    // Counts pixels with red below 0x60 in columns 45 to 74 and rows 5 to 24. More than five means
    // glyph ink landed near the middle, which checks centring without relying on exact glyph
    // shapes.
    int darkPixels = 0;
    for (int y = 5; y < 25; ++y)
        for (int x = 45; x < 75; ++x)
            darkPixels += image.getPixelAt (x, y).getRed() < 0x60 ? 1 : 0;
    EXPECT_GT (darkPixels, 5) << "centred text";
}

// Draws the same 40 x 40 tick box unticked and then ticked. Only the centre pixel should change,
// while the outline at x = 8 stays, and the inside of the box off the dot and the area right of it
// stay empty.
TEST (VorelLookAndFeel, TickBoxIsAnOutlineWithADotWhenTicked)
{
    VorelLookAndFeel lf;
    juce::ToggleButton button;

    for (const bool ticked : { false, true })
    {
        auto image = blankImage (40, 40);
        {
            juce::Graphics g (image);
            // Side 14: the box spans (8, 13.5) to (22, 27.5); the dot is an 8 x 8
            // circle centred on (15, 20.5).
            lf.drawTickBox (g, button, 10.0f, 10.0f, 20.0f, 20.0f, ticked, true, false, false);
        }

        // (15, 20) lies inside the dot centred on (15, 20.5), so it is fully inked when ticked and
        // empty otherwise.
        const auto centre = image.getPixelAt (15, 20);
        if (ticked)
            expectColourNear (centre, juce::Colour (0xff202020), 1, "dot");
        else
            EXPECT_EQ (centre.getAlpha(), 0);

        // The box's left edge is a one-pixel outline at x = 8.
        EXPECT_GT (image.getPixelAt (8, 20).getAlpha(), 100);
        // (10, 15) is inside the box but outside the dot, which spans x 11 to 19 and y 16.5 to
        // 24.5. This shows the box itself is not filled.
        EXPECT_EQ (image.getPixelAt (10, 15).getAlpha(), 0);
        // (30, 20) lies right of the box's edge at x 22, so the box is narrower than the 20 px
        // area passed in.
        EXPECT_EQ (image.getPixelAt (30, 20).getAlpha(), 0);
    }
}

// Checks the fill colour, alpha and corner shape of the button background across connected edges,
// enabled state and highlight.
TEST (VorelLookAndFeel, ButtonBackgroundRoundsOnlyFreeCornersAndDimsWhenDisabled)
{
    VorelLookAndFeel lf;
    // Grey 128 at alpha 200 is expected to fill at alpha 180 when enabled and 100 when disabled,
    // so the drawing scales the given alpha by 0.9 and 0.5.
    const juce::Colour background = juce::Colour (0xff808080).withAlpha ((juce::uint8) 200);

    struct Case { int connectedEdges; bool enabled; bool highlighted; bool topLeftSquare; bool bottomRightSquare; int fillAlpha; int fillGrey; };
    // Connecting the left or the top edge squares the top-left corner, while connecting right and
    // bottom squares only the bottom-right. With no connection every corner is rounded.
    const Case cases[] = {
        { 0, true, false, false, false, 180, 128 },
        { 0, false, false, false, false, 100, 128 },
        { 0, true, true, false, false, 180, 111 }, // darker by 0.15: 128 / 1.15, truncated
        { juce::Button::ConnectedOnLeft, true, false, true, false, 180, 128 },
        { juce::Button::ConnectedOnTop, true, false, true, false, 180, 128 },
        { juce::Button::ConnectedOnRight | juce::Button::ConnectedOnBottom, true, false, false, true, 180, 128 },
    };

    for (const auto& c : cases)
    {
        juce::Component parent;
        juce::TextButton button;
        parent.addAndMakeVisible (button);
        // Disabling the parent makes the button report itself disabled through its parent chain,
        // without touching the button's own flag.
        parent.setEnabled (c.enabled);
        button.setConnectedEdges (c.connectedEdges);
        // The image is the same 60 x 30 as the button, so the sampled corners line up with the
        // drawn frame.
        button.setBounds (0, 0, 60, 30);

        auto image = blankImage (60, 30);
        {
            juce::Graphics g (image);
            lf.drawButtonBackground (g, button, background, c.highlighted, false);
        }

        const auto fill = image.getPixelAt (30, 15);
        EXPECT_NEAR (fill.getAlpha(), c.fillAlpha, 1) << "edges " << c.connectedEdges;
        EXPECT_NEAR (fill.getRed(), c.fillGrey, 2) << "edges " << c.connectedEdges;

        // A square corner covers the pixel just inside it fully, a rounded one
        // leaves it partly empty.
        const auto topLeft = image.getPixelAt (1, 1).getAlpha();
        const auto bottomRight = image.getPixelAt (58, 28).getAlpha();
        // Comparing against the fill alpha rather than 255 works for the disabled case too, since
        // a square corner pixel carries the same alpha as the centre.
        EXPECT_EQ (topLeft == fill.getAlpha(), c.topLeftSquare) << "edges " << c.connectedEdges;
        EXPECT_EQ (bottomRight == fill.getAlpha(), c.bottomRightSquare) << "edges " << c.connectedEdges;

        // The outline is black.
        const auto edge = image.getPixelAt (30, 0);
        // (30, 0) lies on the top edge, where the outline must be visible (alpha over 60) and dark
        // (red under 70) even though the fill is mid grey.
        EXPECT_GT (edge.getAlpha(), 60);
        EXPECT_LT (edge.getRed(), 70);
    }

    // Nothing is drawn on a button too small to hold a frame.
    juce::TextButton tiny;
    // A 1-pixel-wide button cannot hold the frame, so column 0 must stay fully transparent from
    // top to bottom.
    tiny.setBounds (0, 0, 1, 20);
    auto image = blankImage (4, 20);
    {
        juce::Graphics g (image);
        lf.drawButtonBackground (g, tiny, background, false, false);
    }
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ (image.getPixelAt (0, y).getAlpha(), 0);
}

// Checks the text ink of a text button in all four enabled and toggled combinations, then the
// toggle button's text and tick box in each enabled state.
TEST (VorelLookAndFeel, ButtonTextsUseTheOnColourAndHalfOpacityWhenDisabled)
{
    VorelLookAndFeel lf;

    // The strongest ink of the text tells its colour and opacity.
    auto strongestInk = [] (const juce::Image& image)
    {
        // Starts from full transparency so the first painted pixel replaces it, and ties keep the
        // earlier pixel. Antialiased edges only lower alpha, so the most opaque pixel shows the
        // text's full colour.
        juce::Colour strongest (0x00000000);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                    strongest = image.getPixelAt (x, y);
        return strongest;
    };

    for (const bool enabled : { true, false })
    {
        for (const bool toggled : { false, true })
        {
            juce::Component parent;
            juce::TextButton button ("WWW");
            parent.addAndMakeVisible (button);
            parent.setEnabled (enabled);
            button.setBounds (0, 0, 100, 30);
            button.setToggleState (toggled, juce::dontSendNotification);
            // The on colour is red and the off colour blue. Red is expected in both toggle states,
            // so the text always uses textColourOnId.
            button.setColour (juce::TextButton::textColourOnId, juce::Colours::red);
            button.setColour (juce::TextButton::textColourOffId, juce::Colours::blue);

            auto image = blankImage (100, 30);
            {
                juce::Graphics g (image);
                lf.drawButtonText (g, button, false, false);
            }

            const auto ink = strongestInk (image);
            // Disabled text is drawn at half opacity, about 128, and the check allows 2 steps of
            // rounding either way.
            EXPECT_NEAR (ink.getAlpha(), enabled ? 255 : 128, 2) << "enabled " << enabled << " toggled " << toggled;
            EXPECT_GT (ink.getRed(), 240) << "enabled " << enabled << " toggled " << toggled;
            EXPECT_LT (ink.getBlue(), 15) << "enabled " << enabled << " toggled " << toggled;
        }

        juce::Component parent;
        juce::ToggleButton toggle ("WWW");
        parent.addAndMakeVisible (toggle);
        parent.setEnabled (enabled);
        toggle.setBounds (0, 0, 120, 20);

        auto image = blankImage (120, 20);
        {
            juce::Graphics g (image);
            lf.drawToggleButton (g, toggle, false, false);
        }

        // The text starts right of the 15.4-wide tick column; the tick box is
        // drawn whatever the state.
        auto textArea = image.getClippedImage ({ 21, 0, 99, 20 });
        EXPECT_NEAR (strongestInk (textArea).getAlpha(), enabled ? 255 : 128, 2) << "toggle enabled " << enabled;
        // (2, 10) hits the tick box outline, and (7, 10), inside the box, must be empty because
        // the toggle is not ticked.
        EXPECT_GT (image.getPixelAt (2, 10).getAlpha(), 100) << "tick box edge";
        EXPECT_EQ (image.getPixelAt (7, 10).getAlpha(), 0) << "unticked box is empty";
    }
}

// Draws a separator item at heights 10, 12 and 9 and scans column 50 to confirm that exactly one
// row carries the faint line.
TEST (VorelLookAndFeel, MenuSeparatorIsAFaintLineAcrossTheMiddle)
{
    VorelLookAndFeel lf;

    // The line sits at trunc-to-even of height / 2 - 0.5: 4.5 goes to 4, 5.5 to 6.
    struct Case { int height; int lineY; };
    // For height 9, 9 / 2 - 0.5 is already the whole number 4, so the line sits on row 4 with no
    // rounding.
    for (const auto& c : { Case { 10, 4 }, Case { 12, 6 }, Case { 9, 4 } })
    {
        auto image = blankImage (100, c.height);
        {
            juce::Graphics g (image);
            // The first two flags mark the item as a separator and as active. The empty texts and
            // null pointers leave nothing else to draw.
            lf.drawPopupMenuItem (g, { 0, 0, 100, c.height }, true, true, false, false, false, {}, {}, nullptr, nullptr);
        }

        for (int y = 0; y < c.height; ++y)
        {
            const auto pixel = image.getPixelAt (50, y);
            // The line uses the text grey at alpha 0x4c. A tolerance of 3 absorbs rounding when
            // the translucent pixel is read back.
            if (y == c.lineY)
                expectColourNear (pixel, juce::Colour (0xff202020).withAlpha ((juce::uint8) 0x4c), 3, "line");
            else
                EXPECT_EQ (pixel.getAlpha(), 0) << "height " << c.height << " row " << y;
        }

        // The line is inset horizontally: x 4 is empty and x 5 drawn, so it starts 5 px in, and it
        // has ended by x 95.
        EXPECT_EQ (image.getPixelAt (4, c.lineY).getAlpha(), 0);
        EXPECT_GT (image.getPixelAt (5, c.lineY).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (95, c.lineY).getAlpha(), 0);
    }
}

TEST (VorelLookAndFeel, MenuItemHighlightTickIconAndSubMenuArrow)
{
    VorelLookAndFeel lf;
    const juce::Rectangle<int> area (0, 0, 200, 24);

    // r = (1, 1, 198, 22); the left column is 22 wide; the tick dot is the
    // 6 x 6 circle at (14, 8).
    const juce::Point<int> dotPixel (17, 9);
    // (8, 12) lies inside the highlight but away from the tick dot, so it shows only the row
    // background.
    const juce::Point<int> highlightOnly (8, 12);

    // Each call renders one item into a fresh image the size of area. The texts are empty, so only
    // the tick, highlight, icon or arrow can add pixels.
    auto draw = [&] (bool active, bool highlighted, bool ticked, bool subMenu, const juce::Drawable* icon)
    {
        auto image = blankImage (area.getWidth(), area.getHeight());
        juce::Graphics g (image);
        lf.drawPopupMenuItem (g, area, false, active, highlighted, ticked, subMenu, {}, {}, icon, nullptr);
        return image;
    };

    {
        const auto image = draw (true, false, true, false, nullptr);
        expectColourNear (image.getPixelAt (dotPixel.x, dotPixel.y), juce::Colour (0xff202020), 1, "tick dot");
        EXPECT_EQ (image.getPixelAt (highlightOnly.x, highlightOnly.y).getAlpha(), 0);
    }
    {
        // Highlighted rows are darkened by 0.06: 0xd2 / 1.06, truncated, is 0xc6.
        const auto image = draw (false, true, false, false, nullptr);
        expectColourNear (image.getPixelAt (highlightOnly.x, highlightOnly.y), juce::Colour (0xffc6c6c6), 1, "highlight");
        // (3, 12) near the left and (12, 1) on the top row stay empty even though both lie inside
        // r, so the highlight is inset further on both axes.
        EXPECT_EQ (image.getPixelAt (3, 12).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (12, 1).getAlpha(), 0);
    }
    {
        // Inactive items are drawn at opacity 0.3.
        const auto image = draw (false, false, true, false, nullptr);
        // 0.3 of 255 is 76.5, hence an alpha of 77 within 2.
        EXPECT_NEAR (image.getPixelAt (dotPixel.x, dotPixel.y).getAlpha(), 77, 2);
    }
    {
        // With an icon the tick dot is not drawn; the 2 x 2 icon is centred in
        // (9, 5, 14, 14).
        juce::Image iconImage (juce::Image::ARGB, 2, 2, true);
        iconImage.clear (iconImage.getBounds(), juce::Colours::red);
        juce::DrawableImage icon (iconImage);

        const auto image = draw (true, false, true, false, &icon);
        EXPECT_EQ (image.getPixelAt (dotPixel.x, dotPixel.y).getAlpha(), 0);
        // (15, 11) sits beside the centre (16, 12) of the box (9, 5, 14, 14), so the icon covers
        // it whether drawn at its own size or fitted to that box.
        expectColourNear (image.getPixelAt (15, 11), juce::Colours::red, 1, "icon");
    }
    {
        // The sub-menu arrow is a filled triangle pointing right, 5 px in from
        // the right edge.
        const auto a = 0.65f * lf.getPopupMenuFont().getAscent();
        // Rebuilds the expected arrow x: r's right edge 1 + 198, minus the arrow width a truncated
        // to whole pixels, minus the 5 px inset. Here a is 0.65 of the menu font's ascent.
        const auto arrowX = 1.0f + 198.0f - (float) (int) a - 5.0f;
        const auto image = draw (true, false, false, true, nullptr);

        // A quarter of the way across the arrow on the middle row 12 must be solid. Two pixels
        // past 0.6 a, and two pixels before its left edge, must be empty.
        expectColourNear (image.getPixelAt ((int) (arrowX + 0.25f * a), 12), juce::Colour (0xff202020), 1, "arrow");
        EXPECT_EQ (image.getPixelAt ((int) (arrowX + 0.6f * a) + 2, 12).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt ((int) arrowX - 2, 12).getAlpha(), 0);
    }
}

TEST (VorelLookAndFeel, MenuPanelIsOpaqueLightGreyWithRoundedCorners)
{
    VorelLookAndFeel lf;
    auto image = blankImage (80, 60);
    {
        juce::Graphics g (image);
        lf.drawPopupMenuBackground (g, 80, 60);
    }

    // The centre shows the opaque panel colour, and alpha under 200 at (0, 0) shows the corner is
    // rounded.
    expectColourNear (image.getPixelAt (40, 30), juce::Colour (0xffd2d2d2), 1, "panel");
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 200);
    EXPECT_EQ (lf.getPopupMenuBorderSize(), 2);
    EXPECT_EQ (lf.getDefaultMenuBarHeight(), 24);
}

// The menu parent is the target's parent when it has one, otherwise the options' own parent
// component, and nullptr when neither is set.
TEST (VorelLookAndFeel, MenusOpenInsideTheTargetsParent)
{
    VorelLookAndFeel lf;
    juce::Component window, target, loneTarget, fallback;
    // Only target gets a parent. loneTarget stays parentless so that the fallback to the options'
    // parent is reached.
    window.addAndMakeVisible (target);

    EXPECT_EQ (lf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&target)), &window);
    EXPECT_EQ (lf.getParentComponentForMenuOptions (juce::PopupMenu::Options()
                                                        .withTargetComponent (&loneTarget)
                                                        .withParentComponent (&fallback)),
               &fallback);
    EXPECT_EQ (lf.getParentComponentForMenuOptions (juce::PopupMenu::Options()), nullptr);

    juce::ComboBox box;
    box.setBounds (0, 0, 150, 20);
    juce::Label label;
    // The combo box pop-up targets the box itself, takes its 150 px width as the minimum width and
    // uses a single column.
    const auto options = lf.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getMinimumWidth(), 150);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);

    lf.positionComboBoxText (box, label);
    // The label sits 1 px in from the left and top and is 18 px tall, which is the 20 px box
    // height less 1 px at top and bottom. Its width equals the box's 150, and it gets the 14-point
    // combo box font.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 150, 18));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 14.0f);
}

// The minimum thumb is twice the bar's thickness: a vertical bar 8 wide gives 16, and a horizontal
// bar 11 high gives 22.
TEST (VorelLookAndFeel, ScrollbarThumbIsAtLeastTwiceTheBarsThickness)
{
    VorelLookAndFeel lf;
    juce::ScrollBar vertical (true);
    vertical.setBounds (0, 0, 8, 300);
    EXPECT_EQ (lf.getMinimumScrollbarThumbSize (vertical), 16);

    juce::ScrollBar horizontal (false);
    horizontal.setBounds (0, 0, 300, 11);
    EXPECT_EQ (lf.getMinimumScrollbarThumbSize (horizontal), 22);
}

TEST (VorelLookAndFeel, ResizeCornerIsALightGreyBracketDimmedUntilTheMouseIsOver)
{
    int size = 0;
    // Stops early, naming the resource path, when the corner SVG is absent from the binary data,
    // since the checks below draw it.
    ASSERT_NE (VexaBinary::getNamedResource ("corner_svg", size), nullptr) << "resources/svg/corner.svg is missing";

    VorelLookAndFeel lf;

    for (const bool mouseOver : { true, false })
    {
        auto image = blankImage (40, 40);
        {
            juce::Graphics g (image);
            lf.drawCornerResizer (g, 40, 40, mouseOver, false);
        }

        // The bracket is the same grey at full alpha under the mouse and at alpha 0x4c otherwise.
        // The tolerance of 2 covers rounding on the translucent read-back.
        const auto expected = juce::Colour (0xffd3d3d3).withAlpha ((juce::uint8) (mouseOver ? 0xff : 0x4c));

        // The bracket hugs the bottom-right corner: a bar down the right side
        // and one along the bottom; the rest stays clear.
        expectColourNear (image.getPixelAt (30, 15), expected, 2, "right bar");
        expectColourNear (image.getPixelAt (15, 30), expected, 2, "bottom bar");
        EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (15, 15).getAlpha(), 0);
        // The extreme corner pixel (39, 39) stays empty, so the bracket is inset from the image
        // edge.
        EXPECT_EQ (image.getPixelAt (39, 39).getAlpha(), 0);
    }
}
