/*
 * Draws the knob strips, line selector, fader, output meter and limiter light as layered vector
 * paint, one call per frame of a strip. The value-independent parts are drawn the same every call,
 * and only the pointer, lit arc, glow or lamp brightness follows the argument. paintKnob composes
 * three helpers in a fixed back-to-front order: the ring, then the body, then the pointer. The
 * selector reuses paintBody and gets its angles from selectorAngle, which turns fixed canvas
 * positions into pointer directions.
 */
#include "KnobArt.h"

#include "ArtPalette.h"
#include "ArtTools.h"

using namespace art;

namespace
{
// Paints the shadow, skirt, rim light and cap of a round knob of radius r centred on c; the
// selector reuses it with a fixed radius.
void paintBody (juce::Graphics& g, juce::Point<float> c, float r, bool onDark)
{
    // Cast shadow first: the light comes from above, slightly left.
    juce::Path disc;
    disc.addEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (c));

    // The collar is painted before the shadow, so the shadow falls onto the collar rather than
    // under it.
    if (onDark)
    {
        // On a dark panel a metal collar keeps the knob's outline readable.
        const auto collar = juce::Rectangle<float> (2.0f * r + 6.0f, 2.0f * r + 6.0f).withCentre (c);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8d9196), c.x, collar.getY(), juce::Colour (0xff2b2d30), c.x, collar.getBottom(), false));
        g.fillEllipse (collar);
    }

    // The shadow's spread and offset grow with r, so every knob size gets the same look; for r =
    // 40 the arguments are 13 and (2, 6).
    fillWithShadow (g, disc, juce::Colours::black.withAlpha (onDark ? 0.7f : 0.45f),
                    juce::roundToInt (r * 0.32f), { juce::roundToInt (r * 0.06f), juce::roundToInt (r * 0.16f) });

    // Skirt: darker towards the bottom.
    juce::ColourGradient skirt (colours::knobLight, c.x, c.y - r, colours::knobDark.darker (0.4f), c.x, c.y + r, false);
    g.setGradientFill (skirt);
    g.fillPath (disc);

    // Rim light on the upper edge of the skirt.
    juce::ColourGradient rim (juce::Colours::white.withAlpha (0.35f), c.x, c.y - r,
                              juce::Colours::white.withAlpha (0.0f), c.x, c.y, false);
    g.setGradientFill (rim);
    // The rim gradient fades to transparent at the centre height, so only the upper half of this
    // outline shows.
    g.drawEllipse (juce::Rectangle<float> (2.0f * r - 1.5f, 2.0f * r - 1.5f).withCentre (c), juce::jmax (1.0f, r * 0.03f));

    // Cap: a slightly dished top, lit from above.
    const auto capR = r * 0.8f;
    const auto cap = juce::Rectangle<float> (2.0f * capR, 2.0f * capR).withCentre (c);
    // Dark at the top and lighter at the bottom, the reverse of the skirt, which makes the cap
    // read as dished.
    juce::ColourGradient capFill (colours::knobDark, c.x, c.y - capR, colours::knobMid, c.x, c.y + capR, false);
    g.setGradientFill (capFill);
    g.fillEllipse (cap);

    // The final true makes this a radial gradient, with its bright centre placed up and to the
    // left of the cap centre.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.16f), c.x - capR * 0.3f, c.y - capR * 0.55f,
                                juce::Colours::white.withAlpha (0.0f), c.x - capR * 0.3f + capR * 0.9f, c.y - capR * 0.55f, true);
    g.setGradientFill (sheen);
    g.fillEllipse (cap);

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawEllipse (cap, juce::jmax (1.0f, r * 0.025f));
}

