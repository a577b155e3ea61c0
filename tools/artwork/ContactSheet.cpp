/*
 * Builds one RGB sheet from every catalogue picture and every SVG file in the resources svg
 * folder. Each source becomes a cell holding a caption and an already composed image. Any file
 * that cannot be read or parsed stops the build and returns an error text with an empty image. The
 * cells are then flowed left to right into rows of a fixed-width sheet, and each is drawn under
 * its caption.
 */
#include "ContactSheet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ArtPalette.h"
#include "ArtTools.h"
#include "ArtworkCatalogue.h"

namespace
{
constexpr int sheetWidth = 2000;
constexpr int margin = 16;
constexpr int captionHeight = 18;

// Caption text and the picture drawn under it; the layout pass reads only the image size.
struct Cell
{
    juce::String caption;
    juce::Image image;    // already composed
};

// One-frame pictures give frame 0, strips of up to six frames give every frame, and longer strips
// give five evenly spread indices; with 9 frames those are 0, 2, 4, 6 and 8.
juce::Image sampleFrames (const juce::Image& strip, const ArtworkEntry& e)
{
    // Frames 0, a quarter, a half, three quarters and the last one.
    juce::Array<int> picks;
    if (e.frames == 1)
        picks.add (0);
    else if (e.frames <= 6)
        for (int i = 0; i < e.frames; ++i)
            picks.add (i);
    else
        for (int i = 0; i < 5; ++i)
            picks.addIfNotAlreadyThere (juce::roundToInt ((float) i * (float) (e.frames - 1) / 4.0f));

    // Pictures wider than 600 pixels are shrunk to 80 percent, so an 800 by 100 frame becomes 640
    // by 80. Each sample takes fw plus a 6 pixel gap.
    const auto scale = e.width > 600 ? 0.8f : 1.0f;
    const auto fw = juce::roundToInt ((float) e.width * scale);
    const auto fh = juce::roundToInt ((float) e.frameHeight * scale);
    juce::Image out (juce::Image::ARGB, picks.size() * (fw + 6), fh, true);
    juce::Graphics g (out);

    for (int i = 0; i < picks.size(); ++i)
    {
        const auto x = i * (fw + 6);

        // Header icons sit on the dark header frames; everything else gets a
        // checker under it so its alpha shows.
        if (e.folder == "icons")
        {
            g.setColour (juce::Colour (0xff232323));
            g.fillRect (x, 0, fw, fh);
            // The source rectangle selects frame picks[i] as the band starting at picks[i] times
            // frameHeight in the vertical strip.
            g.drawImage (strip, x, 0, fw, fh, 0, picks[i] * e.frameHeight, e.width, e.frameHeight);
            continue;
        }

        g.setColour (juce::Colour (0xff9a9c98));
        g.fillRect (x, 0, fw, fh);
        g.setColour (juce::Colour (0xff8c8e8a));
        // Checker of 8 pixel squares: alternate rows start 8 pixels in, and squares at the right
        // and bottom edges are clipped to the frame.
        for (int cy = 0; cy < fh; cy += 8)
            for (int cx = ((cy / 8) % 2) * 8; cx < fw; cx += 16)
                g.fillRect (x + cx, cy, juce::jmin (8, fw - cx), juce::jmin (8, fh - cy));

        g.drawImage (strip, x, 0, fw, fh, 0, picks[i] * e.frameHeight, e.width, e.frameHeight);
    }

    return out;
}
}

juce::Image ContactSheet::build (const juce::File& resources, juce::String& error)
{
    std::vector<Cell> cells;

    for (const auto& e : ArtworkCatalogue::entries())
    {
        const auto file = resources.getChildFile (e.relativePath());
        const auto strip = juce::ImageFileFormat::loadFrom (file);
        if (! strip.isValid())
        {
            error = "cannot read " + file.getFullPathName();
            // One unreadable picture aborts the whole sheet.
            return {};
        }

        cells.push_back ({ e.name + "  " + juce::String (strip.getWidth()) + " x " + juce::String (strip.getHeight())
                               + (e.frames > 1 ? "  (" + juce::String (e.frames) + " frames)" : juce::String()),
                           sampleFrames (strip, e) });
    }

    // Only direct children of the svg folder are used, not subfolders.
    for (const auto& svg : resources.getChildFile ("svg").findChildFiles (juce::File::findFiles, false, "*.svg"))
    {
        auto drawable = juce::Drawable::createFromSVGFile (svg);
        if (drawable == nullptr)
        {
            error = "cannot parse " + svg.getFullPathName();
            return {};
        }

        juce::Image image (juce::Image::ARGB, 200, 96, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xffd2d2d2));
        // Each drawing is shown twice: on the left on a light ground in ink, on the right on a
        // dark panel. The second replaceColour swaps the ink set just before for lightText.
        drawable->replaceColour (juce::Colours::black, art::colours::ink);
        drawable->drawWithin (g, { 4.0f, 4.0f, 88.0f, 88.0f }, juce::RectanglePlacement::centred, 1.0f);
        g.fillAll (juce::Colour (0xff1f2020).withAlpha (0.0f));
        g.setColour (juce::Colour (0xff1f2020));
        g.fillRect (100, 0, 100, 96);
        drawable->replaceColour (art::colours::ink, art::colours::lightText);
        drawable->drawWithin (g, { 104.0f, 4.0f, 88.0f, 88.0f }, juce::RectanglePlacement::centred, 1.0f);
        cells.push_back ({ svg.getFileName(), image });
    }

    // Flow the cells into rows.
    struct Placed { int x, y; const Cell* cell; };
    std::vector<Placed> placed;
    int x = margin, y = margin, rowHeight = 0;
    for (const auto& c : cells)
    {
        const auto w = juce::jmax (c.image.getWidth(), 220);
        // Each cell reserves at least 220 pixels. A row wraps when the cell would pass the right
        // margin, but never at the start of a row, so a cell wider than the sheet still gets a row
        // to itself.
        if (x + w > sheetWidth - margin && x > margin)
        {
            x = margin;
            // The next row starts below this row's tallest image, its caption band and a margin.
            y += rowHeight + captionHeight + margin;
            rowHeight = 0;
        }
        // The pointer into cells stays valid because cells does not change after this loop.
        placed.push_back ({ x, y, &c });
        x += w + margin;
        rowHeight = juce::jmax (rowHeight, c.image.getHeight());
    }

    // The height comes from the last row, so an empty set still gives a 2000 by 50 sheet.
    juce::Image sheet (juce::Image::RGB, sheetWidth, y + rowHeight + captionHeight + margin, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff3a3b3d));
    g.setFont (art::regularFont (14.0f));

    for (const auto& p : placed)
    {
        g.setColour (art::colours::lightText);
        g.drawText (p.cell->caption, p.x, p.y, 600, captionHeight, juce::Justification::centredLeft, false);
        g.drawImageAt (p.cell->image, p.x, p.y + captionHeight);
    }

    return sheet;
}
