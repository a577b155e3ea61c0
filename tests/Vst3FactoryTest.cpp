/*
 * Drives the built VST3 module only through its exported entry points and its factory. The
 * Vst3Factory fixture opens the Linux shared object, calls ModuleEntry, and takes a factory plus
 * its IPluginFactory3 view; TearDown releases both, then calls ModuleExit. Tests create objects
 * from class id text with create, then check the class records, the id rule, the component's
 * private interface, saved-state layout and round trip, the compatibility document, and program
 * naming after a restore. MemoryStream is the IBStream passed to every state and document call.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

#include "TestHelpers.h"
#include "formats/PluginIdentity.h"
#include "formats/Vst3ClassId.h"
#include "formats/vst3/IPluginCompatibility.h"

// Reads the built module the way a VST3 host does: dlopen, ModuleEntry, then
// everything through the factory's COM interfaces.
namespace
{
using namespace Steinberg;

// A growable in-memory stream, as hosts hand to getState and setState.
class MemoryStream final : public IBStream
{
public:
    // The default constructor gives an empty stream for the plug-in to write into. The other
    // constructor preloads bytes for it to read, and both start at position 0.
    MemoryStream() = default;
    explicit MemoryStream (std::vector<char> initial) : bytes (std::move (initial)) {}
    virtual ~MemoryStream() = default;

    // Only IBStream and FUnknown are answered; any other id clears obj and returns kNoInterface.
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, IBStream::iid.toTUID()) || FUnknownPrivate::iidEqual (iid, FUnknown::iid.toTUID()))
        {
            *obj = this;
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    // Lives on the test's stack.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    // Copies the smaller of the request and what remains, never a negative count, and returns
    // kResultOk even at the end. With 10 bytes left, a request for 16 reads 10, and later reads
    // report 0 in numBytesRead.
    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto available = static_cast<int32> (bytes.size() - position);
        const auto count = std::max (0, std::min (numBytes, available));
        std::memcpy (buffer, bytes.data() + position, static_cast<size_t> (count));
        position += static_cast<size_t> (count);

        if (numBytesRead != nullptr)
            *numBytesRead = count;

        return kResultOk;
    }

    // Writes at position, overwriting existing bytes and growing the vector when the write runs
    // past its end. A gap left by seeking beyond the end is zero-filled by resize.
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (position + static_cast<size_t> (numBytes) > bytes.size())
            bytes.resize (position + static_cast<size_t> (numBytes));

        std::memcpy (bytes.data() + position, buffer, static_cast<size_t> (numBytes));
        position += static_cast<size_t> (numBytes);

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // kIBSeekSet counts from 0, kIBSeekCur from position and any other mode from the end. The
        // result is clamped at 0, so seeking -5 from position 3 lands on 0.
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? static_cast<int64> (position) : static_cast<int64> (bytes.size());
        position = static_cast<size_t> (std::max<int64> (0, base + pos));

        if (result != nullptr)
            *result = static_cast<int64> (position);

        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        *pos = static_cast<int64> (position);
        return kResultOk;
    }

    // These are public so tests can inspect what getState wrote and seed setState.
    std::vector<char> bytes;
    size_t position = 0;
};

// Reads exactly 16 bytes from a class id field and formats them in the default layout that idBytes
// also uses.
std::string idText (const char* id)
{
    Vst3ClassId::Bytes bytes;
    std::memcpy (bytes.data(), id, bytes.size());
    return Vst3ClassId::textFromBytes (bytes);
}

// The optional is dereferenced unchecked, so callers must pass valid 32-digit hex text.
Vst3ClassId::Bytes idBytes (const std::string& text)
{
    return *Vst3ClassId::bytesFromText (text);
}

// The caller must ensure four bytes exist at offset.
std::uint32_t bigEndianWordAt (const std::vector<char>& bytes, size_t offset)
{
    return juce::ByteOrder::bigEndianInt (bytes.data() + offset);
}

// Converts a VST3 UTF-16 string, such as a String128, to UTF-8 for comparison.
std::string toUtf8 (const char16* text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text))).toStdString();
}

class Vst3Factory : public testing::Test
{
protected:
    void SetUp() override
    {
        // The shared object sits under Contents, in a folder named after the build's system
        // processor plus -linux.
        const auto module = testing_helpers::builtVst3Bundle().getChildFile ("Contents")
                                .getChildFile (juce::String (VEXA_SYSTEM_PROCESSOR) + "-linux")
                                .getChildFile ("Vexa.so");
        ASSERT_TRUE (module.existsAsFile()) << module.getFullPathName();

        // RTLD_NOW resolves every symbol at load, so an unresolved one fails here with dlerror's
        // text rather than later in a test.
        handle = dlopen (module.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();

        const auto moduleEntry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry"));
        getFactory = reinterpret_cast<IPluginFactory* (PLUGIN_API*) ()> (dlsym (handle, "GetPluginFactory"));
        ASSERT_NE (moduleEntry, nullptr);
        ASSERT_NE (getFactory, nullptr);
        // ModuleEntry receives the handle and must succeed before the factory is used; entered
        // then tells TearDown that ModuleExit is owed.
        ASSERT_TRUE (moduleEntry (handle));
        entered = true;

        factory = getFactory();
        ASSERT_NE (factory, nullptr);
        // The successful query adds a reference, which TearDown drops separately from the
        // factory's own.
        ASSERT_EQ (factory->queryInterface (IPluginFactory3::iid.toTUID(), reinterpret_cast<void**> (&factory3)), kResultOk);
    }

    // TearDown runs even when an ASSERT ended SetUp early, hence the null and entered checks.
    void TearDown() override
    {
        if (factory3 != nullptr) factory3->release();
        if (factory != nullptr) factory->release();

        if (entered)
            reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")) ();

        // The module stays loaded: JUCE keeps process-wide objects in it.
    }

    // Looks the class up by its text id and asks for Interface directly. Any failure gives
    // nullptr, and a returned object carries a reference the test must release.
    template <typename Interface>
    Interface* create (const std::string& classIdText)
    {
        const auto cid = idBytes (classIdText);
        void* object = nullptr;

        if (factory->createInstance (reinterpret_cast<FIDString> (cid.data()), reinterpret_cast<FIDString> (Interface::iid.toTUID()), &object) != kResultOk)
            return nullptr;

        return static_cast<Interface*> (object);
    }

    void* handle = nullptr;
    bool entered = false;
    IPluginFactory* (PLUGIN_API* getFactory) () = nullptr;
    IPluginFactory* factory = nullptr;
    IPluginFactory3* factory3 = nullptr;

    // The component and controller ids differ only in digits 4 and 5. All three ids are checked
    // against their rules in ClassIdsFollowTheReplacementRule.
    const std::string componentId = "56535476335861766578610000000000";
    const std::string controllerId = "56534576335861766578610000000000";
    const std::string compatibilityId = "ABCDEF01C0DEF00D516C6D7276335861";
};
} // namespace

TEST_F (Vst3Factory, FactoryInformation)
{
    PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Quillmoor");
    EXPECT_STREQ (info.url, PluginIdentity::makerWebAddressWithoutHost);
    EXPECT_STREQ (info.email, PluginIdentity::makerEmail);
    EXPECT_EQ (info.flags, 16);
}

TEST_F (Vst3Factory, OffersThreeClassRecordsInOrder)
{
    struct Expected
    {
        std::string id;
        const char* category;
        const char* subCategories;
    };

    const Expected expected[] {
        { componentId,     "Audio Module Class",         "Fx|Distortion|Dynamics|Pitch Shift" },
        { controllerId,    "Component Controller Class", "Fx|Distortion|Dynamics|Pitch Shift" },
        { compatibilityId, "Plugin Compatibility Class", "" },
    };

    // There must be exactly three records, in the order of expected, and each is checked through
    // all three info calls below.
    ASSERT_EQ (factory->countClasses(), 3);

    for (int32 i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);

        PClassInfo2 info;
        ASSERT_EQ (factory3->getClassInfo2 (i, &info), kResultOk);
        EXPECT_EQ (idText (info.cid), expected[i].id);
        EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
        EXPECT_STREQ (info.category, expected[i].category);
        EXPECT_STREQ (info.name, "Vexa");
        EXPECT_EQ (info.classFlags, 0u);
        EXPECT_STREQ (info.subCategories, expected[i].subCategories);
        EXPECT_STREQ (info.vendor, "Quillmoor");
        EXPECT_STREQ (info.version, "1.1.0");
        EXPECT_STREQ (info.sdkVersion, "VST 3.7.8");

        PClassInfo basic;
        ASSERT_EQ (factory->getClassInfo (i, &basic), kResultOk);
        EXPECT_EQ (idText (basic.cid), expected[i].id);
        EXPECT_STREQ (basic.category, expected[i].category);
        EXPECT_STREQ (basic.name, "Vexa");

        // The Unicode record repeats the same fields as UTF-16, converted before comparing.
        PClassInfoW wide;
        ASSERT_EQ (factory3->getClassInfoUnicode (i, &wide), kResultOk);
        EXPECT_EQ (idText (wide.cid), expected[i].id);
        EXPECT_STREQ (wide.category, expected[i].category);
        EXPECT_EQ (toUtf8 (wide.name), "Vexa");
        EXPECT_EQ (toUtf8 (wide.vendor), "Quillmoor");
        EXPECT_EQ (toUtf8 (wide.version), "1.1.0");
        EXPECT_EQ (toUtf8 (wide.sdkVersion), "VST 3.7.8");
        EXPECT_STREQ (wide.subCategories, expected[i].subCategories);
    }

    PClassInfo2 none;
    // Index 3, one past the end, and -1 are both refused.
    EXPECT_NE (factory3->getClassInfo2 (3, &none), kResultOk);
    EXPECT_NE (factory3->getClassInfo2 (-1, &none), kResultOk);
}

TEST_F (Vst3Factory, ClassIdsFollowTheReplacementRule)
{
    // Here the id rule takes vst2UniqueId, not the pluginCode used in the replacement table of
    // Vst3ClassIdTest.
    EXPECT_EQ (componentId, Vst3ClassId::replacementIdText (false, PluginIdentity::Vst3::vst2UniqueId, PluginIdentity::productName));
    EXPECT_EQ (controllerId, Vst3ClassId::replacementIdText (true, PluginIdentity::Vst3::vst2UniqueId, PluginIdentity::productName));

    const auto* c = PluginIdentity::Vst3::compatibilityClassWords;
    EXPECT_EQ (compatibilityId, Vst3ClassId::textFromWords (c[0], c[1], c[2], c[3]));
}

TEST_F (Vst3Factory, EveryCallGivesANewFactory)
{
    // Each GetPluginFactory call returns a distinct object with its own reference, so this one is
    // released here while the fixture's factory stays in use.
    auto* second = getFactory();
    ASSERT_NE (second, nullptr);
    EXPECT_NE (second, factory);
    EXPECT_EQ (second->countClasses(), 3);
    second->release();
}

TEST_F (Vst3Factory, ComponentAnswersTheProcessorInterfaceId)
{
    auto* component = create<Vst::IComponent> (componentId);
    ASSERT_NE (component, nullptr);

    const auto* w = PluginIdentity::Vst3::processorInterfaceWords;
    // The id is built from the four words, through text and back to bytes in the default layout,
    // the same path create uses for class ids.
    const auto privateId = idBytes (Vst3ClassId::textFromWords (w[0], w[1], w[2], w[3]));

    void* processorInterface = nullptr;
    EXPECT_EQ (component->queryInterface (reinterpret_cast<const char*> (privateId.data()), &processorInterface), kResultOk);
    ASSERT_NE (processorInterface, nullptr);
    // A successful query holds a reference that must be dropped.
    static_cast<FUnknown*> (processorInterface)->release();

    // One changed byte is a different interface.
    auto otherId = privateId;
    // Flips the lowest bit of the last byte.
    otherId[15] ^= 1;
    void* none = nullptr;
    EXPECT_NE (component->queryInterface (reinterpret_cast<const char*> (otherId.data()), &none), kResultOk);
    // A refused query also leaves the out pointer null.
    EXPECT_EQ (none, nullptr);

    component->release();
}

TEST_F (Vst3Factory, SavedStateStartsWithTheVst2ChunkHeader)
{
    auto* component = create<Vst::IComponent> (componentId);
    ASSERT_NE (component, nullptr);

    MemoryStream saved;
    ASSERT_EQ (component->getState (&saved), kResultOk);
    const auto& bytes = saved.bytes;
    // The size must cover the 16-byte leading block plus the 160-byte bank header, before any
    // chunk data.
    ASSERT_GE (bytes.size(), 16u + 160u);

    // The 'VstW' block: header size 8, version 1, not bypassed.
    EXPECT_EQ (bigEndianWordAt (bytes, 0), PluginIdentity::fourCharCode ("VstW"));
    EXPECT_EQ (bigEndianWordAt (bytes, 4), 8u);
    EXPECT_EQ (bigEndianWordAt (bytes, 8), 1u);
    EXPECT_EQ (bigEndianWordAt (bytes, 12), 0u);

    // The bank header: one opaque chunk of the processor's state.
    const size_t bank = 16;
    // The chunk's size is the last word of the 160-byte bank header.
    const auto chunkSize = bigEndianWordAt (bytes, bank + 156);
    EXPECT_EQ (bigEndianWordAt (bytes, bank + 0), PluginIdentity::fourCharCode ("CcnK"));
    // The bank's size field leaves out its first 8 bytes: 160 - 8 = 152, so a 1000-byte chunk
    // gives 1152.
    EXPECT_EQ (bigEndianWordAt (bytes, bank + 4), 152u + chunkSize);
    EXPECT_EQ (bigEndianWordAt (bytes, bank + 8), PluginIdentity::fourCharCode ("FBCh"));
    EXPECT_EQ (bigEndianWordAt (bytes, bank + 12), 2u);
    EXPECT_EQ (bigEndianWordAt (bytes, bank + 16), PluginIdentity::fourCharCode ("v3Xa"));
    EXPECT_EQ (bigEndianWordAt (bytes, bank + 20), 0x00010100u);
    // Nothing follows the chunk, so the total is 16 + 160 + chunkSize bytes.
    EXPECT_EQ (bytes.size(), bank + 160 + chunkSize);

    // A host that gives the state back gets the same state saved again.
    MemoryStream restored (bytes);
    // The copy starts reading at position 0, as a host's restore would.
    EXPECT_EQ (component->setState (&restored), kResultOk);

    MemoryStream savedAgain;
    ASSERT_EQ (component->getState (&savedAgain), kResultOk);
    // The bytes must match exactly, so no field of the header or the chunk may change across save,
    // restore and save again.
    EXPECT_EQ (savedAgain.bytes, bytes);

    component->release();
}

TEST_F (Vst3Factory, CompatibilityClassWritesJuceDocument)
{
    auto* compatibility = create<IPluginCompatibility> (compatibilityId);
    ASSERT_NE (compatibility, nullptr);

    MemoryStream document;
    ASSERT_EQ (compatibility->getCompatibilityJSON (&document), kResultOk);

    // The text is decoded with the vector's length, then parsed, and must be an empty JSON array.
    const auto text = juce::String::fromUTF8 (document.bytes.data(), static_cast<int> (document.bytes.size()));
    const auto parsed = juce::JSON::parse (text);
    ASSERT_TRUE (parsed.isArray()) << text;
    EXPECT_EQ (parsed.size(), 0) << text;

    // A null stream is rejected with kInvalidArgument.
    EXPECT_EQ (compatibility->getCompatibilityJSON (nullptr), kInvalidArgument);
    compatibility->release();
}

// create returns nullptr for any failed createInstance, so both checks expect a refusal.
TEST_F (Vst3Factory, UnknownClassIdCreatesNothing)
{
    EXPECT_EQ (create<FUnknown> ("00000000000000000000000000000000"), nullptr);

    // The compatibility class offers only its own interface.
    EXPECT_EQ (create<Vst::IComponent> (compatibilityId), nullptr);
}

// A host lists the controller's programs by name; the one program carries the
// name of the processor's current preset, and follows a restored state.
TEST_F (Vst3Factory, TheOneProgramIsNamedAfterTheCurrentPreset)
{
    auto* component = create<Vst::IComponent> (componentId);
    auto* controller = create<Vst::IEditController> (controllerId);
    ASSERT_NE (component, nullptr);
    ASSERT_NE (controller, nullptr);
    // Both objects are initialized with no host context.
    ASSERT_EQ (component->initialize (nullptr), kResultOk);
    ASSERT_EQ (controller->initialize (nullptr), kResultOk);

    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    ASSERT_EQ (component->queryInterface (Vst::IConnectionPoint::iid.toTUID(), reinterpret_cast<void**> (&componentPoint)), kResultOk);
    ASSERT_EQ (controller->queryInterface (Vst::IConnectionPoint::iid.toTUID(), reinterpret_cast<void**> (&controllerPoint)), kResultOk);
    // The points are connected in both directions so the two objects can exchange messages, and
    // the same pair is disconnected before release.
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);

    Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (controller->queryInterface (Vst::IUnitInfo::iid.toTUID(), reinterpret_cast<void**> (&units)), kResultOk);

    // Each failed step returns a bracketed label, so a broken unit or program list shows in the
    // EXPECT message instead of crashing. It requires exactly one list holding one program, used
    // by unit 0.
    const auto programName = [units] () -> std::string
    {
        Vst::ProgramListInfo list {};

        if (units->getProgramListCount() != 1 || units->getProgramListInfo (0, list) != kResultOk || list.programCount != 1)
            return "(no single program)";

        Vst::UnitInfo unit {};

        if (units->getUnitInfo (0, unit) != kResultOk || unit.programListId != list.id)
            return "(the unit does not use the list)";

        Vst::String128 name {};

        if (units->getProgramName (list.id, 0, name) != kResultOk)
            return "(no name)";

        return toUtf8 (name);
    };

    EXPECT_EQ (programName(), "Init");

    // The host restores a state saved with another preset.
    MemoryStream saved;
    ASSERT_EQ (component->getState (&saved), kResultOk);
    // Both strings have the same length, so overwriting in place keeps the chunk size and the
    // header's size fields valid.
    const std::string from = "Preset=\"Init\"", to = "Preset=\"Warm\"";
    const auto at = std::search (saved.bytes.begin(), saved.bytes.end(), from.begin(), from.end());
    ASSERT_NE (at, saved.bytes.end());
    std::copy (to.begin(), to.end(), at);

    MemoryStream restored (saved.bytes);
    // Only the component receives the state, yet the controller's program name must follow it.
    ASSERT_EQ (component->setState (&restored), kResultOk);
    EXPECT_EQ (programName(), "Warm");

    // Teardown mirrors setup: first the unit view, then the connections, then terminate before
    // each object's final release.
    units->release();
    componentPoint->disconnect (controllerPoint);
    controllerPoint->disconnect (componentPoint);
    controllerPoint->release();
    componentPoint->release();
    controller->terminate();
    component->terminate();
    controller->release();
    component->release();
}
