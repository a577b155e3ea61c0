#include <gtest/gtest.h>

#include "EditorTestHelpers.h"
#include "editor/VexaEditor.h"
#include "editor/VexaPluginWindow.h"
#include "engine/VexaProcessor.h"

namespace
{
// Counts the repaints a component asks for: every repaint of a component with
// a cached image goes through invalidate first.
struct RepaintCounter : juce::CachedComponentImage
{
    explicit RepaintCounter (int& counter) : count (counter) {}
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++count; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
    void releaseResources() override {}
    int& count;
};

class WindowDisplays : public testing::Test, protected editor_testing::OpenEditor
{
protected:
    void SetUp() override
    {
        // The poll would call updateDisplays on its own; the tests call it.
        window.stopTimer (VexaPluginWindow::pollTimerId);
    }

    juce::Colour colourOf (const juce::Label* label) const { return label->findColour (juce::Label::textColourId); }

    std::string digits() const
    {
        return (window.digitLabels[0]->getText() + window.digitLabels[1]->getText() + window.digitLabels[2]->getText()).toStdString();
    }

    // Everything the displays may recolour, with a repaint counter on each.
    int watchEverything()
    {
        std::vector<juce::Component*> shown { &window.dot, &window.fsDirectionMinus, &window.fsDirectionPlus,
                                              &window.h3PhaseMinus, &window.h3PhasePlus };
        for (auto* list : { &window.clickWords, &window.captions, &window.lightCaptions, &window.panelCaptions, &window.titles })
            for (auto* label : *list)
                shown.push_back (label);

        for (auto* component : shown)
            component->setCachedComponentImage (new RepaintCounter (repaints));

        repaints = 0; // installing a cache repaints once
        return (int) shown.size();
    }

    int repaints = 0;

    static constexpr juce::uint32 red = 0xff9e2318, dark = 0xff141d2f, grey = 0xff808080,
                                  amber = 0xffffb94b, pale = 0xffd2d2d2;
};
} // namespace

// The readout over every row and both sides of each boundary, with the point
// where the reading needs it.
TEST_F (WindowDisplays, TheReadoutShowsTheShiftedFrequency)
{
    enum Point { none, afterFirst, afterSecond };
    struct Case { double hz; const char* digits; Point point; };
    const Case cases[] {
        { 0.05, "000", afterSecond }, { 5.43, "054", afterSecond }, { 9.99, "099", afterSecond },
        { 9.997, "100", afterSecond }, { 15.43, "154", afterSecond }, { 19.997, "200", afterSecond },
        { 20.0, "020", none }, { 45.0, "045", none }, { 99.5, "099", none }, { 100.0, "100", none },
        { 440.0, "440", none }, { 998.0, "998", none }, { 999.6, "10k", afterFirst }, { 4500.0, "45k", afterFirst },
        { 9960.0, "10k", none }, { 10000.0, "10k", none }, { 22000.0, "10k", none },
    };

    const auto base = 2.0 * juce::MathConstants<double>::pi / 88200.0;
    processor.phaseIncrementBase = base;

    for (const auto& c : cases)
    {
        processor.shifterIncrement = c.hz * base;
        window.updateDisplays();

        EXPECT_EQ (digits(), c.digits) << c.hz << " Hz";
        EXPECT_EQ (window.dot.isVisible(), c.point != none) << c.hz << " Hz";
        if (c.point != none)
        {
            EXPECT_EQ (window.dot.getBounds(), juce::Rectangle<int> (c.point == afterFirst ? 575 : 608, 300, 8, 8)) << c.hz;
        }
    }

    // An unprepared processor's 1 Hz reads 01.0; a zero base reads 000 and
    // leaves the point where it was.
    processor.phaseIncrementBase = 1.0;
    processor.shifterIncrement = 1.0;
    window.updateDisplays();
    EXPECT_EQ (digits(), "010");
    EXPECT_TRUE (window.dot.isVisible());

    processor.phaseIncrementBase = 0.0;
    processor.shifterIncrement = 0.5;
    window.updateDisplays();
    EXPECT_EQ (digits(), "000");
    EXPECT_EQ (window.dot.getBounds().getX(), 608);
    EXPECT_TRUE (window.dot.isVisible());
}

TEST_F (WindowDisplays, StepNumbersShowTheLengthAndTheSoundingStep)
{
    struct Case { int lengthIndex; int current; const char* colours; };
    const Case cases[] {
        { 3, 2, "ddRdgggg" }, // four steps, the third sounding
        { 7, 7, "dddddddR" },
        { 0, 0, "Rggggggg" },
        { 2, 5, "dddggggg" }, // a step beyond the length lights nothing
    };

    for (const auto& c : cases)
    {
        chain_testing::setIndex (processor.sequencerLength, c.lengthIndex);
        processor.pulseSequencer.currentStep = c.current;
        window.updateDisplays();

        std::string shown;
        for (auto* number : window.stepNumberLabels)
        {
            const auto colour = colourOf (number).getARGB();
            shown += colour == red ? 'R' : colour == dark ? 'd' : colour == grey ? 'g' : '?';
        }
        EXPECT_EQ (shown, c.colours) << "length " << c.lengthIndex + 1 << ", step " << c.current;
    }
}