// Draws the pointer from 30% to 90% of the body radius at the given angle, so it leaves the middle
// of the cap bare.
void paintPointer (juce::Graphics& g, juce::Point<float> c, float r, float angle)
{
    const auto inner = onCircle (c, r * 0.3f, angle);
    const auto outer = onCircle (c, r * 0.9f, angle);
    const auto width = juce::jmax (2.0f, r * 0.1f);

    juce::Path line;
    line.startNewSubPath (inner);
    line.lineTo (outer);

    // A wider, translucent black stroke goes first and the pointer colour is laid over it, which
    // leaves a one-pixel dark outline on each side.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (line, juce::PathStrokeType (width + 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (colours::pointer);
    g.strokePath (line, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Paints the groove, the lit arc for value, an optional centre dot and optional scale ticks, all
// around c at the style's track radius; paintKnob calls it before the body so the body covers
// anything inside the ring.
void paintRing (juce::Graphics& g, juce::Point<float> c, const KnobArt::Style& s, float value)
{
    // The unlit groove.
    g.setColour (s.onDarkPanel ? juce::Colour (0xff34373b) : colours::track);
    g.fillPath (arcBand (c, s.trackRadius, s.trackWidth, sweepStart, sweepEnd));

    if (! s.onDarkPanel)
    {
        g.setColour (juce::Colours::white.withAlpha (0.45f));
        // The groove is stroked again 1.5 px lower in translucent white, a highlight under its
        // lower edge, but only on the light plate.
        g.strokePath (arcBand (c, s.trackRadius, s.trackWidth, sweepStart, sweepEnd),
                      juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.0f, 1.5f));
    }

    const auto angle = angleForValue (value);
    // A bipolar ring lights from angle 0, straight up, towards the value's angle. The value can
    // lie on either side of that, so lo and hi put the two ends in order before the arc is built.
    const auto from = s.bipolar ? 0.0f : sweepStart;
    const auto lo = juce::jmin (from, angle);
    const auto hi = juce::jmax (from, angle);

    // When the lit span is nearly empty, as with a unipolar knob at its minimum or a bipolar knob
    // at its centre, no lit layers are drawn.
    if (hi - lo > 0.001f)
    {
        // Soft light bleeding out of the groove, then the lit segment itself.
        g.setColour (colours::amber.withAlpha (0.22f));
        // Four bands, from wide and faint to narrow and bright, stack into a glow with a hot core.
        g.fillPath (arcBand (c, s.trackRadius, s.trackWidth * 1.9f, lo, hi));
        g.setColour (colours::amber.withAlpha (0.3f));
        g.fillPath (arcBand (c, s.trackRadius, s.trackWidth * 1.35f, lo, hi));
        g.setColour (colours::amber);
        g.fillPath (arcBand (c, s.trackRadius, s.trackWidth * 0.7f, lo, hi));
        g.setColour (colours::amberLight.brighter (0.4f));
        g.fillPath (arcBand (c, s.trackRadius, s.trackWidth * 0.25f, lo, hi));
    }

    if (s.bipolar)
    {
        // The centre detent mark.
        const auto top = onCircle (c, s.trackRadius + s.trackWidth * 0.5f + 2.5f, 0.0f);
        g.setColour (s.onDarkPanel ? colours::lightText : colours::ink);
        g.fillEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre (top));
    }

    // At least two ticks are needed, because the tick positions divide by scaleTicks - 1.
    if (s.scaleTicks > 1)
    {
        g.setColour (s.onDarkPanel ? colours::lightText.withAlpha (0.6f) : colours::ink.withAlpha (0.75f));

        for (int i = 0; i < s.scaleTicks; ++i)
        {
            const auto a = angleForValue ((float) i / (float) (s.scaleTicks - 1));
            // The ends are always major. The middle tick is major only for an odd count: with 5
            // ticks, i = 2 satisfies 2 * 2 == 4, but with 4 ticks no i does.
            const auto major = i == 0 || i == s.scaleTicks - 1 || i * 2 == s.scaleTicks - 1;
            const auto r0 = s.trackRadius + s.trackWidth * 0.5f + 2.5f;
            const auto r1 = r0 + (major ? 6.0f : 3.5f);
            juce::Path tick;
            tick.startNewSubPath (onCircle (c, r0, a));
            tick.lineTo (onCircle (c, r1, a));
            g.strokePath (tick, juce::PathStrokeType (major ? 2.0f : 1.5f));
        }
    }
}
}

// The order matters: the ring goes underneath, the body over it, and the pointer on top. The body
// and pointer take their size from bodyRadius, so the ring's radius is set separately in the
// style.
void KnobArt::paintKnob (juce::Graphics& g, juce::Point<float> centre, const Style& style, float value)
{
    paintRing (g, centre, style, value);
    paintBody (g, centre, style.bodyRadius, style.onDarkPanel);
    paintPointer (g, centre, style.bodyRadius, angleForValue (value));
}

