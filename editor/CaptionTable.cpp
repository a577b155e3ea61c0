/*
 * Holds the table of every caption drawn around the controls: titles, captions, clickable words,
 * digits, letters and glyphs. Each entry names the list it belongs to, the control it is anchored
 * to, and a placement relative to that control. buildSpecs fills the table once through small
 * helper constructors, and captionSpecs hands out that single copy. CaptionPlacement::resolve
 * turns a placement into a rectangle once the anchor's bounds are known, and captionStyleFor picks
 * a size, a colour and a flag from a caption's list and role. The two send functions wrap a
 * parameter change in begin and end gesture calls.
 */
#include "editor/CaptionTable.h"

using Anchor = CaptionAnchor;
using List = CaptionList;
using Role = CaptionRole;
using Place = CaptionPlacement;

// x and y each start from their offset and then add the anchor's left or right edge, or top or
// bottom edge; a canvas origin adds nothing. For example, under (-10, -5, 20) on an anchor at
// (100, 200, 40, 40) resolves to (90, 235, 60, 22): 10 px wider than the control on each side and
// 5 px into its bottom edge.
juce::Rectangle<int> CaptionPlacement::resolve (juce::Rectangle<int> anchorBounds) const
{
    auto x = dx;
    if (xFrom == X::left)
        x += anchorBounds.getX();
    else if (xFrom == X::right)
        x += anchorBounds.getRight();

    auto y = dy;
    if (yFrom == Y::top)
        y += anchorBounds.getY();
    else if (yFrom == Y::bottom)
        y += anchorBounds.getBottom();

    const auto w = width + (widthFromAnchor ? anchorBounds.getWidth() : 0);
    return { x, y, w, height };
}

CaptionPlacement CaptionPlacement::fixed (int x, int y, int w, int h)
{
    return { X::canvas, x, Y::canvas, y, false, w, h };
}

// The width is the anchor's width plus dw, and the height is always 22.
CaptionPlacement CaptionPlacement::under (int dx, int dy, int dw)
{
    return { X::left, dx, Y::bottom, dy, true, dw, 22 };
}

// The caption extends 10 px past the control on each side, with its top 17 px above the control's
// top.
CaptionPlacement CaptionPlacement::over()
{
    return { X::left, -10, Y::top, -17, true, 20, 22 };
}

