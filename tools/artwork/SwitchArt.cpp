/*
 * Paints four two-state controls, each centred on the frame's centre at a fixed size, so only that
 * centre is read from the frame. Each method layers its parts in the same order: shadows from
 * fillWithShadow, a glow when on, gradient fills, dark outlines and pale highlights, each painted
 * over the last. The on state adds light and moves or recolours parts. Colours come from the art
 * palette, with a few fixed colours inline.
 */
#include "SwitchArt.h"

#include "ArtPalette.h"
#include "ArtTools.h"

using namespace art;

void SwitchArt::paintBatSwitch (juce::Graphics& g, juce::Rectangle<float> frame, bool on)
{
    const auto c = frame.getCentre();

    // Hex nut on a round washer.
    const auto washer = juce::Rectangle<float> (40.0f, 40.0f).withCentre (c);
    juce::Path washerPath;
    washerPath.addEllipse (washer);
    // The shadow goes down before the glow and the chrome fill, so both are painted over it.
    fillWithShadow (g, washerPath, juce::Colours::black.withAlpha (0.4f), 5, { 0, 2 });

    // The glow is drawn before the washer, so the washer is painted over its middle.
    if (on)
        glow (g, c, 26.0f, colours::amber, 0.9f);

    g.setGradientFill (juce::ColourGradient (colours::chrome, c.x, washer.getY(), colours::chromeDark, c.x, washer.getBottom(), false));
    g.fillPath (washerPath);
    // The ring round the washer is a second state cue beside the glow: amber when on, a fixed grey
    // when off.
    g.setColour (on ? colours::amber : juce::Colour (0xff5b5f64));
    g.drawEllipse (washer.reduced (1.5f), 3.0f);

    juce::Path nut;
    nut.addPolygon (c, 6, 14.0f, juce::MathConstants<float>::pi / 6.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc3c6ca), c.x - 10.0f, c.y - 12.0f, juce::Colour (0xff63676c), c.x + 10.0f, c.y + 12.0f, false));
    g.fillPath (nut);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.strokePath (nut, juce::PathStrokeType (1.0f));

    // The bat lever, foreshortened: pointing up when on, down when off.
    const auto dir = on ? -1.0f : 1.0f;
    const auto tip = c.translated (0.0f, dir * 26.0f);
    juce::Path lever;
    // The lever tapers from 9 units wide at the pivot to 12 at the tip. It is rounded by a 13-unit
    // disc at the tip and a 10-unit disc at the pivot.
    lever.startNewSubPath (c.x - 4.5f, c.y);
    lever.lineTo (tip.x - 6.0f, tip.y);
    lever.lineTo (tip.x + 6.0f, tip.y);
    lever.lineTo (c.x + 4.5f, c.y);
    lever.closeSubPath();
    lever.addEllipse (juce::Rectangle<float> (13.0f, 13.0f).withCentre (tip));
    lever.addEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (c));
    fillWithShadow (g, lever, juce::Colours::black.withAlpha (0.55f), 4, { 1, 3 });
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, c.x - 6.0f, c.y, juce::Colour (0xff7d8187), c.x + 7.0f, c.y, false));
    g.fillPath (lever);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (lever, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.fillEllipse (juce::Rectangle<float> (5.0f, 4.0f).withCentre (tip.translated (-2.5f, -2.5f)));
}

void SwitchArt::paintSlideToggle (juce::Graphics& g, juce::Rectangle<float> frame, bool on)
{
    const auto c = frame.getCentre();
    // The corner radius of 12 is half the 24-unit height, so the slot is a pill.
    const auto slot = juce::Rectangle<float> (58.0f, 24.0f).withCentre (c);

    // A pale copy painted first, 1.5 units lower, leaves a light edge under the slot.
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.fillRoundedRectangle (slot.translated (0.0f, 1.5f), 12.0f);
    g.setColour (colours::track);
    g.fillRoundedRectangle (slot, 12.0f);

    if (on)
    {
        const auto litArea = slot.reduced (4.0f);
        g.setColour (colours::amber.withAlpha (0.35f));
        g.fillRoundedRectangle (litArea.expanded (2.0f), 10.0f);
        g.setGradientFill (juce::ColourGradient (colours::amberLight.brighter (0.3f), c.x, litArea.getY(), colours::amber.darker (0.3f), c.x, litArea.getBottom(), false));
        g.fillRoundedRectangle (litArea, 8.0f);
    }
    else
    {
        g.setColour (juce::Colour (0xff2e3034));
        g.fillRoundedRectangle (slot.reduced (4.0f), 8.0f);
    }

    // The thumb sits left for off and right for on.
    const auto thumbX = on ? slot.getRight() - 14.0f : slot.getX() + 14.0f;
    const auto thumb = juce::Rectangle<float> (28.0f, 34.0f).withCentre ({ thumbX, c.y });
    juce::Path thumbPath;
    thumbPath.addRoundedRectangle (thumb, 7.0f);
    fillWithShadow (g, thumbPath, juce::Colours::black.withAlpha (0.5f), 5, { 0, 3 });
    g.setGradientFill (juce::ColourGradient (colours::knobLight.brighter (0.2f), thumbX, thumb.getY(), colours::knobDark, thumbX, thumb.getBottom(), false));
    g.fillPath (thumbPath);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (thumbPath, juce::PathStrokeType (1.5f));

    // Grip ridges.
    for (int i = -1; i <= 1; ++i)
    {
        const auto x = thumbX + (float) i * 6.0f;
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRect (juce::Rectangle<float> (2.0f, 18.0f).withCentre ({ x, c.y }));
        g.setColour (juce::Colours::white.withAlpha (0.18f));
        g.fillRect (juce::Rectangle<float> (1.0f, 18.0f).withCentre ({ x + 1.5f, c.y }));
    }
}

