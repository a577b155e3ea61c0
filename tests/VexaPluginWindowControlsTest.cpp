#include <gtest/gtest.h>

#include <set>

#include "EditorTestHelpers.h"

using namespace editor_testing;

namespace
{
juce::String nameOf (const juce::AudioProcessorParameter* parameter)
{
    return parameter != nullptr ? parameter->getName (50) : juce::String ("-");
}

const juce::StringArray knobOrder {
    "Jitter Deg", "Jitter Freq", "Freq Shifter Hz", "Freq Shifter Leakage", "Feedback", "Feedback LP",
    "Harmonic 2nd", "Harmonic 3rd", "Line Selector", "Line Selector Width", "Line Selector HP Q",
    "Line Selector LP Q", "Input", "Mix", "Output", "Noise", "Sequencer Rate", "Sequencer Length",
    "Sequencer Volume", "Trip Speed", "Trip Jitter Freq", "Trip Freq Shifter", "Trip Harmonic 2nd",
    "Trip Harmonic 3rd", "Trip Feedback", "Trip Noise"
};

// "-" stands for a step switch, which has no parameter.
const juce::StringArray buttonOrder {
    "Bypass", "Jitter", "Freq Shifter Direction", "Freq Shifter", "Harmonic 2nd Bypass", "Harmonic 3rd Bypass",
    "Harmonic 3rd Phase", "Output Limiter", "Noise Env", "Sequencer Enable", "-", "-", "-", "-", "-", "-", "-", "-",
    "Sequencer Sync", "Sequencer Trigger", "Trip Enable", "Trip Sync", "Phase Hit", "Amp Hit", "Drop Out"
};

class WindowControls : public testing::Test, protected editor_testing::OpenEditor
{
protected:
    void SetUp() override { removeProductSettings(); }
    void TearDown() override { removeProductSettings(); }

    juce::StringArray knobNames() const
    {
        juce::StringArray names;
        for (auto* knob : window.knobs)
            names.add (nameOf (knob->parameter));
        return names;
    }

    juce::StringArray buttonNames() const
    {
        juce::StringArray names;
        for (auto* button : window.buttons)
            names.add (nameOf (button->parameter));
        return names;
    }
};
} // namespace

// Both lists hold each control once, in the order every loop over them takes,
// each bound to its parameter; a rebuild (after a re-tint) leaves the same.
TEST_F (WindowControls, ListsHoldEveryControlOnceInOrderAlsoAfterARebuild)
{
    for (int build = 0; build < 2; ++build)
    {
        if (build == 1)
        {
            window.createHeaderBar();
            window.createControls();
        }

        EXPECT_EQ (knobNames(), knobOrder) << "build " << build;
        EXPECT_EQ (buttonNames(), buttonOrder) << "build " << build;

        std::set<void*> distinct (window.knobs.begin(), window.knobs.end());
        distinct.insert (window.buttons.begin(), window.buttons.end());
        EXPECT_EQ (distinct.size(), 51u);

        for (size_t n = 0; n < 8; ++n)
            EXPECT_EQ (window.buttons[10 + static_cast<int> (n)], &window.stepButtons[n]);

        EXPECT_FALSE (window.knobs.contains (&window.outputMeter));
        EXPECT_FALSE (window.knobs.contains (&window.limiterLight));
    }
}

// A rebuild registers no listener twice: one knob change reaches the host once,
// one switch click sends one gesture.
TEST_F (WindowControls, RebuildAddsNoListenerTwice)
{
    window.createHeaderBar();
    window.createControls();
    window.createHeaderBar();
    window.createControls();

    RecordingHost host (processor);
    window.mixKnob.setValue (0.25, juce::sendNotificationSync);
    EXPECT_EQ (host.describe(), "v:Mix=0.2500");

    host.events.clear();
    window.jitterButton.setToggleState (! window.jitterButton.getToggleState(), juce::sendNotificationSync);
    EXPECT_EQ (host.describe(), "b:Jitter v:Jitter=1.0000 e:Jitter");
}