namespace
{
using X = Place::X;
using Y = Place::Y;

// Only the text, list, anchor and placement are set; the role, parameter, value and index keep
// CaptionSpec's defaults.
CaptionSpec plain (const char* text, List list, Anchor anchor, Place placement)
{
    CaptionSpec spec;
    spec.text = text;
    spec.list = list;
    spec.anchor = anchor;
    spec.placement = placement;
    return spec;
}

CaptionSpec title (const char* text, Anchor anchor, Place placement)
{
    return plain (text, List::titles, anchor, placement);
}

CaptionSpec caption (const char* text, Anchor anchor, Place placement)
{
    return plain (text, List::captions, anchor, placement);
}

CaptionSpec light (const char* text, Anchor anchor, Place placement)
{
    return plain (text, List::lightCaptions, anchor, placement);
}

// A clickable word carries the switch parameter and the value it stands for: 0 for the off side
// and 1 for the on side, as the callers below pass them.
CaptionSpec word (const char* text, Anchor anchor, Place placement, SwitchParameter parameter, float value)
{
    auto spec = plain (text, List::clickWords, anchor, placement);
    spec.role = Role::word;
    spec.parameter = parameter;
    spec.value = value;
    return spec;
}

// The off word below a vertical switch and the on word above it.
CaptionSpec offBelow (Anchor anchor, int dy, SwitchParameter parameter)
{
    return word ("OFF", anchor, Place::under (-10, dy, 20), parameter, 0.0f);
}

CaptionSpec onAbove (Anchor anchor, SwitchParameter parameter)
{
    return word ("ON", anchor, Place::over(), parameter, 1.0f);
}

// Digits sit at dxFromPanel from the frequency panel's left edge and 52 px below its top, in a
// fixed 20 by 28 box that does not follow the panel's width. index is the digit's position, from 0
// to 2.
CaptionSpec digit (const char* text, int position, int dxFromPanel)
{
    auto spec = plain (text, List::panelCaptions, Anchor::frequencyPanel,
                       { X::left, dxFromPanel, Y::top, 52, false, 20, 28 });
    spec.role = Role::digit;
    spec.index = position;
    return spec;
}

// index holds the selector choice the letter stands for: 0 for OUT, then 1 to 4 for A to D.
CaptionSpec letter (const char* text, int choice, int x, int y)
{
    auto spec = light (text, Anchor::canvas, Place::fixed (x, y, 50));
    spec.role = Role::letter;
    spec.index = choice;
    return spec;
}

// A glyph has no text and keeps the default list; only its role tells it apart.
CaptionSpec glyph (CaptionGlyph which, Anchor anchor, Place placement, SwitchParameter parameter, float value)
{
    CaptionSpec spec;
    spec.role = Role::glyph;
    spec.glyph = which;
    spec.anchor = anchor;
    spec.placement = placement;
    spec.parameter = parameter;
    spec.value = value;
    return spec;
}

// The signs of a vertical two-way switch: Plus above its left part, Minus below.
CaptionSpec plusAbove (CaptionGlyph which, Anchor anchor, SwitchParameter parameter)
{
    // Both signs sit 10 px right of the switch's left edge. The plus is an 8 by 8 box whose top is
    // 10 px above the switch; the minus starts at the switch's bottom edge.
    return glyph (which, anchor, { X::left, 10, Y::top, -10, false, 8, 8 }, parameter, 1.0f);
}

CaptionSpec minusBelow (CaptionGlyph which, Anchor anchor, SwitchParameter parameter)
{
    return glyph (which, anchor, { X::left, 10, Y::bottom, 0, false, 7, 8 }, parameter, 0.0f);
}

std::vector<CaptionSpec> buildSpecs()
{
    using P = VexaProcessor;
    const auto under = Place::under;
    // Words beside a horizontal toggle, at its top + 5.
    const auto leftOf = [] (int dx, int w) { return Place { X::left, dx, Y::top, 5, false, w, 22 }; };
    const auto rightOf = [] (int dx, int w) { return Place { X::right, dx, Y::top, 5, false, w, 22 }; };

    // leftOf measures from the control's left edge, so a negative dx places the word left of the
    // toggle. rightOf measures from the right edge. For example, leftOf (-35, 45) on a toggle
    // whose left is 300 covers x 265 to 310.
    std::vector<CaptionSpec> specs {
        title ("NOISE", Anchor::noiseKnob, { X::canvas, 42, Y::top, -20, false, 150, 22 }),
        caption ("LEVEL", Anchor::noiseKnob, under (-10, -5, 20)),
        caption ("ENV", Anchor::noiseEnvButton, under (-11, -5, 20)),
        word ("OFF", Anchor::noiseEnvButton, leftOf (-35, 45), &P::noiseEnv, 0.0f),
        word ("ON", Anchor::noiseEnvButton, rightOf (-3, 25), &P::noiseEnv, 1.0f),

        title ("JITTER", Anchor::canvas, Place::fixed (193, 233, 238)),
        caption ("DEG", Anchor::jitterDegKnob, under (-10, -5, 20)),
        caption ("FREQ", Anchor::jitterFreqKnob, under (-10, -5, 20)),
        onAbove (Anchor::jitterButton, &P::jitter),
        offBelow (Anchor::jitterButton, -8, &P::jitter),

        title ("FREQ", Anchor::frequencyPanel, { X::canvas, 454, Y::top, 8, false, 100, 22 }),
        title ("SHIFT", Anchor::frequencyPanel, { X::canvas, 637, Y::top, 8, false, 100, 22 }),
        digit ("0", 0, 29),
        digit ("0", 1, 61),
        digit ("1", 2, 94),
        glyph (CaptionGlyph::dot, Anchor::canvas, {}, nullptr, 0.0f),
        caption ("HZ", Anchor::frequencyPanel, { X::left, 0, Y::bottom, -14, true, 0, 22 }),
        caption ("LEAKAGE", Anchor::leakageKnob, under (-10, -3, 20)),
        onAbove (Anchor::freqShifterButton, &P::freqShifter),
        offBelow (Anchor::freqShifterButton, -8, &P::freqShifter),
        plusAbove (CaptionGlyph::fsDirectionPlus, Anchor::freqShifterDirectionButton, &P::freqShifterDirection),
        minusBelow (CaptionGlyph::fsDirectionMinus, Anchor::freqShifterDirectionButton, &P::freqShifterDirection),

        caption ("FEEDBACK", Anchor::feedbackKnob, under (-10, -5, 20)),
        caption ("LP", Anchor::feedbackLPKnob, under (-10, -5, 20)),

        title ("2ND - NONLIN DIST - 3RD", Anchor::canvas, Place::fixed (773, 212, 176)),
        onAbove (Anchor::harmonic2ndBypassButton, &P::harmonic2ndBypass),
        offBelow (Anchor::harmonic2ndBypassButton, -8, &P::harmonic2ndBypass),
        onAbove (Anchor::harmonic3rdBypassButton, &P::harmonic3rdBypass),
        offBelow (Anchor::harmonic3rdBypassButton, -8, &P::harmonic3rdBypass),
        plusAbove (CaptionGlyph::h3PhasePlus, Anchor::harmonic3rdPhaseButton, &P::harmonic3rdPhase),
        minusBelow (CaptionGlyph::h3PhaseMinus, Anchor::harmonic3rdPhaseButton, &P::harmonic3rdPhase),

        plain ("LINE", List::panelCaptions, Anchor::canvas, Place::fixed (1071, 213, 50)),
        plain ("SELECTOR", List::panelCaptions, Anchor::canvas, Place::fixed (1042, 227, 80)),
        letter ("OUT", 0, 987, 305),
        letter ("A", 1, 982, 279),
        letter ("B", 2, 982, 257),
        letter ("C", 3, 992, 235),
        letter ("D", 4, 1010, 220),
        caption ("WIDTH", Anchor::selectorWidthKnob, under (-10, -5, 20)),
        caption ("HPQ", Anchor::selectorHPQKnob, under (-10, -5, 20)),
        caption ("LPQ", Anchor::selectorLPQKnob, under (-10, -5, 20)),

        caption ("LIMITER", Anchor::outputLimiterButton, under (-11, -5, 20)),
        word ("OFF", Anchor::outputLimiterButton, leftOf (-33, 40), &P::outputLimiter, 0.0f),
        word ("ON", Anchor::outputLimiterButton, rightOf (-3, 25), &P::outputLimiter, 1.0f),
        caption ("INPUT", Anchor::inputKnob, under (-10, -5, 20)),
        caption ("OUTPUT", Anchor::outputKnob, under (-10, -5, 20)),
        caption ("MIX", Anchor::mixKnob, under (-10, -5, 20)),

        title ("PULSE SEQUENCER", Anchor::canvas, Place::fixed (39, 78, 441)),
        offBelow (Anchor::sequencerEnableButton, -6, &P::sequencerEnable),
        onAbove (Anchor::sequencerEnableButton, &P::sequencerEnable),
    };

    for (int step = 0; step < VexaProcessor::numSequencerSteps; ++step)
    {
        // One number per sequencer step, anchored to that step's button through anchorIndex. The
        // text is step + 1, so the numbers read 1 to numSequencerSteps.
        auto number = caption ("", Anchor::stepButton, under (-10, -7, 20));
        number.text = juce::String (step + 1);
        number.role = Role::stepNumber;
        number.anchorIndex = step;
        number.index = step;
        specs.push_back (number);
    }

    const std::vector<CaptionSpec> rest {
        caption ("LENGTH", Anchor::sequencerLengthKnob, under (-10, -5, 20)),
        caption ("VOL", Anchor::sequencerVolumeKnob, under (-10, -5, 20)),
        caption ("RATE", Anchor::sequencerRateKnob, under (-10, -5, 20)),
        caption ("TRIGGER", Anchor::sequencerTriggerButton, under (-11, -5, 20)),
        word ("FREE", Anchor::sequencerTriggerButton, leftOf (-35, 45), &P::sequencerTrigger, 0.0f),
        word ("SYNC", Anchor::sequencerTriggerButton, rightOf (-9, 45), &P::sequencerTrigger, 1.0f),

        title ("TRIP", Anchor::canvas, Place::fixed (30, 388, 70)),
        onAbove (Anchor::tripEnableButton, &P::tripEnable),
        offBelow (Anchor::tripEnableButton, -8, &P::tripEnable),
        plain ("SPEED", List::panelCaptions, Anchor::tripSpeedKnob, under (-10, -4, 20)),
        light ("JITTER FREQ", Anchor::tripJitterFreqKnob, under (-20, -3, 40)),
        light ("FREQ SHIFT", Anchor::tripFreqShifterKnob, under (-20, -3, 40)),
        light ("2ND DIST", Anchor::tripHarmonic2ndKnob, under (-10, -3, 20)),
        light ("3RD DIST", Anchor::tripHarmonic3rdKnob, under (-10, -3, 20)),
        light ("FEEDBACK", Anchor::tripFeedbackKnob, under (-20, -3, 40)),
        light ("NOISE", Anchor::tripNoiseKnob, under (-10, -3, 20)),
        light ("PHASE HIT", Anchor::phaseHitButton, under (-20, -6, 40)),
        light ("AMP HIT", Anchor::ampHitButton, under (-20, -6, 40)),
        light ("DROP OUT", Anchor::dropOutButton, under (-20, -6, 40)),
    };

    // The remaining entries are appended after the step numbers, so the table keeps the sequencer
    // rows, then the steps, then the rest.
    specs.insert (specs.end(), rest.begin(), rest.end());
    return specs;
}
} // namespace

