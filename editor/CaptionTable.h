#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/VexaProcessor.h"

// Every word, number and glyph that the main window places over its controls,
// as data: its text, the list that owns it, where it sits relative to which
// control, what pressing it does. The window resolves the anchors to its own
// controls' bounds, so a moved control takes its captions along.

// The five label lists, in the order they are styled and stacked (the last on top).
enum class CaptionList
{
    clickWords,
    captions,
    lightCaptions,
    panelCaptions,
    titles
};

// The control whose bounds a caption is placed against; `canvas` for a fixed place.
enum class CaptionAnchor
{
    canvas,
    noiseKnob,
    noiseEnvButton,
    jitterDegKnob,
    jitterFreqKnob,
    jitterButton,
    frequencyPanel,
    leakageKnob,
    freqShifterButton,
    freqShifterDirectionButton,
    feedbackKnob,
    feedbackLPKnob,
    harmonic2ndBypassButton,
    harmonic3rdBypassButton,
    harmonic3rdPhaseButton,
    selectorWidthKnob,
    selectorHPQKnob,
    selectorLPQKnob,
    outputLimiterButton,
    inputKnob,
    outputKnob,
    mixKnob,
    sequencerEnableButton,
    stepButton, // with the step index
    sequencerLengthKnob,
    sequencerVolumeKnob,
    sequencerRateKnob,
    sequencerTriggerButton,
    tripEnableButton,
    tripSpeedKnob,
    tripJitterFreqKnob,
    tripFreqShifterKnob,
    tripHarmonic2ndKnob,
    tripHarmonic3rdKnob,
    tripFeedbackKnob,
    tripNoiseKnob,
    phaseHitButton,
    ampHitButton,
    dropOutButton
};

// Bounds relative to an anchor: x from the canvas or the anchor's left or right
// edge, y from the canvas or its top or bottom edge, a fixed width or the
// anchor's width plus an amount, a fixed height.
struct CaptionPlacement
{
    enum class X { canvas, left, right };
    enum class Y { canvas, top, bottom };

    X xFrom = X::canvas;
    int dx = 0;
    Y yFrom = Y::canvas;
    int dy = 0;
    bool widthFromAnchor = false;
    int width = 0;
    int height = 22;

    juce::Rectangle<int> resolve (juce::Rectangle<int> anchorBounds) const;

    // A fixed place on the canvas.
    static CaptionPlacement fixed (int x, int y, int w, int h = 22);
    // Under a control: (x + dx, bottom + dy, width + dw, 22).
    static CaptionPlacement under (int dx, int dy, int dw);
    // The on word over a vertical switch: (x - 10, y - 17, width + 20, 22).
    static CaptionPlacement over();
};

enum class CaptionRole
{
    plain,      // a caption or title without an action
    digit,      // one of the three readout digits; index = position
    word,       // a word that sets its switch; value = what it sets
    letter,     // a line selector letter; index = the choice it picks
    stepNumber, // index = the step
    glyph       // a sign or the readout's point
};

enum class CaptionGlyph
{
    none,
    dot,
    fsDirectionPlus,
    fsDirectionMinus,
    h3PhasePlus,
    h3PhaseMinus
};

using SwitchParameter = vorel::VorelParameterBool* VexaProcessor::*;

struct CaptionSpec
{
    juce::String text;
    CaptionRole role = CaptionRole::plain;
    CaptionList list = CaptionList::captions;
    CaptionAnchor anchor = CaptionAnchor::canvas;
    int anchorIndex = 0; // the step of a step button
    CaptionPlacement placement;
    CaptionGlyph glyph = CaptionGlyph::none;
    int index = 0;
    SwitchParameter parameter = nullptr; // set by a word or a sign
    float value = 0.0f;                  // 0 the off word or Minus, 1 the on word or Plus
};

// All labels and glyphs in creation order.
const std::vector<CaptionSpec>& captionSpecs();

struct CaptionStyle
{
    float fontHeight = 13.5f;
    juce::Colour textColour;
    bool interceptsClicks = true;
};

// The starting look of a label (the displays recolour words, letters and steps).
CaptionStyle captionStyleFor (const CaptionSpec&);

// One complete host gesture that sets a two-state parameter: begin, the value
// (also when the parameter holds it already), end.
void sendSwitchGesture (juce::RangedAudioParameter&, float value);

// One complete host gesture that selects choice `choice` of a choice parameter.
void sendChoiceGesture (juce::RangedAudioParameter&, int choice);
