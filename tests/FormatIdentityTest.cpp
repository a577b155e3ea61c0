/*
 * Checks that the identity constants in PluginIdentity agree with the macros JUCE's format clients
 * are built from, and that the four-character and version codes pack as expected. It also checks
 * that the identifier and addresses have the right shape and that the Windows version resource
 * holds fixed values. Every test reads only compile-time constants, so they share no state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formats/PluginIdentity.h"

// The macros JUCE's format clients read; they must say what our own code says.
#include "formats/JucePluginDefines.h"

// Two levels are needed so the argument is macro-expanded before # turns it into text: VEXA_TEXT
// (JucePlugin_Version) yields the version tokens spelled out, not the word JucePlugin_Version.
#define VEXA_TEXT_OF(x) #x
#define VEXA_TEXT(x) VEXA_TEXT_OF (x)

TEST (FormatIdentity, JuceClientMacrosMatchTheIdentity)
{
    EXPECT_STREQ (JucePlugin_Name, PluginIdentity::productName);
    EXPECT_STREQ (JucePlugin_Desc, PluginIdentity::productName);
    EXPECT_STREQ (JucePlugin_Manufacturer, PluginIdentity::makerName);
    EXPECT_STREQ (JucePlugin_VersionString, PluginIdentity::versionText);
    // JucePlugin_Version is defined as bare tokens, so it is compared as text through VEXA_TEXT;
    // the AAX identifier below is handled the same way.
    EXPECT_STREQ (VEXA_TEXT (JucePlugin_Version), PluginIdentity::versionText);
    EXPECT_EQ (JucePlugin_VersionCode, PluginIdentity::versionNumber);
    EXPECT_EQ (JucePlugin_ManufacturerCode, PluginIdentity::makerCode);
    EXPECT_EQ (JucePlugin_PluginCode, PluginIdentity::pluginCode);
    EXPECT_EQ (JucePlugin_VSTUniqueID, PluginIdentity::Vst3::vst2UniqueId);
    EXPECT_STREQ (JucePlugin_ManufacturerWebsite, PluginIdentity::makerWebAddressWithoutHost);
    EXPECT_STREQ (JucePlugin_ManufacturerEmail, PluginIdentity::makerEmail);
    EXPECT_STREQ (JucePlugin_Vst3Category, PluginIdentity::Vst3::subCategories);
    EXPECT_STREQ (kVstVersionString, PluginIdentity::Vst3::sdkVersion);
    EXPECT_STREQ (VEXA_TEXT (JucePlugin_AAXIdentifier), PluginIdentity::pluginIdentifier);
    EXPECT_EQ (JucePlugin_AAXManufacturerCode, PluginIdentity::makerCode);
    EXPECT_EQ (JucePlugin_AAXProductId, PluginIdentity::pluginCode);
    EXPECT_EQ (JucePlugin_AAXCategory, 0x42);
    // Goes with the VST2 unique ID check above: the VST3 build is declared able to stand in for a
    // VST2 one.
    EXPECT_EQ (JUCE_VST3_CAN_REPLACE_VST2, 1);
}

TEST (FormatIdentity, CodesPackTheirFirstCharacterHighest)
{
    EXPECT_EQ (PluginIdentity::makerCode, 0x516C6D72u);   // 'Q' 'l' 'm' 'r'
    EXPECT_EQ (PluginIdentity::pluginCode, 0x76335861u);  // 'v' '3' 'X' 'a'
    // Major in bits 16 and up, minor in bits 8 to 15, patch in the low byte: 1.1.0 gives 65536 +
    // 256 + 0 = 65792.
    EXPECT_EQ (PluginIdentity::versionNumber, (1u << 16) | (1u << 8) | 0u);
}

TEST (FormatIdentity, IdentifierAndAddresses)
{
    EXPECT_STREQ (PluginIdentity::pluginIdentifier,
                  (std::string ("com.") + PluginIdentity::makerName + "." + PluginIdentity::productName).c_str());

    // The same site: with its www host part for CLAP, without it for VST3.
    EXPECT_EQ (std::string (PluginIdentity::makerWebAddress), std::string ("www.") + PluginIdentity::makerWebAddressWithoutHost);
    // Only checks that an '@' appears somewhere, not that the whole address is well formed.
    EXPECT_NE (std::strchr (PluginIdentity::makerEmail, '@'), nullptr);
}

TEST (FormatIdentity, VersionResourceValues)
{
    namespace V = PluginIdentity::VersionResource;

    // The four numeric fields of the file version are the three parts of 1.1.0 followed by a zero.
    EXPECT_EQ (V::fileVersion[0], 1);
    EXPECT_EQ (V::fileVersion[1], 1);
    EXPECT_EQ (V::fileVersion[2], 0);
    EXPECT_EQ (V::fileVersion[3], 0);

    for (auto part : V::productVersion)
        EXPECT_EQ (part, 0);

    EXPECT_EQ (V::language, 0x0409);
    EXPECT_EQ (V::codePage, 0x04E4);
    EXPECT_STREQ (V::companyName, "Quillmoor");
    EXPECT_STREQ (V::fileDescription, "Vexa");
    EXPECT_STREQ (V::fileVersionText, "1.1.0");
    EXPECT_STREQ (V::productNameText, "Vexa");
    EXPECT_STREQ (V::productVersionText, "1.1.0");
}
