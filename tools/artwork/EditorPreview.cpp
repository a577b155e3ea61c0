/*
 * Composes a mock-up of the editor on a 2342 by 974 pixel image. The background is drawn at pixel
 * scale, and then a 2x transform is set so every later coordinate is in canvas units of two pixels
 * each. The header, icons, control frames, LFO box, link bracket, readout, captions and sign
 * glyphs follow in that order from fixed tables and literal positions. Pictures are loaded by
 * folder and name through one helper that records the error text. A missing background, icon or
 * control picture returns an empty image, while a missing logo or readout typeface only leaves
 * that element out.
 */
#include "EditorPreview.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ArtPalette.h"
#include "ArtTools.h"

namespace
{
// One filmstrip frame to draw: the picture name under images, the frame height in pixels, which
// frame to use, and where its top-left corner goes on the canvas.
struct Placed
{
    const char* picture;
    int frameHeight; // full pixel height of one frame
    int frame;
    int x, y;        // canvas position
};

// Controls at their canvas positions, with a plausible value each.
const Placed controls[] = {
    { "meterImage", 302, 92, 518, 85 },
    { "limiterLedImage", 50, 12, 1070, 104 },
    { "switchOnImage", 78, 0, 299, 290 },
    { "knobLargeImage", 138, 40, 210, 255 },
    { "knobLargeImage", 138, 90, 348, 255 },
    { "frequencyPanelImage", 282, 0, 520, 230 },
    { "switchOnImage", 78, 0, 500, 290 },
    { "switchOnImage", 78, 0, 455, 290 },
    { "knobSmallImage", 76, 30, 678, 280 },
    { "knobLargeImage", 138, 70, 680, 118 },
    { "knobSmallImage", 76, 100, 755, 100 },
    { "switchOnImage", 78, 0, 802, 319 },
    { "knobLargeImage", 138, 55, 770, 233 },
    { "switchOffImage", 78, 0, 852, 319 },
    { "switchOffImage", 78, 0, 887, 319 },
    { "knobLargeImage", 138, 20, 876, 233 },
    { "selectorImage", 172, 2, 1015, 234 },
    { "knobMiniImage", 70, 64, 995, 334 },
    { "knobMiniImage", 70, 20, 1041, 334 },
    { "knobMiniImage", 70, 100, 1087, 334 },
    { "knobLargeImage", 138, 64, 822, 103 },
    { "knobLargeImage", 138, 128, 897, 103 },
    { "knobLargeImage", 138, 64, 972, 103 },
    { "toggleOnImage", 64, 0, 1064, 133 },
    { "knobLargeImage", 138, 0, 82, 240 },
    { "toggleOffImage", 64, 0, 98, 328 },
    { "switchOnImage", 78, 0, 435, 96 },
    { "switchOnImage", 78, 0, 55, 105 },   { "switchOffImage", 78, 0, 90, 105 },
    { "switchOnImage", 78, 0, 125, 105 },  { "switchOffImage", 78, 0, 160, 105 },
    { "switchOnImage", 78, 0, 195, 105 },  { "switchOnImage", 78, 0, 230, 105 },
    { "switchOffImage", 78, 0, 265, 105 }, { "switchOffImage", 78, 0, 300, 105 },
    { "knobSequencerRateImage", 120, 64, 362, 110 },
    { "syncOnImage", 40, 0, 355, 103 },
    { "knobWideImage", 66, 128, 70, 160 },
    { "knobWideImage", 66, 70, 165, 160 },
    { "toggleOffImage", 64, 0, 280, 160 },
    { "switchOnImage", 78, 0, 93, 404 },
    { "knobTripSpeedImage", 100, 64, 252, 390 },
    { "syncOffImage", 40, 0, 239, 387 },
    { "knobTripImage", 76, 90, 330, 397 },  { "knobTripImage", 76, 64, 398, 397 },
    { "knobTripImage", 76, 30, 466, 397 },  { "knobTripImage", 76, 64, 534, 397 },
    { "knobTripImage", 76, 110, 602, 397 }, { "knobTripImage", 76, 64, 670, 397 },
    { "hitOffImage", 74, 0, 784, 401 },
    { "hitOnImage", 74, 0, 844, 401 },
    { "hitOffImage", 74, 0, 904, 401 },
    { "stickerImage", 82, 0, 967, 401 },
};

// A caption drawn bold and centred in its rectangle; height is the font height and colour is ARGB.
struct Caption
{
    const char* text;
    int x, y, w, h;
    float height;
    juce::uint32 colour;
};

// ARGB caption colours shared by the captions table and the sign glyphs.
constexpr juce::uint32 ink = 0xff141d2f, red = 0xff9e2318, light = 0xffd2d2d2, amber = 0xffffb94b, title = 0xff121a2b;

// Positions are in canvas units. Text is centred, so x and w together decide where each word
// lands.
const Caption captions[] = {
    { "NOISE", 42, 220, 150, 22, 16.0f, title }, { "LEVEL", 72, 304, 93, 22, 13.5f, ink }, { "ENV", 87, 355, 58, 22, 13.5f, ink },
    { "OFF", 63, 333, 45, 22, 12.25f, red }, { "ON", 133, 333, 25, 22, 12.25f, ink },
    { "JITTER", 193, 233, 238, 22, 16.0f, title }, { "DEG", 200, 319, 93, 22, 13.5f, ink }, { "FREQ", 338, 319, 93, 22, 13.5f, ink },
    { "ON", 289, 273, 47, 22, 12.25f, red }, { "OFF", 289, 321, 47, 22, 12.25f, ink },
    { "FREQ", 454, 238, 100, 22, 16.0f, title }, { "SHIFT", 637, 238, 100, 22, 16.0f, title },
    { "HZ", 520, 357, 147, 22, 13.5f, ink }, { "LEAKAGE", 668, 315, 58, 22, 13.5f, ink },
    { "ON", 445, 273, 47, 22, 12.25f, red }, { "OFF", 445, 321, 47, 22, 12.25f, ink },
    { "FEEDBACK", 670, 182, 93, 22, 13.5f, ink }, { "LP", 745, 133, 58, 22, 13.5f, ink },
    { "2ND - NONLIN DIST - 3RD", 773, 212, 176, 22, 16.0f, title },
    { "ON", 792, 302, 47, 22, 12.25f, red }, { "OFF", 792, 350, 47, 22, 12.25f, ink },
    { "ON", 842, 302, 47, 22, 12.25f, ink }, { "OFF", 842, 350, 47, 22, 12.25f, red },
    { "LINE", 1071, 213, 50, 22, 13.5f, light }, { "SELECTOR", 1042, 227, 80, 22, 13.5f, light },
    { "OUT", 987, 305, 50, 22, 12.5f, light }, { "A", 982, 279, 50, 22, 12.5f, light }, { "B", 982, 257, 50, 22, 12.5f, amber },
    { "C", 992, 235, 50, 22, 12.5f, light }, { "D", 1010, 220, 50, 22, 12.5f, light },
    { "WIDTH", 985, 364, 55, 22, 13.5f, ink }, { "HPQ", 1031, 364, 55, 22, 13.5f, ink }, { "LPQ", 1077, 364, 55, 22, 13.5f, ink },
    { "LIMITER", 1053, 160, 58, 22, 13.5f, ink }, { "OFF", 1031, 138, 40, 22, 12.25f, ink }, { "ON", 1099, 138, 25, 22, 12.25f, red },
    { "INPUT", 812, 167, 93, 22, 13.5f, ink }, { "OUTPUT", 962, 167, 93, 22, 13.5f, ink }, { "MIX", 887, 167, 93, 22, 13.5f, ink },
    { "PULSE SEQUENCER", 39, 78, 441, 22, 16.0f, title },
    { "OFF", 425, 129, 47, 22, 12.25f, ink }, { "ON", 425, 79, 47, 22, 12.25f, red },
    { "1", 45, 137, 47, 22, 13.5f, ink }, { "2", 80, 137, 47, 22, 13.5f, ink }, { "3", 115, 137, 47, 22, 13.5f, red },
    { "4", 150, 137, 47, 22, 13.5f, ink }, { "5", 185, 137, 47, 22, 13.5f, ink }, { "6", 220, 137, 47, 22, 13.5f, ink },
    { "7", 255, 137, 47, 22, 13.5f, 0xff808080 }, { "8", 290, 137, 47, 22, 13.5f, 0xff808080 },
    { "LENGTH", 60, 188, 93, 22, 13.5f, ink }, { "VOL", 155, 188, 93, 22, 13.5f, ink }, { "RATE", 352, 165, 83, 22, 13.5f, ink },
    { "TRIGGER", 269, 187, 58, 22, 13.5f, ink }, { "FREE", 245, 165, 45, 22, 12.25f, red }, { "SYNC", 309, 165, 45, 22, 12.25f, ink },
    { "TRIP", 30, 388, 70, 22, 16.0f, light }, { "ON", 83, 387, 47, 22, 12.25f, amber }, { "OFF", 83, 435, 47, 22, 12.25f, light },
    { "SPEED", 242, 436, 72, 22, 13.5f, light }, { "JITTER FREQ", 310, 432, 78, 22, 12.5f, light },
    { "FREQ SHIFT", 378, 432, 78, 22, 12.5f, light }, { "2ND DIST", 456, 432, 58, 22, 12.5f, light },
    { "3RD DIST", 524, 432, 58, 22, 12.5f, light }, { "FEEDBACK", 582, 432, 78, 22, 12.5f, light },
    { "NOISE", 660, 432, 58, 22, 12.5f, light }, { "PHASE HIT", 764, 432, 74, 22, 12.5f, light },
    { "AMP HIT", 824, 432, 74, 22, 12.5f, light }, { "DROP OUT", 884, 432, 74, 22, 12.5f, light },
};

// A header icon named by its file under icons, drawn with its top-left corner at x, y.
struct Icon
{
    const char* picture;
    int x, y;
};

// Each name is loaded as icons/<name>.png and drawn at half its pixel size.
const Icon icons[] = {
    { "prevPresetOff", 425, 40 }, { "nextPresetOn", 425, 54 }, { "savePresetOff", 649, 40 }, { "deletePresetOff", 681, 40 },
    { "randomizerOn", 713, 40 }, { "notificationsOff", 1027, 43 }, { "optionsOff", 1057, 43 }, { "bypassOn", 1087, 43 },
};

// Dark header frame: a body inset by one unit and one unit shorter than the area, then a
// translucent outline, then a dark outline over it. The translucent outline is one unit taller
// than the dark one, so it shows only along the bottom edge.
void topBox (juce::Graphics& g, juce::Rectangle<float> r)
{
    const auto w = r.getWidth(), h = r.getHeight();
    g.setColour (juce::Colour (0xff232323));
    g.fillRoundedRectangle (r.getX() + 1.0f, r.getY() + 1.0f, w - 2.0f, h - 3.0f, 3.0f);
    g.setColour (juce::Colour (0xff333535).withAlpha (0.7f));
    g.drawRoundedRectangle (r.getX() + 1.0f, r.getY() + 1.0f, w - 2.0f, h - 2.0f, 3.0f, 1.0f);
    g.setColour (juce::Colour (0xff0a0a0b));
    g.drawRoundedRectangle (r.getX() + 1.0f, r.getY() + 1.0f, w - 2.0f, h - 3.0f, 3.0f, 1.0f);
}
}