// Every control at its place with its picture's size, and each knob's bubble.
TEST_F (WindowControls, ControlsSitAtTheirPlacesWithTheirBubbles)
{
    struct KnobCase { vorel::VorelKnob& knob; juce::Rectangle<int> bounds; int bubbleMode; };
    const KnobCase knobs[] = {
        { window.jitterDegKnob, { 210, 255, 73, 69 }, 2 },
        { window.jitterFreqKnob, { 348, 255, 73, 69 }, 2 },
        { window.freqShifterHzKnob, { 544, 271, 100, 70 }, 4 },
        { window.leakageKnob, { 678, 280, 38, 38 }, 2 },
        { window.feedbackKnob, { 680, 118, 73, 69 }, 2 },
        { window.feedbackLPKnob, { 755, 100, 38, 38 }, 2 },
        { window.harmonic2ndKnob, { 770, 233, 73, 69 }, 2 },
        { window.harmonic3rdKnob, { 876, 233, 73, 69 }, 2 },
        { window.selectorKnob, { 1015, 234, 85, 86 }, 4 },
        { window.selectorWidthKnob, { 995, 334, 35, 35 }, 2 },
        { window.selectorHPQKnob, { 1041, 334, 35, 35 }, 2 },
        { window.selectorLPQKnob, { 1087, 334, 35, 35 }, 2 },
        { window.inputKnob, { 822, 103, 73, 69 }, 2 },
        { window.mixKnob, { 897, 103, 73, 69 }, 2 },
        { window.outputKnob, { 972, 103, 73, 69 }, 2 },
        { window.noiseKnob, { 82, 240, 73, 69 }, 2 },
        { window.sequencerRateKnob, { 362, 110, 63, 60 }, 2 },
        { window.sequencerLengthKnob, { 70, 160, 73, 33 }, 4 },
        { window.sequencerVolumeKnob, { 165, 160, 73, 33 }, 2 },
        { window.tripSpeedKnob, { 252, 390, 52, 50 }, 2 },
        { window.tripJitterFreqKnob, { 330, 397, 38, 38 }, 2 },
        { window.tripFreqShifterKnob, { 398, 397, 38, 38 }, 2 },
        { window.tripHarmonic2ndKnob, { 466, 397, 38, 38 }, 2 },
        { window.tripHarmonic3rdKnob, { 534, 397, 38, 38 }, 2 },
        { window.tripFeedbackKnob, { 602, 397, 38, 38 }, 2 },
        { window.tripNoiseKnob, { 670, 397, 38, 38 }, 2 },
        { window.outputMeter, { 518, 85, 155, 151 }, 3 },
        { window.limiterLight, { 1070, 104, 24, 25 }, 3 },
    };

    for (const auto& c : knobs)
    {
        const auto name = nameOf (c.knob.parameter);
        EXPECT_EQ (c.knob.getBounds(), c.bounds) << name;
        EXPECT_EQ (c.knob.bubbleMode, c.bubbleMode) << name;
        EXPECT_EQ (c.knob.getParentComponent(), &window) << name;

        if (c.bubbleMode == 2)
        {
            EXPECT_EQ (c.knob.bubbleParent, &window) << name;
            EXPECT_TRUE (c.knob.valueEntryEnabled) << name;
            EXPECT_FLOAT_EQ (c.knob.bubbleOffsetY, -static_cast<float> (c.bounds.getHeight() + 36)) << name;
        }
        else
        {
            EXPECT_EQ (c.knob.bubbleParent, nullptr) << name;
            EXPECT_FALSE (c.knob.valueEntryEnabled) << name;
        }
    }

    struct ButtonCase { vorel::VorelButton& button; juce::Rectangle<int> bounds; };
    const ButtonCase buttons[] = {
        { window.jitterButton, { 299, 290, 27, 39 } },
        { window.freqShifterDirectionButton, { 500, 290, 27, 39 } },
        { window.freqShifterButton, { 455, 290, 27, 39 } },
        { window.harmonic2ndBypassButton, { 802, 319, 27, 39 } },
        { window.harmonic3rdBypassButton, { 852, 319, 27, 39 } },
        { window.harmonic3rdPhaseButton, { 887, 319, 27, 39 } },
        { window.outputLimiterButton, { 1064, 133, 38, 32 } },
        { window.noiseEnvButton, { 98, 328, 38, 32 } },
        { window.sequencerEnableButton, { 435, 96, 27, 39 } },
        { window.stepButtons[0], { 55, 105, 27, 39 } },
        { window.stepButtons[7], { 300, 105, 27, 39 } },
        { window.sequencerSyncButton, { 355, 103, 20, 20 } },
        { window.sequencerTriggerButton, { 280, 160, 38, 32 } },
        { window.tripEnableButton, { 93, 404, 27, 39 } },
        { window.tripSyncButton, { 239, 387, 20, 20 } },
        { window.phaseHitButton, { 784, 401, 34, 37 } },
        { window.ampHitButton, { 844, 401, 34, 37 } },
        { window.dropOutButton, { 904, 401, 34, 37 } },
    };

    for (const auto& c : buttons)
        EXPECT_EQ (c.button.getBounds(), c.bounds) << nameOf (c.button.parameter);

    EXPECT_EQ (window.lfoBox.getBounds(), juce::Rectangle<int> (137, 394, 94, 59));

    // The displays are disabled and offer nothing: no menu, no value entry, no locks.
    for (auto* display : { &window.outputMeter, &window.limiterLight })
    {
        EXPECT_FALSE (display->isEnabled());
        EXPECT_FALSE (display->lockMenuEnabled);
        EXPECT_FALSE (display->valueEntryEnabled);
        EXPECT_EQ (display->parameter, nullptr);
    }

    // Only the three hits are momentary.
    for (auto* button : window.buttons)
        EXPECT_EQ (button->momentary, button == &window.phaseHitButton || button == &window.ampHitButton
                                          || button == &window.dropOutButton) << nameOf (button->parameter);

    // The sequencer length snaps to one position per choice.
    EXPECT_DOUBLE_EQ (window.sequencerLengthKnob.getInterval(), 1.0 / 7.0);
    EXPECT_TRUE (window.selectorKnob.useDisplayIndexSource);
    EXPECT_EQ (window.selectorKnob.displayIndexSource, processor.lineSelector);
}

