/*
 * Tests for SharedData, the store of decoded and tinted interface pictures. They cover its
 * brightness/contrast tint as a pure function, the role table that maps names to Images members,
 * and how the store behaves when appearance requests arrive synchronously, on its own thread, from
 * several threads, while it is still decoding, or while it is being destroyed. Helpers at the top
 * decode a role's embedded PNG straight from the binary resources, build one-row grey images, run
 * the JUCE message loop until a condition holds, and compare images byte for byte. Most store
 * tests compare the store's pictures with a fresh decode passed through applyBrightnessContrast
 * with the same values, so the tint tests are what give those comparisons meaning.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"

#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "VexaBinaryData.h"
#include "engine/VexaProcessor.h"
#include "ui/SharedData.h"

namespace
{
using testing_helpers::samePixels;

// Looks up the resource named after the role with a "_png" suffix ("stickerImage" becomes
// "stickerImage_png") and decodes it without going through SharedData; a missing resource gives a
// null image rather than a failure, so callers must check isValid.
juce::Image decodeEmbedded (const char* roleName)
{
    int size = 0;
    const auto resourceName = juce::String (roleName) + "_png";
    const auto* data = VexaBinary::getNamedResource (resourceName.toRawUTF8(), size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}

// One opaque pixel per value, in a single row.
juce::Image rowOfGreys (std::initializer_list<int> values)
{
    // Cleared ARGB image, one pixel wide per value; the three-byte Colour constructor is opaque,
    // so each pixel gets equal red, green and blue with alpha 255.
    juce::Image image (juce::Image::ARGB, (int) values.size(), 1, true);
    int x = 0;
    for (auto v : values)
        image.setPixelAt (x++, 0, juce::Colour ((juce::uint8) v, (juce::uint8) v, (juce::uint8) v));
    return image;
}

// Runs the message loop until the condition holds or the time is up.
bool dispatchUntil (const std::function<bool()>& condition, int timeoutMs = 60000)
{
    // The condition is checked before the clock, so a condition that is already true returns at
    // once without dispatching anything.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        // Runs queued messages for at most 5 ms at a time, so callbacks the store posts to the
        // message thread are delivered between checks of the condition.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

// Bit for bit, line by line: quick enough for the largest filmstrips.
bool sameBits (const juce::Image& a, const juce::Image& b)
{
    // Null images, or images that differ in size or pixel format, are never equal; this also
    // guarantees both bitmaps have the same pixel stride before memcmp is used.
    if (a.isNull() || b.isNull() || a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;

    const juce::Image::BitmapData left (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData right (b, juce::Image::BitmapData::readOnly);

    // Compares only width * pixelStride bytes of each line, so any padding between the last pixel
    // and the next line is ignored.
    for (int y = 0; y < left.height; ++y)
        if (std::memcmp (left.getLinePointer (y), right.getLinePointer (y), (size_t) (left.width * left.pixelStride)) != 0)
            return false;

    return true;
}

// The small pictures keep pixel comparisons quick.
constexpr const char* smallRoles[] = { "switchOnImage", "syncOffImage", "stickerImage" };

// Comparisons against the embedded pictures mean nothing when they are absent.
testing::AssertionResult picturesPresent()
{
    // Stops at the first role whose PNG does not decode and names the expected resource path, so
    // the failure message points at the missing picture.
    for (auto role : smallRoles)
        if (! decodeEmbedded (role).isValid())
            return testing::AssertionFailure() << "resources/images/" << role << ".png is missing";

    return testing::AssertionSuccess();
}

// Resolves a role name through the pointer-to-member in SharedData::getRoles(), so the tests
// address pictures by the same names the role table uses.
const juce::Image& imageOf (const SharedData::Images& images, const char* roleName)
{
    for (const auto& role : SharedData::getRoles())
        if (juce::String (role.name) == roleName)
            return images.*(role.member);

    // An unknown name records a non-fatal failure and returns a static null image, so the caller
    // still gets a valid reference and its own checks fail instead of crashing.
    static const juce::Image none;
    ADD_FAILURE() << "no role " << roleName;
    return none;
}
} // namespace

//==============================================================================
TEST (SharedDataTint, ChannelArithmeticMatchesTheFormula)
{
    // C = contrast * 100, F = (C + 255) * 259 / ((259 - C) * 255), B = brightness * 128,
    // v' = (v - 128) * F + 128 + B, clamped to 0..255 and truncated.
    // Contrast 0.5: F = 305 * 259 / (209 * 255) = 1.48222...
    // Contrast -0.5: F = 205 * 259 / (309 * 255) = 0.67383...
    // Contrast 0.25: F = 280 * 259 / (234 * 255) = 1.21535...
    struct Case { float brightness; float contrast; int in; int out; };
    // With contrast 0, F = 255 * 259 / (259 * 255) = 1, so the first three cases must map each
    // value to itself; brightness alone shifts by brightness * 128: -0.5 on 200 gives 200 - 64 =
    // 136, and 0.5 on 200 gives 264, clamped to 255.
    const Case cases[] = {
        { 0.0f, 0.0f, 0, 0 },       { 0.0f, 0.0f, 77, 77 },      { 0.0f, 0.0f, 255, 255 },
        { 0.0f, 0.5f, 138, 142 },   // 10 * 1.48222 + 128 = 142.82
        { 0.0f, 0.5f, 100, 86 },    // -28 * 1.48222 + 128 = 86.50
        { 0.0f, 0.5f, 228, 255 },   // 276.2, clamped
        { 0.0f, 0.5f, 30, 0 },      // -17.3, clamped
        { 0.0f, -0.5f, 228, 195 },  // 100 * 0.67383 + 128 = 195.38
        { 0.0f, -0.5f, 0, 41 },     // -128 * 0.67383 + 128 = 41.75
        { 0.5f, 0.0f, 100, 164 },   // + 64
        { 0.5f, 0.0f, 200, 255 },
        { -0.5f, 0.0f, 50, 0 },
        { -0.5f, 0.0f, 200, 136 },
        { 0.25f, 0.25f, 150, 186 }, // 22 * 1.21535 + 128 + 32 = 186.74
        { 0.25f, 0.25f, 10, 16 },   // -118 * 1.21535 + 160 = 16.59
    };

    // Each case runs through a fresh 1x1 image; red, green and blue must all equal the expected
    // value, and alpha must stay at 255.
    for (const auto& c : cases)
    {
        const auto source = rowOfGreys ({ c.in });
        const auto result = SharedData::applyBrightnessContrast (source, c.brightness, c.contrast);
        const auto pixel = result.getPixelAt (0, 0);

        EXPECT_EQ (pixel.getRed(), c.out) << "b " << c.brightness << " c " << c.contrast << " v " << c.in;
        EXPECT_EQ (pixel.getGreen(), c.out);
        EXPECT_EQ (pixel.getBlue(), c.out);
        EXPECT_EQ (pixel.getAlpha(), 255);
    }
}

// Brightness 0.5 with contrast 0 gives B = 64 and F = 1, so the opaque pixel (10, 128, 250) must
// become (74, 192, 314 clamped to 255), with each channel mapped on its own.
TEST (SharedDataTint, ChannelsAreMappedSeparatelyAndAlphaIsKept)
{
    juce::Image source (juce::Image::ARGB, 3, 1, true);
    source.setPixelAt (0, 0, juce::Colour ((juce::uint8) 10, (juce::uint8) 128, (juce::uint8) 250));
    source.setPixelAt (1, 0, juce::Colour ((juce::uint8) 200, (juce::uint8) 40, (juce::uint8) 90, (juce::uint8) 128));
    // Fully transparent: whatever its colour becomes, it stays invisible.

    const auto result = SharedData::applyBrightnessContrast (source, 0.5f, 0.0f);

    const auto opaque = result.getPixelAt (0, 0);
    EXPECT_EQ (opaque.getRed(), 74);
    EXPECT_EQ (opaque.getGreen(), 192);
    EXPECT_EQ (opaque.getBlue(), 255);

    // Half-transparent pixels are stored premultiplied, so their colour comes
    // back only to within rounding; alpha is exact.
    const auto translucent = result.getPixelAt (1, 0);
    // Pixel 1 is (200, 40, 90) at alpha 128; adding 64 gives (264 clamped to 255, 104, 154), which
    // is expected only within 4 levels.
    EXPECT_EQ (translucent.getAlpha(), 128);
    EXPECT_NEAR (translucent.getRed(), 255, 4);
    EXPECT_NEAR (translucent.getGreen(), 104, 4);
    EXPECT_NEAR (translucent.getBlue(), 154, 4);

    // Pixel 2 was never set, so it keeps the cleared transparent value and its alpha must remain
    // 0.
    EXPECT_EQ (result.getPixelAt (2, 0).getAlpha(), 0);

    // The source is not touched.
    EXPECT_EQ (source.getPixelAt (0, 0), juce::Colour ((juce::uint8) 10, (juce::uint8) 128, (juce::uint8) 250));
    // Different pixel data objects show that the result is a new image and not the source tinted
    // in place.
    EXPECT_FALSE (result.getPixelData() == source.getPixelData());
}

// Compares the tint, byte for byte, with a literal per-pixel version at every alpha level, so any
// faster path has to reproduce the same premultiplied results exactly.
TEST (SharedDataTint, EveryAlphaLevelMatchesAPlainPixelByPixelPass)
{
    // The formula applied literally, one colour read and write per pixel.
    auto reference = [] (const juce::Image& source, float brightness, float contrast)
    {
        // Works on a copy so that the same source can be reused unchanged for every
        // brightness/contrast pair.
        auto result = source.createCopy();
        const auto c = contrast * 100.0f;
        const auto f = (c + 255.0f) * 259.0f / ((259.0f - c) * 255.0f);
        const auto b = brightness * 128.0f;

        auto channel = [&] (juce::uint8 v)
        {
            const auto t = ((float) v - 128.0f) * f + 128.0f + b;
            // The negated comparison sends NaN, as well as anything at or below zero, to 0; values
            // above 255 clamp, and the rest truncate toward zero, as in the case table of the
            // first test.
            return (juce::uint8) (! (t > 0.0f) ? 0 : (t > 255.0f ? 255 : (int) t));
        };

        const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
            {
                // For ARGB images JUCE stores pixels premultiplied, so each read unpremultiplies
                // and each write premultiplies again; the rounding of that round trip is part of
                // what must match.
                const auto colour = pixels.getPixelColour (x, y);
                pixels.setPixelColour (x, y, juce::Colour (channel (colour.getRed()), channel (colour.getGreen()),
                                                           channel (colour.getBlue()), colour.getAlpha()));
            }

        return result;
    };

    // Every alpha level across, random colours down.
    juce::Image source (juce::Image::ARGB, 256, 16, true);
    // The fixed seed 42 gives the same random colours on every run, so a mismatch can be
    // reproduced.
    juce::Random random (42);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x)
            source.setPixelAt (x, y, juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                                   (juce::uint8) random.nextInt (256), (juce::uint8) x));

    // The four pairs cover brightness alone, both values with opposite signs, and a small contrast
    // with no brightness.
    for (const auto& [brightness, contrast] : { std::pair { 0.3f, 0.0f }, std::pair { -0.2f, 0.5f },
                                                std::pair { 0.5f, -0.5f }, std::pair { 0.0f, 0.1f } })
    {
        const auto expected = reference (source, brightness, contrast);
        const auto actual = SharedData::applyBrightnessContrast (source, brightness, contrast);

        const juce::Image::BitmapData e (expected, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);
        int differences = 0;
        // Counts every differing line instead of stopping at the first one, so the failure shows
        // how widespread a mismatch is.
        for (int y = 0; y < e.height; ++y)
            differences += std::memcmp (e.getLinePointer (y), a.getLinePointer (y), (size_t) (e.width * e.pixelStride)) != 0;

        EXPECT_EQ (differences, 0) << "brightness " << brightness << " contrast " << contrast;
    }
}

TEST (SharedDataTint, NullImagesStayNullAndNonFiniteValuesChangeNothing)
{
    // A default-constructed image must come back null rather than as an allocated empty image.
    EXPECT_TRUE (SharedData::applyBrightnessContrast ({}, 0.3f, 0.3f).isNull());

    const auto source = rowOfGreys ({ 0, 40, 128, 201, 255 });
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // NaN or infinite brightness or contrast must leave every pixel as it was, including the mixed
    // case of +inf brightness with -inf contrast.
    for (const auto& [brightness, contrast] : { std::pair { nan, 0.0f }, std::pair { 0.0f, nan },
                                                std::pair { inf, -inf }, std::pair { nan, nan } })
        EXPECT_TRUE (samePixels (SharedData::applyBrightnessContrast (source, brightness, contrast), source))
            << brightness << " " << contrast;

    // An opaque image without an alpha channel is tinted the same way.
    juce::Image rgb (juce::Image::RGB, 1, 1, true);
    rgb.setPixelAt (0, 0, juce::Colour ((juce::uint8) 100, (juce::uint8) 100, (juce::uint8) 100));
    // 100 + 64 = 164, the same result as the ARGB case, so the RGB format goes through the same
    // formula.
    EXPECT_EQ (SharedData::applyBrightnessContrast (rgb, 0.5f, 0.0f).getPixelAt (0, 0).getRed(), 164);
}

//==============================================================================
TEST (SharedDataPictures, EveryRoleHasItsBindingSizeAndFrameCount)
{
    // Each frame count must divide the height exactly, and both the frame height and the width
    // must be even; for example, meterImage gives 38958 / 129 = 302 per frame, the same as
    // meterBypassedImage's single 302-pixel frame.
    struct Expected { const char* name; int width; int height; int frames; };
    const Expected table[] = {
        { "backgroundImage", 2342, 974, 1 },
        { "switchOnImage", 54, 78, 1 },
        { "switchOffImage", 54, 78, 1 },
        { "toggleOnImage", 76, 64, 1 },
        { "toggleOffImage", 76, 64, 1 },
        { "hitOnImage", 68, 74, 1 },
        { "hitOffImage", 68, 74, 1 },
        { "meterImage", 310, 38958, 129 },
        { "meterBypassedImage", 310, 302, 1 },
        { "limiterLedImage", 48, 1500, 30 },
        { "syncOnImage", 40, 40, 1 },
        { "syncOffImage", 40, 40, 1 },
        { "knobLargeImage", 146, 17802, 129 },
        { "knobSmallImage", 76, 9804, 129 },
        { "selectorImage", 170, 860, 5 },
        { "knobMiniImage", 70, 9030, 129 },
        { "knobSequencerRateImage", 126, 15480, 129 },
        { "knobWideImage", 146, 8514, 129 },
        { "blankKnobImage", 100, 9030, 129 },
        { "knobTripImage", 76, 9804, 129 },
        { "knobTripSpeedImage", 104, 12900, 129 },
        { "frequencyPanelImage", 294, 282, 1 },
        { "stickerImage", 290, 82, 1 },
    };

    // The table must have exactly numImages rows, so a role added without a matching row fails
    // before any picture is checked.
    ASSERT_EQ ((int) std::size (table), SharedData::numImages);

    SharedData store;
    const auto images = store.getImages();
    ASSERT_NE (images, nullptr);

    for (const auto& expected : table)
    {
        const auto& image = imageOf (*images, expected.name);
        // ASSERT stops at the first missing picture, because the size checks after it would only
        // repeat that failure.
        ASSERT_TRUE (image.isValid()) << expected.name << ": resources/images/" << expected.name
                                      << ".png is missing or does not decode";
        EXPECT_EQ (image.getWidth(), expected.width) << expected.name;
        EXPECT_EQ (image.getHeight(), expected.height) << expected.name;
        EXPECT_EQ (image.getHeight() % expected.frames, 0) << expected.name;
        EXPECT_EQ ((image.getHeight() / expected.frames) % 2, 0) << expected.name << ": odd frame height";
        EXPECT_EQ (image.getWidth() % 2, 0) << expected.name;
    }

    // The frequency knob lies invisibly over the digits.
    const auto& blank = images->blankKnobImage;
    // Scans blankKnobImage and stops at the first pixel with non-zero alpha; the whole filmstrip
    // must be fully transparent.
    const juce::Image::BitmapData pixels (blank, juce::Image::BitmapData::readOnly);
    bool anyVisible = false;
    for (int y = 0; y < pixels.height && ! anyVisible; ++y)
        for (int x = 0; x < pixels.width && ! anyVisible; ++x)
            anyVisible = pixels.getPixelColour (x, y).getAlpha() != 0;
    EXPECT_FALSE (anyVisible);
}

// Role names must be distinct (the set size must equal numImages), and no two roles may point at
// the same Images member; each pair is compared once.
TEST (SharedDataPictures, RolesNameEachMemberOnce)
{
    std::set<juce::String> names;
    const auto& roles = SharedData::getRoles();

    for (size_t i = 0; i < roles.size(); ++i)
    {
        names.insert (roles[i].name);

        for (size_t j = i + 1; j < roles.size(); ++j)
            EXPECT_NE (roles[i].member, roles[j].member) << roles[i].name << " and " << roles[j].name;
    }

    EXPECT_EQ ((int) names.size(), SharedData::numImages);
    // The order is fixed at both ends: the table starts with backgroundImage and ends with
    // stickerImage.
    EXPECT_EQ (juce::String (SharedData::getRoles().front().name), "backgroundImage");
    EXPECT_EQ (juce::String (SharedData::getRoles().back().name), "stickerImage");
}

//==============================================================================
TEST (SharedDataStore, StartsWithThePicturesExactlyAsDecoded)
{
    ASSERT_TRUE (picturesPresent());

    SharedData store;
    const auto images = store.getImages();

    // In the starting state brightness and contrast are 0, no worker thread runs yet, and the
    // small pictures are identical to a direct decode, so no tint has been applied.
    EXPECT_EQ (store.getBrightness(), 0.0f);
    EXPECT_EQ (store.getContrast(), 0.0f);
    EXPECT_EQ (store.getThreadName(), "VexaGraphicUpdate");
    EXPECT_FALSE (store.isThreadRunning());

    for (auto role : smallRoles)
        EXPECT_TRUE (samePixels (imageOf (*images, role), decodeEmbedded (role))) << role;
}

TEST (SharedDataStore, EachPassStartsAgainFromThePngData)
{
    ASSERT_TRUE (picturesPresent());

    SharedData store;

    // With an empty callback the request completes before setAppearance returns, because getImages
    // right after it must already show the tint.
    store.setAppearance (0.2f, 0.1f, {});
    {
        const auto images = store.getImages();
        for (auto role : smallRoles)
            EXPECT_TRUE (samePixels (imageOf (*images, role),
                                     SharedData::applyBrightnessContrast (decodeEmbedded (role), 0.2f, 0.1f)))
                << role;
    }

    // The second pass must equal a single -0.3/0 tint of the decoded PNG, so tints are never
    // stacked on the previous set.
    store.setAppearance (-0.3f, 0.0f, {});
    {
        const auto images = store.getImages();
        for (auto role : smallRoles)
            EXPECT_TRUE (samePixels (imageOf (*images, role),
                                     SharedData::applyBrightnessContrast (decodeEmbedded (role), -0.3f, 0.0f)))
                << role;
    }

    // Going back to 0/0 must reproduce the decoded pixels exactly, not an approximate inverse of
    // the earlier tints.
    store.setAppearance (0.0f, 0.0f, {});
    const auto images = store.getImages();
    for (auto role : smallRoles)
        EXPECT_TRUE (samePixels (imageOf (*images, role), decodeEmbedded (role))) << role;

    EXPECT_EQ (store.getBrightness(), 0.0f);
}

// Readers hold a shared_ptr to a const set; a later setAppearance must publish a new set object
// and leave the pixels of the held one unchanged.
TEST (SharedDataStore, AHeldSetNeverChangesUnderItsReader)
{
    ASSERT_TRUE (picturesPresent());

    SharedData store;
    const auto before = store.getImages();
    ASSERT_TRUE (before->stickerImage.isValid());
    // A deep copy, so the comparison below does not share pixel data with the image under test.
    const auto stickerBefore = before->stickerImage.createCopy();

    store.setAppearance (0.4f, 0.4f, {});
    const auto after = store.getImages();

    EXPECT_NE (before, after);
    EXPECT_TRUE (samePixels (before->stickerImage, stickerBefore));
    EXPECT_FALSE (samePixels (after->stickerImage, stickerBefore));
}

// A non-empty callback moves the pass onto the store's thread: isThreadRunning is true right after
// the call, and the callback runs once, on the message thread, by which time getImages already
// returns the tinted set.
TEST (SharedDataStore, ThreadedPassAnswersOnTheMessageThreadWithTheNewSetInPlace)
{
    ASSERT_TRUE (picturesPresent());

    SharedData store;
    std::atomic<int> calls { 0 };
    bool onMessageThread = false;
    std::shared_ptr<const SharedData::Images> seen;

    store.setAppearance (0.3f, -0.2f, [&]
    {
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        seen = store.getImages();
        ++calls;
    });

    EXPECT_TRUE (store.isThreadRunning());
    // The test body runs on the message thread, so the callback can only arrive while
    // dispatchUntil is running the loop.
    ASSERT_TRUE (dispatchUntil ([&] { return calls.load() > 0; }));
    EXPECT_EQ (calls.load(), 1);
    EXPECT_TRUE (onMessageThread);
    EXPECT_TRUE (samePixels (seen->stickerImage,
                             SharedData::applyBrightnessContrast (decodeEmbedded ("stickerImage"), 0.3f, -0.2f)));
}

// Four threaded requests are issued back to back; each callback must run exactly once, even when
// passes are merged, and the final state must hold the last request's values.
TEST (SharedDataStore, OverlappingRequestsAnswerEveryCallerAndEndInTheLastState)
{
    ASSERT_TRUE (picturesPresent());

    SharedData store;
    std::atomic<int> answered[4] {};

    const float values[] = { 0.1f, -0.2f, 0.3f, 0.45f };
    for (int i = 0; i < 4; ++i)
        store.setAppearance (values[i], -values[i], [&answered, i] { ++answered[i]; });

    ASSERT_TRUE (dispatchUntil ([&]
    {
        return answered[0] > 0 && answered[1] > 0 && answered[2] > 0 && answered[3] > 0;
    }));

    // Give stray duplicates a chance to show up.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (answered[i].load(), 1) << "request " << i;

    // Exact float equality: the stored values must be the very floats that were passed in.
    EXPECT_EQ (store.getBrightness(), 0.45f);
    EXPECT_EQ (store.getContrast(), -0.45f);
    EXPECT_TRUE (samePixels (store.getImages()->stickerImage,
                             SharedData::applyBrightnessContrast (decodeEmbedded ("stickerImage"), 0.45f, -0.45f)));
}

// Twelve requests from four threads; the threads are joined before any dispatching, so all
// requests are in before any callback can run on the message thread.
TEST (SharedDataStore, RequestsFromSeveralThreadsAllComeBack)
{
    ASSERT_TRUE (picturesPresent());

    SharedData store;
    std::atomic<int> answered { 0 };
    constexpr int numThreads = 4;
    constexpr int requestsEach = 3;

    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([&store, &answered, t]
        {
            for (int r = 0; r < requestsEach; ++r)
                store.setAppearance (0.05f * (float) (t + 1), 0.02f * (float) r, [&answered] { ++answered; });
        });

    for (auto& thread : threads)
        thread.join();

    // All 4 * 3 = 12 callbacks must come back; which request counts as last depends on thread
    // timing, so the expected pixels are built from the brightness and contrast the store itself
    // recorded.
    ASSERT_TRUE (dispatchUntil ([&] { return answered.load() == numThreads * requestsEach; }));

    // The pictures show the request recorded last, whichever thread made it.
    EXPECT_TRUE (samePixels (store.getImages()->stickerImage,
                             SharedData::applyBrightnessContrast (decodeEmbedded ("stickerImage"),
                                                                  store.getBrightness(), store.getContrast())));
}

// A threaded request followed at once by a synchronous one: once the threaded callback has run,
// the pictures must show the synchronous values, so the earlier pass must not overwrite the later
// request.
TEST (SharedDataStore, ASynchronousRequestAfterAThreadedOneWins)
{
    ASSERT_TRUE (picturesPresent());

    SharedData store;
    std::atomic<bool> answered { false };

    store.setAppearance (0.4f, 0.0f, [&] { answered = true; });
    store.setAppearance (-0.1f, 0.2f, {});

    ASSERT_TRUE (dispatchUntil ([&] { return answered.load(); }));
    EXPECT_TRUE (samePixels (store.getImages()->stickerImage,
                             SharedData::applyBrightnessContrast (decodeEmbedded ("stickerImage"), -0.1f, 0.2f)));
}

TEST (SharedDataStore, DestroyingTheStoreDuringAPassDoesNotWaitForTheMessageThread)
{
    // The test body runs on the message thread, so a pass that needed it to
    // answer would never end here.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // Sleeps of 0, 40 and 80 ms destroy the store at different points of the threaded pass.
        auto store = std::make_unique<SharedData>();
        auto calls = std::make_shared<std::atomic<int>> (0);
        // The counter is captured by shared_ptr, so a callback posted before destruction still has
        // valid storage if it runs after the store is gone.
        store->setAppearance (0.2f, 0.2f, [calls] { ++*calls; });
        juce::Thread::sleep (attempt * 40);
        store.reset();

        // Whatever was posted still runs harmlessly once the loop turns.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        // The callback may or may not have run, but never more than once.
        EXPECT_LE (calls->load(), 1);
    }
}

//==============================================================================
// The set is decoded by several workers at once; it is the very set one
// thread decoding picture after picture would make.
TEST (SharedDataStore, TheWorkersBuildTheSameSetAsOneThread)
{
    ASSERT_TRUE (picturesPresent());

    SharedData store;
    const auto images = store.getImages();
    // getImages has returned a set, so isReady must be true by then.
    EXPECT_TRUE (store.isReady());

    // Each role's picture must equal, byte for byte, SharedData::decode of that role run on its
    // own on this thread.
    for (const auto& role : SharedData::getRoles())
        EXPECT_TRUE (sameBits ((*images).*(role.member), SharedData::decode (role))) << role.name;
}

// Requests without a callback that come while the workers are still decoding
// take the set over: the readers get the last one's tint, on every picture.
TEST (SharedDataStore, RequestsMadeWhileTheSetIsDecodedEndInTheLastOne)
{
    ASSERT_TRUE (picturesPresent());

    struct Case { std::vector<std::pair<float, float>> requests; };
    const Case cases[] = {
        { { { 0.3f, 0.1f } } },
        { { { 0.3f, 0.1f }, { -0.2f, 0.4f } } },
        { { { 0.3f, 0.1f }, { 0.0f, 0.0f } } },
        { { { -0.1f, 0.0f }, { 0.2f, -0.3f }, { 0.45f, 0.05f } } },
    };

    for (const auto& c : cases)
    {
        // A fresh store for each case, so the requests arrive while its pictures may still be
        // decoding.
        SharedData store;

        for (const auto& [brightness, contrast] : c.requests)
            store.setAppearance (brightness, contrast, {});

        // The expected state is the last pair alone; the earlier requests must leave no trace.
        const auto [brightness, contrast] = c.requests.back();
        // No change asked for: exactly the decoded pictures.
        const auto untinted = brightness == 0.0f && contrast == 0.0f;
        const auto images = store.getImages();

        for (const auto& role : SharedData::getRoles())
        {
            const auto& image = (*images).*(role.member);
            ASSERT_TRUE (image.isValid()) << role.name;

            // The large filmstrips are only checked for being there, to keep the test quick.
            if (image.getWidth() * image.getHeight() > 200000)
                continue;

            // Decodes the role independently and applies the final tint once, or uses the raw
            // decode when the final pair is 0/0; case three ends at 0/0 after 0.3/0.1, so its
            // pictures must be the untinted decode.
            const auto decoded = SharedData::decode (role);
            EXPECT_TRUE (sameBits (image, untinted ? decoded : SharedData::applyBrightnessContrast (decoded, brightness, contrast)))
                << role.name << " after " << c.requests.size() << " requests, ending in " << brightness << ", " << contrast;
        }
    }
}

// Hosts build a processor to read its description and delete it at once,
// long before its pictures are decoded: the store then waits only for the
// picture each worker is on, and leaves no thread running.
TEST (SharedDataStore, AStoreDeletedWhileItsPicturesAreDecodedEndsEveryWorker)
{
    // The first store of the process may start threads of JUCE's that stay.
    SharedData().getImages();
    // The thread count is taken after a first store has been built and used, so threads the
    // library keeps for the whole process are already counted.
    const auto threadsBefore = testing_helpers::threadsInProcess();

    for (int attempt = 0; attempt < 6; ++attempt)
    {
        // Odd attempts also make a synchronous request; sleeps from 0 to 75 ms vary how far
        // decoding has got before reset.
        auto store = std::make_unique<SharedData>();

        if (attempt % 2 == 1)
            store->setAppearance (0.2f, -0.2f, {});

        juce::Thread::sleep (attempt * 15);
        store.reset();
    }

    // Processors built and deleted one after another, and on several threads.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // Each processor is built and destroyed at once, one after another on this thread, before
        // the same is done on three threads below.
        VexaProcessor processor;
    }

    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back ([] { VexaProcessor processor; });
    for (auto& thread : threads)
        thread.join();

    // The thread count must be back to the baseline, so no worker from any of these stores or
    // processors is still alive.
    EXPECT_EQ (testing_helpers::threadsInProcess(), threadsBefore);
}

TEST (SharedDataStore, ProcessorsShareOneDecodedSet)
{
    ASSERT_TRUE (picturesPresent());

    // Six processors built on separate threads; each must hold the same sharedData pointer and
    // return the same Images set object.
    const auto processors = testing_helpers::processorsBuiltOnThreads (6);
    const auto images = processors[0]->sharedData->getImages();

    // One decode: every instance uses the very same set, down to the pixels.
    for (auto& processor : processors)
    {
        ASSERT_EQ (processor->sharedData, processors[0]->sharedData);
        EXPECT_EQ (processor->sharedData->getImages(), images);
    }

    // The background must have the same pixel data object, not just equal pixels, which shows the
    // largest picture is decoded once and shared.
    EXPECT_TRUE (images->backgroundImage.getPixelData() == processors[5]->sharedData->getImages()->backgroundImage.getPixelData());
    // The shared set is untinted, so the sticker matches a direct decode.
    EXPECT_TRUE (samePixels (images->stickerImage, decodeEmbedded ("stickerImage")));
}