// The result is measured clockwise from straight up, because atan2 gets (dx, -dy) on a y-down
// canvas. For choice 0 the letter sits at (1012, 316) and the centre at (1057.5, 277), so d =
// (-45.5, 39) and the angle is about -2.28 rad, down and to the left. Choices outside 0..4 are
// clamped first, so 7 gives choice 4's angle.
float KnobArt::selectorAngle (int choice)
{
    // Letter label centres and the knob centre, in canvas pixels.
    static const juce::Point<float> letters[] = { { 1012.0f, 316.0f }, { 1007.0f, 290.0f }, { 1007.0f, 268.0f },
                                                  { 1017.0f, 246.0f }, { 1035.0f, 231.0f } };
    const juce::Point<float> knobCentre { 1015.0f + 42.5f, 234.0f + 43.0f };
    const auto d = letters[juce::jlimit (0, 4, choice)] - knobCentre;
    return std::atan2 (d.x, -d.y);
}

void KnobArt::paintSelector (juce::Graphics& g, juce::Rectangle<float> frame, int choice)
{
    const auto c = frame.getCentre();
    const auto r = 50.0f;
    const auto angle = selectorAngle (choice);

    // Detent marks for every position, the chosen one lit.
    for (int i = 0; i < 5; ++i)
    {
        // All five detent dots are placed with the same angles that aim the pointer, so the lit
        // dot always lines up with the bar.
        const auto a = selectorAngle (i);
        const auto p = onCircle (c, r + 16.0f, a);
        if (i == choice)
            glow (g, p, 11.0f, colours::amber, 0.8f);
        g.setColour (i == choice ? colours::amberLight : juce::Colour (0xff4a4d52));
        g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (p));
    }

    paintBody (g, c, r, true);

    // A raised bar across the cap, its light end pointing at the letter.
    juce::Path bar;
    // The bar is built around the origin, with its long axis vertical. The transform t then
    // rotates it to the choice's angle and moves it onto the centre.
    bar.addRoundedRectangle (-9.0f, -r * 0.98f, 18.0f, r * 1.96f, 8.0f);
    const auto t = juce::AffineTransform::rotation (angle).translated (c);
    {
        auto placed = bar;
        placed.applyTransform (t);
        // The shadow needs a path that has already been placed, so a transformed copy is made. The
        // untransformed bar stays available for the fill and stroke below, which apply t
        // themselves.
        fillWithShadow (g, placed, juce::Colours::black.withAlpha (0.6f), 6, { 1, 4 });
    }
    // This gradient is set in canvas coordinates and is not rotated, so the light on the bar stays
    // the same whichever way the bar points.
    g.setGradientFill (juce::ColourGradient (colours::knobLight, c.x - 10.0f, c.y - r,
                                             colours::knobDark, c.x + 10.0f, c.y + r, false));
    g.fillPath (bar, t);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (bar, juce::PathStrokeType (1.5f), t);

    juce::Path line;
    line.startNewSubPath (onCircle (c, r * 0.35f, angle));
    line.lineTo (onCircle (c, r * 0.9f, angle));
    g.setColour (colours::pointer);
    g.strokePath (line, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void KnobArt::paintWide (juce::Graphics& g, juce::Rectangle<float> frame, float value)
{
    const auto cy = frame.getCentreY();
    const auto left = frame.getX() + 16.0f;
    const auto right = frame.getRight() - 16.0f;
    // value runs from 0 at the left stop to 1 at the right stop, which sit 16 px inside the frame.
    // For a 200 px wide frame at x = 0, value 0.5 puts the cap at 100.
    const auto x = left + (right - left) * value;

    // Position dots under the slot, one per sequencer length.
    g.setColour (colours::ink.withAlpha (0.7f));
    for (int i = 0; i < 8; ++i)
    {
        // Eight dots divide the travel into seven steps, so dot i lands where value equals i / 7.
        const auto px = left + (right - left) * (float) i / 7.0f;
        g.fillEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre ({ px, cy + 22.0f }));
    }

    // The slot.
    const auto slot = juce::Rectangle<float> (left - 6.0f, cy - 5.0f, right - left + 12.0f, 10.0f);
    // A translucent white copy drawn 1.5 px lower, under the slot, gives it a lit lower lip.
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.fillRoundedRectangle (slot.translated (0.0f, 1.5f), 5.0f);
    g.setColour (colours::track);
    g.fillRoundedRectangle (slot, 5.0f);

    // At the left stop the lit strip would have zero width, so it is skipped.
    if (x > left + 0.01f)
    {
        const auto lit = juce::Rectangle<float> (left - 3.0f, cy - 2.5f, x - left + 3.0f, 5.0f);
        g.setColour (colours::amber.withAlpha (0.3f));
        g.fillRoundedRectangle (lit.expanded (2.0f, 2.0f), 4.0f);
        g.setColour (colours::amber);
        g.fillRoundedRectangle (lit, 2.5f);
    }

    // The cap.
    const auto cap = juce::Rectangle<float> (22.0f, 40.0f).withCentre ({ x, cy });
    juce::Path capPath;
    capPath.addRoundedRectangle (cap, 5.0f);
    fillWithShadow (g, capPath, juce::Colours::black.withAlpha (0.5f), 6, { 1, 4 });
    g.setGradientFill (juce::ColourGradient (colours::knobLight, x, cap.getY(), colours::knobDark, x, cap.getBottom(), false));
    g.fillPath (capPath);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (capPath, juce::PathStrokeType (1.5f));
    g.setColour (colours::pointer);
    g.fillRoundedRectangle (juce::Rectangle<float> (3.5f, 26.0f).withCentre ({ x, cy }), 1.5f);
}

