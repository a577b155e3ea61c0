/*
 * Builds every caption, clickable word, digit and plus/minus glyph from the table that
 * captionSpecs returns, placing each one against the current bounds of the control it is anchored
 * to. createCaptions first deletes the old labels and clears every pointer slot. It then creates
 * each label into one of five owned lists, fills the role pointers (digits, step numbers, selector
 * letters, off/on word pairs) and gives clickable ones an action that sends a gesture to a
 * processor parameter. Only after that are the labels added to the window, list by list, so their
 * stacking follows list order. Because positions come from control bounds, createControls must
 * have placed the controls before it calls this at its end.
 */
#include "editor/VexaPluginWindow.h"

#include "editor/CaptionTable.h"
#include "engine/VexaProcessor.h"

namespace
{
// The control a caption is placed against; none for a fixed place.
juce::Component* anchorOf (VexaPluginWindow& w, CaptionAnchor anchor, int index)
{
    using A = CaptionAnchor;
    // The switch has no default; the trailing return covers any value outside the listed cases.
    switch (anchor)
    {
        case A::canvas: return nullptr;
        case A::frequencyPanel: return &w.frequencyPanel;
        // The index is not checked; a step-button anchor needs anchorIndex in 0..7.
        case A::stepButton: return &w.stepButtons[(size_t) index];
        case A::noiseKnob: return &w.noiseKnob;
        case A::noiseEnvButton: return &w.noiseEnvButton;
        case A::jitterDegKnob: return &w.jitterDegKnob;
        case A::jitterFreqKnob: return &w.jitterFreqKnob;
        case A::jitterButton: return &w.jitterButton;
        case A::leakageKnob: return &w.leakageKnob;
        case A::freqShifterButton: return &w.freqShifterButton;
        case A::freqShifterDirectionButton: return &w.freqShifterDirectionButton;
        case A::feedbackKnob: return &w.feedbackKnob;
        case A::feedbackLPKnob: return &w.feedbackLPKnob;
        case A::harmonic2ndBypassButton: return &w.harmonic2ndBypassButton;
        case A::harmonic3rdBypassButton: return &w.harmonic3rdBypassButton;
        case A::harmonic3rdPhaseButton: return &w.harmonic3rdPhaseButton;
        case A::selectorWidthKnob: return &w.selectorWidthKnob;
        case A::selectorHPQKnob: return &w.selectorHPQKnob;
        case A::selectorLPQKnob: return &w.selectorLPQKnob;
        case A::outputLimiterButton: return &w.outputLimiterButton;
        case A::inputKnob: return &w.inputKnob;
        case A::outputKnob: return &w.outputKnob;
        case A::mixKnob: return &w.mixKnob;
        case A::sequencerEnableButton: return &w.sequencerEnableButton;
        case A::sequencerLengthKnob: return &w.sequencerLengthKnob;
        case A::sequencerVolumeKnob: return &w.sequencerVolumeKnob;
        case A::sequencerRateKnob: return &w.sequencerRateKnob;
        case A::sequencerTriggerButton: return &w.sequencerTriggerButton;
        case A::tripEnableButton: return &w.tripEnableButton;
        case A::tripSpeedKnob: return &w.tripSpeedKnob;
        case A::tripJitterFreqKnob: return &w.tripJitterFreqKnob;
        case A::tripFreqShifterKnob: return &w.tripFreqShifterKnob;
        case A::tripHarmonic2ndKnob: return &w.tripHarmonic2ndKnob;
        case A::tripHarmonic3rdKnob: return &w.tripHarmonic3rdKnob;
        case A::tripFeedbackKnob: return &w.tripFeedbackKnob;
        case A::tripNoiseKnob: return &w.tripNoiseKnob;
        case A::phaseHitButton: return &w.phaseHitButton;
        case A::ampHitButton: return &w.ampHitButton;
        case A::dropOutButton: return &w.dropOutButton;
    }
    return nullptr;
}

juce::Rectangle<int> anchorBounds (VexaPluginWindow& w, CaptionAnchor anchor, int index)
{
    const auto* control = anchorOf (w, anchor, index);
    // A canvas anchor resolves against an empty rectangle at the origin, so its placement acts as
    // absolute canvas coordinates.
    return control != nullptr ? control->getBounds() : juce::Rectangle<int>();
}

// The steps of a rate knob: the 26 note lengths while synced, else the
// parameter's own (a continuous one answers so many that the knob stays free).
double rateInterval (const vorel::VorelParameterBool& sync, const juce::AudioProcessorParameter& rate)
{
    // A Sync value of 0.5 or more counts as on. Over the range 0..1, an interval of 0.04 gives 25
    // gaps, which is 26 positions (0, 0.04, …, 1.0), one per note length. Unsynced, a parameter
    // with 4 steps would give an interval of 0.25.
    return sync.value.load() >= 0.5f ? 0.04 : 1.0 / rate.getNumSteps();
}

juce::Rectangle<int> placeOf (VexaPluginWindow& w, const CaptionSpec& spec)
{
    return spec.placement.resolve (anchorBounds (w, spec.anchor, spec.anchorIndex));
}

std::array<VorelLabel*, 2>& wordsOf (VexaPluginWindow& w, SwitchParameter parameter)
{
    using P = VexaProcessor;
    // Members are matched by pointer-to-member; any parameter not listed falls through to
    // noiseEnv, and only a debug build asserts on it.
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
    // The processor is captured by reference, and the member pointer and value by copy, so the
    // action reads the parameter only when it is clicked and does not refer back to the spec.
    auto action = [&processor = w.processor, parameter = spec.parameter, value = spec.value]
    { sendSwitchGesture (*(processor.*parameter), value); };

    // Captures bounds and action by reference; it is only called inside this function.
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

    // The clears above deleted the labels these slots pointed to, so every slot is emptied before
    // the table fills it again.
    digitLabels = {};
    stepNumberLabels = {};
    selectorLetters = {};
    for (auto* pair : { &sequencerTriggerWords, &sequencerEnableWords, &outputLimiterWords, &jitterWords,
                        &freqShifterWords, &harmonic2ndBypassWords, &harmonic3rdBypassWords,
                        &tripEnableWords, &noiseEnvWords })
        *pair = {};

    // Each new label is paired with its spec so that the styling pass below can find both; nothing
    // is on the window yet.
    std::vector<std::pair<VorelLabel*, const CaptionSpec*>> created;

    for (const auto& spec : captionSpecs())
    {
        if (spec.role == CaptionRole::glyph)
        {
            placeGlyph (*this, spec);
            continue;
        }

        // The label only goes into its owning list here; it becomes a child of the window in the
        // second pass.
        auto* label = captionList (*this, spec.list).add (new VorelLabel ({}, spec.text));
        label->setBounds (placeOf (*this, spec));
        created.emplace_back (label, &spec);

        switch (spec.role)
        {
            case CaptionRole::digit:
                // The index is not checked and must lie within 0..2 for the three digits.
                digitLabels[(size_t) spec.index] = label;
                break;
            case CaptionRole::stepNumber:
                stepNumberLabels[(size_t) spec.index] = label;
                break;
            case CaptionRole::letter:
            {
                selectorLetters[(size_t) spec.index] = label;
                // The letter's table index is sent as the Line Selector choice, matching the index
                // = choice rule on selectorLetters.
                label->onClick = [this, choice = spec.index] { sendChoiceGesture (*processor.lineSelector, choice); };
                break;
            }
            case CaptionRole::word:
            {
                // A spec value of 0.5 or more fills slot 1 (the on word), otherwise slot 0. For
                // example, ON with value 1.0 lands in slot 1 and OFF with 0.0 in slot 0.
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
        // The created list is walked once per caption list, five passes in all, adding only that
        // list's labels each time.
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
                // The next createCaptions removes this look-and-feel from the label again before
                // the label is deleted.
                label->setLookAndFeel (&labelFontLookAndFeel);
                // A seven-segment digit at 18 px is wider than what the default
                // insets leave of 20 px, and would be squeezed.
                label->setBorderSize (juce::BorderSize<int> (0));
            }

            // A label that does not intercept clicks lets them reach the control beneath it.
            if (! style.interceptsClicks)
                label->setInterceptsMouseClicks (false, false);
        }
    }

    // Resetting the cache makes updateDisplays write every fresh label instead of skipping the
    // values it last showed.
    displayCache.reset();
    updateDisplays();

    // The rate knobs' steps are set from each Sync state as it stands now, using the same rule as
    // above.
    tripSpeedKnob.setKnobRange (0.0, 1.0, rateInterval (*processor.tripSync, *processor.tripSpeed));
    sequencerRateKnob.setKnobRange (0.0, 1.0, rateInterval (*processor.sequencerSync, *processor.sequencerRate));
}
