/*
 * Checks the embedded pictures and vector drawings, looked up by resource name, against fixed
 * sizes and visual rules. A Layout row describes a strip whose frames are stacked top to bottom.
 * The pixel helpers measure one frame by its row range: a count of warm lit pixels, a brightness
 * total weighted by alpha, or a mean over mostly opaque pixels. Tests compare these measures
 * across the frames of one strip or across on/off pairs. Drawings are recoloured and rendered so
 * their fills can be inspected.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "VexaBinaryData.h"

// The embedded pictures: their sizes and frame layouts are what the editor's
// layout is built on, so they are checked against fixed numbers here, not
// against the generator that drew them.
namespace
{
using testing_helpers::samePixels;

// One picture's binding size. Frames sit top to bottom in one strip, so the decoded height must be
// frameHeight times frames, e.g. 138 × 129 = 17802 rows for knobLargeImage_png.
struct Layout
{
    const char* resource;
    int width;
    int frameHeight;
    int frames;
};

// The background must stay the first entry. The frame-edge test skips entry 0 with begin + 1, so
// any other first entry would be skipped instead while the background got edge-checked.
const Layout sharedPictures[] = {
    { "backgroundImage_png", 2342, 974, 1 },
    { "switchOnImage_png", 54, 78, 1 },
    { "switchOffImage_png", 54, 78, 1 },
    { "toggleOnImage_png", 76, 64, 1 },
    { "toggleOffImage_png", 76, 64, 1 },
    { "hitOnImage_png", 68, 74, 1 },
    { "hitOffImage_png", 68, 74, 1 },
    { "meterImage_png", 310, 302, 129 },
    { "meterBypassedImage_png", 310, 302, 1 },
    { "limiterLedImage_png", 48, 50, 30 },
    { "syncOnImage_png", 40, 40, 1 },
    { "syncOffImage_png", 40, 40, 1 },
    { "knobLargeImage_png", 146, 138, 129 },
    { "knobSmallImage_png", 76, 76, 129 },
    { "selectorImage_png", 170, 172, 5 },
    { "knobMiniImage_png", 70, 70, 129 },
    { "knobSequencerRateImage_png", 126, 120, 129 },
    { "knobWideImage_png", 146, 66, 129 },
    { "blankKnobImage_png", 100, 70, 129 },
    { "knobTripImage_png", 76, 76, 129 },
    { "knobTripSpeedImage_png", 104, 100, 129 },
    { "frequencyPanelImage_png", 294, 282, 1 },
    { "stickerImage_png", 290, 82, 1 },
};

// Listed as Off/On pairs of equal size. The on/off brightness test asserts identical bounds for
// each pair, so changing one size of a pair means changing the other.
const Layout headerIcons[] = {
    { "prevPresetOff_png", 42, 24, 1 },    { "prevPresetOn_png", 42, 24, 1 },
    { "nextPresetOff_png", 42, 24, 1 },    { "nextPresetOn_png", 42, 24, 1 },
    { "savePresetOff_png", 62, 50, 1 },    { "savePresetOn_png", 62, 50, 1 },
    { "deletePresetOff_png", 62, 50, 1 },  { "deletePresetOn_png", 62, 50, 1 },
    { "randomizerOff_png", 62, 50, 1 },    { "randomizerOn_png", 62, 50, 1 },
    { "notificationsOff_png", 40, 40, 1 }, { "notificationsOn_png", 40, 40, 1 },
    { "optionsOff_png", 40, 40, 1 },       { "optionsOn_png", 40, 40, 1 },
    { "bypassOff_png", 40, 40, 1 },        { "bypassOn_png", 40, 40, 1 },
    { "lockBadge_png", 64, 64, 1 },        { "lockBadgeLfo_png", 64, 64, 1 },
};

const char* const drawings[] = { "corner_svg", "quillmoorlogo_svg", "discord_svg", "instagram_svg", "twitter_svg", "facebook_svg",
                                 "youtube_svg", "download_svg", "mehblank_svg", "newspaper_svg", "lockclosed_svg", "lockopen_svg" };

// Returns a null image when the name is unknown, so callers assert isValid before measuring. The
// ARGB conversion gives the pixel reads an alpha channel whatever format the data decodes to.
juce::Image loadPicture (const char* resource)
{
    int size = 0;
    const auto* data = VexaBinary::getNamedResource (resource, size);
    if (data == nullptr)
        return {};
    return juce::ImageFileFormat::loadFrom (data, (size_t) size).convertedToFormat (juce::Image::ARGB);
}

std::unique_ptr<juce::Drawable> loadDrawing (const char* resource)
{
    int size = 0;
    const auto* data = VexaBinary::getNamedResource (resource, size);
    // A missing resource gives nullptr without parsing. Data that createFromImageData cannot parse
    // also yields nullptr, which the tests catch with ASSERT_NE.
    return data == nullptr ? nullptr : juce::Drawable::createFromImageData (data, (size_t) size);
}

// Pixels of the amber-to-red light that marks a value on knobs, faders and the meter.
int litPixels (const juce::Image& strip, int frameHeight, int frame)
{
    const juce::Image::BitmapData pixels (strip, juce::Image::BitmapData::readOnly);
    int count = 0;
    // Frame k covers rows k × frameHeight up to, but not including, (k + 1) × frameHeight, e.g.
    // rows 152 to 227 for frame 2 of a 76-row strip.
    for (int y = frame * frameHeight; y < (frame + 1) * frameHeight; ++y)
        for (int x = 0; x < strip.getWidth(); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            // A pixel counts as lit when it is mostly opaque, strongly red and clearly less blue.
            // An opaque (255, 120, 40) counts, while grey (220, 220, 220) fails on blue and a
            // translucent red fails on alpha.
            if (c.getAlpha() > 128 && c.getRed() > 200 && c.getBlue() < 160 && c.getRed() - c.getBlue() > 100)
                ++count;
        }
    return count;
}

// Each pixel adds its brightness scaled by alpha, so fully transparent pixels add nothing and a
// frame made only of them totals exactly 0. Passing the whole height as frameHeight with frame 0
// measures the whole image.
double totalLight (const juce::Image& image, int frameHeight, int frame)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    double sum = 0.0;
    for (int y = frame * frameHeight; y < (frame + 1) * frameHeight; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            sum += c.getBrightness() * c.getFloatAlpha();
        }
    return sum;
}

// Mean brightness of the clearly visible pixels.
double meanVisibleBrightness (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = pixels.getPixelColour (x, y); c.getAlpha() > 128)
            {
                sum += c.getBrightness();
                ++count;
            }
    // With no pixel above half opacity the mean is 0 rather than a division by zero. An all-black
    // picture gives the same 0.
    return count == 0 ? 0.0 : sum / count;
}

juce::Image frameOf (const juce::Image& strip, int frameHeight, int frame)
{
    return strip.getClippedImage ({ 0, frame * frameHeight, strip.getWidth(), frameHeight }).createCopy();
}
} // namespace

TEST (Artwork, EveryPictureHasItsBindingSizeAndFrameLayout)
{
    std::vector<Layout> all (std::begin (sharedPictures), std::end (sharedPictures));
    all.insert (all.end(), std::begin (headerIcons), std::end (headerIcons));

    for (const auto& p : all)
    {
        SCOPED_TRACE (p.resource);
        const auto image = loadPicture (p.resource);
        // An ASSERT inside the loop ends the whole test at the first missing resource, so later
        // entries go unchecked until it loads.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), p.width);
        // E.g. the meter strip must decode to 302 × 129 = 38958 rows and the limiter light to 50 ×
        // 30 = 1500.
        EXPECT_EQ (image.getHeight(), p.frameHeight * p.frames);
        EXPECT_EQ (p.width % 2, 0);
        EXPECT_EQ (p.frameHeight % 2, 0);
    }

    // The background is the canvas at exactly twice its size.
    const auto background = loadPicture ("backgroundImage_png");
    EXPECT_EQ (background.getWidth(), 2 * 1171);
    EXPECT_EQ (background.getHeight(), 2 * 487);
}

TEST (Artwork, OnlyTheBlankKnobIsInvisible)
{
    const auto blank = loadPicture ("blankKnobImage_png");
    ASSERT_TRUE (blank.isValid());
    // The whole strip is one frame here, so a total of exactly 0 means no pixel has both alpha and
    // brightness. Opaque black would still pass this line, which is why alpha is checked below.
    EXPECT_EQ (totalLight (blank, blank.getHeight(), 0), 0.0);
    // Every seventh row is sampled across its full width. A single non-transparent pixel on a
    // sampled row stops the test and reports its coordinates.
    for (int y = 0; y < blank.getHeight(); y += 7)
        for (int x = 0; x < blank.getWidth(); ++x)
            ASSERT_EQ (blank.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    for (const auto& p : sharedPictures)
    {
        if (juce::String (p.resource) == "blankKnobImage_png")
            continue;
        EXPECT_GT (meanVisibleBrightness (loadPicture (p.resource)), 0.0) << p.resource;
    }
}

TEST (Artwork, ValueStripsLightUpFromTheFirstFrameToTheLast)
{
    // Frame 0 shows the lowest value: the lit part grows frame by frame.
    const Layout unipolar[] = { { "knobLargeImage_png", 146, 138, 129 }, { "knobSmallImage_png", 76, 76, 129 },
                                { "knobMiniImage_png", 70, 70, 129 },    { "knobSequencerRateImage_png", 126, 120, 129 },
                                { "knobWideImage_png", 146, 66, 129 },   { "knobTripSpeedImage_png", 104, 100, 129 },
                                { "meterImage_png", 310, 302, 129 } };

    for (const auto& p : unipolar)
    {
        SCOPED_TRACE (p.resource);
        const auto strip = loadPicture (p.resource);
        ASSERT_TRUE (strip.isValid());
        EXPECT_EQ (litPixels (strip, p.frameHeight, 0), 0);
        EXPECT_GT (litPixels (strip, p.frameHeight, p.frames - 1), 100);

        auto previous = 0;
        for (int k = 1; k < p.frames; ++k)
        {
            const auto lit = litPixels (strip, p.frameHeight, k);
            // A frame may dip at most 3 pixels below the largest count seen so far. Because
            // previous keeps the running maximum, small dips cannot add up: counts 50, 48, 47
            // pass, since 47 + 3 reaches 50, but a following 46 fails.
            EXPECT_GE (lit + 3, previous) << "frame " << k;
            previous = juce::jmax (previous, lit);
        }
    }
}

TEST (Artwork, BipolarTripKnobsLightOutwardFromTheCentreFrame)
{
    const auto strip = loadPicture ("knobTripImage_png");
    ASSERT_TRUE (strip.isValid());
    // frameHeight matches the table's 76. With 129 frames numbered 0 to 128, frame 64 is the
    // middle one.
    constexpr int frameHeight = 76, centre = 64;

    EXPECT_LT (litPixels (strip, frameHeight, centre), 10);
    EXPECT_GT (litPixels (strip, frameHeight, 0), 100);
    EXPECT_GT (litPixels (strip, frameHeight, 128), 100);

    // Unlike the unipolar check, each frame is compared only to its inward neighbour, with the
    // same 3-pixel slack. The first loop walks up from the centre and the second walks down.
    for (int k = centre + 1; k <= 128; ++k)
        EXPECT_GE (litPixels (strip, frameHeight, k) + 3, litPixels (strip, frameHeight, k - 1)) << "frame " << k;
    for (int k = centre - 1; k >= 0; --k)
        EXPECT_GE (litPixels (strip, frameHeight, k) + 3, litPixels (strip, frameHeight, k + 1)) << "frame " << k;
}

TEST (Artwork, LimiterLightBrightensEveryFrame)
{
    const auto strip = loadPicture ("limiterLedImage_png");
    ASSERT_TRUE (strip.isValid());
    // Each of the 30 frames of 50 rows must carry strictly more alpha-weighted light than the one
    // before. No slack is given and equal totals fail.
    for (int k = 1; k < 30; ++k)
        EXPECT_GT (totalLight (strip, 50, k), totalLight (strip, 50, k - 1)) << "frame " << k;
}

TEST (Artwork, SelectorShowsADifferentPositionInEachFrame)
{
    const auto strip = loadPicture ("selectorImage_png");
    ASSERT_TRUE (strip.isValid());
    // All 10 pairs of the 5 frames of 172 rows are compared, so no two positions may look alike,
    // not just neighbouring ones.
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b)
            EXPECT_FALSE (samePixels (frameOf (strip, 172, a), frameOf (strip, 172, b))) << a << " and " << b;
}

TEST (Artwork, OnPicturesReadAtAGlance)
{
    // Switch pictures: the on state carries light, so it is visibly brighter.
    const std::pair<const char*, const char*> pairs[] = {
        { "switchOnImage_png", "switchOffImage_png" }, { "toggleOnImage_png", "toggleOffImage_png" },
        { "hitOnImage_png", "hitOffImage_png" },       { "syncOnImage_png", "syncOffImage_png" },
        { "prevPresetOn_png", "prevPresetOff_png" },   { "nextPresetOn_png", "nextPresetOff_png" },
        { "savePresetOn_png", "savePresetOff_png" },   { "deletePresetOn_png", "deletePresetOff_png" },
        { "randomizerOn_png", "randomizerOff_png" },   { "notificationsOn_png", "notificationsOff_png" },
        { "optionsOn_png", "optionsOff_png" },         { "bypassOn_png", "bypassOff_png" },
    };

    for (const auto& [on, off] : pairs)
    {
        SCOPED_TRACE (on);
        const auto onImage = loadPicture (on);
        const auto offImage = loadPicture (off);
        ASSERT_EQ (onImage.getBounds(), offImage.getBounds());
        // The on picture must carry more than 10% more light than the off one, e.g. an off total
        // of 1000 needs an on total above 1100.
        EXPECT_GT (totalLight (onImage, onImage.getHeight(), 0), totalLight (offImage, offImage.getHeight(), 0) * 1.1);
    }
}

TEST (Artwork, DrawingsAreSingleBlackFillsThatRecolourCompletely)
{
    for (const auto* name : drawings)
    {
        SCOPED_TRACE (name);
        auto drawable = loadDrawing (name);
        ASSERT_NE (drawable, nullptr);
        ASSERT_FALSE (drawable->getDrawableBounds().isEmpty());

        // After replacing black, nothing of another colour may be left.
        EXPECT_TRUE (drawable->replaceColour (juce::Colours::black, juce::Colour (0xffff0000)));
        juce::Image image (juce::Image::ARGB, 96, 96, true);
        {
            juce::Graphics g (image);
            drawable->drawWithin (g, { 0.0f, 0.0f, 96.0f, 96.0f }, juce::RectanglePlacement::centred, 1.0f);
        }

        int visible = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
                if (const auto c = image.getPixelAt (x, y); c.getAlpha() > 0)
                {
                    ++visible;
                    // Only red is drawn onto a transparent image, so any visible pixel with green
                    // or blue shows a fill that was not black in the drawing.
                    ASSERT_EQ (c.getGreen(), 0) << x << ", " << y;
                    ASSERT_EQ (c.getBlue(), 0) << x << ", " << y;
                }
        // More than 96 × 96 / 20 = 460 pixels, about 5% of the square, must be visible.
        EXPECT_GT (visible, 96 * 96 / 20);
    }
}

TEST (Artwork, ResizeCornerIsABracketInTheBottomRightCorner)
{
    auto corner = loadDrawing ("corner_svg");
    ASSERT_NE (corner, nullptr);
    juce::Image image (juce::Image::ARGB, 512, 512, true);
    {
        juce::Graphics g (image);
        // stretchToFit ignores proportions and maps the drawing's bounds onto the full 512 × 512
        // square, so the points below are given in those pixels.
        corner->drawWithin (g, { 0.0f, 0.0f, 512.0f, 512.0f }, juce::RectanglePlacement::stretchToFit, 1.0f);
    }

    // The stretch maps the bracket's own bounds onto the whole area: the bars
    // are then about 204 px thick and the rounded ends have a radius of about 102.
    auto filled = [&image] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 200; };
    EXPECT_TRUE (filled (420, 120));  // right bar
    EXPECT_TRUE (filled (120, 420));  // bottom bar
    EXPECT_TRUE (filled (409, 4));    // the top of the right bar's rounded end
    EXPECT_TRUE (filled (460, 460));  // inside the rounded outer corner
    // With bars about 204 px thick, the inner corner sits near 512 − 204 = 308. That puts 312
    // inside the bar and 300 outside it.
    EXPECT_TRUE (filled (312, 312));  // the sharp inner corner
    EXPECT_FALSE (filled (300, 300)); // just outside it
    EXPECT_FALSE (filled (150, 150)); // the open square the bracket hugs
    EXPECT_FALSE (filled (318, 8));   // rounded away at the top end
    EXPECT_FALSE (filled (8, 318));   // rounded away at the left end
    EXPECT_FALSE (filled (505, 505)); // rounded away at the outer corner
}

TEST (Artwork, BackgroundIsOpaqueAndEveryOtherPictureFitsInsideItsFrames)
{
    const auto background = loadPicture ("backgroundImage_png");
    ASSERT_TRUE (background.isValid());
    for (int y = 0; y < background.getHeight(); y += 3)
        for (int x = 0; x < background.getWidth(); x += 3)
            ASSERT_EQ (background.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;

    // A drawing cut off by its frame shows as visible pixels on the frame's
    // edge; every control picture fades out before it reaches its edges.
    std::vector<Layout> all (std::begin (sharedPictures) + 1, std::end (sharedPictures));
    all.insert (all.end(), std::begin (headerIcons), std::end (headerIcons));

    for (const auto& p : all)
    {
        SCOPED_TRACE (p.resource);
        const auto strip = loadPicture (p.resource);
        ASSERT_TRUE (strip.isValid());
        int worst = 0;
        for (int k = 0; k < p.frames; ++k)
        {
            // These are frame k's edge rows, e.g. rows 150 and 199 for frame 3 of the 50-row
            // limiter strip.
            const auto top = k * p.frameHeight, bottom = top + p.frameHeight - 1;
            for (int x = 0; x < p.width; ++x)
                worst = juce::jmax (worst, (int) strip.getPixelAt (x, top).getAlpha(), (int) strip.getPixelAt (x, bottom).getAlpha());
            for (int y = top; y <= bottom; ++y)
                worst = juce::jmax (worst, (int) strip.getPixelAt (0, y).getAlpha(), (int) strip.getPixelAt (p.width - 1, y).getAlpha());
        }
        EXPECT_LE (worst, 24);
    }
}