void KnobArt::paintMeter (juce::Graphics& g, juce::Rectangle<float> frame, float level, bool bypassed)
{
    const auto c = frame.getCentre();
    // Small enough to clear the readout panel that sits just below the meter.
    const auto outer = juce::jmin (frame.getWidth(), frame.getHeight()) * 0.5f - 19.0f;

    juce::Path bezel;
    bezel.addEllipse (juce::Rectangle<float> (2.0f * outer, 2.0f * outer).withCentre (c));
    fillWithShadow (g, bezel, juce::Colours::black.withAlpha (0.5f), 12, { 0, 5 });
    g.setGradientFill (juce::ColourGradient (colours::knobLight, c.x, c.y - outer, colours::knobDark.darker (0.5f), c.x, c.y + outer, false));
    g.fillPath (bezel);

    const auto faceR = outer - 10.0f;
    const auto face = juce::Rectangle<float> (2.0f * faceR, 2.0f * faceR).withCentre (c);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0b0c0d), c.x, c.y - faceR, juce::Colour (0xff1c1e21), c.x, c.y + faceR, false));
    g.fillEllipse (face);
    g.setColour (juce::Colours::black);
    g.drawEllipse (face, 2.0f);

    const auto ringR = faceR - 22.0f;
    const auto ringW = 15.0f;
    g.setColour (juce::Colour (0xff26282b));
    g.fillPath (arcBand (c, ringR, ringW, sweepStart, sweepEnd));

    // Scale ticks inside the face.
    for (int i = 0; i <= 20; ++i)
    {
        const auto a = angleForValue ((float) i / 20.0f);
        // i runs from 0 to 20, so 21 ticks are drawn. Every fifth tick is major, five in all, and
        // the last four (17 to 20) are red.
        const auto major = i % 5 == 0;
        juce::Path tick;
        tick.startNewSubPath (onCircle (c, ringR + ringW * 0.5f + 4.0f, a));
        tick.lineTo (onCircle (c, ringR + ringW * 0.5f + (major ? 13.0f : 8.0f), a));
        g.setColour ((i >= 17 ? juce::Colour (0xffe0533f) : colours::lightText).withAlpha (bypassed ? 0.3f : 0.75f));
        g.strokePath (tick, juce::PathStrokeType (major ? 2.5f : 1.5f));
    }

    if (! bypassed && level > 0.001f)
    {
        const auto a = angleForValue (level);
        // Amber through the body of the scale, warming to red near the top.
        const auto heat = [&] (float alpha)
        {
            // The gradient runs horizontally across the ring, so the colour depends on x position
            // and not on how far the arc extends.
            juce::ColourGradient grad (colours::amber.withMultipliedAlpha (alpha), c.x - ringR, c.y + ringR,
                                       juce::Colour (0xffff5a3c).withMultipliedAlpha (alpha), c.x + ringR, c.y + ringR, false);
            grad.addColour (0.55, colours::amberLight.withMultipliedAlpha (alpha));
            return grad;
        };
        g.setGradientFill (heat (0.1f));
        g.fillPath (arcBand (c, ringR, ringW * 2.3f, sweepStart, a));
        g.setGradientFill (heat (0.16f));
        g.fillPath (arcBand (c, ringR, ringW * 1.6f, sweepStart, a));
        g.setGradientFill (heat (1.0f));
        g.fillPath (arcBand (c, ringR, ringW * 0.8f, sweepStart, a));
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.fillPath (arcBand (c, ringR, ringW * 0.2f, sweepStart, a));
    }

    // Segment gaps: the ring reads as a row of lamps.
    g.setColour (juce::Colour (0xff101113));
    // The gaps are drawn after the lit arc, so they cut it into 40 segments. They go from i = 1 to
    // 39, leaving the two ends of the ring uncut.
    for (int i = 1; i < 40; ++i)
    {
        const auto angle = angleForValue ((float) i / 40.0f);
        juce::Path gap;
        gap.startNewSubPath (onCircle (c, ringR - ringW * 0.5f - 1.0f, angle));
        gap.lineTo (onCircle (c, ringR + ringW * 0.5f + 1.0f, angle));
        g.strokePath (gap, juce::PathStrokeType (2.0f));
    }

    g.setFont (boldFont (22.0f));
    g.setColour (colours::lightText.withAlpha (bypassed ? 0.35f : 0.8f));
    g.drawText (bypassed ? "BYPASS" : "OUT", juce::Rectangle<float> (160.0f, 30.0f).withCentre (c.translated (0.0f, 6.0f)),
                juce::Justification::centred, false);

    // Glass reflection over the upper half.
    juce::ColourGradient glass (juce::Colours::white.withAlpha (0.09f), c.x, face.getY(),
                                juce::Colours::white.withAlpha (0.0f), c.x, c.y, false);
    g.setGradientFill (glass);
    // Only the top half of the face gets the reflection, because the ellipse is faceR tall and the
    // gradient is transparent from the centre line down.
    g.fillEllipse (face.reduced (6.0f).withHeight (faceR));
}

