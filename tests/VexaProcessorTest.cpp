/*
 * Checks the processor on its own, without a window: the identity and stereo buses a host sees,
 * the state right after construction, how the program name follows the preset path, the three
 * oversamplers, the data store that every live instance shares, the look-and-feel kept per
 * processor, and audio passing through the chain. The last test points each settings path and the
 * news cache at a pipe or a folder, then builds the processor and an editor, draws, and processes
 * a block, expecting defaults everywhere and no wait on the pipe.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <thread>

#include "EditorTestHelpers.h"
#include "TestHelpers.h"
#include "engine/VexaProcessor.h"

// The entry point a JUCE plugin wrapper calls to create the plugin; the first test builds its
// instance this way, as a host would.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

TEST (VexaProcessor, FreshInstanceAnswersAsTheProduct)
{
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    ASSERT_NE (dynamic_cast<VexaProcessor*> (p.get()), nullptr);

    EXPECT_EQ (p->getName(), "Vexa");
    EXPECT_EQ (p->getNumPrograms(), 1);
    ASSERT_EQ (p->getBusCount (true), 1);
    ASSERT_EQ (p->getBusCount (false), 1);
    EXPECT_EQ (p->getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p->getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p->getBus (true, 0)->getName().length(), 5);
    EXPECT_EQ (p->getBus (false, 0)->getName().length(), 6);
    EXPECT_TRUE (p->hasEditor());

    // A mono input with a stereo output is accepted, besides the default stereo to stereo.
    auto monoToStereo = p->getBusesLayout();
    monoToStereo.getChannelSet (true, 0) = juce::AudioChannelSet::mono();
    EXPECT_TRUE (p->setBusesLayout (monoToStereo));
}

TEST (VexaProcessor, ConstructionLeavesNoFadePendingAndTheDefaultPresetName)
{
    VexaProcessor p;
    EXPECT_FALSE (p.bypassed);
    EXPECT_FALSE (p.fullyBypassed);
    EXPECT_EQ (p.getPresetName().length(), 4);
    EXPECT_EQ (p.notifications.getProductId().length(), 5);

    // None of the four crossfade ramps is running, so the first block fades nothing in or out.
    for (auto* ramp : { &p.crossfade.wetFadeIn, &p.crossfade.dryFadeIn, &p.crossfade.wetFadeOut, &p.crossfade.dryFadeOut })
        EXPECT_FALSE (ramp->isRunning());
}

TEST (VexaProcessor, TheProgramIsNamedAfterThePresetOrTheDefaultName)
{
    VexaProcessor p;
    EXPECT_EQ (p.getProgramName (0), "Init");

    // The program name is the file name without its folders and its .qmp extension:
    // "/x/Presets/Vexa/Sub Bass.qmp" gives "Sub Bass".
    p.setPresetName ("/x/Presets/Vexa/Sub Bass.qmp");
    EXPECT_EQ (p.getProgramName (0), "Sub Bass");

    // A host state without a preset name still gives the host a name to show.
    p.setPresetName ({});
    EXPECT_EQ (p.getProgramName (0), "Init");
}

TEST (VexaProcessor, OversamplersHoldNoneOneAndTwoStages)
{
    VexaProcessor p;
    ASSERT_EQ (p.oversamplers.size(), 3);

    // Index 0 passes audio through unchanged, and each later index adds one stage that doubles the
    // rate: 1, 2, 4.
    const size_t factors[] = { 1, 2, 4 };
    for (int i = 0; i < 3; ++i)
    {
        p.oversamplers[i]->initProcessing (256);
        EXPECT_EQ (p.oversamplers[i]->getOversamplingFactor(), factors[i]) << "index " << i;
    }

    EXPECT_EQ (p.oversamplers[0]->getLatencyInSamples(), 0.0f);
    for (int i = 1; i < 3; ++i)
    {
        const auto latency = p.oversamplers[i]->getLatencyInSamples();
        EXPECT_GT (latency, 0.0f);
        // JUCE reports a plugin's latency to the host as an int, so a whole-sample latency can be
        // passed on without rounding.
        EXPECT_EQ (latency, std::floor (latency)) << "integer latency at index " << i;
    }
}

TEST (VexaProcessor, InstancesShareOneImageStoreThatIsRebuiltAfterTheLast)
{
    // A weak pointer watches the store without keeping it alive, so expired() shows that it was
    // freed along with a and b.
    std::weak_ptr<SharedData> first;
    {
        VexaProcessor a;
        VexaProcessor b;
        EXPECT_EQ (a.sharedData, b.sharedData);
        // Only the two processors hold the store; the test's weak pointer adds nothing to the
        // count.
        EXPECT_EQ (a.sharedData.use_count(), 2);
        first = a.sharedData;
    }

    EXPECT_TRUE (first.expired());

    VexaProcessor c;
    ASSERT_NE (c.sharedData, nullptr);
    // After the last holder is gone, a new processor gets a fresh store that no one else holds.
    EXPECT_EQ (c.sharedData.use_count(), 1);
}

TEST (VexaProcessor, InstancesCreatedOnSeveralThreadsShareOneStore)
{
    // Four processors are built at the same time on separate threads, and every one must end up
    // with the store of the first.
    const auto processors = testing_helpers::processorsBuiltOnThreads (4);

    for (const auto& processor : processors)
        EXPECT_EQ (processor->sharedData, processors[0]->sharedData);
}

// Hosts build processors on their own loading threads, several at once, and
// building a look-and-feel writes a process-wide font hook: the processor
// leaves it to the message thread, where its editor asks for it.
TEST (VexaProcessor, TheLookAndFeelIsBuiltOnTheMessageThreadWhenFirstAskedFor)
{
    std::unique_ptr<VexaProcessor> p;
    // The processor is built on a worker thread that is joined, and its look-and-feel is first
    // asked for only afterwards, on this thread.
    std::thread ([&p] { p = std::make_unique<VexaProcessor>(); }).join();

    auto& lookAndFeel = p->getLookAndFeel();
    EXPECT_EQ (&p->getLookAndFeel(), &lookAndFeel) << "one per processor";

    {
        // The editor is scoped so that it is gone before the next one is made; the look-and-feel
        // outlives it.
        std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditor());
        EXPECT_EQ (&editor->getLookAndFeel(), &lookAndFeel);
    }

    std::unique_ptr<juce::AudioProcessorEditor> again (p->createEditor());
    EXPECT_EQ (&again->getLookAndFeel(), &lookAndFeel) << "kept for the next editor";

    VexaProcessor other;
    EXPECT_NE (&other.getLookAndFeel(), &lookAndFeel);
}

TEST (VexaProcessor, MonoBlockLongerThanPreparedGoesThroughTheChain)
{
    VexaProcessor p;
    p.prepareToPlay (44100.0, 64);

    // 200 samples against 64 prepared means the block cannot go through in one piece.
    juce::AudioBuffer<float> mono (1, 200); // longer than prepared: processed in pieces
    testing_helpers::fillSine (mono, 1000.0, 44100.0);
    juce::AudioBuffer<float> original (mono);

    juce::MidiBuffer midi;
    p.processBlock (mono, midi);

    // With default settings the chain's only effect is the output limiter.
    for (int i = 0; i < mono.getNumSamples(); ++i)
        EXPECT_NEAR (mono.getSample (0, i), std::tanh (1.125f * original.getSample (0, i)), 1.0e-6f);
}

// A settings file or the news cache that is a pipe or a folder: the processor
// and its editor are built and work with every setting at its default, nothing
// waits for the pipe to be written (news on, so the cache is looked at), and
// the pipe or folder is left as it was.
TEST (VexaProcessor, SettingsAndNewsPathsThatAreNoFilesGiveDefaultsWithoutWaiting)
{
    chain_testing::SharedStoreKeeper keeper;

    struct Case
    {
        const char* what;
        std::function<juce::File (const SettingsStore&)> path;
    };

    const Case cases[] = {
        { "global settings", [] (const SettingsStore& s) { return s.getGlobalSettingsFile(); } },
        { "product settings", [] (const SettingsStore& s) { return s.getProductSettingsFile(); } },
        { "news cache", [] (const SettingsStore& s) { return s.getNewsFile(); } },
    };

    for (const auto& c : cases)
    {
        for (const bool pipe : { true, false })
        {
            SCOPED_TRACE (std::string (c.what) + (pipe ? " is a pipe" : " is a folder"));
            SettingsStore store;
            // Each case starts with no settings at all, so nothing from an earlier case leaks in.
            store.getRootFolder().deleteRecursively();

            // News on; where the global file is the pipe, a file that cannot be read leaves it on too.
            ASSERT_TRUE (store.storeGlobalInt (SettingsKeys::notifications.toString(), 1));
            const auto path = c.path (store);
            // Whatever stands at the path is removed first, so the pipe or the folder can be made
            // in its place.
            path.deleteFile();
            ASSERT_TRUE (pipe ? testing_helpers::makePipe (path) : path.createDirectory());

            const auto started = juce::Time::getMillisecondCounter();
            const testing_helpers::PipeWatch watch ({ path }, static_cast<int> (5000 * editor_testing::testTimeScale()));
            {
                VexaProcessor processor;
                // Asking for notices makes the processor read the news cache now, while the watch
                // is running.
                processor.notifications.checkForNotices();

                EXPECT_EQ (processor.uiScale, 1.0);
                EXPECT_EQ (processor.brightness, 0.0f);
                EXPECT_EQ (processor.contrast, 0.0f);
                EXPECT_FALSE (processor.swapMouseButtons);
                EXPECT_EQ (processor.notifications.getNumNotices(), 0);

                std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
                ASSERT_NE (editor, nullptr);
                EXPECT_EQ (editor->getWidth(), 1171);
                EXPECT_EQ (editor->getHeight(), 487);
                editor_testing::pumpMessages (100);
                // As a host would, the processor is told before its editor is deleted.
                processor.editorBeingDeleted (editor.get());
                editor.reset();

                // Audio must still run with every setting at its default.
                chain_testing::prepare (processor, 48000.0, 512);
                juce::AudioBuffer<float> buffer (2, 512);
                testing_helpers::fillSine (buffer, 440.0, 48000.0);
                juce::MidiBuffer midi;
                processor.processBlock (buffer, midi);
                EXPECT_TRUE (std::isfinite (buffer.getMagnitude (0, 512)));
            }

            EXPECT_FALSE (watch.wasNeeded()) << "waited on the pipe for "
                                             << juce::Time::getMillisecondCounter() - started << " ms";
            // Reading must not replace the pipe or the folder with a file.
            EXPECT_TRUE (pipe ? testing_helpers::isPipe (path) : path.isDirectory());
        }
    }

    // Settings the loop wrote are removed so that later tests start empty.
    SettingsStore().getRootFolder().deleteRecursively();
}
