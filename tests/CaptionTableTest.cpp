/*
 * Checks the caption table against a fixed control layout. Each list of captions, and the sign
 * glyphs, must resolve in table order to the texts and rectangles given by caption_expectations.
 * Word and sign captions are also checked for the switch parameter they set and the value they set
 * it to. The last two tests send switch and choice gestures to a real processor and check, through
 * a GestureRecorder, both the recorded gesture and the parameter state that results.
 */
#include <gtest/gtest.h>

#include <map>

#include "CaptionExpectations.h"
#include "ChainTestHelpers.h"
#include "GestureRecorder.h"
#include "editor/CaptionTable.h"

namespace
{
namespace expect = caption_expectations;

// The control layout the captions are placed against.
juce::Rectangle<int> layoutBounds (CaptionAnchor anchor, int index)
{
    using A = CaptionAnchor;
    // Gives fixed rectangles that stand in for the editor's control bounds, so that resolving
    // placements needs no editor. The canvas anchor gives an empty rectangle.
    switch (anchor)
    {
        case A::canvas: return {};
        case A::noiseKnob: return { 82, 240, 73, 69 };
        case A::noiseEnvButton: return { 98, 328, 38, 32 };
        case A::jitterDegKnob: return { 210, 255, 73, 69 };
        case A::jitterFreqKnob: return { 348, 255, 73, 69 };
        case A::jitterButton: return { 299, 290, 27, 39 };
        case A::frequencyPanel: return { 520, 230, 147, 141 };
        case A::leakageKnob: return { 678, 280, 38, 38 };
        case A::freqShifterButton: return { 455, 290, 27, 39 };
        case A::freqShifterDirectionButton: return { 500, 290, 27, 39 };
        case A::feedbackKnob: return { 680, 118, 73, 69 };
        case A::feedbackLPKnob: return { 755, 100, 38, 38 };
        case A::harmonic2ndBypassButton: return { 802, 319, 27, 39 };
        case A::harmonic3rdBypassButton: return { 852, 319, 27, 39 };
        case A::harmonic3rdPhaseButton: return { 887, 319, 27, 39 };
        case A::selectorWidthKnob: return { 995, 334, 35, 35 };
        case A::selectorHPQKnob: return { 1041, 334, 35, 35 };
        case A::selectorLPQKnob: return { 1087, 334, 35, 35 };
        case A::outputLimiterButton: return { 1064, 133, 38, 32 };
        case A::inputKnob: return { 822, 103, 73, 69 };
        case A::outputKnob: return { 972, 103, 73, 69 };
        case A::mixKnob: return { 897, 103, 73, 69 };
        case A::sequencerEnableButton: return { 435, 96, 27, 39 };
        // Only step buttons use the index: each column sits 35 pixels right of the last, so index
        // 2 gives x = 55 + 70 = 125.
        case A::stepButton: return { 55 + 35 * index, 105, 27, 39 };
        case A::sequencerLengthKnob: return { 70, 160, 73, 33 };
        case A::sequencerVolumeKnob: return { 165, 160, 73, 33 };
        case A::sequencerRateKnob: return { 362, 110, 63, 60 };
        case A::sequencerTriggerButton: return { 280, 160, 38, 32 };
        case A::tripEnableButton: return { 93, 404, 27, 39 };
        case A::tripSpeedKnob: return { 252, 390, 52, 50 };
        case A::tripJitterFreqKnob: return { 330, 397, 38, 38 };
        case A::tripFreqShifterKnob: return { 398, 397, 38, 38 };
        case A::tripHarmonic2ndKnob: return { 466, 397, 38, 38 };
        case A::tripHarmonic3rdKnob: return { 534, 397, 38, 38 };
        case A::tripFeedbackKnob: return { 602, 397, 38, 38 };
        case A::tripNoiseKnob: return { 670, 397, 38, 38 };
        case A::phaseHitButton: return { 784, 401, 34, 37 };
        case A::ampHitButton: return { 844, 401, 34, 37 };
        case A::dropOutButton: return { 904, 401, 34, 37 };
    }
    // Reached only for an enum value outside the cases above, which then resolves against an empty
    // rectangle.
    return {};
}

// Collects the non-glyph specs of one list in table order and compares them position by position
// with the expectations, so the table's order must match the expectation list's order.
void expectList (CaptionList list, const std::vector<expect::Expected>& expected, const char* name)
{
    std::vector<const CaptionSpec*> specs;
    for (const auto& spec : captionSpecs())
        if (spec.role != CaptionRole::glyph && spec.list == list)
            specs.push_back (&spec);

    // A failed ASSERT here returns from this helper before the loop can index past the end of
    // expected.
    ASSERT_EQ (specs.size(), expected.size()) << name;

    for (size_t i = 0; i < specs.size(); ++i)
    {
        const auto& spec = *specs[i];
        EXPECT_EQ (spec.text, juce::String (expected[i].text)) << name << " #" << i;
        // The spec's own anchorIndex is passed so that each step-button caption resolves against
        // its own column.
        EXPECT_EQ (spec.placement.resolve (layoutBounds (spec.anchor, spec.anchorIndex)), expected[i].bounds)
            << name << " #" << i << " \"" << expected[i].text << "\"";
    }
}
} // namespace

TEST (CaptionTable, ClickWordsResolveToTheirPlaces) { expectList (CaptionList::clickWords, expect::clickWords(), "clickWords"); }
TEST (CaptionTable, CaptionsResolveToTheirPlaces) { expectList (CaptionList::captions, expect::captions(), "captions"); }
TEST (CaptionTable, LightCaptionsResolveToTheirPlaces) { expectList (CaptionList::lightCaptions, expect::lightCaptions(), "lightCaptions"); }
TEST (CaptionTable, PanelCaptionsResolveToTheirPlaces) { expectList (CaptionList::panelCaptions, expect::panelCaptions(), "panelCaptions"); }
TEST (CaptionTable, TitlesResolveToTheirPlaces) { expectList (CaptionList::titles, expect::titles(), "titles"); }