// The step switches show the processor's pattern when built and write it when
// clicked, to no parameter and no host; they are always locked without a badge.
TEST_F (WindowControls, StepSwitchesWriteTheSequencerStepsDirectly)
{
    processor.sequencerSteps[2] = 1;
    processor.sequencerSteps[5] = 0;
    VexaEditor other (processor);
    auto& w = *other.getWindow();
    EXPECT_TRUE (w.stepButtons[2].getToggleState());
    EXPECT_FALSE (w.stepButtons[5].getToggleState());

    RecordingHost host (processor);

    for (int n : { 5, 2 })
    {
        const auto wasOn = processor.sequencerSteps[n].load() != 0;
        w.stepButtons[static_cast<size_t> (n)].triggerClick();
        pumpUntil ([&] { return (processor.sequencerSteps[n].load() != 0) != wasOn; }, 2000);
        EXPECT_NE (processor.sequencerSteps[n].load() != 0, wasOn) << "step " << n;
    }

    EXPECT_EQ (host.describe(), "");

    for (auto& step : w.stepButtons)
    {
        EXPECT_TRUE (step.locked);
        EXPECT_FALSE (step.lockMenuEnabled);
        EXPECT_FALSE (step.lockBadge.isVisible());
    }
}

// The LFO box shows the Trip wave and phase, drives the phase parameter and
// offers its lock menu; the mouse-button swap reaches every control.
TEST_F (WindowControls, LfoBoxAndSharedSettings)
{
    processor.tripWave->setValueNotifyingHost (processor.tripWave->getNormalisableRange().convertTo0to1 (4.0f));
    processor.tripPhase->setValueNotifyingHost (0.25f);
    processor.swapMouseButtons = true;

    VexaEditor other (processor);
    auto& w = *other.getWindow();

    EXPECT_EQ (w.lfoBox.waveIndex.load(), 4);
    EXPECT_FLOAT_EQ (w.lfoBox.phase.load(), 0.25f * 6.2831855f);
    EXPECT_EQ (w.lfoBox.tripPhaseParameter, processor.tripPhase);
    EXPECT_TRUE (w.lfoBox.lockMenuEnabled);
    EXPECT_EQ (w.lfoBox.lineColour, juce::Colour (0xffffac5c));
    EXPECT_EQ (w.lfoBox.fillColour, juce::Colour (0xccffac5c));
    EXPECT_EQ (w.lfoBox.backgroundColour.getAlpha(), 0);

    for (auto* knob : w.knobs)
        EXPECT_TRUE (knob->swapMouseButtons);

    for (auto* button : w.buttons)
        EXPECT_TRUE (button->swapMouseButtons);
}

// The front frame over the LFO box: its outer outline (one pixel taller) is
// all but clear and the inner one black, so the box closes one pixel above the
// frame's bottom edge and the bottom row stays clear.
TEST_F (WindowControls, LfoFrontFrameClosesThePixelAboveItsBottomEdge)
{
    auto& front = window.lfoBoxFront;
    EXPECT_EQ (front.outlineColour, juce::Colour (0xff000000));
    EXPECT_EQ (front.lowerOutlineColour, juce::Colour (0x03000000));

    const auto picture = front.createComponentSnapshot (front.getLocalBounds(), false, 1.0f);
    const auto x = front.getWidth() / 2, h = front.getHeight();

    EXPECT_LT (picture.getPixelAt (x, h - 1).getAlpha(), 8) << "the outer, all but clear outline";
    EXPECT_GT (picture.getPixelAt (x, h - 3).getAlpha(), 96) << "the inner, black one";
    EXPECT_GT (picture.getPixelAt (x, 1).getAlpha(), 96) << "both share the top edge";
}

// Drawn without a display at full size and at twice the size, the canvas shows
// its pictures: the two renderings agree once the larger is halved.
TEST_F (WindowControls, RendersTheSameFaceplateAtEveryZoom)
{
    const auto atOne = renderEditor (editor);
    editor.setSize (2342, 974);
    const auto atTwo = renderEditor (editor);

    ASSERT_EQ (atTwo.getWidth(), 2342);
    const auto halved = atTwo.rescaled (1171, 487, juce::Graphics::highResamplingQuality);

    int close = 0;
    for (int y = 0; y < 487; ++y)
        for (int x = 0; x < 1171; ++x)
        {
            const auto a = atOne.getPixelAt (x, y), b = halved.getPixelAt (x, y);
            close += std::abs (a.getBrightness() - b.getBrightness()) < 0.12f ? 1 : 0;
        }

    EXPECT_GT (close / (1171.0 * 487.0), 0.95);

    // The knobs show their values: turning Mix fully up changes its pixels.
    const auto area = window.mixKnob.getBounds();
    const auto before = atOne.getClippedImage (area).createCopy();
    editor.setSize (1171, 487);
    processor.mix->setValueNotifyingHost (0.0f);
    window.mixKnob.updateFromParameter();
    const auto after = renderEditor (editor).getClippedImage (area).createCopy();
    EXPECT_FALSE (testing_helpers::samePixels (before, after));
}
