#include "PanelArt.h"

#include "ArtPalette.h"
#include "ArtTools.h"

#include <cmath>

using namespace art;

namespace
{
juce::Path roundedBox (juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

// A raised section panel on the faceplate, outlined by an engraved groove.
void section (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setGradientFill (juce::ColourGradient (colours::sectionFill.brighter (0.05f), 0.0f, r.getY(),
                                             colours::sectionFill.darker (0.04f), 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, 6.0f);
    engrave (g, roundedBox (r, 6.0f), 0.5f);
}

// A dark inset panel, sunk into the plate: the light captions sit on these.
void darkPanel (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.drawRoundedRectangle (r.translated (0.0f, 0.75f).expanded (0.5f), 6.5f, 1.0f);
    g.setGradientFill (juce::ColourGradient (colours::panelDeep, 0.0f, r.getY(), colours::panelDark.brighter (0.06f), 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, 6.0f);

    // Inner shadow along the top edge: the panel is recessed.
    juce::ColourGradient shade (juce::Colours::black.withAlpha (0.55f), 0.0f, r.getY(),
                                juce::Colours::black.withAlpha (0.0f), 0.0f, r.getY() + 7.0f, false);
    g.setGradientFill (shade);
    g.fillRoundedRectangle (r.withHeight (8.0f), 6.0f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawRoundedRectangle (r, 6.0f, 0.75f);
}

// A rounded plate whose left edge is cut by a round notch (the notch's centre
// lies left of the plate, so only a bite of it enters the plate).
juce::Path notchedPlate (juce::Rectangle<float> r, float corner, juce::Point<float> notchCentre, float notchRadius)
{
    const auto dx = r.getX() - notchCentre.x;
    const auto dy = std::sqrt (juce::jmax (0.0f, notchRadius * notchRadius - dx * dx));
    const auto turn = std::atan2 (dx, dy); // clockwise from the top, to where the notch meets the edge

    juce::Path p;
    p.startNewSubPath (r.getX() + corner, r.getY());
    p.lineTo (r.getRight() - corner, r.getY());
    p.quadraticTo (r.getRight(), r.getY(), r.getRight(), r.getY() + corner);
    p.lineTo (r.getRight(), r.getBottom() - corner);
    p.quadraticTo (r.getRight(), r.getBottom(), r.getRight() - corner, r.getBottom());
    p.lineTo (r.getX() + corner, r.getBottom());
    p.quadraticTo (r.getX(), r.getBottom(), r.getX(), r.getBottom() - corner);
    p.lineTo (r.getX(), notchCentre.y + dy);
    p.addCentredArc (notchCentre.x, notchCentre.y, notchRadius, notchRadius, 0.0f,
                     juce::MathConstants<float>::pi - turn, turn, false);
    p.lineTo (r.getX(), r.getY() + corner);
    p.quadraticTo (r.getX(), r.getY(), r.getX() + corner, r.getY());
    p.closeSubPath();
    return p;
}

void screw (juce::Graphics& g, juce::Point<float> c, float angle, float r = 4.5f)
{
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillEllipse (juce::Rectangle<float> (2.0f * r + 1.0f, 2.0f * r + 1.0f).withCentre (c.translated (0.3f, 0.7f)));
    g.setGradientFill (juce::ColourGradient (colours::chrome, c.x - r, c.y - r, colours::chromeDark, c.x + r, c.y + r, false));
    g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (c));
    juce::Path slot;
    slot.addRectangle (-r * 0.8f, -0.6f, r * 1.6f, 1.2f);
    slot.addRectangle (-0.6f, -r * 0.8f, 1.2f, r * 1.6f);
    g.setColour (juce::Colour (0xff45484c));
    g.fillPath (slot, juce::AffineTransform::rotation (angle).translated (c));
}
}

void PanelArt::paintBackground (juce::Graphics& g, juce::Rectangle<float> frame)
{
    const auto scale = frame.getWidth() / (float) canvasWidth;
    g.addTransform (juce::AffineTransform::scale (scale).translated (frame.getPosition()));

    const juce::Rectangle<float> canvas (0.0f, 0.0f, (float) canvasWidth, (float) canvasHeight);

    // Chassis and faceplate.
    g.setGradientFill (juce::ColourGradient (colours::chassis.brighter (0.1f), 0.0f, 0.0f, colours::chassisEdge, 0.0f, canvas.getBottom(), false));
    g.fillRect (canvas);

    const auto plate = canvas.reduced (5.0f);
    juce::ColourGradient plateFill (colours::plateLight, 0.0f, plate.getY(), colours::plateShade, 0.0f, plate.getBottom(), false);
    plateFill.addColour (0.5, colours::plate);
    g.setGradientFill (plateFill);
    g.fillRoundedRectangle (plate, 9.0f);
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.drawRoundedRectangle (plate.reduced (0.75f), 8.5f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (plate, 9.0f, 1.0f);

    // Header strip with the preset bar and action recesses.
    const juce::Rectangle<float> header (12.0f, 12.0f, 1147.0f, 62.0f);
    g.setGradientFill (juce::ColourGradient (colours::headerFill.brighter (0.08f), 0.0f, header.getY(), colours::headerFill, 0.0f, header.getBottom(), false));
    g.fillRoundedRectangle (header, 6.0f);
    engrave (g, roundedBox (header, 6.0f), 0.5f);

    for (auto r : { juce::Rectangle<float> (419.0f, 35.0f, 330.0f, 37.0f), juce::Rectangle<float> (1018.0f, 35.0f, 100.0f, 37.0f) })
    {
        g.setColour (juce::Colours::black.withAlpha (0.12f));
        g.fillRoundedRectangle (r, 5.0f);
        engrave (g, roundedBox (r, 5.0f), 0.5f);
    }

    // Ventilation slots between the preset bar and the action buttons.
    for (int i = 0; i < 16; ++i)
    {
        const auto slot = juce::Rectangle<float> (790.0f + (float) i * 13.0f, 36.0f, 5.0f, 30.0f);
        g.setColour (juce::Colours::white.withAlpha (0.55f));
        g.fillRoundedRectangle (slot.translated (0.0f, 0.75f), 2.5f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2c2f), 0.0f, slot.getY(), juce::Colour (0xff4a4d51), 0.0f, slot.getBottom(), false));
        g.fillRoundedRectangle (slot, 2.5f);
    }

    // Sections, where the controls and captions of each effect block sit.
    section (g, { 28.0f, 82.0f, 458.0f, 132.0f });   // pulse sequencer
    section (g, { 674.0f, 82.0f, 132.0f, 122.0f });  // feedback
    section (g, { 810.0f, 82.0f, 332.0f, 118.0f });  // input, mix, output
    section (g, { 28.0f, 220.0f, 168.0f, 158.0f });  // noise
    section (g, { 200.0f, 226.0f, 236.0f, 152.0f }); // jitter
    section (g, { 440.0f, 226.0f, 312.0f, 152.0f }); // frequency shifter
    section (g, { 756.0f, 210.0f, 210.0f, 168.0f }); // nonlinear distortion
    section (g, { 970.0f, 206.0f, 172.0f, 188.0f }); // line selector

    // The meter sits in a round well cut through the sections around it.
    const juce::Point<float> meterCentre (518.0f + 77.5f, 85.0f + 75.5f);
    const auto well = juce::Rectangle<float> (142.0f, 142.0f).withCentre (meterCentre);
    g.setColour (colours::plate);
    g.fillEllipse (well.expanded (2.0f));
    g.setGradientFill (juce::ColourGradient (colours::plateShade, 0.0f, well.getY(), colours::plateLight, 0.0f, well.getBottom(), false));
    g.fillEllipse (well);
    juce::Path wellPath;
    wellPath.addEllipse (well);
    engrave (g, wellPath, 0.5f);

    // Dark panels for the light captions.
    darkPanel (g, { 976.0f, 211.0f, 160.0f, 118.0f }); // selector letters
    darkPanel (g, { 24.0f, 384.0f, 938.0f, 80.0f });   // trip row

    // Fine divider between the trip controls and the hit buttons.
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRect (juce::Rectangle<float> (748.0f, 394.0f, 1.0f, 60.0f));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRect (juce::Rectangle<float> (747.0f, 394.0f, 1.0f, 60.0f));

    screw (g, { 17.0f, 17.0f }, 0.3f);
    screw (g, { 1154.0f, 17.0f }, 1.1f);
    screw (g, { 17.0f, 470.0f }, 0.7f);
    screw (g, { 1154.0f, 470.0f }, 0.2f);
}

void PanelArt::paintFrequencyPanel (juce::Graphics& g, juce::Rectangle<float> frame)
{
    // Drawn in the panel's canvas units (147 x 141) at twice the density.
    g.addTransform (juce::AffineTransform::scale (frame.getWidth() / 147.0f).translated (frame.getPosition()));

    // The plate stops short of the picture's bottom, where the "HZ" caption sits
    // on the section below it, and its left edge is cut around the direction
    // switch, which stands half over it: no edge line runs through either.
    const juce::Rectangle<float> body (2.0f, 2.0f, 143.0f, 124.0f);
    const juce::Point<float> switchCentre (-6.5f, 79.5f);
    const auto notchRadius = 17.5f;

    const auto bodyPath = notchedPlate (body, 8.0f, switchCentre, notchRadius);
    fillWithShadow (g, bodyPath, juce::Colours::black.withAlpha (0.35f), 4, { 0, 2 });
    g.setGradientFill (juce::ColourGradient (colours::plateLight, 0.0f, body.getY(), colours::plateShade, 0.0f, body.getBottom(), false));
    g.fillPath (bodyPath);
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.strokePath (notchedPlate (body.reduced (0.75f), 7.5f, switchCentre, notchRadius + 0.75f), juce::PathStrokeType (0.75f));
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (bodyPath, juce::PathStrokeType (0.75f));

    for (auto corner : { juce::Point<float> (9.0f, 9.0f), { 138.0f, 9.0f }, { 9.0f, 119.0f }, { 138.0f, 119.0f } })
        screw (g, corner, corner.x * 0.01f + corner.y * 0.02f, 3.0f);

    // The readout window around the three digits.
    const juce::Rectangle<float> window (18.0f, 40.0f, 111.0f, 52.0f);
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.fillRoundedRectangle (window.expanded (2.0f).translated (0.0f, 1.0f), 5.0f);
    g.setColour (juce::Colour (0xff2a2c2f));
    g.fillRoundedRectangle (window.expanded (2.0f), 5.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0d0e10), 0.0f, window.getY(), juce::Colour (0xff1d2024), 0.0f, window.getBottom(), false));
    g.fillRoundedRectangle (window, 4.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.08f), 0.0f, window.getY(),
                                             juce::Colours::white.withAlpha (0.0f), 0.0f, window.getCentreY(), false));
    g.fillRoundedRectangle (window.reduced (2.0f).withHeight (window.getHeight() * 0.45f), 3.0f);

    // A drag hint under the window: the readout turns like a knob.
    juce::Path arrows;
    const auto y = 106.0f;
    arrows.startNewSubPath (48.0f, y);
    arrows.quadraticTo (73.5f, y + 7.0f, 99.0f, y);
    juce::Path stroke;
    juce::PathStrokeType (1.5f).createStrokedPath (stroke, arrows);
    stroke.addTriangle (44.0f, y - 1.0f, 51.0f, y - 4.0f, 50.5f, y + 3.0f);
    stroke.addTriangle (103.0f, y - 1.0f, 96.0f, y - 4.0f, 96.5f, y + 3.0f);
    engrave (g, stroke, 0.5f);
    g.setColour (colours::ink.withAlpha (0.5f));
    g.fillPath (stroke);
}