TEST (CaptionTable, SignsResolveToTheirPlacesAndSwitches)
{
    // Maps each sign glyph to the name the expectations use. names.at throws for any sign glyph
    // missing here, which fails the test.
    const std::map<CaptionGlyph, const char*> names {
        { CaptionGlyph::fsDirectionPlus, "fsDirectionPlus" }, { CaptionGlyph::fsDirectionMinus, "fsDirectionMinus" },
        { CaptionGlyph::h3PhasePlus, "h3PhasePlus" },         { CaptionGlyph::h3PhaseMinus, "h3PhaseMinus" },
    };

    std::vector<const CaptionSpec*> signs;
    // Signs are every glyph spec except the dot glyph.
    for (const auto& spec : captionSpecs())
        if (spec.role == CaptionRole::glyph && spec.glyph != CaptionGlyph::dot)
            signs.push_back (&spec);

    const auto expected = expect::signs();
    ASSERT_EQ (signs.size(), expected.size());

    for (size_t i = 0; i < signs.size(); ++i)
    {
        EXPECT_STREQ (names.at (signs[i]->glyph), expected[i].text);
        // Index 0 is passed for every sign; in layoutBounds the index moves only step buttons.
        EXPECT_EQ (signs[i]->placement.resolve (layoutBounds (signs[i]->anchor, 0)), expected[i].bounds) << expected[i].text;
    }

    // Plus sets 1 ("UP", in phase), Minus 0.
    EXPECT_EQ (signs[0]->parameter, &VexaProcessor::freqShifterDirection);
    EXPECT_EQ (signs[0]->value, 1.0f);
    EXPECT_EQ (signs[1]->value, 0.0f);
    EXPECT_EQ (signs[3]->parameter, &VexaProcessor::harmonic3rdPhase);
}

// Every word caption must name a parameter. It must set 1 for "ON" or "SYNC" and 0 for every other
// word. Its text is appended under its parameter's name, so the final map checks grouping and
// creation order together.
TEST (CaptionTable, EveryWordSetsItsOwnSwitchToItsMeaning)
{
    // Created before the processor so the processor uses the shared store this keeper holds.
    chain_testing::SharedStoreKeeper keeper;
    VexaProcessor processor;

    // Per switch: the values its words set, in creation order.
    std::map<juce::String, juce::String> words;

    for (const auto& spec : captionSpecs())
    {
        if (spec.role != CaptionRole::word)
            continue;

        ASSERT_NE (spec.parameter, nullptr) << spec.text;
        const auto on = spec.text == "ON" || spec.text == "SYNC";
        EXPECT_EQ (spec.value, on ? 1.0f : 0.0f) << spec.text;

        // Dereferences the member pointer on this processor; for example, the Noise Env words add
        // up to "OFF ON ".
        words[(processor.*(spec.parameter))->getName (50)] += spec.text + " ";
    }

    const std::map<juce::String, juce::String> expected {
        { "Noise Env", "OFF ON " },           { "Jitter", "ON OFF " },
        { "Freq Shifter", "ON OFF " },        { "Harmonic 2nd Bypass", "ON OFF " },
        { "Harmonic 3rd Bypass", "ON OFF " }, { "Output Limiter", "OFF ON " },
        { "Sequencer Enable", "OFF ON " },    { "Sequencer Trigger", "FREE SYNC " },
        { "Trip Enable", "ON OFF " },
    };
    EXPECT_EQ (words, expected);
}

// A switch gesture must be recorded in full even when it sets the value the switch already has.
TEST (CaptionTable, ASwitchGestureIsCompleteEvenWhenNothingChanges)
{
    chain_testing::SharedStoreKeeper keeper;
    VexaProcessor processor;
    GestureRecorder recorder (processor);

    // Sets the limiter on first, so the following gesture to 1 changes nothing.
    processor.outputLimiter->setValue (1.0f);
    sendSwitchGesture (*processor.outputLimiter, 1.0f);
    EXPECT_EQ (recorder.take(), GestureRecorder::gesture ("Output Limiter", 1.0f));
    EXPECT_TRUE (processor.outputLimiter->isOn());

    sendSwitchGesture (*processor.outputLimiter, 0.0f);
    EXPECT_EQ (recorder.take(), GestureRecorder::gesture ("Output Limiter", 0.0f));
    EXPECT_FALSE (processor.outputLimiter->isOn());
}

// Sends a choice gesture for each index and checks the normalised value recorded and the index
// that results.
TEST (CaptionTable, AChoiceGestureSelectsThatChoice)
{
    chain_testing::SharedStoreKeeper keeper;
    VexaProcessor processor;
    GestureRecorder recorder (processor);

    struct Case { int choice; float normalised; };
    // With five choices, index i normalises to i / 4; for example 3 gives 0.75. The order jumps
    // about, so each gesture starts from a different previous choice.
    for (const auto& c : { Case { 2, 0.5f }, Case { 0, 0.0f }, Case { 4, 1.0f }, Case { 1, 0.25f }, Case { 3, 0.75f } })
    {
        sendChoiceGesture (*processor.lineSelector, c.choice);
        EXPECT_EQ (recorder.take(), GestureRecorder::gesture ("Line Selector", c.normalised)) << c.choice;
        EXPECT_EQ (processor.lineSelector->getIndex(), c.choice);
    }
}