void SwitchArt::paintHitButton (juce::Graphics& g, juce::Rectangle<float> frame, bool on)
{
    const auto c = frame.getCentre().translated (0.0f, -2.0f);

    // Bezel ring.
    const auto bezel = juce::Rectangle<float> (60.0f, 60.0f).withCentre (c);
    juce::Path bezelPath;
    bezelPath.addEllipse (bezel);
    fillWithShadow (g, bezelPath, juce::Colours::black.withAlpha (0.8f), 5, { 0, 2 });
    g.setGradientFill (juce::ColourGradient (colours::knobLight, c.x, bezel.getY(), juce::Colour (0xff111213), c.x, bezel.getBottom(), false));
    g.fillPath (bezelPath);
    g.setColour (juce::Colour (0xff08090a));
    g.fillEllipse (bezel.reduced (5.0f));

    // The cap: raised and dark when released, pushed in and lit when held.
    const auto capCentre = c.translated (0.0f, on ? 1.5f : -1.0f);
    const auto capR = on ? 21.0f : 22.0f;
    const auto cap = juce::Rectangle<float> (2.0f * capR, 2.0f * capR).withCentre (capCentre);

    // Only the gradient is chosen per state, and the shared fill and outline below paint the cap
    // with it. The held cap gets a glow and a radial gradient but no shadow; the released cap gets
    // a shadow and a linear gradient.
    if (on)
    {
        glow (g, capCentre, 31.0f, juce::Colour (0xffff5030), 0.9f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffd0a0), capCentre.x - 4.0f, capCentre.y - 6.0f,
                                                 juce::Colour (0xffd83a1e), capCentre.x + capR, capCentre.y + capR, true));
    }
    else
    {
        juce::Path capPath;
        capPath.addEllipse (cap);
        fillWithShadow (g, capPath, juce::Colours::black.withAlpha (0.7f), 4, { 0, 3 });
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff7a2a20), capCentre.x, cap.getY(),
                                                 juce::Colour (0xff3a1410), capCentre.x, cap.getBottom(), false));
    }

    g.fillEllipse (cap);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (cap, 1.5f);
    g.setColour (juce::Colours::white.withAlpha (on ? 0.45f : 0.22f));
    g.fillEllipse (juce::Rectangle<float> (capR * 1.1f, capR * 0.6f).withCentre (capCentre.translated (-capR * 0.15f, -capR * 0.5f)));
}

void SwitchArt::paintSyncButton (juce::Graphics& g, juce::Rectangle<float> frame, bool on)
{
    const auto c = frame.getCentre();
    const auto body = juce::Rectangle<float> (30.0f, 30.0f).withCentre (c);

    juce::Path bodyPath;
    bodyPath.addRoundedRectangle (body, 7.0f);
    fillWithShadow (g, bodyPath, juce::Colours::black.withAlpha (0.5f), 3, { 0, 2 });
    if (on)
        glow (g, c, 20.0f, colours::amber, 0.8f);

    g.setGradientFill (juce::ColourGradient (on ? colours::amberLight.brighter (0.2f) : colours::knobLight, c.x, body.getY(),
                                             on ? colours::amber.darker (0.35f) : colours::knobDark, c.x, body.getBottom(), false));
    g.fillPath (bodyPath);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (bodyPath, juce::PathStrokeType (1.5f));

    // Two chasing arrows: the sync mark.
    const auto glyph = on ? juce::Colour (0xff2a1606) : colours::lightText;
    g.setColour (glyph);
    const auto r = 7.5f;
    for (int half = 0; half < 2; ++half)
    {
        // The two arcs start half a turn apart, at 0.35 and pi + 0.35 radians. Each spans pi -
        // 0.9, leaving a 0.9 radian gap before the next arc begins.
        const auto start = (float) half * juce::MathConstants<float>::pi + 0.35f;
        const auto end = start + juce::MathConstants<float>::pi - 0.9f;
        juce::Path arc;
        arc.addCentredArc (c.x, c.y, r, r, 0.0f, start, end, true);
        g.strokePath (arc, juce::PathStrokeType (2.2f));
        const auto tip = onCircle (c, r, end);
        const auto tangent = end + juce::MathConstants<float>::halfPi;
        juce::Path head;
        // The head is placed with onCircle around the arc's end point. Its apex is at distance 4.5
        // and angle end plus a quarter turn; its base corners are at distances 3.5 and -3.5 at
        // angle end.
        head.addTriangle (onCircle (tip, 4.5f, tangent), onCircle (tip, 3.5f, end), onCircle (tip, -3.5f, end));
        g.fillPath (head);
    }
}
