#include "editor/VexaPluginWindow.h"

#include "editor/CaptionTable.h"
#include "engine/VexaProcessor.h"

namespace
{
// The bounds of the control a caption is placed against. The knobs and
// switches are placed by createControls at these positions; until they are
// members of their own, the captions take the same places from here.
juce::Rectangle<int> anchorBounds (VexaPluginWindow& w, CaptionAnchor anchor, int index)
{
    using A = CaptionAnchor;
    switch (anchor)
    {
        case A::canvas: return {};
        case A::frequencyPanel: return w.frequencyPanel.getBounds();
        case A::noiseKnob: return { 82, 240, 73, 69 };
        case A::noiseEnvButton: return { 98, 328, 38, 32 };
        case A::jitterDegKnob: return { 210, 255, 73, 69 };
        case A::jitterFreqKnob: return { 348, 255, 73, 69 };
        case A::jitterButton: return { 299, 290, 27, 39 };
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
    return {};
}

juce::Rectangle<int> placeOf (VexaPluginWindow& w, const CaptionSpec& spec)
{
    return spec.placement.resolve (anchorBounds (w, spec.anchor, spec.anchorIndex));
}

std::array<VorelLabel*, 2>& wordsOf (VexaPluginWindow& w, SwitchParameter parameter)
{
    using P = VexaProcessor;
    if (parameter == &P::sequencerTrigger) return w.sequencerTriggerWords;
    if (parameter == &P::sequencerEnable) return w.sequencerEnableWords;
    if (parameter == &P::outputLimiter) return w.outputLimiterWords;
    if (parameter == &P::jitter) return w.jitterWords;
    if (parameter == &P::freqShifter) return w.freqShifterWords;
    if (parameter == &P::harmonic2ndBypass) return w.harmonic2ndBypassWords;
    if (parameter == &P::harmonic3rdBypass) return w.harmonic3rdBypassWords;
    if (parameter == &P::tripEnable) return w.tripEnableWords;
    jassert (parameter == &P::noiseEnv);
    return w.noiseEnvWords;
}

juce::OwnedArray<VorelLabel>& captionList (VexaPluginWindow& w, CaptionList list)
{
    switch (list)
    {
        case CaptionList::clickWords: return w.clickWords;
        case CaptionList::captions: return w.captions;
        case CaptionList::lightCaptions: return w.lightCaptions;
        case CaptionList::panelCaptions: return w.panelCaptions;
        case CaptionList::titles: return w.titles;
    }
    return w.captions;
}

void placeGlyph (VexaPluginWindow& w, const CaptionSpec& spec)
{
    if (spec.glyph == CaptionGlyph::dot)
    {
        // Hidden until the readout puts it between two digits.
        w.addChildComponent (w.dot);
        return;
    }

    const auto bounds = placeOf (w, spec);
    auto action = [&processor = w.processor, parameter = spec.parameter, value = spec.value]
    { sendSwitchGesture (*(processor.*parameter), value); };

    const auto place = [&] (auto& glyph)
    {
        w.addAndMakeVisible (glyph);
        glyph.setBounds (bounds);
        glyph.onClick = action;
    };

    switch (spec.glyph)
    {
        case CaptionGlyph::fsDirectionPlus: place (w.fsDirectionPlus); break;
        case CaptionGlyph::fsDirectionMinus: place (w.fsDirectionMinus); break;
        case CaptionGlyph::h3PhasePlus: place (w.h3PhasePlus); break;
        case CaptionGlyph::h3PhaseMinus: place (w.h3PhaseMinus); break;
        case CaptionGlyph::dot:
        case CaptionGlyph::none: break;
    }
}
} // namespace

void VexaPluginWindow::createCaptions()
{
    // Deleting the old labels takes them off the window; the digit labels
    // let go of their look-and-feel first.
    for (auto* digit : digitLabels)
        if (digit != nullptr)
            digit->setLookAndFeel (nullptr);

    clickWords.clear();
    captions.clear();
    lightCaptions.clear();
    panelCaptions.clear();
    titles.clear();

    digitLabels = {};
    stepNumberLabels = {};
    selectorLetters = {};
    for (auto* pair : { &sequencerTriggerWords, &sequencerEnableWords, &outputLimiterWords, &jitterWords,
                        &freqShifterWords, &harmonic2ndBypassWords, &harmonic3rdBypassWords,
                        &tripEnableWords, &noiseEnvWords })
        *pair = {};

    std::vector<std::pair<VorelLabel*, const CaptionSpec*>> created;

    for (const auto& spec : captionSpecs())
    {
        if (spec.role == CaptionRole::glyph)
        {
            placeGlyph (*this, spec);
            continue;
        }

        auto* label = captionList (*this, spec.list).add (new VorelLabel ({}, spec.text));
        label->setBounds (placeOf (*this, spec));
        created.emplace_back (label, &spec);

        switch (spec.role)
        {
            case CaptionRole::digit:
                digitLabels[(size_t) spec.index] = label;
                break;
            case CaptionRole::stepNumber:
                stepNumberLabels[(size_t) spec.index] = label;
                break;
            case CaptionRole::letter:
            {
                selectorLetters[(size_t) spec.index] = label;
                label->onClick = [this, choice = spec.index] { sendChoiceGesture (*processor.lineSelector, choice); };
                break;
            }
            case CaptionRole::word:
            {
                wordsOf (*this, spec.parameter)[spec.value >= 0.5f ? 1 : 0] = label;
                label->onClick = [this, parameter = spec.parameter, value = spec.value]
                { sendSwitchGesture (*(processor.*parameter), value); };
                break;
            }
            case CaptionRole::plain:
            case CaptionRole::glyph:
                break;
        }
    }

    // Added list by list, so the words lie lowest and the titles highest;
    // all of them above the controls and glyphs, below the overlays that
    // stay on top.
    for (auto list : { CaptionList::clickWords, CaptionList::captions, CaptionList::lightCaptions,
                       CaptionList::panelCaptions, CaptionList::titles })
    {
        for (const auto& [label, spec] : created)
        {
            if (spec->list != list)
                continue;

            const auto style = captionStyleFor (*spec);
            addAndMakeVisible (label);
            label->setJustificationType (juce::Justification::centred);
            label->setFont (juce::Font (style.fontHeight, juce::Font::bold));
            label->setColour (juce::Label::textColourId, style.textColour);

            if (spec->role == CaptionRole::digit)
            {
                label->setLookAndFeel (&labelFontLookAndFeel);
                // A seven-segment digit at 18 px is wider than what the default
                // insets leave of 20 px, and would be squeezed.
                label->setBorderSize (juce::BorderSize<int> (0));
            }

            if (! style.interceptsClicks)
                label->setInterceptsMouseClicks (false, false);
        }
    }

    displayCache.reset();
    updateDisplays();
}
