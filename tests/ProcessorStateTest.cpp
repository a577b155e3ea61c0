/*
 * Drives VexaProcessor's state through each way in and out (the host's binary block, preset files
 * and the clipboard) and checks what each applies, refuses or writes, together with the fade and
 * reset requests it leaves for the audio thread. The fixture deletes makerFolder around each of
 * its tests and gives the processor a FakeClipboard, so files and the clipboard start empty.
 * Helpers build host blocks by hand to reach the reader with any bytes. takeRequests reads and
 * clears the two request flags the way the audio thread does, so a test first drains what
 * construction asked and then sees only what its own calls asked.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "HostileXml.h"
#include "SystemCallSpy.h"
#include "TestHelpers.h"
#include "core/SettingsStore.h"
#include "engine/VexaProcessor.h"

namespace
{
// The folder SetUp and TearDown delete; the symlink test also keeps its Elsewhere folder here.
juce::File makerFolder()
{
    return SettingsStore::getDocumentsBase().getChildFile ("Quillmoor");
}

// A new SettingsStore on each call; the symlink test's relative link expects this folder to lie
// two levels below makerFolder.
juce::File presetsFolder()
{
    return SettingsStore().getPresetsFolder();
}

// Keeps the copied text in a public field that tests also set directly before a paste, so no
// desktop is needed.
class FakeClipboard : public TextClipboard
{
public:
    void copyText (const juce::String& newText) override { text = newText; }
    juce::String getText() override { return text; }

    juce::String text;
};

juce::MemoryBlock hostState (VexaProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void setState (VexaProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

// Builds a host block around arbitrary bytes: a four-byte constant, the byte count, the bytes,
// then a zero. The text therefore starts at offset 8 and the length field sits at offset 4, where
// the invalid-text test writes into it. The bytes need not be UTF-8 or XML, so the hostile corpus
// reaches the reader unchanged.
juce::MemoryBlock packBytes (const std::string& bytes)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (bytes.size()));
    out.write (bytes.data(), bytes.size());
    out.writeByte (0);
    return block;
}

juce::MemoryBlock packText (const juce::String& text)
{
    return packBytes (text.toStdString());
}

// Lowest byte first: 0x7fffffff becomes ff ff ff 7f. Used to overwrite a length field and to plant
// the header constant in random blocks.
void writeLittleEndian (juce::uint32 value, char* destination)
{
    for (int i = 0; i < 4; ++i)
        destination[i] = static_cast<char> ((value >> (8 * i)) & 0xff);
}

// The state's full XML. A preset file holds exactly this text, with no preset name or lock list,
// so comparing two of these checks every parameter, step and the drift flag at once.
juce::String stateText (VexaProcessor& p)
{
    return p.createStateXml()->toString();
}

// What the audio thread was asked to do, read and cleared the way it does.
struct Requests
{
    // One of the processor's fade request constants, as found before it was cleared.
    int fade;
    // Set only when a state was actually applied, never for a refused one.
    bool reset;
};

// Exchanging rather than loading clears both flags, so the next call shows only what happened in
// between.
Requests takeRequests (VexaProcessor& p)
{
    return { p.presetFadeRequest.exchange (VexaProcessor::noPresetFadeRequest), p.dspResetRequested.exchange (false) };
}

class ProcessorStateTest : public testing::Test
{
protected:
    // The folder goes before the processor is built, since construction reads an Init.qmp from the
    // presets folder when one is there (see the Init tests). Deleting it also drops files earlier
    // tests left, which the file counts below would otherwise see. takeRequests then drops
    // whatever construction asked for.
    void SetUp() override
    {
        makerFolder().deleteRecursively();
        processor = std::make_unique<VexaProcessor>();
        processor->state.clipboard = &clipboard;
        takeRequests (*processor);
    }

    // Removes what this test wrote, so the next SetUp finds nothing left over.
    void TearDown() override
    {
        processor.reset();
        makerFolder().deleteRecursively();
    }

    // A state that differs from a fresh processor's everywhere the state reaches.
    void changeEverything (VexaProcessor& p)
    {
        // With eight steps this turns on steps 0, 3 and 6, a pattern no fresh processor has; drift
        // goes off, the name gets a path with a space and the lock list names two parameters.
        for (int i = 0; i < VexaProcessor::numSequencerSteps; ++i)
            p.sequencerSteps[i] = (i % 3 == 0) ? 1 : 0;

        p.diodeTemperatureDrift = false;
        p.setPresetName ("/some/where/My Preset.qmp");
        p.setParameterLockText ("Jitter Deg|Output");
    }

    // Declared before processor, so it is built first and destroyed last;
    // processor->state.clipboard points at it.
    FakeClipboard clipboard;
    std::unique_ptr<VexaProcessor> processor;
};
} // namespace

TEST_F (ProcessorStateTest, HostStateRestoresStepsDriftPresetNameAndLocks)
{
    changeEverything (*processor);
    const auto saved = hostState (*processor);

    VexaProcessor restored;
    // Drains what construction asked for, so the requests read at the end come from setState
    // alone.
    takeRequests (restored);
    setState (restored, saved);

    for (int i = 0; i < VexaProcessor::numSequencerSteps; ++i)
        EXPECT_EQ (restored.sequencerSteps[i], processor->sequencerSteps[i]) << "step " << i;

    EXPECT_FALSE (restored.diodeTemperatureDrift);
    EXPECT_EQ (restored.getPresetName(), "/some/where/My Preset.qmp");
    EXPECT_EQ (restored.getParameterLockText(), "Jitter Deg|Output");
    EXPECT_EQ (restored.getParameterLockNames(), juce::StringArray ({ "Jitter Deg", "Output" }));
    EXPECT_EQ (stateText (restored), stateText (*processor));

    const auto requests = takeRequests (restored);
    EXPECT_EQ (requests.fade, VexaProcessor::startPresetFade);
    EXPECT_TRUE (requests.reset);
}

TEST_F (ProcessorStateTest, HostStateRestoresEveryParameterIntoAFreshInstance)
{
    juce::Random random (42);

    for (int round = 0; round < 5; ++round)
    {
        for (auto* parameter : processor->getParameters())
        {
            const auto steps = parameter->getNumSteps();
            // For a discrete parameter with 8 steps, nextInt (8) gives 0 to 7, and dividing by 7
            // lands exactly on one of its normalized values 0, 1/7, ... 1.
            const auto value = parameter->isDiscrete()
                                   ? static_cast<float> (random.nextInt (steps)) / static_cast<float> (steps - 1)
                                   : random.nextFloat();
            parameter->setValueNotifyingHost (value);
        }

        changeEverything (*processor);
        VexaProcessor restored;
        setState (restored, hostState (*processor));

        const auto& original = processor->getParameters();
        const auto& copy = restored.getParameters();
        // Fixes the count at 47 before copy is indexed by original's indices below.
        ASSERT_EQ (copy.size(), 47);

        for (int i = 0; i < original.size(); ++i)
        {
            // Values and their texts both, so a value that round-trips but maps to another choice
            // text would still show.
            EXPECT_FLOAT_EQ (copy[i]->getValue(), original[i]->getValue()) << original[i]->getName (50);
            EXPECT_EQ (copy[i]->getCurrentValueAsText(), original[i]->getCurrentValueAsText()) << original[i]->getName (50);
        }

        for (int step = 0; step < VexaProcessor::numSequencerSteps; ++step)
            EXPECT_EQ (restored.sequencerSteps[step], processor->sequencerSteps[step]);

        EXPECT_EQ (restored.diodeTemperatureDrift, processor->diodeTemperatureDrift);
        EXPECT_EQ (restored.getPresetName(), processor->getPresetName());
        EXPECT_EQ (restored.getParameterLockNames(), processor->getParameterLockNames());
    }
}

TEST_F (ProcessorStateTest, LockListIsSplitAtEveryBar)
{
    struct Case { const char* text; juce::StringArray names; };
    // The attribute is split at every bar with nothing dropped: a trailing bar adds an empty name,
    // a lone bar gives two, and empty text gives none. The text reads back exactly as set.
    const Case cases[] = {
        { "", {} },
        { "Output", { "Output" } },
        { "Jitter Deg|Output|", { "Jitter Deg", "Output", "" } },
        { "|", { "", "" } },
    };

    for (const auto& c : cases)
    {
        // Starts from the current state so only ParameterLock differs; copyXmlToBinary wraps it as
        // a host would store it.
        auto xml = processor->createStateXml();
        xml->setAttribute ("ParameterLock", c.text);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);

        setState (*processor, block);
        EXPECT_EQ (processor->getParameterLockNames(), c.names) << c.text;
        EXPECT_EQ (processor->getParameterLockText(), c.text);
    }
}

TEST_F (ProcessorStateTest, StepAndDriftAttributesReadAsJuceBooleans)
{
    struct Case { const char* text; bool expected; };
    // Per the table, leading spaces are skipped and only the first character counts: "1", "true",
    // "T", "yes" and "  Y" are true, while "2", "on", "" and "nan" are false. Steps and drift read
    // alike.
    const Case cases[] = {
        { "1", true }, { "true", true }, { "T", true }, { "yes", true }, { "  Y", true },
        { "0", false }, { "2", false }, { "on", false }, { "", false }, { "nan", false },
    };

    for (const auto& c : cases)
    {
        auto xml = processor->createStateXml();
        xml->setAttribute ("SequencerStep5", c.text);
        xml->setAttribute ("DiodeTemperatureDrift", c.text);
        processor->applyStateXml (xml.get(), false);

        EXPECT_EQ (processor->sequencerSteps[5], c.expected ? 1 : 0) << c.text;
        EXPECT_EQ (processor->diodeTemperatureDrift, c.expected) << c.text;
    }

    // Missing attributes: steps off, drift on.
    processor->sequencerSteps[2] = 1;
    processor->diodeTemperatureDrift = false;
    // An element with the right tag and no attributes is a complete state, so every missing step
    // becomes 0 and the missing drift becomes true.
    const juce::XmlElement bare ("Vexa_SETTINGS");
    processor->applyStateXml (&bare, false);
    EXPECT_EQ (processor->sequencerSteps[2], 0);
    EXPECT_TRUE (processor->diodeTemperatureDrift);
}

// Texts that are not XML, or whose element has another tag, leave every value, the name and the
// locks, through both the host block and the clipboard. "Vexa_SETTINGSX" shows the tag must match
// whole, not as a prefix. A refused host block still asks for a fade (but no reset) while a
// refused paste asks for none, so the request seen after both is the host's.
TEST_F (ProcessorStateTest, ElementsOfAnotherKindChangeNothingButTheFade)
{
    changeEverything (*processor);
    const auto before = stateText (*processor);

    const juce::String texts[] = {
        "",
        "not xml",
        "<Other_SETTINGS DiodeTemperatureDrift=\"1\" Preset=\"x\" ParameterLock=\"y\"/>",
        "<Vexa_SETTINGSX DiodeTemperatureDrift=\"1\"/>",
    };

    for (const auto& text : texts)
    {
        setState (*processor, packText (text));
        clipboard.text = text;
        processor->pasteStateFromClipboard();

        EXPECT_EQ (stateText (*processor), before) << text;
        EXPECT_EQ (processor->getPresetName(), "/some/where/My Preset.qmp") << text;
        EXPECT_EQ (processor->getParameterLockText(), "Jitter Deg|Output") << text;

        const auto requests = takeRequests (*processor);
        EXPECT_EQ (requests.fade, VexaProcessor::startPresetFade) << text;
        EXPECT_FALSE (requests.reset) << text;
    }

    // Blocks that hold no element at all.
    const std::vector<std::vector<char>> blocks = { {}, { 1, 2, 3 }, std::vector<char> (64, 0) };

    // An empty block, three loose bytes and 64 zeros hold no element, yet still request the fade,
    // as a refused text does.
    for (const auto& block : blocks)
    {
        processor->setStateInformation (block.data(), static_cast<int> (block.size()));
        EXPECT_EQ (stateText (*processor), before);
        EXPECT_EQ (processor->getPresetName(), "/some/where/My Preset.qmp");
        EXPECT_EQ (takeRequests (*processor).fade, VexaProcessor::startPresetFade);
    }

    // A null pointer with a nonzero size; only the preset name is checked afterwards.
    processor->setStateInformation (nullptr, 100);
    EXPECT_EQ (processor->getPresetName(), "/some/where/My Preset.qmp");
}

// Each spelling of the tag applies DiodeTemperatureDrift 0, so the tag is matched without regard
// to case.
TEST_F (ProcessorStateTest, TheTagIsMatchedIgnoringCase)
{
    for (const char* tag : { "vexa_settings", "VEXA_SETTINGS", "Vexa_Settings" })
    {
        juce::XmlElement xml (tag);
        xml.setAttribute ("DiodeTemperatureDrift", 0);
        processor->diodeTemperatureDrift = true;
        processor->applyStateXml (&xml, false);
        EXPECT_FALSE (processor->diodeTemperatureDrift) << tag;
    }
}

// The saved file, written into a subfolder that does not yet exist, is createStateXml's text in
// JUCE's default format: the declaration, a blank line and CRLF line ends, with no Preset or
// ParameterLock attribute.
TEST_F (ProcessorStateTest, SavedPresetIsTheElementInJucesTextFormat)
{
    changeEverything (*processor);
    const auto file = presetsFolder().getChildFile ("Sub/Mine.qmp");

    EXPECT_EQ (processor->savePresetFile (file.getFullPathName()), juce::String());

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Vexa_SETTINGS "));
    EXPECT_TRUE (text.endsWith ("/>\r\n"));
    // Removing every CRLF pair and finding no CR or LF left shows no line ends with a lone CR or
    // LF.
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n"));
    EXPECT_FALSE (text.contains ("Preset=")) << "the preset name belongs to the host state only";
    EXPECT_FALSE (text.contains ("ParameterLock="));
    EXPECT_TRUE (text.contains ("Version=\"1.1.0\""));
    EXPECT_EQ (text, processor->createStateXml()->toString());

    // The marker sits within the first 4096 bytes.
    EXPECT_TRUE (text.substring (0, 4096).contains (ProcessorState::getPresetMarker()));
    EXPECT_EQ (ProcessorState::getPresetMarker().length(), 6);

    // No temporary file is left beside it.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories
                                                                    | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counting once without and once with hidden files catches a leftover temporary file whether
    // or not its name starts with a dot.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

// A file whose first 4096 bytes, up to any zero byte, lack the marker is refused before parsing:
// load returns false, nothing changes and no fade is asked for. The preset name still becomes the
// path, as it does for a relative path, a missing file or a folder.
TEST_F (ProcessorStateTest, PresetFilesWithoutTheMarkerAreIgnored)
{
    changeEverything (*processor);
    const auto before = stateText (*processor);
    const auto valid = juce::String ("<Vexa_SETTINGS DiodeTemperatureDrift=\"1\" SequencerStep1=\"1\"/>");

    struct Case { const char* name; juce::MemoryBlock bytes; };
    std::vector<Case> cases;
    cases.push_back ({ "empty", {} });
    // 34 is the literal's length without its terminating zero.
    cases.push_back ({ "other tag, no marker", juce::MemoryBlock ("<Other DiodeTemperatureDrift=\"1\"/>", 34) });

    {
        // The marker only beyond the first 4096 bytes.
        juce::MemoryOutputStream out;
        // The 5 bytes of "<!-- " plus 4100 'x's push the element past byte 4096.
        out << "<!-- " << juce::String::repeatedString ("x", 4100) << " -->" << valid;
        cases.push_back ({ "marker too late", out.getMemoryBlock() });
    }
    {
        // The marker only after a zero byte.
        juce::MemoryOutputStream out;
        out << "<a/>";
        out.writeByte (0);
        out << valid;
        cases.push_back ({ "marker after a zero byte", out.getMemoryBlock() });
    }

    for (const auto& c : cases)
    {
        const auto file = presetsFolder().getChildFile ("Bad.qmp");
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        EXPECT_FALSE (processor->loadPresetFile (file.getFullPathName())) << c.name;
        EXPECT_EQ (processor->getPresetName(), file.getFullPathName()) << c.name;
        EXPECT_EQ (stateText (*processor), before) << c.name;

        const auto requests = takeRequests (*processor);
        EXPECT_EQ (requests.fade, VexaProcessor::noPresetFadeRequest) << c.name;
        EXPECT_FALSE (requests.reset) << c.name;
    }

    // A relative path, a file that is not there and a folder fail the same way as a file without
    // the marker.
    for (const juce::String& path : { juce::String ("relative/Name.qmp"), presetsFolder().getChildFile ("Missing.qmp").getFullPathName(),
                                      presetsFolder().getFullPathName() })
    {
        EXPECT_FALSE (processor->loadPresetFile (path));
        EXPECT_EQ (processor->getPresetName(), path);
        EXPECT_EQ (stateText (*processor), before);
        EXPECT_EQ (takeRequests (*processor).fade, VexaProcessor::noPresetFadeRequest);
    }
}

// A file that passes the marker check but is not a state is refused after the fade was asked for:
// startPresetFade is left, no reset comes and the values stay.
TEST_F (ProcessorStateTest, MarkedPresetThatDoesNotParseOnlyFades)
{
    changeEverything (*processor);
    const auto before = stateText (*processor);
    const auto file = presetsFolder().getChildFile ("Broken.qmp");

    // Far larger than any state: refused without being read whole.
    ASSERT_TRUE (file.replaceWithText ("<Vexa_SETTINGS DiodeTemperatureDrift=\"1\" Pad=\""
                                       + juce::String::repeatedString ("x", 5 * 1024 * 1024) + "\"/>"));
    // Only the unchanged state and the missing reset are checked for this file, not the return
    // value or the fade.
    processor->loadPresetFile (file.getFullPathName());
    EXPECT_EQ (stateText (*processor), before);
    EXPECT_FALSE (takeRequests (*processor).reset);

    // Only the start of the tag, a tag with no element, and an attribute holding the bytes 0xff
    // 0xfe, which are not UTF-8.
    for (const char* content : { "Vexa_S but no xml", "<Vexa_S", "<Vexa_SETTINGS a=\"\xff\xfe\"/>" })
    {
        ASSERT_TRUE (file.replaceWithData (content, strlen (content)));
        EXPECT_FALSE (processor->loadPresetFile (file.getFullPathName())) << content;

        EXPECT_EQ (stateText (*processor), before) << content;
        const auto requests = takeRequests (*processor);
        EXPECT_EQ (requests.fade, VexaProcessor::startPresetFade) << content;
        EXPECT_FALSE (requests.reset) << content;
    }
}

// A preset kept elsewhere and linked into the presets folder stays linked when
// it is saved over: the file the link names gets the new preset.
TEST_F (ProcessorStateTest, SavingOverAPresetThatIsALinkWritesTheFileItNames)
{
    const auto elsewhere = makerFolder().getChildFile ("Elsewhere");
    changeEverything (*processor);

    for (const bool relative : { false, true })
    {
        SCOPED_TRACE (relative ? "relative link" : "absolute link");
        const auto target = elsewhere.getChildFile (relative ? "Relative.qmp" : "Absolute.qmp");
        ASSERT_TRUE (elsewhere.createDirectory());
        ASSERT_TRUE (target.replaceWithText ("an older preset"));

        const auto link = presetsFolder().getChildFile ("Linked.qmp");
        link.deleteFile();
        // The relative text climbs from the presets folder two levels up to makerFolder, where
        // Elsewhere lies; the absolute text names the target directly.
        const auto linkText = relative ? "../../Elsewhere/" + target.getFileName() : target.getFullPathName();
        // symlink returns 0 on success and fails if the name exists, hence the deleteFile above.
        ASSERT_EQ (symlink (linkText.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

        ASSERT_EQ (processor->savePresetFile (link.getFullPathName()), juce::String());
        // The save must write through the link, not replace it with a regular file.
        EXPECT_TRUE (link.isSymbolicLink());

        VexaProcessor reader;
        // Loading the target, not the link, shows the new preset reached the file the link names.
        EXPECT_TRUE (reader.loadPresetFile (target.getFullPathName()));
        EXPECT_EQ (stateText (reader), stateText (*processor));
    }

    elsewhere.deleteRecursively();
}

// Any name the folder takes can be saved, every time (the temporary file beside
// it has a short name of its own), and a preset the user keeps private stays so.
TEST_F (ProcessorStateTest, APresetOfAnyNameTheFolderTakesIsSavedAndKeepsItsPermissions)
{
    changeEverything (*processor);

    // Whole names of 242, 250 and 255 bytes, each length minus 4 'p's plus ".qmp"; 255 bytes is
    // the usual limit for a single name.
    for (const int length : { 242, 250, 255 })
    {
        const auto file = presetsFolder().getChildFile (juce::String::repeatedString ("p", length - 4) + ".qmp");

        // Ten saves over the same file show that saving over an existing preset works every time,
        // not only the first.
        for (int attempt = 0; attempt < 10; ++attempt)
            ASSERT_EQ (processor->savePresetFile (file.getFullPathName()), juce::String()) << length << " bytes";

        VexaProcessor reader;
        EXPECT_TRUE (reader.loadPresetFile (file.getFullPathName()));
        EXPECT_EQ (stateText (reader), stateText (*processor));
    }

    const auto privatePreset = presetsFolder().getChildFile ("Private.qmp");
    ASSERT_EQ (processor->savePresetFile (privatePreset.getFullPathName()), juce::String());
    // The mode changes between two saves, so the second save is one over a file its user made
    // private.
    ASSERT_EQ (chmod (privatePreset.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (processor->savePresetFile (privatePreset.getFullPathName()), juce::String());

    struct stat info {};
    ASSERT_EQ (stat (privatePreset.getFullPathName().toRawUTF8(), &info), 0);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    EXPECT_EQ (info.st_mode & 07777, 0600u);
    // The pattern ".*" counts names starting with a dot, so a hidden temporary file would be
    // counted.
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "a temporary file was left";
}

// A preset saved for the first time gets its mode as any program's new file
// does, from the umask or the folder's default ACL, and is saved also where
// the file system refuses every change of mode.
TEST_F (ProcessorStateTest, AFirstSaveGetsItsModeFromTheKernelAndNeedsNoChangeOfMode)
{
    // Each case sets up a folder's umask or default ACL through the helper; cases whose setting
    // could not be applied are skipped.
    for (const auto& c : testing_helpers::newFileModeCases())
    {
        SCOPED_TRACE (c.what);
        const auto folder = presetsFolder().getChildFile (c.what);
        ASSERT_TRUE (folder.createDirectory());
        const testing_helpers::NewFileModeSetting setting (folder, c);

        if (! setting.aclTaken)
            continue;

        const auto file = folder.getChildFile ("First.qmp");
        // With every change of mode failing with EPERM, the save succeeds only if a new file never
        // needs one; the file then has whatever mode the kernel gave it, which each case gives as
        // expected.
        testing_helpers::SystemCallSpy spy (folder);
        spy.failModeChanges (EPERM);
        ASSERT_EQ (processor->savePresetFile (file.getFullPathName()), juce::String());

        struct stat info {};
        ASSERT_EQ (stat (file.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 07777, c.expected);
    }
}

// A preset carries parameters, steps and drift only: loading sets the name to the file's path,
// keeps the existing lock "Mix" and asks for both a fade and a reset.
TEST_F (ProcessorStateTest, PresetRoundTripRestoresStepsAndDriftButNotNameOrLocks)
{
    changeEverything (*processor);
    const auto file = presetsFolder().getChildFile ("Round.qmp");
    ASSERT_EQ (processor->savePresetFile (file.getFullPathName()), juce::String());

    VexaProcessor other;
    other.setParameterLockText ("Mix");
    takeRequests (other);

    EXPECT_TRUE (other.loadPresetFile (file.getFullPathName()));
    EXPECT_EQ (stateText (other), stateText (*processor));
    EXPECT_EQ (other.getPresetName(), file.getFullPathName());
    EXPECT_EQ (other.getParameterLockText(), "Mix");

    const auto requests = takeRequests (other);
    EXPECT_EQ (requests.fade, VexaProcessor::startPresetFade);
    EXPECT_TRUE (requests.reset);
}

// A relative path and a parent that is a regular file both fail with the bare error text, 24
// characters long.
TEST_F (ProcessorStateTest, SaveReportsFailureAndKeepsTheOldFile)
{
    EXPECT_EQ (processor->savePresetFile ("relative.qmp"), ProcessorState::getSaveErrorText());
    EXPECT_EQ (ProcessorState::getSaveErrorText().length(), 24);

    // A parent "folder" that is a file.
    const auto blocker = presetsFolder().getChildFile ("Blocker");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    EXPECT_EQ (processor->savePresetFile (blocker.getChildFile ("P.qmp").getFullPathName()),
               ProcessorState::getSaveErrorText());

    // A write that fails part-way over an existing, valid preset: the old file must
    // stay whole and the failure be reported, although reading back would find a
    // good preset there.
    const auto file = presetsFolder().getChildFile ("Existing.qmp");
    ASSERT_EQ (processor->savePresetFile (file.getFullPathName()), juce::String());
    const auto oldText = file.loadFileAsString();
    processor->diodeTemperatureDrift = false;

    // RLIMIT_FSIZE caps every file this process writes at 64 bytes, far shorter than a preset, so
    // the write fails part-way. Crossing the cap raises SIGXFSZ, which would end the process, so
    // it is ignored and the write fails with EFBIG instead.
    rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit tiny = previous;
    tiny.rlim_cur = 64;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &tiny), 0);

    const auto result = processor->savePresetFile (file.getFullPathName());

    // Limit and handler go back before any check, so reads and the rest of the run are not capped.
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, oldHandler);

    // The message gives the system's reason after the save error text.
    EXPECT_TRUE (result.startsWith (ProcessorState::getSaveErrorText() + ": ")) << result;
    // The C library's text for EFBIG contains "too large".
    EXPECT_TRUE (result.contains ("too large")) << result;
    EXPECT_EQ (file.loadFileAsString(), oldText);
    // Two files remain: Blocker and Existing.
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 2) << "no temporary file left";
}

// With no Init.qmp in the emptied folder the name is "Init", and construction left no fade
// request.
TEST_F (ProcessorStateTest, WithoutAnInitPresetTheNameIsTheBuiltInOne)
{
    EXPECT_EQ (processor->getPresetName(), "Init");
    EXPECT_EQ (takeRequests (*processor).fade, VexaProcessor::noPresetFadeRequest);
}

// A copy holds the same element as a preset file, without the name; pasting it into another
// processor keeps that processor's name and locks and asks for a fade and a reset.
TEST_F (ProcessorStateTest, ClipboardCarriesTheElementWithoutNameOrLocks)
{
    changeEverything (*processor);
    processor->copyStateToClipboard();

    EXPECT_EQ (clipboard.text, stateText (*processor));
    EXPECT_FALSE (clipboard.text.contains ("Preset="));
    EXPECT_TRUE (clipboard.text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Vexa_SETTINGS"));

    VexaProcessor other;
    other.state.clipboard = &clipboard;
    other.setPresetName ("kept");
    other.setParameterLockText ("Mix");
    takeRequests (other);

    other.pasteStateFromClipboard();
    EXPECT_EQ (stateText (other), stateText (*processor));
    EXPECT_EQ (other.getPresetName(), "kept");
    EXPECT_EQ (other.getParameterLockText(), "Mix");

    const auto requests = takeRequests (other);
    EXPECT_EQ (requests.fade, VexaProcessor::startPresetFade);
    EXPECT_TRUE (requests.reset);
}

// The hostile corpus through the three ways a state comes in: each text is
// refused whole (nothing changes, not the name or the locks, nothing resets) or
// read and applied.
TEST_F (ProcessorStateTest, HostileTextsAreRefusedWholeOrReadOnEveryPath)
{
    changeEverything (*processor);
    const auto saved = hostState (*processor);
    const auto before = stateText (*processor);
    const auto presetFile = presetsFolder().getChildFile ("Hostile.qmp");

    // Puts the changed state back from the saved block and drains its requests, so each path
    // starts with drift off; a failed ASSERT here leaves only the lambda.
    const auto restore = [&]
    {
        setState (*processor, saved);
        ASSERT_EQ (stateText (*processor), before);
        ASSERT_FALSE (processor->diodeTemperatureDrift);
        takeRequests (*processor);
    };

    // A read text must turn drift on, since each case carries DiodeTemperatureDrift="1", and ask
    // for a reset; a refused one must leave the state and ask for none.
    const auto expectOutcome = [&] (bool read, const char* path)
    {
        const auto requests = takeRequests (*processor);

        if (read)
        {
            EXPECT_TRUE (processor->diodeTemperatureDrift) << path;
            EXPECT_TRUE (requests.reset) << path;
        }
        else
        {
            EXPECT_EQ (stateText (*processor), before) << path;
            EXPECT_FALSE (requests.reset) << path;
        }
    };

    // Each case gives bytes and whether a reader must take them; the same bytes go through the
    // host block, a preset file and, when they survive as a string, the clipboard.
    for (const auto& c : hostile_xml::cases ("Vexa_SETTINGS", "DiodeTemperatureDrift=\"1\""))
    {
        SCOPED_TRACE (c.what);

        restore();
        setState (*processor, packBytes (c.bytes));
        expectOutcome (c.read, "host state");

        // Only the host path can change the name and locks, so they are checked when the text is
        // refused.
        if (! c.read)
        {
            EXPECT_EQ (processor->getPresetName(), "/some/where/My Preset.qmp");
            EXPECT_EQ (processor->getParameterLockText(), "Jitter Deg|Output");
        }

        restore();
        ASSERT_TRUE (presetFile.replaceWithData (c.bytes.data(), c.bytes.size()));
        EXPECT_EQ (processor->loadPresetFile (presetFile.getFullPathName()), c.read);
        expectOutcome (c.read, "preset file");

        // The clipboard carries text only: bytes that a string keeps as they are.
        const auto text = juce::String::fromUTF8 (c.bytes.data(), static_cast<int> (c.bytes.size()));

        // Bytes that are not valid UTF-8 change when made into a string, so the clipboard could
        // never carry them; those cases skip the paste.
        if (text.toStdString() == c.bytes)
        {
            restore();
            clipboard.text = text;
            EXPECT_EQ (processor->pasteStateFromClipboard(), c.read);
            expectOutcome (c.read, "clipboard");
        }
    }
}

// Every name a text from outside holds would, as an identifier, stay in JUCE's
// process-wide pool of names and slow every later read; a state keeps only the
// names it knows, on each of the three ways in.
TEST_F (ProcessorStateTest, NamesAStateDoesNotKnowNeverEnterJucesPoolOfNames)
{
    juce::StringArray probes;
    std::string attributes;

    // 64 attribute names no state uses, each kept as a probe, all in one element with the drift
    // attribute the state does know.
    for (int i = 0; i < 64; ++i)
    {
        const auto name = "Unknown" + std::to_string (i) + "_name";
        probes.add (juce::String (name));
        attributes += " " + name + "=\"1\"";
    }

    const auto text = "<Vexa_SETTINGS DiodeTemperatureDrift=\"1\"" + attributes + "/>";
    const auto presetFile = presetsFolder().getChildFile ("Unknown names.qmp");
    ASSERT_TRUE (presetFile.replaceWithData (text.data(), text.size()));

    // A sweep just now, so none comes for the next 30 s and takes names away.
    juce::StringPool::getGlobalPool().garbageCollect();

    // Each way in must still apply the known drift, which shows the unknown names were skipped
    // rather than the whole text refused.
    setState (*processor, packBytes (text));
    EXPECT_TRUE (processor->diodeTemperatureDrift);
    processor->diodeTemperatureDrift = false;
    EXPECT_TRUE (processor->loadPresetFile (presetFile.getFullPathName()));
    EXPECT_TRUE (processor->diodeTemperatureDrift);
    processor->diodeTemperatureDrift = false;
    clipboard.text = juce::String (text);
    EXPECT_TRUE (processor->pasteStateFromClipboard());
    EXPECT_TRUE (processor->diodeTemperatureDrift);

    // isPooled tells whether the pool holds the name; any probe there means some path made an
    // identifier of it.
    for (const auto& probe : probes)
        EXPECT_FALSE (testing_helpers::isPooled (probe)) << probe;

    presetFile.deleteFile();
}

// The preset name is a path, and a path may hold anything its file system
// allows; the lock list may name every parameter. Both come back from the host
// whole, except that what XML cannot carry reads back as U+FFFD.
TEST_F (ProcessorStateTest, HostStateWithAnyPresetNameAndEveryLockReadsBackWhole)
{
    juce::StringArray everyName;

    for (auto* parameter : processor->getParameters())
        everyName.add (parameter->getName (50));

    const auto everyLock = everyName.joinIntoString ("|");

    // The lone surrogates 0xdc80 and 0xd83d cannot be encoded, so each reads back as U+FFFD in the
    // replaced array.
    const juce::juce_wchar withSurrogate[] = { '/', 'P', 0xdc80, 'x', 0xd83d, '.', 'q', 'm', 'p', 0 };
    const juce::juce_wchar replaced[] = { '/', 'P', 0xfffd, 'x', 0xfffd, '.', 'q', 'm', 'p', 0 };
    const juce::juce_wchar wide[] = { 0x4e2d, 0 };

    struct Case
    {
        const char* what;
        juce::String name, expected;
    };

    const auto nonAscii = juce::String (juce::CharPointer_UTF8 ("/Pr\xc3\xa9sets/\xe2\x82\xac & <\"\xf0\x9f\x8e\xb5\"> 'x'.qmp"));
    // 32766 copies of one CJK character, three bytes each in UTF-8, make a path of about 98,300
    // bytes.
    const auto longest = "/" + juce::String::repeatedString (juce::String (juce::CharPointer_UTF32 (wide)), 32766) + "/a.qmp";

    // XML cannot hold the control character 0x01, so it reads back as U+FFFD, written here in
    // UTF-8.
    const Case cases[] = {
        { "non-ASCII", nonAscii, nonAscii },
        { "unpaired surrogates", juce::String (juce::CharPointer_UTF32 (withSurrogate)), juce::String (juce::CharPointer_UTF32 (replaced)) },
        { "a control character", "/a\x01" "b.qmp", juce::String (juce::CharPointer_UTF8 ("/a\xef\xbf\xbd" "b.qmp")) },
        { "a path of 32 K characters", longest, longest },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        changeEverything (*processor);
        processor->setPresetName (c.name);
        processor->setParameterLockText (everyLock);

        for (auto* parameter : processor->getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.75f : 0.25f);

        const auto block = hostState (*processor);
        VexaProcessor restored;
        setState (restored, block);

        EXPECT_EQ (stateText (restored), stateText (*processor));
        EXPECT_EQ (restored.getPresetName(), c.expected);
        EXPECT_EQ (restored.getParameterLockText(), everyLock);
        EXPECT_EQ (restored.getParameterLockNames(), everyName);
    }
}

// Nothing the processor writes is a text its own reader refuses. A preset file
// and the clipboard hold the parameters, steps and drift only; the host state
// also holds the preset name and the lock list, which may be the longest path
// there is or come from a state from outside near the reader's limit, in
// characters JUCE's writer spells several times longer than they were read.
TEST_F (ProcessorStateTest, EveryTextTheProcessorWritesIsOneItsReaderTakes)
{
    juce::StringArray everyName;

    for (auto* parameter : processor->getParameters())
        everyName.add (parameter->getName (50));

    const juce::juce_wchar wide[] = { 0x4e2d, 0 };
    const auto cjk = juce::String (juce::CharPointer_UTF32 (wide));
    const auto longest = "/" + juce::String::repeatedString (cjk, 32766) + "/a.qmp";

    struct Case
    {
        const char* what;
        juce::String presetName, lockText;   // set directly when fromOutside is empty
        juce::String fromOutside;            // a host state applied first
    };

    // The first case sets name and locks directly; the other two reach 200,000 and 140,000
    // characters only by reading an outside host state, which must then be written and read again.
    const Case cases[] = {
        { "the longest path and every lock", longest, everyName.joinIntoString ("|"), {} },
        { "a name of 200,000 double quotes from outside", {}, {},
          "<Vexa_SETTINGS Preset='" + juce::String::repeatedString ("\"", 200000) + "'/>" },
        { "a lock list of 140,000 CJK characters from outside", {}, {},
          "<Vexa_SETTINGS ParameterLock=\"" + juce::String::repeatedString (cjk, 140000) + "\"/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // An empty fromOutside picks the direct setters.
        if (c.fromOutside.isEmpty())
        {
            processor->setPresetName (c.presetName);
            processor->setParameterLockText (c.lockText);
        }
        else
        {
            const auto outside = packText (c.fromOutside);
            // applyHostState returns whether the block was taken; the length check after it shows
            // the long texts were kept whole.
            ASSERT_TRUE (processor->state.applyHostState (outside.getData(), static_cast<int> (outside.getSize())));
            ASSERT_GT (processor->getPresetName().length() + processor->getParameterLockText().length(), 100000);
        }

        for (auto* parameter : processor->getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.75f : 0.25f);

        juce::String why;
        const auto block = hostState (*processor);
        // The processor's own reader must take its own block; why holds the reason if it refuses.
        EXPECT_TRUE (vorel::XmlReader::readBinary (block.getData(), block.getSize(), &why).has_value()) << "host state: " << why;

        VexaProcessor restored;
        setState (restored, block);
        EXPECT_EQ (stateText (restored), stateText (*processor));

        const auto file = presetsFolder().getChildFile ("Written.qmp");
        ASSERT_EQ (processor->savePresetFile (file.getFullPathName()), juce::String());
        EXPECT_TRUE (vorel::XmlReader::readFile (file, &why).has_value()) << "preset: " << why;

        processor->copyStateToClipboard();
        EXPECT_TRUE (vorel::XmlReader::read (clipboard.text, &why).has_value()) << "clipboard: " << why;
    }
}

// A refused paste leaves the state and asks for no fade, so the sound playing goes on untouched;
// the list includes whitespace, a self-referencing entity and a text over 5 MiB.
TEST_F (ProcessorStateTest, PasteAppliesOnlyAStateOfThisProductAndFadesOnlyThen)
{
    changeEverything (*processor);
    const auto before = stateText (*processor);
    const auto oversized = "<Vexa_SETTINGS DiodeTemperatureDrift=\"1\" Pad=\""
                           + juce::String::repeatedString ("x", 5 * 1024 * 1024) + "\"/>";

    const juce::String refused[] = { "",
                                     "   ",
                                     "not xml",
                                     "<Other_SETTINGS DiodeTemperatureDrift=\"1\"/>",
                                     "<Vexa_SETTINGSX DiodeTemperatureDrift=\"1\"/>",
                                     "<!DOCTYPE x [<!ENTITY a \"&a;\">]><Vexa_SETTINGS DiodeTemperatureDrift=\"&a;\"/>",
                                     oversized };

    for (const auto& text : refused)
    {
        clipboard.text = text;
        EXPECT_FALSE (processor->pasteStateFromClipboard()) << text.substring (0, 60);

        const auto requests = takeRequests (*processor);
        EXPECT_EQ (requests.fade, VexaProcessor::noPresetFadeRequest) << "the input keeps playing: " << text.substring (0, 60);
        EXPECT_FALSE (requests.reset);
        EXPECT_EQ (stateText (*processor), before);
    }

    // A copied state, also with its tag in another case, is applied and faded in.
    VexaProcessor source;
    source.state.clipboard = &clipboard;
    source.copyStateToClipboard();
    const auto copied = clipboard.text;

    // The copy as made and with its tag lowercased: both apply, fade and reset.
    for (const auto& text : { copied, copied.replace ("Vexa_SETTINGS", "vexa_settings") })
    {
        changeEverything (*processor);
        clipboard.text = text;
        EXPECT_TRUE (processor->pasteStateFromClipboard());
        EXPECT_EQ (stateText (*processor), stateText (source));

        const auto requests = takeRequests (*processor);
        EXPECT_EQ (requests.fade, VexaProcessor::startPresetFade);
        EXPECT_TRUE (requests.reset);
    }
}

TEST_F (ProcessorStateTest, HostBlockWithInvalidTextIsRefused)
{
    changeEverything (*processor);
    const auto before = stateText (*processor);

    // A valid state with bytes that are not UTF-8, and a length field that claims
    // more than the block holds.
    auto block = packText ("<Vexa_SETTINGS DiodeTemperatureDrift=\"1\" x=\"\"/>");
    // The text starts after the 8-byte header, so this puts 0xc3 at text offset 43; 0xc3 begins a
    // two-byte UTF-8 sequence and the next byte, a double quote, is no continuation byte.
    static_cast<unsigned char*> (block.getData())[8 + 43] = 0xc3;
    setState (*processor, block);
    EXPECT_EQ (stateText (*processor), before);

    // A block that holds less than its header announces is corrupt, however
    // well the text within it reads.
    auto longClaim = packText ("<Vexa_SETTINGS DiodeTemperatureDrift=\"1\"/>");
    // The length field at offset 4 now claims 0x7fffffff bytes, far more than the block holds.
    writeLittleEndian (0x7fffffffu, static_cast<char*> (longClaim.getData()) + 4);
    longClaim.setSize (longClaim.getSize() - 1);   // no terminating zero either
    setState (*processor, longClaim);
    EXPECT_EQ (stateText (*processor), before);
    EXPECT_FALSE (takeRequests (*processor).reset);
}

// A host block cut anywhere inside its text changes nothing: not a parameter,
// not a step, not the preset name or the lock list. Cut right after a complete
// attribute, what is left would otherwise read as a shorter, valid element
// that resets everything it no longer names.
TEST_F (ProcessorStateTest, TruncatedHostStatesChangeNothing)
{
    changeEverything (*processor);

    // Every parameter away from its default, so that a reset would show.
    for (auto* parameter : processor->getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.9f : 0.1f);

    const auto valid = hostState (*processor);
    const auto before = stateText (*processor);
    const auto textEnd = valid.getSize() - 1;   // the block ends with a zero byte

    // Where the complete attributes end, and a spread of other places.
    std::vector<size_t> cuts;
    const auto* bytes = static_cast<const char*> (valid.getData());

    // Cuts start at 9 so at least one text byte follows the 8-byte header; a cut right after a
    // double quote ends a complete attribute, and every seventh offset adds other places. A valid
    // block gives over 100 cuts.
    for (size_t at = 9; at < textEnd; ++at)
        if (bytes[at - 1] == '"' || at % 7 == 0)
            cuts.push_back (at);

    ASSERT_GT (cuts.size(), 100u);
    takeRequests (*processor);

    for (const auto cut : cuts)
    {
        // Copies the first cut bytes only, so the block lacks its closing zero and its header
        // still claims the full length.
        juce::MemoryBlock block (valid.getData(), cut);
        setState (*processor, block);

        ASSERT_EQ (stateText (*processor), before) << "cut at " << cut;
        ASSERT_EQ (processor->getPresetName(), "/some/where/My Preset.qmp") << "cut at " << cut;
        ASSERT_EQ (processor->getParameterLockText(), "Jitter Deg|Output") << "cut at " << cut;
        ASSERT_EQ (processor->getParameterLockNames(), juce::StringArray ({ "Jitter Deg", "Output" })) << "cut at " << cut;

        // Refused like text that does not parse: the fade runs, nothing resets.
        const auto requests = takeRequests (*processor);
        ASSERT_EQ (requests.fade, VexaProcessor::startPresetFade);
        ASSERT_FALSE (requests.reset);
    }

    // The whole block, with or without its closing zero, is still taken.
    setState (*processor, juce::MemoryBlock (valid.getData(), textEnd));
    EXPECT_TRUE (takeRequests (*processor).reset);
    setState (*processor, valid);
    EXPECT_TRUE (takeRequests (*processor).reset);
    EXPECT_EQ (stateText (*processor), before);
}

// 3000 rounds with a fixed seed: every third is random bytes up to 599 long, with the header
// constant planted at the front half the time when there are at least 8 bytes; the rest mutate the
// valid block 1 to 8 times.
TEST_F (ProcessorStateTest, FuzzedHostStatesNeverCrashOrLeaveValuesOutOfRange)
{
    changeEverything (*processor);
    const auto valid = hostState (*processor);
    juce::Random random (20261214);

    for (int round = 0; round < 3000; ++round)
    {
        juce::MemoryBlock block;

        if (round % 3 == 0)
        {
            block.setSize (static_cast<size_t> (random.nextInt (600)));
            random.fillBitsRandomly (block.getData(), block.getSize());

            if (block.getSize() >= 8 && random.nextBool())
                writeLittleEndian (0x21324356u, static_cast<char*> (block.getData()));
        }
        else
        {
            block = valid;
            const auto mutations = 1 + random.nextInt (8);

            for (int m = 0; m < mutations; ++m)
            {
                // Taken anew each time: a cut below may move the block.
                auto* bytes = static_cast<unsigned char*> (block.getData());
                // at is below the current size, so each write stays inside the block.
                const auto at = static_cast<size_t> (random.nextInt (static_cast<int> (block.getSize())));

                switch (random.nextInt (4))
                {
                    case 0: bytes[at] = static_cast<unsigned char> (random.nextInt (256)); break;
                    // One of the 14 characters that matter to XML, numbers or the lock list.
                    case 1: bytes[at] = static_cast<unsigned char> ("<>\"=&/|019.-e "[random.nextInt (14)]); break;
                    // Keeps bytes [0, at).
                    case 2: block.setSize (at); break;
                    default: bytes[at] ^= static_cast<unsigned char> (1 << random.nextInt (8)); break;
                }

                // An empty block would make the next nextInt bound zero, so mutation stops.
                if (block.getSize() == 0)
                    break;
            }
        }

        setState (*processor, block);

        for (auto* parameter : processor->getParameters())
        {
            const auto value = parameter->getValue();
            ASSERT_TRUE (value >= 0.0f && value <= 1.0f) << parameter->getName (50) << " " << value << " round " << round;
        }

        for (const auto& step : processor->sequencerSteps)
            ASSERT_TRUE (step == 0 || step == 1);

        // Whatever the block, setState must end by replacing the hold with another request.
        ASSERT_NE (takeRequests (*processor).fade, VexaProcessor::holdPresetFade) << "every application completes";
    }
}

// 1000 rounds of a valid saved preset with a few random cuts or byte changes; only that every
// value stays within [0, 1] is checked.
TEST_F (ProcessorStateTest, FuzzedPresetFilesNeverCrash)
{
    changeEverything (*processor);
    const auto file = presetsFolder().getChildFile ("Fuzz.qmp");
    ASSERT_EQ (processor->savePresetFile (file.getFullPathName()), juce::String());
    juce::MemoryBlock valid;
    ASSERT_TRUE (file.loadFileAsData (valid));
    juce::Random random (7);

    for (int round = 0; round < 1000; ++round)
    {
        auto block = valid;

        for (int m = 0; m < 1 + random.nextInt (6); ++m)
        {
            // Taken anew each time: a cut below may move the block.
            auto* bytes = static_cast<unsigned char*> (block.getData());
            const auto at = static_cast<size_t> (random.nextInt (static_cast<int> (block.getSize())));

            if (random.nextInt (5) == 0)
                block.setSize (juce::jmax ((size_t) 1, at));
            else
                bytes[at] = static_cast<unsigned char> (random.nextInt (256));
        }

        ASSERT_TRUE (file.replaceWithData (block.getData(), block.getSize()));
        processor->loadPresetFile (file.getFullPathName());

        for (auto* parameter : processor->getParameters())
            ASSERT_TRUE (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f);

        // Drains requests so each round starts with none pending.
        takeRequests (*processor);
    }
}

TEST (ProcessorStateSystemClipboard, CopyAndPasteGoThroughTheDesktopClipboard)
{
    if (! testing_helpers::hasDisplay())
        GTEST_SKIP() << testing_helpers::noDisplayMessage;

    VexaProcessor source;
    source.sequencerSteps[3] = 1;
    source.diodeTemperatureDrift = false;
    // No clipboard is set on these processors, so copy and paste reach the desktop clipboard, as
    // the check on SystemClipboard confirms.
    source.copyStateToClipboard();

    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), source.createStateXml()->toString());

    VexaProcessor target;
    target.pasteStateFromClipboard();
    EXPECT_EQ (target.sequencerSteps[3], 1);
    EXPECT_FALSE (target.diodeTemperatureDrift);
}

TEST (ProcessorStateAudioThread, TheNextBlockSilencesTheInputAndStartsTheFadeIn)
{
    VexaProcessor p;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 32;
    p.prepareToPlay (rate, blockSize);
    EXPECT_EQ (p.presetFade.current, 1.0f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // At 48 kHz this is floor (48000 × 0.666) = 31968 samples.
    const auto fadeSteps = static_cast<int> (std::floor (rate * 0.666));
    EXPECT_EQ (p.presetFade.steps, fadeSteps);

    // A state being applied: silent, and it stays silent while the state is incomplete.
    p.presetFadeRequest.store (VexaProcessor::holdPresetFade);
    buffer.clear();
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.presetFade.current, 0.0f);
    // The fade stays at 0 while held, so it cannot start before the state is complete.
    EXPECT_EQ (p.presetFade.getNextValue(), 0.0f);

    // Complete: the fade runs from 0 to 1 over its length.
    const juce::XmlElement xml ("Vexa_SETTINGS");
    // Applying any complete state ends the hold and asks for a reset.
    p.applyStateXml (&xml, false);
    EXPECT_TRUE (p.dspResetRequested.load());
    p.processBlock (buffer, midi);
    EXPECT_FALSE (p.dspResetRequested.load()) << "the audio thread took the reset";
    EXPECT_EQ (p.presetFadeRequest.load(), VexaProcessor::noPresetFadeRequest);

    std::vector<float> fade;

    for (int i = 0; i < fadeSteps + 10; ++i)
        fade.push_back (p.presetFade.getNextValue());

    // The block itself ran the first blockSize steps of the fade on its input.
    const auto ran = static_cast<size_t> (blockSize);
    // The block used steps 1 to 32, so fade[j] is (j + 33) / 31968: index 0 gives 33 / 31968,
    // index 15951 gives 15984 / 31968 = 0.5, index 31934 gives 31967 / 31968 and index 31935
    // reaches 1.
    EXPECT_NEAR (fade.front(), static_cast<float> (blockSize + 1) / static_cast<float> (fadeSteps), 1.0e-6f);
    EXPECT_NEAR (fade[static_cast<size_t> (fadeSteps / 2 - 1) - ran], 0.5f, 1.0e-3f);
    EXPECT_NEAR (fade[static_cast<size_t> (fadeSteps - 2) - ran], 1.0f - 1.0f / static_cast<float> (fadeSteps), 1.0e-3f);
    EXPECT_EQ (fade[static_cast<size_t> (fadeSteps - 1) - ran], 1.0f);
    // Past its end the fade holds at 1.
    EXPECT_EQ (fade.back(), 1.0f);
}

TEST (ProcessorStateAudioThread, PreparationDropsPendingRequestsAndSettlesTheFade)
{
    VexaProcessor p;
    const juce::XmlElement xml ("Vexa_SETTINGS");
    p.applyStateXml (&xml, true);

    p.prepareToPlay (44100.0, 64);
    // Preparing drops the fade request and the reset an applied state left, and opens the fade
    // fully.
    EXPECT_EQ (p.presetFadeRequest.load(), VexaProcessor::noPresetFadeRequest);
    EXPECT_FALSE (p.dspResetRequested.load());
    EXPECT_EQ (p.presetFade.current, 1.0f);
    EXPECT_EQ (p.presetFade.getNextValue(), 1.0f);
}

namespace
{
// Matches the name truncated to 50 characters; records a test failure and returns nullptr when
// none matches.
juce::AudioProcessorParameter* findParameter (VexaProcessor& p, const juce::String& name)
{
    for (auto* parameter : p.getParameters())
        if (parameter->getName (50) == name)
            return parameter;

    ADD_FAILURE() << "no parameter " << name;
    return nullptr;
}

float valueOf (VexaProcessor& p, const juce::String& name)
{
    return findParameter (p, name)->getValue();
}
} // namespace

// A fresh instance's exact preset text: normalized values as decimals, choices by their text, then
// Version, the eight steps and drift, with no name or locks. A change to any parameter, its order
// or default shows here.
TEST_F (ProcessorStateTest, SavedPresetOfAFreshInstanceHasThisExactText)
{
    const auto file = presetsFolder().getChildFile ("Fresh.qmp");
    ASSERT_EQ (processor->savePresetFile (file.getFullPathName()), juce::String());

    const char* expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<Vexa_SETTINGS JitterDeg=\"0.5\" JitterFreq=\"0.5000001788139343\" Jitter=\"0.0\"\r\n"
        "               FreqShifterHz=\"0.0\" FreqShifterDirection=\"0.0\" FreqShifter=\"0.0\"\r\n"
        "               FreqShifterLeakage=\"0.0\" Harmonic2nd=\"0.0\" Harmonic2ndBypass=\"0.0\"\r\n"
        "               Harmonic3rd=\"0.0\" Harmonic3rdPhase=\"0.0\" Harmonic3rdBypass=\"0.0\"\r\n"
        "               LineSelector=\"OUT\" LineSelectorWidth=\"0.5\" LineSelectorHPQ=\"0.5\"\r\n"
        "               LineSelectorLPQ=\"0.5\" Feedback=\"0.0\" FeedbackLP=\"0.4999999701976776\"\r\n"
        "               OutputLimiter=\"1.0\" SequencerEnable=\"0.0\" SequencerSync=\"0.0\"\r\n"
        "               SequencerRate=\"0.5\" SequencerVolume=\"0.5\" SequencerLength=\"8\"\r\n"
        "               SequencerTrigger=\"0.0\" Noise=\"0.0\" NoiseEnv=\"0.0\" Input=\"0.5\"\r\n"
        "               Output=\"0.5\" Mix=\"1.0\" PhaseHit=\"0.0\" AmpHit=\"0.0\" DropOut=\"0.0\"\r\n"
        "               EasterEgg=\"0.0\" TripWave=\"SINE\" TripPhase=\"0.0\" TripSpeed=\"0.5\"\r\n"
        "               TripJitterFreq=\"0.5\" TripFreqShifter=\"0.5\" TripHarmonic2nd=\"0.5\"\r\n"
        "               TripHarmonic3rd=\"0.5\" TripFeedback=\"0.5\" TripNoise=\"0.5\" TripSync=\"1.0\"\r\n"
        "               TripEnable=\"0.0\" Bypass=\"1.0\" Oversampling=\"OFF\" Version=\"1.1.0\"\r\n"
        "               SequencerStep0=\"0\" SequencerStep1=\"0\" SequencerStep2=\"0\" SequencerStep3=\"0\"\r\n"
        "               SequencerStep4=\"0\" SequencerStep5=\"0\" SequencerStep6=\"0\" SequencerStep7=\"0\"\r\n"
        "               DiodeTemperatureDrift=\"1\"/>\r\n";

    EXPECT_EQ (file.loadFileAsString(), juce::String (expected));
}

// The source turns Bypass off, sets Output 0.8, Jitter Deg 0.9 and Oversampling 1.0; the target
// locks "Output" and "Jitter". A preset leaves Bypass and the locked Output alone, while clipboard
// and host apply both. Jitter Deg changes on every path, as the lock "Jitter" does not cover it.
TEST_F (ProcessorStateTest, PresetsKeepBypassAndLockedParametersButHostAndClipboardApplyThem)
{
    VexaProcessor source;
    findParameter (source, "Bypass")->setValueNotifyingHost (0.0f);
    findParameter (source, "Output")->setValueNotifyingHost (0.8f);
    findParameter (source, "Jitter Deg")->setValueNotifyingHost (0.9f);
    findParameter (source, "Oversampling")->setValueNotifyingHost (1.0f);

    const auto file = presetsFolder().getChildFile ("Carriers.qmp");
    ASSERT_EQ (source.savePresetFile (file.getFullPathName()), juce::String());
    source.state.clipboard = &clipboard;
    source.copyStateToClipboard();
    const auto block = hostState (source);

    struct Case { const char* path; bool bypassAndLocksApplied; };
    const Case cases[] = { { "preset", false }, { "clipboard", true }, { "host", true } };

    for (const auto& c : cases)
    {
        VexaProcessor target;
        target.state.clipboard = &clipboard;
        target.setParameterLockNames ({ "Output", "Jitter" });

        if (juce::String (c.path) == "preset")
            target.loadPresetFile (file.getFullPathName());
        else if (juce::String (c.path) == "clipboard")
            target.pasteStateFromClipboard();
        else
            setState (target, block);

        EXPECT_FLOAT_EQ (valueOf (target, "Jitter Deg"), 0.9f) << c.path;
        EXPECT_EQ (valueOf (target, "Oversampling"), 1.0f) << c.path;
        EXPECT_EQ (valueOf (target, "Bypass"), c.bypassAndLocksApplied ? 0.0f : 1.0f) << c.path;
        // 0.5 is Output's value in a fresh target.
        EXPECT_FLOAT_EQ (valueOf (target, "Output"), c.bypassAndLocksApplied ? 0.8f : 0.5f) << c.path;
    }
}

TEST_F (ProcessorStateTest, ValuesFromOutsideAreClampedAndNonNumbersTakeTheDefault)
{
    struct Case { const char* parameter; const char* text; float expected; };
    // Out-of-range numbers clamp to [0, 1]; NaN and infinities give the default; text with no
    // number reads as 0; a choice must match its text exactly, case included, else the first
    // choice is taken.
    const Case cases[] = {
        { "Amp Hit", "40", 1.0f },
        { "Amp Hit", "-3", 0.0f },
        { "Amp Hit", "0.25", 0.25f },
        { "Output Limiter", "nan", 1.0f },           // default on
        { "Mix", "7", 1.0f },
        { "Mix", "-1e300", 0.0f },
        { "Mix", "1e999", 1.0f },                    // reads as infinity: the default
        { "Mix", "inf", 1.0f },
        { "Input", "-inf", 0.5f },
        { "Input", "rubbish", 0.0f },                // no number at all reads as 0
        { "Oversampling", "2X", 0.5f },
        { "Oversampling", "4X", 0.0f },              // choices match with case: the first
        { "Oversampling", "", 0.0f },
        { "Sequencer Length", "8", 1.0f },
        { "Sequencer Length", "nine", 0.0f },
        { "Trip Wave", "S&H", 1.0f },
    };

    for (const auto& c : cases)
    {
        auto xml = processor->createStateXml();
        // Attribute names are parameter names without spaces: "Amp Hit" becomes "AmpHit".
        xml->setAttribute (juce::String (c.parameter).removeCharacters (" "), c.text);
        processor->applyStateXml (xml.get(), false);
        EXPECT_FLOAT_EQ (valueOf (*processor, c.parameter), c.expected) << c.parameter << " = " << c.text;
    }
}

// With every parameter moved, an empty element sets each plain parameter to its default but each
// choice to its first choice, so Sequencer Length shows "1" although a fresh instance shows "8".
TEST_F (ProcessorStateTest, MissingAttributesTakeDefaultsOrTheFirstChoice)
{
    for (auto* parameter : processor->getParameters())
        parameter->setValueNotifyingHost (parameter->isDiscrete() ? 1.0f : 0.3f);

    const juce::XmlElement bare ("Vexa_SETTINGS");
    processor->applyStateXml (&bare, false);

    for (auto* parameter : processor->getParameters())
    {
        const auto isChoice = dynamic_cast<vorel::VorelParameterChoice*> (parameter) != nullptr;
        EXPECT_EQ (parameter->getValue(), isChoice ? 0.0f : parameter->getDefaultValue()) << parameter->getName (50);
    }

    EXPECT_EQ (findParameter (*processor, "Sequencer Length")->getCurrentValueAsText(), "1");
    EXPECT_EQ (findParameter (*processor, "Oversampling")->getCurrentValueAsText(), "OFF");
}

// An Init.qmp saved by another processor is read at construction: its path becomes the name, its
// steps apply, and each value it holds becomes both the value and the default, except Bypass.
TEST_F (ProcessorStateTest, InitPresetValuesBecomeTheDefaults)
{
    VexaProcessor author;
    findParameter (author, "Jitter Deg")->setValueNotifyingHost (0.25f);
    findParameter (author, "Mix")->setValueNotifyingHost (0.75f);
    // 3/7 selects the fourth of Sequencer Length's values, shown as "4".
    findParameter (author, "Sequencer Length")->setValueNotifyingHost (3.0f / 7.0f);
    findParameter (author, "Noise Env")->setValueNotifyingHost (1.0f);
    findParameter (author, "Bypass")->setValueNotifyingHost (0.0f);
    author.sequencerSteps[1] = 1;

    const auto initFile = presetsFolder().getChildFile ("Init.qmp");
    ASSERT_EQ (author.savePresetFile (initFile.getFullPathName()), juce::String());

    VexaProcessor fresh;
    EXPECT_EQ (fresh.getPresetName(), initFile.getFullPathName());
    EXPECT_EQ (fresh.sequencerSteps[1], 1);

    for (auto* parameter : fresh.getParameters())
    {
        const auto name = parameter->getName (50);

        if (name == "Bypass")
        {
            // Presets never set "Bypass": its built-in default stays.
            EXPECT_EQ (parameter->getValue(), 1.0f);
            EXPECT_EQ (parameter->getDefaultValue(), 1.0f);
            continue;
        }

        EXPECT_FLOAT_EQ (parameter->getValue(), valueOf (author, name)) << name;
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), parameter->getValue()) << name;
    }

    EXPECT_EQ (findParameter (fresh, "Sequencer Length")->getCurrentValueAsText(), "4");

    // Resetting a parameter to its default gives the Init value back.
    auto* mix = findParameter (fresh, "Mix");
    mix->setValueNotifyingHost (0.1f);
    // Going back to the default after moving away gives 0.75, the Init value.
    mix->setValueNotifyingHost (mix->getDefaultValue());
    EXPECT_FLOAT_EQ (mix->getValue(), 0.75f);

    // And a missing attribute in a later state now reads as the Init value.
    const juce::XmlElement bare ("Vexa_SETTINGS");
    // A later empty element fills the missing Jitter Deg with the Init value 0.25.
    fresh.applyStateXml (&bare, false);
    EXPECT_FLOAT_EQ (valueOf (fresh, "Jitter Deg"), 0.25f);
}

// A hand-written Init file with out-of-range values: AmpHit 40 clamps to 1, Mix NaN falls back to
// its built-in 1, Input -2 clamps to 0, and these become the defaults.
TEST_F (ProcessorStateTest, InitPresetFromOutsideIsClampedBeforeItBecomesTheDefault)
{
    const auto initFile = presetsFolder().getChildFile ("Init.qmp");
    ASSERT_TRUE (initFile.replaceWithText ("<?xml version=\"1.0\"?>\n<Vexa_SETTINGS AmpHit=\"40\" Mix=\"nan\" Input=\"-2\"/>"));

    VexaProcessor fresh;
    EXPECT_EQ (findParameter (fresh, "Amp Hit")->getDefaultValue(), 1.0f);
    EXPECT_EQ (findParameter (fresh, "Mix")->getDefaultValue(), 1.0f);
    EXPECT_EQ (findParameter (fresh, "Input")->getDefaultValue(), 0.0f);
}

// An Init.qmp without the marker still sets the name to its path, yet no value or default changes:
// Mix keeps its built-in 1.
TEST_F (ProcessorStateTest, InitPresetWithoutTheMarkerKeepsTheBuiltInDefaults)
{
    const auto initFile = presetsFolder().getChildFile ("Init.qmp");
    ASSERT_TRUE (initFile.replaceWithText ("<Other Mix=\"0.2\"/>"));

    VexaProcessor fresh;
    EXPECT_EQ (fresh.getPresetName(), initFile.getFullPathName());

    for (auto* parameter : fresh.getParameters())
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), parameter->getValue()) << parameter->getName (50);

    EXPECT_EQ (valueOf (fresh, "Mix"), 1.0f);
}

// With no Init.qmp every value equals its built-in default, such as Mix 1 and Sequencer Length
// "8".
TEST_F (ProcessorStateTest, WithoutAnInitPresetParametersHoldTheBuiltInDefaults)
{
    for (auto* parameter : processor->getParameters())
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (50);

    EXPECT_EQ (valueOf (*processor, "Mix"), 1.0f);
    EXPECT_EQ (findParameter (*processor, "Sequencer Length")->getCurrentValueAsText(), "8");
}

// A host thread applies the same block 200 times while this thread runs blocks; after both stop no
// request may be left and the fade must be heading to 1.
TEST (ProcessorStateAudioThread, StatesAppliedWhileBlocksRunEndFadingIn)
{
    VexaProcessor p;
    p.prepareToPlay (44100.0, 64);
    const auto block = hostState (p);

    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        for (int i = 0; i < 200; ++i)
            setState (p, block);

        done = true;
    });

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    while (! done)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
    }

    host.join();
    // One more block after the host finished takes any request the last setState left.
    p.processBlock (buffer, midi);

    EXPECT_EQ (p.presetFadeRequest.load(), VexaProcessor::noPresetFadeRequest);
    EXPECT_FALSE (p.dspResetRequested.load());
    p.presetFade.applyPendingTarget();
    EXPECT_EQ (p.presetFade.target, 1.0f);
}

TEST (ProcessorStateAudioThread, AfterARestoreTheOutputFadesInOverTwoThirdsOfASecond)
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 441;   // 10 ms
    VexaProcessor p;
    p.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double phase = 0.0;

    // RMS of one block of a steady 1 kHz sine through the processor.
    const auto runBlock = [&]
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto s = 0.25f * static_cast<float> (std::sin (phase));
            phase += juce::MathConstants<double>::twoPi * 1000.0 / rate;
            buffer.setSample (0, i, s);
            buffer.setSample (1, i, s);
        }

        p.processBlock (buffer, midi);
        return buffer.getRMSLevel (0, 0, blockSize);
    };

    // 100 blocks let the processor settle before the steady level is measured.
    for (int i = 0; i < 100; ++i)
        runBlock();

    const auto steady = runBlock();
    // A sine of amplitude 0.25 has RMS about 0.177; above 0.05 shows the processor passes sound at
    // all.
    ASSERT_GT (steady, 0.05f);

    // Restoring the processor's own state changes no value, so any change in level comes from the
    // fade alone.
    setState (p, hostState (p));

    std::vector<float> levels;

    for (int i = 0; i < 90; ++i)
        levels.push_back (runBlock() / steady);

    // The fade is linear over 0.666 s: block k (10 ms each) averages about
    // (k + 0.5) / 66.6 of the level, settling after the 67th block.
    EXPECT_LT (levels[0], 0.05f);
    EXPECT_NEAR (levels[16], 16.5f / 66.6f, 0.05f);
    EXPECT_NEAR (levels[33], 33.5f / 66.6f, 0.05f);
    EXPECT_NEAR (levels[50], 50.5f / 66.6f, 0.05f);
    EXPECT_NEAR (levels[80], 1.0f, 0.02f);

    // Each of the first 60 blocks must be louder than the one before, so the fade never steps
    // back.
    for (size_t k = 1; k < 60; ++k)
        EXPECT_GT (levels[k], levels[k - 1]) << "block " << k;
}

// The editor writes the preset name and the lock list on the message thread
// while a host may save the state on a thread of its own: every saved state
// holds one whole name and one whole list, the list's text matching one the
// editor wrote.
TEST_F (ProcessorStateTest, StateSavedWhileTheEditorWritesNamesHoldsWholeTexts)
{
    const juce::StringArray lists[] = { { "Jitter Deg", "Bypass" }, { "Mix", "Output", "Trip Wave", "Trip Phase", "Bypass" } };
    const juce::String names[] = { "/presets/A rather long preset name.qmp", "B" };

    processor->setParameterLockNames (lists[0]);
    processor->setPresetName (names[0]);

    std::atomic<bool> done { false };
    // The writer alternates both lists and both names until done; a torn read would give a list or
    // name that is neither.
    std::thread writer ([&]
    {
        for (int i = 1; ! done.load(); ++i)
        {
            processor->setParameterLockNames (lists[i % 2]);
            processor->setPresetName (names[i % 2]);
        }
    });

    int wrong = 0;

    for (int i = 0; i < 300; ++i)
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        // A block that does not parse counts as wrong too.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));

        if (xml == nullptr)
        {
            ++wrong;
            continue;
        }

        const auto lockText = xml->getStringAttribute ("ParameterLock");
        const auto preset = xml->getStringAttribute ("Preset");

        if ((lockText != lists[0].joinIntoString ("|") && lockText != lists[1].joinIntoString ("|"))
            || (preset != names[0] && preset != names[1]))
            ++wrong;
    }

    done = true;
    writer.join();
    EXPECT_EQ (wrong, 0);

    // Setting either form of the list sets both, and counts as a change.
    const auto before = processor->getParameterLockGeneration();
    processor->setParameterLockText ("Mix|Noise");
    EXPECT_EQ (processor->getParameterLockNames(), juce::StringArray ({ "Mix", "Noise" }));
    EXPECT_TRUE (processor->isParameterLocked ("Noise"));
    EXPECT_FALSE (processor->isParameterLocked ("Input"));
    // Each setter adds one to the generation and setParameterLockNames returns the new value, so
    // two calls give before + 2.
    EXPECT_EQ (processor->setParameterLockNames ({ "Input" }), before + 2);
    EXPECT_EQ (processor->getParameterLockText(), "Input");
}

// A preset file its user made read-only is left as it is, as cp leaves it, and
// the editor's message says why the save failed in the system's words. As root,
// who may write anything, the save acts as another user.
TEST_F (ProcessorStateTest, AReadOnlyPresetIsLeftAsItIsAndTheMessageSaysWhy)
{
    const auto folder = juce::File::createTempFile ("vexa-read-only-preset");
    ASSERT_TRUE (folder.createDirectory());
    const auto preset = folder.getChildFile ("Kept.qmp");
    ASSERT_TRUE (preset.replaceWithText ("the user's own preset"));
    ASSERT_EQ (chmod (preset.getFullPathName().toRawUTF8(), 0444), 0);

    // Root passes permission checks, so folder and file are given to someUser and the save runs as
    // that user; other users need no change.
    const auto asRoot = geteuid() == 0;
    const uid_t user = testing_helpers::someUser;

    for (const auto& file : { folder, preset })
        ASSERT_TRUE (! asRoot || chown (file.getFullPathName().toRawUTF8(), user, user) == 0);

    juce::String error;
    {
        // acting lives only for the save, so the checks and cleanup after it run as the original
        // user.
        std::optional<testing_helpers::ActingAs> acting;

        if (asRoot)
        {
            acting.emplace (user, user);
            ASSERT_TRUE (acting->acting);
        }

        error = processor->savePresetFile (preset.getFullPathName());
    }

    // The fixed text followed by the system's reason for the refusal.
    EXPECT_EQ (error, "The preset was not saved: it is read-only (permission denied)");
    EXPECT_EQ (preset.loadFileAsString(), "the user's own preset");
    // One file: no temporary file was left beside the kept preset.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
    folder.deleteRecursively();
}
