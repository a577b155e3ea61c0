#include <gtest/gtest.h>

#include "EditorTestHelpers.h"
#include "TestHelpers.h"

using namespace editor_testing;

namespace
{
class WindowPolling : public testing::Test, protected editor_testing::OpenEditor
{
protected:
    void SetUp() override { removeProductSettings(); }
    void TearDown() override { removeProductSettings(); }

    void set (juce::AudioProcessorParameter* parameter, float value) { parameter->setValueNotifyingHost (value); }

    // The meter follower settled at a level: both envelopes at a, read as 2a.
    void settleMeterAt (double level)
    {
        const auto a = static_cast<float> (level / 2.0);
        std::vector<float> samples (96000, a);
        const float* channels[] = { samples.data(), samples.data() };
        processor.meterFollower.processBlock (96000, channels);
    }

    juce::String lockText() const { return processor.getParameterLockText(); }
};

const char* const allLockable =
    "Jitter Deg|Jitter Freq|Freq Shifter Hz|Freq Shifter Leakage|Feedback|Feedback LP|Harmonic 2nd|Harmonic 3rd|"
    "Line Selector|Line Selector Width|Line Selector HP Q|Line Selector LP Q|Input|Mix|Output|Noise|Sequencer Rate|"
    "Sequencer Length|Sequencer Volume|Trip Speed|Trip Jitter Freq|Trip Freq Shifter|Trip Harmonic 2nd|"
    "Trip Harmonic 3rd|Trip Feedback|Trip Noise|Bypass|Jitter|Freq Shifter Direction|Freq Shifter|"
    "Harmonic 2nd Bypass|Harmonic 3rd Bypass|Harmonic 3rd Phase|Output Limiter|Noise Env|Sequencer Enable|"
    "Sequencer Sync|Sequencer Trigger|Trip Enable|Trip Sync|Phase Hit|Amp Hit|Drop Out|Trip Wave|Trip Phase";
} // namespace

// The poll copies values into the controls, except into a knob the user holds,
// and the steps from the processor's step flags.
TEST_F (WindowPolling, CopiesValuesButLeavesAHeldKnobAlone)
{
    set (processor.mix, 0.3f);
    set (processor.jitter, 1.0f);
    processor.sequencerSteps[6] = 1;
    window.mixKnob.mouseHeld = true;
    window.pollProcessor();

    EXPECT_NE (window.mixKnob.getValue(), 0.3) << "a held knob is left alone";
    EXPECT_TRUE (window.jitterButton.getToggleState());
    EXPECT_TRUE (window.stepButtons[6].getToggleState());

    window.mixKnob.mouseHeld = false;
    window.pollProcessor();
    EXPECT_NEAR (window.mixKnob.getValue(), 0.3, 1e-6);

    processor.sequencerSteps[6] = 0;
    window.pollProcessor();
    EXPECT_FALSE (window.stepButtons[6].getToggleState());
}

// With Trip on, a knob that Trip modulates shows the modulated value while its
// section is on and its depth is not zero, and its own value otherwise.
TEST_F (WindowPolling, TripModulatedKnobsShowTheModulatedValue)
{
    struct Case { const char* what; bool tripOn, sectionOn; float depth; bool shown; };
    const Case cases[] = {
        { "modulating", true, true, 0.8f, true },
        { "zero depth", true, true, 0.5f, false },
        { "section off", true, false, 0.8f, false },
        { "trip off", false, true, 0.8f, false },
    };

    for (const auto& c : cases)
    {
        set (processor.tripEnable, c.tripOn ? 1.0f : 0.0f);
        set (processor.jitter, c.sectionOn ? 1.0f : 0.0f);
        set (processor.tripJitterFreq, c.depth);
        set (processor.tripFeedback, c.depth);
        set (processor.jitterFreq, 0.2f);
        set (processor.feedback, 0.2f);
        processor.modulatedJitterFreq = 0.7f;
        processor.modulatedFeedback = 0.6f;

        window.pollProcessor();
        EXPECT_NEAR (window.jitterFreqKnob.getValue(), c.shown ? 0.7 : 0.2, 1e-6) << c.what;

        // Feedback has no section switch of its own.
        const auto feedbackShown = c.tripOn && c.depth != 0.5f;
        EXPECT_NEAR (window.feedbackKnob.getValue(), feedbackShown ? 0.6 : 0.2, 1e-6) << c.what;
    }
}

