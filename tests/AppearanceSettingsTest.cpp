/*
 * Tests how VexaProcessor loads, clamps, saves and applies its appearance settings: zoom,
 * brightness and contrast from the product settings file, and the mouse-button swap and the
 * acceleration flag read into openGLEnabled from the global file. The fixture deletes the product
 * file and removes those two global keys before and after each test, and the helpers write single
 * keys through a fresh SettingsStore so that a processor built afterwards reads them. Tones are
 * checked both on the processor and on the shared SharedData store, whose pictures are compared
 * pixel by pixel with SharedData::applyBrightnessContrast applied to the embedded images.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"

#include <limits>

#include "VexaBinaryData.h"
#include "core/SettingsKeys.h"
#include "engine/VexaProcessor.h"

namespace
{
using testing_helpers::samePixels;

// Gives an invalid image when the resource is missing, so callers can assert on isValid with a
// message that names the file.
juce::Image decodeEmbedded (const char* resourceName)
{
    int size = 0;
    const auto* data = VexaBinary::getNamedResource (resourceName, size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}

// Every test starts and ends without a product settings file and without the
// global keys it writes; the rest of the global file (which keeps the news
// switched off for every test) stays.
class AppearanceSettings : public testing::Test
{
protected:
    void SetUp() override { removeAppearanceSettings(); }
    void TearDown() override { removeAppearanceSettings(); }

    // deleteRecursively removes the product path whether it is a file or a directory, which clears
    // the folder the last test leaves behind.
    static void removeAppearanceSettings()
    {
        SettingsStore store;
        store.getProductSettingsFile().deleteRecursively();

        auto* global = store.loadGlobalSettings();
        global->removeAttribute (SettingsKeys::swapMouseButtons.toString());
        global->removeAttribute (SettingsKeys::guiAcceleration.toString());
        store.saveGlobalSettings();
    }

    // ASSERT_TRUE inside a void helper returns only from the helper, so the calling test goes on
    // after reporting the failure.
    static void saveProduct (const juce::String& key, const juce::String& text)
    {
        SettingsStore store;
        store.loadProductSettings()->setAttribute (key, text);
        ASSERT_TRUE (store.saveProductSettings());
    }

    static void saveGlobal (const juce::String& key, const juce::String& text)
    {
        SettingsStore store;
        store.loadGlobalSettings()->setAttribute (key, text);
        store.saveGlobalSettings();
    }

    static std::unique_ptr<juce::XmlElement> readProductFile()
    {
        SettingsStore store;
        return juce::parseXML (store.getProductSettingsFile());
    }
};
} // namespace

TEST_F (AppearanceSettings, MissingFilesGiveTheDefaultsAndNoRetint)
{
    VexaProcessor p;

    EXPECT_FALSE (p.swapMouseButtons);
    EXPECT_FALSE (p.openGLEnabled);
    EXPECT_EQ (p.uiScale, 1.0);
    EXPECT_EQ (p.brightness, 0.0f);
    EXPECT_EQ (p.contrast, 0.0f);
    EXPECT_EQ (p.sharedData->getBrightness(), 0.0f);
    EXPECT_EQ (p.sharedData->getContrast(), 0.0f);
}

TEST_F (AppearanceSettings, SavedValuesAreClampedAndNonsenseFallsBack)
{
    const auto scaleKey = SettingsKeys::uiScale.toString();

    struct Case { const char* scale; double expectedScale; const char* tone; float expectedTone; };
    // Zoom is clamped to 0.5 to 2.0 and tones to -0.5 to 0.5, e.g. "3.0" gives 2.0 and "-0.9"
    // gives -0.5; NaN and infinities fall back to the defaults 1.0 and 0.0, while unparseable text
    // reads as 0, so zoom clamps up to 0.5 and the tone stays 0.
    const Case cases[] = {
        { "1.25", 1.25, "0.25", 0.25f },
        { "3.0", 2.0, "-0.9", -0.5f },
        { "0.1", 0.5, "0.7", 0.5f },
        { "-4", 0.5, "-0.5", -0.5f },
        { "nan", 1.0, "nan", 0.0f },
        { "inf", 1.0, "-inf", 0.0f },
        { "not a number", 0.5, "garbage", 0.0f }, // reads as 0, then clamped
    };

    // One instance reads each case again, so the pictures are decoded once.
    VexaProcessor p;

    for (const auto& c : cases)
    {
        saveProduct (scaleKey, c.scale);
        saveProduct (SettingsKeys::brightness, c.tone);
        saveProduct (SettingsKeys::contrast, c.tone);

        // The same processor reloads for each case, so every value comes from the file just
        // written.
        p.loadAppearanceSettings();
        EXPECT_EQ (p.uiScale, c.expectedScale) << "zoom " << c.scale;
        EXPECT_EQ (p.brightness, c.expectedTone) << "brightness " << c.tone;
        EXPECT_EQ (p.contrast, c.expectedTone) << "contrast " << c.tone;

        // A non-zero tone re-tints the shared pictures; zero leaves them as they are.
        if (c.expectedTone != 0.0f)
        {
            // The store keeps whatever tint an earlier case set, so its brightness is only
            // compared when this case's tone is non-zero.
            EXPECT_EQ (p.sharedData->getBrightness(), c.expectedTone) << "tint " << c.tone;
        }
    }
}

TEST_F (AppearanceSettings, GlobalFlagsComeFromTheGlobalFile)
{
    saveGlobal (SettingsKeys::swapMouseButtons.toString(), "1");
    {
        VexaProcessor p;
        EXPECT_TRUE (p.swapMouseButtons);
        EXPECT_FALSE (p.openGLEnabled);
    }

    // The key is written back as "0" explicitly; the fixture removes it only at the end of the
    // test, so the first write would still be in force.
    saveGlobal (SettingsKeys::swapMouseButtons.toString(), "0");
    saveGlobal (SettingsKeys::guiAcceleration.toString(), "1");
    {
        VexaProcessor p;
        EXPECT_FALSE (p.swapMouseButtons);
        EXPECT_TRUE (p.openGLEnabled);
    }
}

// The first instance of a process hands its pictures to the workers and does
// not wait for them; a saved tone then takes over the set they are building,
// and every reader gets the tinted pictures.
TEST_F (AppearanceSettings, ASavedToneTintsTheFirstInstancesPicturesForEveryReader)
{
    const auto decoded = decodeEmbedded ("stickerImage_png");
    ASSERT_TRUE (decoded.isValid()) << "resources/images/stickerImage.png is missing";

    saveProduct (SettingsKeys::brightness, "-0.3");
    saveProduct (SettingsKeys::contrast, "0.25");

    VexaProcessor first;
    // A use count of 1 shows that no other processor holds the store, so this instance created it
    // and its saved tone applies to the pictures being built.
    ASSERT_EQ (first.sharedData.use_count(), 1) << "another store is alive: this instance is not the first";
    EXPECT_TRUE (samePixels (first.sharedData->getImages()->stickerImage,
                             SharedData::applyBrightnessContrast (decoded, -0.3f, 0.25f)));

    // The background is the largest picture the editor shows.
    int backgroundSize = 0;
    const auto* background = VexaBinary::getNamedResource ("backgroundImage_png", backgroundSize);
    ASSERT_NE (background, nullptr);
    const auto expected = SharedData::applyBrightnessContrast (juce::ImageFileFormat::loadFrom (background, (size_t) backgroundSize),
                                                               -0.3f, 0.25f);
    EXPECT_TRUE (samePixels (first.sharedData->getImages()->backgroundImage, expected));
}

TEST_F (AppearanceSettings, ASavedToneRetintsTheSharedPicturesForEveryLaterReader)
{
    const auto decoded = decodeEmbedded ("stickerImage_png");
    ASSERT_TRUE (decoded.isValid()) << "resources/images/stickerImage.png is missing";

    VexaProcessor first;
    // With no saved tone the first instance's pictures match the plain decoded image.
    EXPECT_TRUE (samePixels (first.sharedData->getImages()->stickerImage, decoded));

    saveProduct (SettingsKeys::brightness, "0.2");
    saveProduct (SettingsKeys::contrast, "-0.1");

    // The second instance shares the first one's store and re-tints it for both.
    VexaProcessor second;
    // Both instances hold the same store, so the second's saved tone changes what the first reads.
    ASSERT_EQ (first.sharedData, second.sharedData);
    EXPECT_TRUE (samePixels (first.sharedData->getImages()->stickerImage,
                             SharedData::applyBrightnessContrast (decoded, 0.2f, -0.1f)));
    // The first instance loaded its values before the save, so it keeps 0.
    EXPECT_EQ (first.brightness, 0.0f) << "each instance keeps its own values";
    EXPECT_EQ (second.brightness, 0.2f);
}

TEST_F (AppearanceSettings, SaveWritesTheClampedZoomAndTheToneAndKeepsOtherKeys)
{
    saveProduct ("SomethingElse", "kept");

    VexaProcessor p;
    // 3.0 is above the zoom range; the file gets 2.0 while the member keeps 3.0.
    p.uiScale = 3.0;
    p.brightness = -0.25f;
    p.contrast = 0.125f;
    ASSERT_TRUE (p.saveUiSettings());

    EXPECT_EQ (p.uiScale, 3.0) << "the member is not clamped";

    const auto xml = readProductFile();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Vexa_GLOBAL_SETTINGS");
    EXPECT_EQ (xml->getDoubleAttribute (SettingsKeys::uiScale.toString()), 2.0);
    EXPECT_EQ (xml->getDoubleAttribute (SettingsKeys::brightness), -0.25);
    EXPECT_EQ (xml->getDoubleAttribute (SettingsKeys::contrast), 0.125);
    // Saving rewrites only the appearance keys and leaves other attributes of the product file as
    // they were.
    EXPECT_EQ (xml->getStringAttribute ("SomethingElse"), "kept");

    VexaProcessor reloaded;
    // A new instance reads the clamped zoom from the file.
    EXPECT_EQ (reloaded.uiScale, 2.0);
    EXPECT_EQ (reloaded.brightness, -0.25f);
    EXPECT_EQ (reloaded.contrast, 0.125f);
}

TEST_F (AppearanceSettings, SaveReportsAFileThatCannotBeWritten)
{
    VexaProcessor p;

    // A folder, not empty, where the file should be: nothing can replace it.
    SettingsStore store;
    const auto file = store.getProductSettingsFile();
    file.deleteRecursively();
    // A non-empty directory at the file's path makes the save fail; the directory must still be
    // there afterwards, and TearDown deletes it.
    ASSERT_TRUE (file.createDirectory());
    ASSERT_TRUE (file.getChildFile ("occupied").create());

    EXPECT_FALSE (p.saveUiSettings());
    EXPECT_TRUE (file.isDirectory());
}