TEST_F (WindowDisplays, WordsLettersAndSignsShowTheirSwitches)
{
    struct Pair { std::array<VorelLabel*, 2>* words; vorel::VorelParameterBool* parameter; juce::uint32 on, off; };
    const Pair pairs[] {
        { &window.sequencerTriggerWords, processor.sequencerTrigger, red, dark },
        { &window.sequencerEnableWords, processor.sequencerEnable, red, dark },
        { &window.outputLimiterWords, processor.outputLimiter, red, dark },
        { &window.jitterWords, processor.jitter, red, dark },
        { &window.freqShifterWords, processor.freqShifter, red, dark },
        { &window.harmonic2ndBypassWords, processor.harmonic2ndBypass, red, dark },
        { &window.harmonic3rdBypassWords, processor.harmonic3rdBypass, red, dark },
        { &window.tripEnableWords, processor.tripEnable, amber, pale },
        { &window.noiseEnvWords, processor.noiseEnv, red, dark },
    };

    for (int state : { 1, 0, 1 })
    {
        for (const auto& pair : pairs)
            pair.parameter->setValue ((float) state);
        processor.freqShifterDirection->setValue ((float) state);
        processor.harmonic3rdPhase->setValue ((float) state);
        window.updateDisplays();

        for (const auto& pair : pairs)
        {
            const auto name = pair.parameter->getName (50) + " " + juce::String (state);
            EXPECT_EQ (colourOf ((*pair.words)[(size_t) state]).getARGB(), pair.on) << name;
            EXPECT_EQ (colourOf ((*pair.words)[(size_t) (1 - state)]).getARGB(), pair.off) << name;
        }

        EXPECT_EQ (window.fsDirectionPlus.colour.getARGB(), state == 1 ? red : dark);
        EXPECT_EQ (window.fsDirectionMinus.colour.getARGB(), state == 0 ? red : dark);
        EXPECT_EQ (window.h3PhasePlus.colour.getARGB(), state == 1 ? red : dark);
        EXPECT_EQ (window.h3PhaseMinus.colour.getARGB(), state == 0 ? red : dark);
    }

    for (int line : { 1, 3, 0, 4 })
    {
        chain_testing::setIndex (processor.lineSelector, line);
        window.updateDisplays();
        for (int letter = 0; letter < 5; ++letter)
            EXPECT_EQ (colourOf (window.selectorLetters[(size_t) letter]).getARGB(), letter == line ? amber : pale)
                << "line " << line << ", letter " << letter;
    }
}

// With nothing changed a second update repaints nothing at all; a change
// repaints only what shows it.
TEST_F (WindowDisplays, NothingRepaintsWhenNothingChanged)
{
    const auto base = 2.0 * juce::MathConstants<double>::pi / 48000.0;
    processor.phaseIncrementBase = base;
    processor.shifterIncrement = 5.43 * base; // not exact in single precision: the readout is rebuilt each time
    chain_testing::setIndex (processor.sequencerLength, 4);
    processor.pulseSequencer.currentStep = 2;
    window.updateDisplays();

    ASSERT_EQ (watchEverything(), 72 + 5);
    window.updateDisplays();
    window.updateDisplays();
    EXPECT_EQ (repaints, 0);

    // One switch: its two words.
    processor.jitter->setValue (1.0f - processor.jitter->getValue());
    window.updateDisplays();
    EXPECT_EQ (repaints, 2);

    // One sign pair: both signs.
    repaints = 0;
    processor.harmonic3rdPhase->setValue (1.0f - processor.harmonic3rdPhase->getValue());
    window.updateDisplays();
    EXPECT_EQ (repaints, 2);

    // The next step: the two numbers that change.
    repaints = 0;
    processor.pulseSequencer.currentStep = 3;
    window.updateDisplays();
    EXPECT_EQ (repaints, 2);

    // 440 Hz: the three digits change and the point goes.
    repaints = 0;
    processor.shifterIncrement = 440.0 * base;
    window.updateDisplays();
    EXPECT_EQ (repaints, 3);
    EXPECT_FALSE (window.dot.isVisible());

    repaints = 0;
    window.updateDisplays();
    EXPECT_EQ (repaints, 0);
}

// The canvas with every caption and display at 1x and 2x zoom, written next to
// the test program for a person to check that the text is crisp.
TEST_F (WindowDisplays, TheCanvasCanBeLookedAtInBothZooms)
{
    const auto base = 2.0 * juce::MathConstants<double>::pi / 48000.0;
    processor.phaseIncrementBase = base;
    processor.shifterIncrement = 15.43 * base;
    chain_testing::setIndex (processor.sequencerLength, 5);
    chain_testing::setIndex (processor.lineSelector, 2);
    processor.pulseSequencer.currentStep = 3;
    processor.jitter->setValue (1.0f);
    processor.tripEnable->setValue (1.0f);
    window.updateDisplays();

    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();

    for (float zoom : { 1.0f, 2.0f })
    {
        const auto image = window.createComponentSnapshot (window.getLocalBounds(), true, zoom);
        ASSERT_EQ (image.getWidth(), juce::roundToInt (1171 * zoom));

        const auto file = folder.getChildFile ("captions-" + juce::String ((int) zoom) + "x.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));

        // The middle digit "5" is drawn: its label holds lit pale pixels.
        const auto digit = window.digitLabels[1]->getBounds().toFloat() * zoom;
        int lit = 0;
        for (int y = (int) digit.getY(); y < (int) digit.getBottom(); ++y)
            for (int x = (int) digit.getX(); x < (int) digit.getRight(); ++x)
                lit += image.getPixelAt (x, y).getBrightness() > 0.7f ? 1 : 0;
        EXPECT_GT (lit, (int) (12 * zoom * zoom)) << zoom;
    }
}