// Freq Shifter Hz, Harmonic 2nd and Harmonic 3rd each follow their own
// switch (one harmonic on and the other off while Trip modulates both), Noise
// has none; a knob the user holds shows neither the modulated value nor the
// parameter's.
TEST_F (WindowPolling, EachTripRowFollowsItsOwnSwitchAndLeavesAHeldKnobAlone)
{
    auto& p = processor;

    struct Row
    {
        const char* name;
        vorel::VorelKnob& knob;
        juce::AudioProcessorParameter* value;
        juce::AudioProcessorParameter* section;
        juce::AudioProcessorParameter* amount;
        std::atomic<float>& modulated;
        float modulatedValue;
    };

    Row rows[] = {
        { "Freq Shifter Hz", window.freqShifterHzKnob, p.freqShifterHz, p.freqShifter, p.tripFreqShifter, p.modulatedShifterHz, 0.61f },
        { "Harmonic 2nd", window.harmonic2ndKnob, p.harmonic2nd, p.harmonic2ndBypass, p.tripHarmonic2nd, p.modulatedHarmonic2nd, 0.62f },
        { "Harmonic 3rd", window.harmonic3rdKnob, p.harmonic3rd, p.harmonic3rdBypass, p.tripHarmonic3rd, p.modulatedHarmonic3rd, 0.63f },
        { "Noise", window.noiseKnob, p.noise, nullptr, p.tripNoise, p.modulatedNoise, 0.64f },
    };

    set (p.tripEnable, 1.0f);

    for (auto& row : rows)
    {
        set (row.value, 0.2f);
        set (row.amount, 0.8f);
        row.modulated = row.modulatedValue;
    }

    // Each switch on alone: its own row shows the modulation, the other
    // switched rows their values, Noise always the modulation.
    for (const auto& on : rows)
    {
        for (const auto& row : rows)
            if (row.section != nullptr)
                set (row.section, &row == &on ? 1.0f : 0.0f);

        window.pollProcessor();

        for (const auto& row : rows)
        {
            const auto modulated = row.section == nullptr || &row == &on;
            EXPECT_NEAR (row.knob.getValue(), modulated ? row.modulatedValue : 0.2, 1e-6)
                << row.name << " with only " << on.name << " switched on";
        }
    }

    // Zero depth shows the value, switch or no switch.
    for (const auto& row : rows)
    {
        if (row.section != nullptr)
            set (row.section, 1.0f);

        set (row.amount, 0.5f);
    }

    window.pollProcessor();

    for (const auto& row : rows)
        EXPECT_NEAR (row.knob.getValue(), 0.2, 1e-6) << row.name << " at zero depth";

    // A knob held with the real mouse keeps what it showed when it was taken.
    if (! testing_helpers::hasDisplay())
        GTEST_SKIP() << testing_helpers::noDisplayMessage;

    set (p.tripHarmonic2nd, 0.8f);
    editor.addToDesktop (0);
    editor.setVisible (true);
    auto& held = window.harmonic2ndKnob;
    const auto centre = held.getLocalBounds().getCentre().toFloat();

    systemMouse (held, centre, juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE (held.isMouseButtonDown());
    const auto shownWhenTaken = held.getValue();
    set (p.harmonic2nd, 0.9f);
    window.pollProcessor();
    EXPECT_EQ (held.getValue(), shownWhenTaken);

    systemMouse (held, centre, {});
    window.pollProcessor();
    EXPECT_NEAR (held.getValue(), 0.62, 1e-6) << "let go, it shows the modulation again";
    editor.removeFromDesktop();
}

// The meter shows twice the follower's reading; the limiter light starts at a
// reading of 0.1 while the limiter is on; with Bypass off both are dark and
// the meter shows its single bypassed picture.
TEST_F (WindowPolling, MeterAndLimiterLightFollowTheLevel)
{
    struct Case { double level; bool limiter; double meter, light; };
    const Case cases[] = {
        { 0.0, true, 0.0, 0.0 },
        { 0.09, true, 0.09, 0.0 },
        { 0.1, true, 0.1, (0.1 - 0.0707) * 1.2832028 },
        { 0.5, true, 0.5, (0.5 - 0.0707) * 1.2832028 },
        { 0.85, true, 0.85, 1.0 },
        { 1.6, true, 1.0, 1.0 },
        { 0.5, false, 0.5, 0.0 },
    };

    for (const auto& c : cases)
    {
        set (processor.outputLimiter, c.limiter ? 1.0f : 0.0f);
        processor.meterFollower.setup (48000, 1.0, 1.0, 1.0);
        settleMeterAt (c.level);
        window.pollProcessor();

        EXPECT_NEAR (window.outputMeter.getValue(), c.meter, 0.01) << c.level;
        EXPECT_NEAR (window.limiterLight.getValue(), c.light, 0.015) << c.level << (c.limiter ? " on" : " off");
        EXPECT_EQ (window.outputMeter.frameCount, 129);
    }

    set (processor.bypass, 0.0f);
    window.pollProcessor();
    EXPECT_EQ (window.outputMeter.getValue(), 0.0);
    EXPECT_EQ (window.limiterLight.getValue(), 0.0);
    EXPECT_EQ (window.outputMeter.frameCount, 1);
    EXPECT_EQ (window.meterBypassShown, 1);

    set (processor.bypass, 1.0f);
    window.pollProcessor();
    EXPECT_EQ (window.outputMeter.frameCount, 129);
    EXPECT_EQ (window.outputMeter.getBounds().getPosition(), juce::Point<int> (518, 85));
}

// A synced rate knob steps through the 26 note lengths.
TEST_F (WindowPolling, SyncSwitchesSetTheRateKnobsSteps)
{
    for (bool synced : { true, false, true })
    {
        set (processor.tripSync, synced ? 1.0f : 0.0f);
        set (processor.sequencerSync, synced ? 1.0f : 0.0f);
        window.pollProcessor();

        EXPECT_DOUBLE_EQ (window.tripSpeedKnob.getInterval(), synced ? 0.04 : 1.0 / processor.tripSpeed->getNumSteps());
        EXPECT_DOUBLE_EQ (window.sequencerRateKnob.getInterval(), synced ? 0.04 : 1.0 / processor.sequencerRate->getNumSteps());
    }
}

// The LFO box follows the two Trip parameters unless the user has just edited it.
TEST_F (WindowPolling, LfoBoxFollowsTheParametersOutsideItsHoldOff)
{
    set (processor.tripWave, processor.tripWave->getNormalisableRange().convertTo0to1 (7.0f));
    set (processor.tripPhase, 0.5f);
    window.pollProcessor();
    EXPECT_EQ (window.lfoBox.waveIndex.load(), 7);
    EXPECT_FLOAT_EQ (window.lfoBox.phase.load(), 0.5f * 6.2831855f);

    window.lfoBox.startTimer (200);
    set (processor.tripWave, 0.0f);
    window.pollProcessor();
    EXPECT_EQ (window.lfoBox.waveIndex.load(), 7);
    window.lfoBox.stopTimer();
}

// What reaches the host: a knob's reset is one gesture, a switch click is one
// gesture with its new state, the momentary hits are left to the buttons, and
// an LFO box change is a Trip Phase gesture followed by a Trip Wave gesture.
TEST_F (WindowPolling, GesturesReachTheHost)
{
    set (processor.mix, 0.3f);
    window.pollProcessor();
    RecordingHost host (processor);

    window.mixKnob.mouseDoubleClick (mouseEvent (window.mixKnob, { 5.0f, 5.0f }, 2));
    EXPECT_EQ (host.describe(), "b:Mix v:Mix=1.0000 e:Mix");

    host.events.clear();
    window.freqShifterButton.setToggleState (true, juce::sendNotificationSync);
    window.freqShifterButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (host.describe(), "b:Freq Shifter v:Freq Shifter=1.0000 e:Freq Shifter "
                                "b:Freq Shifter v:Freq Shifter=0.0000 e:Freq Shifter");

    host.events.clear();
    window.buttonClicked (&window.ampHitButton);
    EXPECT_EQ (host.describe(), "");

    host.events.clear();
    window.lfoBox.waveIndex = 9;
    window.lfoBox.phase = 6.2831855f / 4.0f;
    window.lfoBox.sendSynchronousChangeMessage();
    EXPECT_EQ (host.describe(), "b:Trip Phase v:Trip Phase=0.2500 e:Trip Phase b:Trip Wave v:Trip Wave=1.0000 e:Trip Wave");
}

// Lock all, then unlock all: the list holds every lockable name in list order,
// then only "Bypass"; the step switches stay locked and show no badge.
TEST_F (WindowPolling, LockAllAndUnlockAll)
{
    window.actionListenerCallback ("LockParameterAll");
    EXPECT_EQ (lockText(), allLockable);
    EXPECT_TRUE (window.jitterDegKnob.lockBadge.isVisible());
    EXPECT_TRUE (window.lfoBox.lockBadge.isVisible());

    window.actionListenerCallback ("unLockParameterAll");
    EXPECT_EQ (lockText(), "Bypass");
    EXPECT_FALSE (window.jitterDegKnob.locked);
    EXPECT_FALSE (window.lfoBox.locked);
    EXPECT_TRUE (window.bypassButton.locked);

    for (auto& step : window.stepButtons)
    {
        EXPECT_TRUE (step.locked);
        EXPECT_FALSE (step.lockBadge.isVisible());
    }

    // One control's own change; the LFO box adds both of its names last.
    window.harmonic3rdKnob.setLocked (true);
    window.lfoBox.locked = true;
    window.actionListenerCallback ("LockParameterUpdate");
    EXPECT_EQ (lockText(), "Harmonic 3rd|Bypass|Trip Wave|Trip Phase");

    // Anything else rebuilds nothing.
    const auto generation = processor.getParameterLockGeneration();
    window.actionListenerCallback ("VorelKnobName");
    EXPECT_EQ (processor.getParameterLockGeneration(), generation);
}

// The processor's list is the truth: a list it holds when the editor opens
// shows a second later, a host state restored while the editor is open reaches
// the badges by the next poll, and a lock changed afterwards keeps the
// restored ones.
TEST_F (WindowPolling, RestoredLocksReachTheBadgesAndSurviveTheNextEdit)
{
    // The fixture's editor has just opened.
    processor.setParameterLockText ("Jitter Deg|Trip Wave|Trip Phase");
    auto& w = window;
    EXPECT_FALSE (w.jitterDegKnob.locked);

    ASSERT_TRUE (pumpUntil ([&w] { return ! w.isTimerRunning (VexaPluginWindow::lockRestoreTimerId); }, 3000));
    EXPECT_TRUE (w.jitterDegKnob.locked);
    EXPECT_TRUE (w.jitterDegKnob.lockBadge.isVisible());
    EXPECT_TRUE (w.lfoBox.locked);
    EXPECT_TRUE (w.lfoBox.lockBadge.isVisible());

    // A host state arrives: Mix and Noise Env locked, Jitter Deg no longer.
    {
        VexaProcessor source;
        source.setParameterLockText ("Mix|Noise Env");
        juce::MemoryBlock block;
        source.getStateInformation (block);
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }

    w.pollProcessor();
    EXPECT_TRUE (w.mixKnob.locked);
    EXPECT_TRUE (w.noiseEnvButton.locked);
    EXPECT_TRUE (w.noiseEnvButton.lockBadge.isVisible());
    EXPECT_FALSE (w.jitterDegKnob.locked);
    EXPECT_FALSE (w.lfoBox.locked);

    // The user locks Output (the knob's own menu): the restored locks stay.
    w.outputKnob.handleMenuResult (1);
    ASSERT_TRUE (pumpUntil ([this] { return lockText().contains ("Output"); }, 2000));
    EXPECT_EQ (lockText(), "Mix|Output|Bypass|Noise Env");

    // Even when the state lands between the poll and the user's lock.
    {
        VexaProcessor source;
        source.setParameterLockText ("Input");
        juce::MemoryBlock block;
        source.getStateInformation (block);
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }

    w.stopTimer (VexaPluginWindow::pollTimerId);
    w.feedbackKnob.setLocked (true);
    w.actionListenerCallback ("LockParameterUpdate");
    EXPECT_EQ (lockText(), "Feedback|Input|Bypass");
    EXPECT_TRUE (w.inputKnob.locked);
    EXPECT_FALSE (w.mixKnob.locked);
}
