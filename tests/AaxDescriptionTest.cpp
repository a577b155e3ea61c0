/*
 * Checks AaxDescription::registerEffect by handing it recording implementations of the aax
 * collection, effect descriptor, component descriptor and property map interfaces, which keep
 * every name, category, component and property the description gives them. RecordingCollection
 * makes one RecordingEffect on request, that effect makes RecordingComponents, and each component
 * makes RecordingPropertyMaps, so ownership runs down that chain. The tests read the recorded
 * values back, per added component through componentProperties, and compare them with tables built
 * by expectedProperties. Stem-format support is injected through SupportedFormats, a collection
 * that refuses a descriptor drives the failure path, and a last test checks the stem format
 * table's packing directly.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "formats/AaxDescription.h"
#include "formats/PluginIdentity.h"

// A recording host: keeps every call the description makes.
namespace
{
using Properties = std::map<aax::Property, std::int32_t>;

// A second write of one property would silently overwrite the first in the std::map, so each add
// checks that the key is new before storing it.
struct RecordingPropertyMap final : aax::PropertyMap
{
    void addProperty (aax::Property p, std::int32_t value) override
    {
        EXPECT_EQ (values.count (p), 0u) << "property set twice: " << static_cast<int> (p);
        values[p] = value;
    }

    Properties values;
};

struct RecordingComponent final : aax::ComponentDescriptor
{
    // Every call adds a map owned by this component; componentProperties later expects exactly one
    // map per added component.
    aax::PropertyMap* newPropertyMap() override
    {
        maps.push_back (std::make_unique<RecordingPropertyMap>());
        return maps.back().get();
    }

    std::vector<std::unique_ptr<RecordingPropertyMap>> maps;
};

struct RecordingEffect final : aax::EffectDescriptor
{
    void addName (const char* name) override { names.push_back (name); }
    void addCategory (std::uint32_t c) override { categories.push_back (c); }

    // created owns every descriptor made, while added only records those handed back, so a test
    // can compare the two counts to catch a component that was described but never added.
    aax::ComponentDescriptor* newComponentDescriptor() override
    {
        created.push_back (std::make_unique<RecordingComponent>());
        return created.back().get();
    }

    aax::Result addComponent (aax::ComponentDescriptor* c) override
    {
        // The cast holds because RecordingEffect is the only maker of the descriptors passed back
        // here.
        added.push_back (static_cast<RecordingComponent*> (c));
        return aax::success;
    }

    std::vector<std::string> names;
    std::vector<std::uint32_t> categories;
    std::vector<std::unique_ptr<RecordingComponent>> created;
    std::vector<RecordingComponent*> added;
};

struct SupportedFormats final : aax::StemFormatSupport
{
    explicit SupportedFormats (std::set<std::int32_t> s) : formats (std::move (s)) {}
    bool supports (std::int32_t f) const override { return formats.count (f) != 0; }
    std::set<std::int32_t> formats;
};

struct RecordingCollection final : aax::Collection
{
    const aax::StemFormatSupport* stemFormatSupport() const override { return support; }

    // Returns nullptr when givesDescriptor is false, which drives the failure test; otherwise it
    // replaces effect, so only the most recent descriptor is kept.
    aax::EffectDescriptor* newDescriptor() override
    {
        if (! givesDescriptor)
            return nullptr;

        effect = std::make_unique<RecordingEffect>();
        return effect.get();
    }

    aax::Result addEffect (const char* id, aax::EffectDescriptor* d) override
    {
        effects.emplace_back (id, d);
        return aax::success;
    }

    void setManufacturerName (const char* name) override { manufacturer.push_back (name); }
    void addPackageName (const char* name) override { packageNames.push_back (name); }
    void setPackageVersion (std::uint32_t v) override { versions.push_back (v); }

    bool givesDescriptor = true;
    // Left null, the collection states no support, and the description then takes the common
    // formats as supported, as the test OneComponentPerAcceptedStemFormatPair expects.
    const aax::StemFormatSupport* support = nullptr;
    std::unique_ptr<RecordingEffect> effect;
    std::vector<std::pair<std::string, aax::EffectDescriptor*>> effects;
    std::vector<std::string> manufacturer, packageNames;
    std::vector<std::uint32_t> versions;
};

// The high 16 bits hold the format's index in the stem format table and the low 16 bits its
// channel count; StemFormatsPackIndexAndChannelCount checks both against the table.
constexpr std::int32_t mono = 0x00000001;   // index 0, one channel
constexpr std::int32_t stereo = 0x00010002; // index 1, two channels

// JUCE's default per-layout ids: 'jcaa' (native) or 'jyaa' (AudioSuite) plus
// the input and output layout indices (1 mono, 2 stereo) in two bytes.
constexpr std::int32_t nativeId (int in, int out) { return 0x6a636161 + (in << 8) + out; }
// For example, audioSuiteId (2, 2) is 0x6a796161 + 0x200 + 2 = 0x6a796363, and nativeId (1, 2) is
// 0x6a636161 + 0x100 + 2 = 0x6a636263.
constexpr std::int32_t audioSuiteId (int in, int out) { return 0x6a796161 + (in << 8) + out; }

// in and out are the packed stem formats; inIndex and outIndex are the separate 1-based layout
// indices fed to the id helpers, so mono to stereo passes (mono, stereo, 1, 2).
Properties expectedProperties (std::int32_t in, std::int32_t out, int inIndex, int outIndex)
{
    using P = aax::Property;
    return { { P::manufacturerId, 0x516C6D72 },                    // 'Qlmr'
             { P::productId, 0x76335861 },                         // 'v3Xa'
             { P::nativePluginId, nativeId (inIndex, outIndex) },
             { P::audioSuitePluginId, audioSuiteId (inIndex, outIndex) },
             { P::inputStemFormat, in },
             { P::outputStemFormat, out },
             { P::canBypass, 1 },
             { P::multiMonoSupport, 1 },
             { P::observesTransportState, 1 } };
}

// Returns one property set per added component, in the order they were added. A component with no
// map gives an empty set, so the comparison fails instead of reading a missing map; one with
// several maps is reported by the EXPECT and only its first map is compared.
std::vector<Properties> componentProperties (const RecordingEffect& effect)
{
    std::vector<Properties> all;

    for (auto* c : effect.added)
    {
        EXPECT_EQ (c->maps.size(), 1u);
        all.push_back (c->maps.empty() ? Properties {} : c->maps.front()->values);
    }

    return all;
}
} // namespace

TEST (AaxDescription, RegistersTheCollectionValues)
{
    RecordingCollection collection;
    // The effect must be registered under the descriptor the collection created, and the package
    // name is expected twice, so registerEffect calls addPackageName two times.
    ASSERT_EQ (AaxDescription::registerEffect (collection), aax::success);

    ASSERT_EQ (collection.effects.size(), 1u);
    EXPECT_EQ (collection.effects[0].first, "com.Quillmoor.Vexa");
    EXPECT_EQ (collection.effects[0].second, collection.effect.get());
    EXPECT_EQ (collection.manufacturer, std::vector<std::string> { "Quillmoor" });
    EXPECT_EQ (collection.packageNames, (std::vector<std::string> { "Vexa", "Vexa" }));
    EXPECT_EQ (collection.versions, std::vector<std::uint32_t> { 0x00010100 });

    const auto& effect = *collection.effect;
    EXPECT_EQ (effect.names, std::vector<std::string> { "Vexa" });
    EXPECT_EQ (effect.categories, std::vector<std::uint32_t> { 0x42 });
}

TEST (AaxDescription, OneComponentPerAcceptedStemFormatPair)
{
    // With no stated support, the host is taken to support the common formats.
    RecordingCollection collection;
    ASSERT_EQ (AaxDescription::registerEffect (collection), aax::success);

    // The order is part of the check: components must be added mono to mono, mono to stereo, then
    // stereo to stereo, and no stereo to mono component is described.
    const std::vector<Properties> expected {
        expectedProperties (mono, mono, 1, 1),
        expectedProperties (mono, stereo, 1, 2),
        expectedProperties (stereo, stereo, 2, 2),
    };

    EXPECT_EQ (componentProperties (*collection.effect), expected);

    // Every component asked for is described and added.
    EXPECT_EQ (collection.effect->created.size(), collection.effect->added.size());
}

TEST (AaxDescription, OnlyFormatsTheHostSupports)
{
    struct Case
    {
        const char* what;
        std::set<std::int32_t> supported;
        std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    };

    // Each case uses a fresh collection; with no supported format, registration still succeeds but
    // describes no component.
    const Case cases[] {
        { "mono and stereo", { mono, stereo }, { { mono, mono }, { mono, stereo }, { stereo, stereo } } },
        { "stereo only",     { stereo },       { { stereo, stereo } } },
        { "mono only",       { mono },         { { mono, mono } } },
        { "neither",         {},               {} },
    };

    for (const auto& c : cases)
    {
        // support lives for the whole iteration, so the pointer stored in collection stays valid
        // while registerEffect and componentProperties run.
        SupportedFormats support (c.supported);
        RecordingCollection collection;
        collection.support = &support;
        ASSERT_EQ (AaxDescription::registerEffect (collection), aax::success) << c.what;

        std::vector<std::pair<std::int32_t, std::int32_t>> described;

        // at throws if a component lacks either stem property, which gtest reports as a failure of
        // this test.
        for (const auto& p : componentProperties (*collection.effect))
            described.emplace_back (p.at (aax::Property::inputStemFormat), p.at (aax::Property::outputStemFormat));

        EXPECT_EQ (described, c.pairs) << c.what;
    }
}

// The failure must come before any collection-level value is set, so only the result code comes
// back and nothing is half registered.
TEST (AaxDescription, NoEffectDescriptorIsANullObjectErrorAndAddsNothing)
{
    RecordingCollection collection;
    collection.givesDescriptor = false;

    EXPECT_EQ (AaxDescription::registerEffect (collection), -20004);
    EXPECT_TRUE (collection.effects.empty());
    EXPECT_TRUE (collection.manufacturer.empty());
    EXPECT_TRUE (collection.packageNames.empty());
    EXPECT_TRUE (collection.versions.empty());
}

TEST (AaxDescription, StemFormatsPackIndexAndChannelCount)
{
    const auto& formats = AaxDescription::stemFormats();
    ASSERT_GE (formats.size(), 2u);
    EXPECT_EQ (formats[0].format, mono);
    EXPECT_EQ (formats[1].format, stereo);

    std::set<std::int32_t> seen;

    for (size_t i = 0; i < formats.size(); ++i)
    {
        EXPECT_EQ (aax::stemFormatIndex (formats[i].format), static_cast<int> (i));
        // The low 16 bits must equal the layout's channel count, e.g. stereo 0x00010002 & 0xffff
        // is 2; each format must also be unique, as the set insert proves.
        EXPECT_EQ (formats[i].format & 0xffff, formats[i].layout.size()) << i;
        EXPECT_TRUE (seen.insert (formats[i].format).second);
    }
}
