/*
 * Tests that the plugin window's caption labels are built correctly: their text and bounds against
 * the caption_expectations tables, their fonts, colours and click handling, their stacking against
 * controls and overlays, and how createCaptions rebuilds them. Each test works on the window,
 * processor and editor the OpenEditor fixture opens. The host side is observed through
 * GestureRecorder. Pressing labels directly must produce exactly one complete gesture per press,
 * or none.
 */
#include <gtest/gtest.h>

#include <map>

#include "CaptionExpectations.h"
#include "EditorTestHelpers.h"
#include "GestureRecorder.h"
#include "editor/VexaEditor.h"
#include "editor/VexaPluginWindow.h"
#include "engine/VexaProcessor.h"

namespace
{
namespace expect = caption_expectations;

// Builds a press two pixels in from the component's top-left corner, so it lands inside even the
// smallest label; the button defaults to the left one.
juce::MouseEvent pressOn (juce::Component& component, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
{
    return editor_testing::mouseEvent (component, { 2.0f, 2.0f }, 1, button);
}

// Adds nothing of its own; window, processor and editor all come from OpenEditor.
class WindowCaptions : public testing::Test, protected editor_testing::OpenEditor
{
};

void expectLabels (const juce::OwnedArray<VorelLabel>& labels, const std::vector<expect::Expected>& expected,
                   const char* name)
{
    // ASSERT leaves only this helper on a size mismatch, so expected is never indexed past its end
    // while the caller goes on to check the remaining lists.
    ASSERT_EQ (labels.size(), (int) expected.size()) << name;

    for (int i = 0; i < labels.size(); ++i)
    {
        EXPECT_EQ (labels[i]->getText(), juce::String (expected[(size_t) i].text)) << name << " #" << i;
        EXPECT_EQ (labels[i]->getBounds(), expected[(size_t) i].bounds) << name << " #" << i << " " << expected[(size_t) i].text;
        // Every caption must be nameless.
        EXPECT_TRUE (labels[i]->getName().isEmpty());
    }
}
} // namespace

// Every list holds its labels at their places on the canvas, derived from the
// controls the window laid out.
TEST_F (WindowCaptions, EveryListHoldsItsLabelsAtTheirPlaces)
{
    // The readout shows the unprepared processor's 1 Hz as 0 1 0.
    auto panel = expect::panelCaptions();
    // Only the second and third digit texts are replaced; every other panel caption keeps the
    // table's text and bounds.
    panel[1].text = "1";
    panel[2].text = "0";

    expectLabels (window.clickWords, expect::clickWords(), "clickWords");
    expectLabels (window.captions, expect::captions(), "captions");
    expectLabels (window.lightCaptions, expect::lightCaptions(), "lightCaptions");
    expectLabels (window.panelCaptions, panel, "panelCaptions");
    expectLabels (window.titles, expect::titles(), "titles");

    // The signs are separate members rather than a list, so this map lets the table, keyed by
    // text, reach them; at() throws on a name the map lacks, which fails the test.
    const std::map<juce::String, juce::Component*> signs {
        { "fsDirectionPlus", &window.fsDirectionPlus }, { "fsDirectionMinus", &window.fsDirectionMinus },
        { "h3PhasePlus", &window.h3PhasePlus },         { "h3PhaseMinus", &window.h3PhaseMinus },
    };
    for (const auto& sign : expect::signs())
    {
        EXPECT_EQ (signs.at (sign.text)->getBounds(), sign.bounds) << sign.text;
        // A sign must be a direct child of the window, not of the control it sits on.
        EXPECT_EQ (signs.at (sign.text)->getParentComponent(), &window);
    }

    EXPECT_EQ (window.link.getBounds(), juce::Rectangle<int> (750, 154, 26, 42));
    EXPECT_TRUE (window.link.isVisible());
}

TEST_F (WindowCaptions, EachListHasItsStyle)
{
    // Pairs a list with its expected font height, text colour and whether its labels take clicks
    // themselves.
    struct Style { const juce::OwnedArray<VorelLabel>* list; float height; juce::uint32 colour; bool clicks; const char* name; };
    const Style styles[] {
        { &window.captions, 13.5f, 0xff141d2f, true, "captions" },
        { &window.titles, 16.0f, 0xff121a2b, false, "titles" },
    };

    for (const auto& style : styles)
    {
        for (auto* label : *style.list)
        {
            const auto where = std::string (style.name) + " " + label->getText().toStdString();
            EXPECT_FLOAT_EQ (label->getFont().getHeight(), style.height) << where;
            EXPECT_TRUE (label->getFont().isBold()) << where;
            EXPECT_EQ (label->getJustificationType(), juce::Justification::centred) << where;

            bool self = false, children = false;
            label->getInterceptsMouseClicks (self, children);
            // Captions take clicks; titles let them through.
            EXPECT_EQ (self, style.clicks) << where;

            // The step numbers take the displays' colours; "TRIP" stands on the dark strip.
            if (style.list == &window.captions && window.captions.indexOf (label) >= 15 && window.captions.indexOf (label) < 23)
                continue;
            // Any label reading TRIP, in either list, is expected in the light grey instead of its
            // list's colour.
            const auto colour = label->getText() == "TRIP" ? 0xffd2d2d2u : style.colour;
            EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (colour)) << where;
        }
    }