const std::vector<CaptionSpec>& captionSpecs()
{
    // A function-local static, built on the first call and kept for the rest of the program, so
    // every caller gets a reference to the same table.
    static const auto specs = buildSpecs();
    return specs;
}

CaptionStyle captionStyleFor (const CaptionSpec& spec)
{
    const juce::Colour dark (0xff141d2f);
    const juce::Colour pale (0xffd2d2d2);

    switch (spec.list)
    {
        case List::clickWords:
            return { 12.25f, dark, true };
        case List::captions:
            return { 13.5f, dark, true };
        case List::lightCaptions:
            return { 12.5f, pale, true };
        case List::panelCaptions:
            // Digits are the only panel captions drawn at 18 px, with the flag false.
            if (spec.role == Role::digit)
                return { 18.0f, pale, false };
            return { 13.5f, pale, true };
        case List::titles:
            // The dark titles sit on a light panel, a shade under the captions;
            // the Trip title sits on the dark strip.
            return { 16.0f, spec.text == "TRIP" ? pale : juce::Colour (0xff121a2b), false };
    }

    // Reached only for a list value outside the enumerators handled above; it returns a default
    // style.
    return {};
}

void sendSwitchGesture (juce::RangedAudioParameter& parameter, float value)
{
    // Wrapping the change in a begin and end gesture lets the host record it as a single edit. The
    // value is normalised, so the words' 0 and 1 set the switch fully off or fully on.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (value);
    parameter.endChangeGesture();
}

void sendChoiceGesture (juce::RangedAudioParameter& parameter, int choice)
{
    const auto& range = parameter.getNormalisableRange();

    parameter.beginChangeGesture();
    // The choice is snapped into the parameter's range and then normalised. For a range of 0 to 4,
    // choice 2 gives 0.5, and choice 7 snaps to 4 and gives 1.0.
    parameter.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (static_cast<float> (choice))));
    parameter.endChangeGesture();
}
