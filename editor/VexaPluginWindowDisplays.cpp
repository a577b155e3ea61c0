/*
 * Turns the processor's current values into the editor's readouts: the frequency digits with their
 * decimal point, the sequencer step numbers, the line selector letters, and the on/off word pairs
 * and sign pairs. updateDisplays runs showFrequency first and then works through the other
 * readouts. Apart from the step numbers, each readout is recoloured only when displayCache reports
 * that its value differs from the one last shown. When nothing has changed, a call does almost no
 * work.
 */
#include "editor/VexaPluginWindow.h"

#include "editor/DisplayColours.h"
#include "editor/FrequencyReadout.h"
#include "engine/VexaProcessor.h"

namespace
{
int stateOf (const vorel::VorelParameterBool& parameter)
{
    // A parameter value of 0.5 or more counts as on: 0.49 gives 0 and 0.5 gives 1.
    return parameter.value.load() >= 0.5f ? 1 : 0;
}

int indexOf (const vorel::VorelParameterChoice& parameter)
{
    // The index is stored as a float and rounded to the nearest whole number, so 2.6 reads as 3.
    return juce::roundToInt (parameter.index.load());
}

// Setting a label's colour to the one it has repaints nothing.
void setTextColour (VorelLabel* label, juce::Colour colour)
{
    if (label != nullptr)
        label->setColour (juce::Label::textColourId, colour);
}
void showFrequency (VexaPluginWindow& w)
{
    // When the cache reports the increment as unchanged, the digits and the point are left as they
    // are.
    if (! w.displayCache.updateShifterIncrement (w.processor.shifterIncrement.load (std::memory_order_relaxed)))
        return;

    // The readout is built from the cached increment rather than a fresh load, so the digits match
    // what the cache records as shown.
    const auto readout = FrequencyReadout::fromIncrements (static_cast<double> (w.displayCache.shifterIncrementShown),
                                                           w.processor.phaseIncrementBase.load (std::memory_order_relaxed));

    for (size_t i = 0; i < w.digitLabels.size(); ++i)
        if (w.digitLabels[i] != nullptr)
            w.digitLabels[i]->setText (readout.digits[i], juce::dontSendNotification);

    // The point sits 70 px below the panel's top, between the first and second
    // digit (4.5k) or the second and third (05.4).
    const auto placePoint = [&w] (int dxFromPanel)
    {
        w.dot.setBounds (w.frequencyPanel.getX() + dxFromPanel, w.frequencyPanel.getY() + 70, 8, 8);
        w.dot.setVisible (true);
    };

    switch (readout.point)
    {
        case FrequencyReadout::Point::afterFirstDigit: placePoint (55); break;
        case FrequencyReadout::Point::afterSecondDigit: placePoint (88); break;
        case FrequencyReadout::Point::hidden: w.dot.setVisible (false); break;
        // Leaves the point's bounds and visibility exactly as the previous call set them.
        case FrequencyReadout::Point::unchanged: break;
    }
}
} // namespace

void VexaPluginWindow::updateDisplays()
{
    showFrequency (*this);

    // The choice index counts from zero, so index 0 means a sequence of one step.
    const auto length = indexOf (*processor.sequencerLength) + 1;
    const auto current = processor.pulseSequencer.currentStep.load (std::memory_order_relaxed);

    // Step numbers skip the cache and are recoloured on every call, because the current step keeps
    // moving while the choice stays the same.
    for (int step = 0; step < (int) stepNumberLabels.size(); ++step)
        setTextColour (stepNumberLabels[(size_t) step], DisplayColours::stepNumberColour (step, length, current));

    const auto line = indexOf (*processor.lineSelector);
    if (DisplayCache::update (displayCache.selectorShown, line))
        for (int letter = 0; letter < (int) selectorLetters.size(); ++letter)
            setTextColour (selectorLetters[(size_t) letter], DisplayColours::lightPairColour (letter, line));

    // Only the trip enable pair sits on the dark panel and uses the light colour pair; every other
    // pair passes false.
    const auto showWords = [] (std::array<VorelLabel*, 2>& words, int& shown, const vorel::VorelParameterBool& parameter, bool onDarkPanel)
    {
        const auto state = stateOf (parameter);
        if (! DisplayCache::update (shown, state))
            return;

        for (int entry = 0; entry < 2; ++entry)
            setTextColour (words[(size_t) entry], onDarkPanel ? DisplayColours::lightPairColour (entry, state)
                                                             : DisplayColours::pairColour (entry, state));
    };

    // The signs are painted from their own colour field, so each needs an explicit repaint after
    // its colour is set.
    const auto showSigns = [] (Minus& minus, Plus& plus, int& shown, const vorel::VorelParameterBool& parameter)
    {
        const auto state = stateOf (parameter);
        if (! DisplayCache::update (shown, state))
            return;

        minus.colour = DisplayColours::pairColour (0, state);
        minus.repaint();
        plus.colour = DisplayColours::pairColour (1, state);
        plus.repaint();
    };

    auto& p = processor;
    auto& c = displayCache;
    showWords (sequencerTriggerWords, c.sequencerTriggerShown, *p.sequencerTrigger, false);
    showWords (sequencerEnableWords, c.sequencerEnableShown, *p.sequencerEnable, false);
    showWords (outputLimiterWords, c.outputLimiterShown, *p.outputLimiter, false);
    showWords (jitterWords, c.jitterShown, *p.jitter, false);
    showSigns (fsDirectionMinus, fsDirectionPlus, c.fsDirectionShown, *p.freqShifterDirection);
    showWords (freqShifterWords, c.freqShifterShown, *p.freqShifter, false);
    showWords (harmonic2ndBypassWords, c.harmonic2ndBypassShown, *p.harmonic2ndBypass, false);
    showWords (harmonic3rdBypassWords, c.harmonic3rdBypassShown, *p.harmonic3rdBypass, false);
    showSigns (h3PhaseMinus, h3PhasePlus, c.h3PhaseShown, *p.harmonic3rdPhase);
    showWords (tripEnableWords, c.tripEnableShown, *p.tripEnable, true);
    showWords (noiseEnvWords, c.noiseEnvShown, *p.noiseEnv, false);
}