    // Click words and light captions are checked for height only.
    for (auto* word : window.clickWords)
        EXPECT_FLOAT_EQ (word->getFont().getHeight(), 12.25f);
    for (auto* caption : window.lightCaptions)
        EXPECT_FLOAT_EQ (caption->getFont().getHeight(), 12.5f);

    // The digits let presses through to the frequency knob below and are
    // drawn in the seven-segment face; the other panel labels take clicks.
    for (int i = 0; i < window.panelCaptions.size(); ++i)
    {
        auto* label = window.panelCaptions[i];
        const auto isDigit = i < 3;
        // The index is clamped to 0 for i of 3 and up, so digitLabels is never read past 2; for i
        // = 4 the label is compared with digitLabels[0] and must differ.
        EXPECT_EQ (isDigit, window.digitLabels[(size_t) i < 3 ? (size_t) i : 0] == label) << i;

        bool self = false, children = false;
        label->getInterceptsMouseClicks (self, children);
        EXPECT_EQ (self, ! isDigit) << label->getText();
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), isDigit ? 18.0f : 13.5f) << label->getText();
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffd2d2d2));
        // Only the three digits use the window's labelFontLookAndFeel.
        EXPECT_EQ (&label->getLookAndFeel() == &window.labelFontLookAndFeel, isDigit) << label->getText();
    }

    // A press over the digits reaches the invisible frequency knob.
    const auto overDigits = window.digitLabels[1]->getBounds().getCentre();
    // Because the digit labels refuse clicks, the hit test at the middle digit's centre falls
    // through to the knob underneath.
    EXPECT_EQ (window.getComponentAt (overDigits), &window.freqShifterHzKnob);
}

// Pressing a word, a letter or a sign is one complete host gesture.
TEST_F (WindowCaptions, WordsLettersAndSignsSendOneGestureEach)
{
    // take() is called after every press, so each comparison sees that press's gesture alone.
    GestureRecorder host (processor);

    const char* switchOf[] { "Noise Env", "Noise Env", "Jitter", "Jitter", "Freq Shifter", "Freq Shifter",
                             "Harmonic 2nd Bypass", "Harmonic 2nd Bypass", "Harmonic 3rd Bypass", "Harmonic 3rd Bypass",
                             "Output Limiter", "Output Limiter", "Sequencer Enable", "Sequencer Enable",
                             "Sequencer Trigger", "Sequencer Trigger", "Trip Enable", "Trip Enable" };
    // Guards switchOf, whose 18 names give each of the nine switches its two words in list order.
    ASSERT_EQ (window.clickWords.size(), 18);

    // Each word twice: the second press sends the same value again, complete.
    for (int i = 0; i < window.clickWords.size(); ++i)
    {
        auto* word = window.clickWords[i];
        // ON and SYNC words set their switch to 1; every other word sets it to 0.
        const auto value = word->getText() == "ON" || word->getText() == "SYNC" ? 1.0f : 0.0f;

        // The second press repeats an already-set value and must still send a full gesture.
        for (int press = 0; press < 2; ++press)
        {
            word->mouseDown (pressOn (*word));
            EXPECT_EQ (host.take(), GestureRecorder::gesture (switchOf[i], value)) << i << " " << word->getText();
        }
    }

    for (int choice : { 2, 0, 4, 1, 3 })
    {
        auto* letter = window.selectorLetters[(size_t) choice];
        letter->mouseDown (pressOn (*letter));
        // Five letters map onto 0…1 in quarters: choice 3 sends 0.75, choice 4 sends 1.0.
        EXPECT_EQ (host.take(), GestureRecorder::gesture ("Line Selector", (float) choice / 4.0f)) << choice;
        EXPECT_EQ (processor.lineSelector->getIndex(), choice);
    }

    struct Sign { juce::Component* glyph; const char* name; float value; };
    const Sign signs[] {
        { &window.fsDirectionPlus, "Freq Shifter Direction", 1.0f },
        { &window.fsDirectionMinus, "Freq Shifter Direction", 0.0f },
        { &window.h3PhasePlus, "Harmonic 3rd Phase", 1.0f },
        { &window.h3PhaseMinus, "Harmonic 3rd Phase", 0.0f },
    };
    for (const auto& sign : signs)
    {
        // Any button will do.
        sign.glyph->mouseDown (pressOn (*sign.glyph, juce::ModifierKeys::rightButtonModifier));
        // Plus signs set 1, minus signs 0, even from a right-button press.
        EXPECT_EQ (host.take(), GestureRecorder::gesture (sign.name, sign.value)) << sign.name;
    }

    // Captions without an action send nothing.
    window.captions[0]->mouseDown (pressOn (*window.captions[0]));
    window.titles[0]->mouseDown (pressOn (*window.titles[0]));
    // A single take after both presses shows that neither sent anything.
    EXPECT_TRUE (host.take().empty());
}