void PanelArt::paintSticker (juce::Graphics& g, juce::Rectangle<float> frame)
{
    const auto c = frame.getCentre();
    const auto paper = juce::Rectangle<float> (frame.getWidth() - 20.0f, frame.getHeight() - 22.0f).withCentre (c);
    const auto tilt = juce::AffineTransform::rotation (-0.025f, c.x, c.y);

    juce::Path shape;
    shape.addRoundedRectangle (paper, 6.0f);
    shape.applyTransform (tilt);
    fillWithShadow (g, shape, juce::Colours::black.withAlpha (0.35f), 4, { 1, 2 });

    g.saveState();
    g.reduceClipRegion (shape);
    g.addTransform (tilt);
    g.setGradientFill (juce::ColourGradient (colours::paper, paper.getX(), paper.getY(), colours::paper.darker (0.06f), paper.getRight(), paper.getBottom(), false));
    g.fillRect (paper);

    // Hazard band on the left edge.
    const auto band = paper.withWidth (40.0f);
    g.setColour (juce::Colour (0xffe2a52a));
    g.fillRect (band);
    g.saveState();
    g.reduceClipRegion (band.toNearestInt());
    g.setColour (colours::ink);
    for (int i = -5; i < 4; ++i)
    {
        juce::Path stripe;
        const auto x0 = band.getX() + (float) i * 16.0f;
        stripe.addQuadrilateral (x0, band.getBottom(), x0 + 8.0f, band.getBottom(), x0 + 8.0f + band.getHeight(), band.getY(), x0 + band.getHeight(), band.getY());
        g.fillPath (stripe);
    }
    g.restoreState();

    const auto text = paper.withTrimmedLeft (48.0f).reduced (6.0f, 4.0f);
    g.setColour (colours::activeRed);
    g.setFont (boldFont (24.0f));
    g.drawText ("DO NOT PRESS", text.withTrimmedBottom (text.getHeight() * 0.45f), juce::Justification::centredLeft, false);
    g.setColour (colours::ink);
    g.setFont (boldFont (15.0f));
    g.drawText ("CALIBRATED AT 42 HZ", text.withTrimmedTop (text.getHeight() * 0.55f), juce::Justification::centredLeft, false);

    // A lifted corner catches the light.
    juce::Path curl;
    curl.addTriangle (paper.getRight() - 18.0f, paper.getY(), paper.getRight(), paper.getY(), paper.getRight(), paper.getY() + 18.0f);
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.fillPath (curl);
    g.restoreState();
}