juce::Image EditorPreview::build (const juce::File& resources, juce::String& error)
{
    // On failure it sets error and returns an invalid image. Every caller checks the image and
    // returns at once, so error names the file that stopped the build.
    auto load = [&] (const juce::String& folder, const juce::String& name)
    {
        const auto file = resources.getChildFile (folder + "/" + name + ".png");
        auto image = juce::ImageFileFormat::loadFrom (file);
        if (! image.isValid())
            error = "cannot read " + file.getFullPathName();
        return image;
    };

    const auto background = load ("images", "backgroundImage");
    if (! background.isValid())
        return {};

    // 2342 by 974 pixels is a canvas of 1171 by 487 units at twice its size.
    juce::Image out (juce::Image::RGB, 2342, 974, true);
    juce::Graphics g (out);
    // The background is drawn before the transform, so it is placed pixel for pixel.
    g.drawImageAt (background, 0, 0);
    // From here on each coordinate is in canvas units, and one unit covers two pixels.
    g.addTransform (juce::AffineTransform::scale (2.0f));

    // Header: logo, name, the two dark frames and their icons.
    if (auto logo = juce::Drawable::createFromSVGFile (resources.getChildFile ("svg/quillmoorlogo.svg")))
    {
        logo->replaceColour (juce::Colours::black, art::colours::ink);
        logo->drawWithin (g, { 45.0f, 35.0f, 35.0f, 35.0f }, juce::RectanglePlacement::centred, 1.0f);
    }
    g.setColour (art::colours::ink);
    g.setFont (art::boldFont (27.0f).withExtraKerningFactor (0.01f));
    // The name uses a 27 unit bold font with slight extra kerning, left-aligned just right of the
    // 45 to 80 logo box.
    g.drawText ("VEXA", juce::Rectangle<float> (85.0f, 30.0f, 110.0f, 46.0f), juce::Justification::centredLeft, false);

    // The two header frames are drawn before the preset name and the icons, so those land on top
    // of them.
    topBox (g, { 423.0f, 39.0f, 322.0f, 29.0f });
    topBox (g, { 1022.0f, 39.0f, 92.0f, 29.0f });
    g.setColour (juce::Colour (0xffd2d2d2));
    g.setFont (art::regularFont (14.0f));
    g.drawText ("Init", juce::Rectangle<float> (446.0f, 41.0f, 202.0f, 23.0f), juce::Justification::centred, false);

    for (const auto& icon : icons)
    {
        const auto image = load ("icons", icon.picture);
        if (! image.isValid())
            return {};
        // Halving the pixel size under the 2x transform puts each icon pixel on one output pixel.
        g.drawImage (image, juce::Rectangle<float> ((float) icon.x, (float) icon.y, image.getWidth() / 2.0f, image.getHeight() / 2.0f));
    }

    // Controls, each frame drawn at half its pixel size.
    for (const auto& c : controls)
    {
        const auto strip = load ("images", c.picture);
        if (! strip.isValid())
            return {};
        const auto w = strip.getWidth();
        // Frames are stacked vertically, so frame 40 of a strip with 138 pixel frames starts at
        // pixel row 5520. The half-size destination again maps pixels one to one.
        const auto frame = strip.getClippedImage ({ 0, c.frame * c.frameHeight, w, c.frameHeight });
        g.drawImage (frame, juce::Rectangle<float> ((float) c.x, (float) c.y, w / 2.0f, c.frameHeight / 2.0f));
    }

    // The LFO box with a sine preview, the link bracket and the readout.
    g.setColour (juce::Colour (0xff18191a));
    g.fillRoundedRectangle (144.0f, 398.0f, 80.0f, 51.0f, 3.0f);
    // 71 points from x 149 to 219 trace one full sine period with amplitude 16 around y 423.5,
    // which is the vertical centre of the box from 398 to 449.
    juce::Path wave;
    for (int i = 0; i <= 70; ++i)
    {
        const auto x = 149.0f + (float) i;
        const auto y = 423.5f - 16.0f * std::sin ((float) i / 70.0f * juce::MathConstants<float>::twoPi);
        i == 0 ? wave.startNewSubPath (x, y) : wave.lineTo (x, y);
    }
    g.setColour (juce::Colour (0xffffac5c));
    g.strokePath (wave, juce::PathStrokeType (1.5f));
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (144.0f, 398.0f, 80.0f, 51.0f, 3.0f, 1.0f);

    juce::Path link;
    // The bracket runs right from 754, 193 to 774 and then up to 156; the 4 unit dot is centred on
    // its start.
    link.startNewSubPath (754.0f, 193.0f);
    link.lineTo (774.0f, 193.0f);
    link.lineTo (774.0f, 156.0f);
    g.setColour (art::colours::ink);
    g.strokePath (link, juce::PathStrokeType (1.25f));
    g.fillEllipse (752.0f, 191.0f, 4.0f, 4.0f);

    juce::MemoryBlock digitsData;
    // The readout typeface is read from a fixed system path. When that file is absent the digits
    // and the dot are left out and no error is set.
    if (juce::File ("/usr/share/fonts/truetype/dseg/DSEG7Classic-Regular.ttf").loadFileAsData (digitsData))
    {
        const auto digits = juce::Typeface::createSystemTypefaceFor (digitsData.getData(), digitsData.getSize());
        g.setFont (juce::Font (digits).withHeight (18.0f));
        g.setColour (juce::Colour (0xffd2d2d2));
        // Three digits, each centred in a 20 by 28 box at its own x along y 282.
        const char* texts[] = { "0", "5", "4" };
        const int xs[] = { 549, 581, 614 };
        for (int i = 0; i < 3; ++i)
            g.drawText (texts[i], juce::Rectangle<float> ((float) xs[i], 282.0f, 20.0f, 28.0f), juce::Justification::centred, false);
        g.fillEllipse (611.0f, 303.0f, 2.0f, 2.0f);
    }

    // Each caption sets its own colour and bold font size before drawing, since the table mixes
    // sizes and colours.
    for (const auto& c : captions)
    {
        g.setColour (juce::Colour (c.colour));
        g.setFont (art::boldFont (c.height));
        g.drawText (c.text, juce::Rectangle<float> ((float) c.x, (float) c.y, (float) c.w, (float) c.h), juce::Justification::centred, false);
    }

    // The sign glyphs beside the two sign switches.
    for (auto [x, y, plus] : { std::tuple { 510, 280, true }, { 510, 329, false }, { 897, 309, true }, { 897, 358, false } })
    {
        // Plus glyphs are red and 8 wide, with a vertical bar through x+4; minus glyphs are ink
        // and 7 wide. Both horizontal bars sit at y+4.
        g.setColour (juce::Colour (plus ? red : ink));
        g.fillRect ((float) x, (float) y + 4.0f, plus ? 8.0f : 7.0f, 1.0f);
        if (plus)
            g.fillRect ((float) x + 4.0f, (float) y, 1.0f, 8.0f);
    }

    return out;
}