// The labels lie above the controls and glyphs, list by list with the titles
// uppermost; the overlays stay above them, also after a rebuild.
TEST_F (WindowCaptions, LabelsStackAboveControlsAndBelowTheOverlays)
{
    // A higher child index is drawn in front. Only the ends of each list are compared, so each
    // list must form one block in the order click words, captions, light captions, panel captions,
    // titles.
    const auto checkOrder = [this]
    {
        const auto z = [this] (juce::Component* c) { return window.getIndexOfChildComponent (c); };

        const auto firstWord = z (window.clickWords.getFirst());
        EXPECT_GT (firstWord, z (&window.h3PhaseMinus));
        EXPECT_GT (firstWord, z (&window.dot));
        EXPECT_GT (firstWord, z (&window.sticker));
        EXPECT_GT (firstWord, z (&window.dropOutButton));
        EXPECT_GT (z (window.captions.getFirst()), z (window.clickWords.getLast()));
        EXPECT_GT (z (window.lightCaptions.getFirst()), z (window.captions.getLast()));
        EXPECT_GT (z (window.panelCaptions.getFirst()), z (window.lightCaptions.getLast()));
        EXPECT_GT (z (window.titles.getFirst()), z (window.panelCaptions.getLast()));
        // Both overlays must stay in front of the topmost title.
        EXPECT_LT (z (window.titles.getLast()), z (&window.notificationWindow));
        EXPECT_LT (z (window.titles.getLast()), z (&window.loadingOverlay));
    };

    checkOrder();
    // The rebuilt labels must be inserted below the overlays again, not appended in front of them.
    window.createCaptions();
    checkOrder();
}

// A rebuild replaces every label (the re-tint does it), leaves the same
// number on the window and shows the current state at once.
TEST_F (WindowCaptions, ARebuildReplacesTheLabelsAndShowsTheStateAtOnce)
{
    // Compared after the rebuild: if the old labels were not removed, the count would grow by the
    // number of new labels.
    const auto children = window.getNumChildComponents();
    // Watched rather than remembered by address: a new label may take the freed one's.
    const juce::Component::SafePointer<juce::Component> oldWord (window.noiseEnvWords[1]);

    // The state changes before the rebuild, so the new labels must show it from construction
    // without any further update.
    processor.noiseEnv->setValue (1.0f);
    processor.lineSelector->setValue (0.75f);
    processor.tripSync->setValue (1.0f);
    processor.sequencerSync->setValue (0.0f);
    window.createCaptions();

    EXPECT_EQ (window.getNumChildComponents(), children);
    EXPECT_EQ (window.clickWords.size(), 18);
    // 18 + 27 + 14 + 6 + 7 gives 72 labels, the same number as before the rebuild.
    EXPECT_EQ (window.captions.size(), 27);
    EXPECT_EQ (window.lightCaptions.size(), 14);
    EXPECT_EQ (window.panelCaptions.size(), 6);
    EXPECT_EQ (window.titles.size(), 7);
    // The SafePointer clears once the old label is deleted.
    EXPECT_EQ (oldWord.getComponent(), nullptr) << "the old label is still alive";

    // With Noise Env on, its second word is lit red and the first keeps the dark caption colour.
    EXPECT_EQ (window.noiseEnvWords[1]->findColour (juce::Label::textColourId), juce::Colour (0xff9e2318));
    EXPECT_EQ (window.noiseEnvWords[0]->findColour (juce::Label::textColourId), juce::Colour (0xff141d2f));
    // 0.75 selects index 3 (0.75 × 4), so letter 3 is lit amber and letter 1 stays grey.
    EXPECT_EQ (window.selectorLetters[3]->findColour (juce::Label::textColourId), juce::Colour (0xffffb94b));
    EXPECT_EQ (window.selectorLetters[1]->findColour (juce::Label::textColourId), juce::Colour (0xffd2d2d2));

    // The rate knobs follow their Sync switches: 26 note lengths or free.
    EXPECT_DOUBLE_EQ (window.tripSpeedKnob.getInterval(), 0.04);
    // With Sync on, the trip knob snaps in 0.04 steps, 26 positions from 0 to 1; with Sync off,
    // the sequencer knob snaps to its parameter's own steps.
    EXPECT_DOUBLE_EQ (window.sequencerRateKnob.getInterval(), 1.0 / processor.sequencerRate->getNumSteps());

    // Swapping both switches must swap the two intervals on the next rebuild.
    processor.tripSync->setValue (0.0f);
    processor.sequencerSync->setValue (1.0f);
    window.createCaptions();
    EXPECT_DOUBLE_EQ (window.tripSpeedKnob.getInterval(), 1.0 / processor.tripSpeed->getNumSteps());
    EXPECT_DOUBLE_EQ (window.sequencerRateKnob.getInterval(), 0.04);
}