void KnobArt::paintLed (juce::Graphics& g, juce::Rectangle<float> frame, float brightness)
{
    const auto c = frame.getCentre();
    const auto r = 11.0f;

    // Chrome bezel.
    const auto bezel = juce::Rectangle<float> (2.0f * r + 10.0f, 2.0f * r + 10.0f).withCentre (c);
    g.setGradientFill (juce::ColourGradient (colours::chrome, c.x, bezel.getY(), colours::chromeDark.darker (0.4f), c.x, bezel.getBottom(), false));
    g.fillEllipse (bezel);

    glow (g, c, r + 12.0f, colours::ledRed, 0.55f * brightness);

    const auto lens = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (c);
    const auto dark = juce::Colour (0xff3a0c08);
    const auto lit = colours::ledRed;
    // brightness blends each gradient stop from the dark lens colour towards the lit red: 0 leaves
    // it dark and 1 gives the full lit colours. The same factor scales the glow above and the
    // highlight below, which goes from alpha 0.35 to 0.7.
    g.setGradientFill (juce::ColourGradient (dark.interpolatedWith (lit.brighter (0.6f), brightness), c.x - 3.0f, c.y - 4.0f,
                                             dark.darker (0.6f).interpolatedWith (lit.darker (0.2f), brightness), c.x + r, c.y + r, true));
    g.fillEllipse (lens);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (lens, 1.5f);
    g.setColour (juce::Colours::white.withAlpha (0.35f + 0.35f * brightness));
    g.fillEllipse (juce::Rectangle<float> (7.0f, 5.0f).withCentre (c.translated (-3.5f, -5.0f)));
}
