/*
 * Draws the header icon glyphs and a padlock as vector paths. Each glyph helper builds a path
 * inside the rectangle it is given, using even-odd filling where cut-outs must show as holes.
 * paintGlyph centres a fixed-size rectangle on the frame, picks the helper, paints a glow first
 * when on, and fills the path in the on or off colour. paintPadlock strokes and fills its parts
 * directly.
 */
#include "IconArt.h"

#include "ArtPalette.h"
#include "ArtTools.h"

using namespace art;

namespace
{
// Disk outline with 3 unit rounded corners and a 6 unit chamfer at the top right. The shutter and
// label shapes added after it become holes under even-odd filling.
juce::Path floppy (juce::Rectangle<float> r)
{
    juce::Path p;
    p.startNewSubPath (r.getX() + 3.0f, r.getY());
    p.lineTo (r.getRight() - 6.0f, r.getY());
    p.lineTo (r.getRight(), r.getY() + 6.0f);
    p.lineTo (r.getRight(), r.getBottom() - 3.0f);
    p.quadraticTo (r.getRight(), r.getBottom(), r.getRight() - 3.0f, r.getBottom());
    p.lineTo (r.getX() + 3.0f, r.getBottom());
    p.quadraticTo (r.getX(), r.getBottom(), r.getX(), r.getBottom() - 3.0f);
    p.lineTo (r.getX(), r.getY() + 3.0f);
    p.quadraticTo (r.getX(), r.getY(), r.getX() + 3.0f, r.getY());
    p.closeSubPath();

    // Shutter and label window, cut out.
    const auto w = r.getWidth();
    p.addRectangle (r.getX() + w * 0.25f, r.getY() + 3.0f, w * 0.45f, r.getHeight() * 0.28f);
    p.addRoundedRectangle (r.getX() + 5.0f, r.getCentreY() + 2.0f, w - 10.0f, r.getBottom() - r.getCentreY() - 6.0f, 1.5f);
    p.setUsingNonZeroWinding (false);
    return p;
}

// A lid bar, a handle, and a body that narrows by 2 units on each side toward the bottom. The
// three 2 unit ribs at -5.5, 0 and 5.5 from the centre lie inside the body, and even-odd filling
// cuts them out.
juce::Path bin (juce::Rectangle<float> r)
{
    juce::Path p;
    const auto lidY = r.getY() + 4.0f;
    p.addRoundedRectangle (r.getX(), lidY, r.getWidth(), 3.5f, 1.5f);
    p.addRoundedRectangle (r.getCentreX() - 5.0f, r.getY(), 10.0f, 5.0f, 1.5f);
    juce::Path body;
    body.startNewSubPath (r.getX() + 2.5f, lidY + 5.5f);
    body.lineTo (r.getRight() - 2.5f, lidY + 5.5f);
    body.lineTo (r.getRight() - 4.5f, r.getBottom());
    body.lineTo (r.getX() + 4.5f, r.getBottom());
    body.closeSubPath();
    p.addPath (body);

    // Ribs, cut out of the body.
    for (int i = -1; i <= 1; ++i)
        p.addRoundedRectangle (r.getCentreX() + (float) i * 5.5f - 1.0f, lidY + 9.0f, 2.0f, r.getBottom() - lidY - 13.0f, 1.0f);

    p.setUsingNonZeroWinding (false);
    return p;
}

// Pips sit at the centre and 27 percent of the width in from each corner, each 17 percent of the
// width across. In a 30 unit die that is 8.1 units in and 5.1 across. Even-odd filling turns them
// into holes.
juce::Path die (juce::Rectangle<float> r)
{
    juce::Path p;
    p.addRoundedRectangle (r, 5.0f);
    const auto pip = r.getWidth() * 0.17f;
    const auto inset = r.getWidth() * 0.27f;
    for (auto c : { r.getCentre(), r.getTopLeft().translated (inset, inset), r.getTopRight().translated (-inset, inset),
                    r.getBottomLeft().translated (inset, -inset), r.getBottomRight().translated (-inset, -inset) })
        p.addEllipse (juce::Rectangle<float> (pip, pip).withCentre (c));
    p.setUsingNonZeroWinding (false);
    return p;
}

// Symmetric bell from the top centre, flaring to a 26 unit rim 6 units above the bottom, with a
// clapper ellipse below the rim and a knob on top. Non-zero winding is kept, so the knob merges
// with the body.
juce::Path bell (juce::Rectangle<float> r)
{
    juce::Path p;
    const auto cx = r.getCentreX();
    const auto top = r.getY() + 2.5f;
    const auto rim = r.getBottom() - 6.0f;
    p.startNewSubPath (cx, top);
    p.cubicTo (cx + 9.0f, top, cx + 9.5f, top + 6.0f, cx + 9.5f, rim - 8.0f);
    p.quadraticTo (cx + 10.0f, rim - 2.0f, cx + 13.0f, rim);
    p.lineTo (cx - 13.0f, rim);
    p.quadraticTo (cx - 10.0f, rim - 2.0f, cx - 9.5f, rim - 8.0f);
    p.cubicTo (cx - 9.5f, top + 6.0f, cx - 9.0f, top, cx, top);
    p.closeSubPath();
    p.addEllipse (cx - 4.0f, rim + 1.0f, 8.0f, 5.0f);
    p.addEllipse (cx - 2.5f, top - 2.5f, 5.0f, 5.0f);
    return p;
}

// Three bars, each 20 percent of the height and spaced 40 percent apart, so the last one ends at
// the bottom; in a 20 unit box they start at 0, 8 and 16.
juce::Path bars (juce::Rectangle<float> r)
{
    juce::Path p;
    for (int i = 0; i < 3; ++i)
        p.addRoundedRectangle (r.getX(), r.getY() + (float) i * r.getHeight() * 0.4f, r.getWidth(), r.getHeight() * 0.2f, 2.0f);
    return p;
}

// The arc runs from 0.7 to 2π minus 0.7 radians, measured clockwise from twelve o'clock, which
// leaves a gap at the top for the stem. Both strokes become filled outlines, so one fillPath draws
// the whole symbol.
juce::Path power (juce::Rectangle<float> r)
{
    const auto c = r.getCentre();
    const auto radius = r.getWidth() * 0.4f;
    juce::Path arc;
    arc.addCentredArc (c.x, c.y + 1.0f, radius, radius, 0.0f, 0.7f, juce::MathConstants<float>::twoPi - 0.7f, true);
    juce::Path p;
    juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (p, arc);
    juce::Path stem;
    stem.startNewSubPath (c.x, r.getY());
    stem.lineTo (c.x, c.y + 1.0f);
    juce::Path stemStroke;
    juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (stemStroke, stem);
    p.addPath (stemStroke);
    return p;
}
}

void IconArt::paintGlyph (juce::Graphics& g, juce::Rectangle<float> frame, Glyph glyph, bool on)
{
    juce::Path p;

    switch (glyph)
    {
        case Glyph::previous:
        case Glyph::next:
        {
            const auto c = frame.getCentre();
            const auto up = glyph == Glyph::previous;
            const auto h = 10.0f;
            // previous points up, with its base 5 below the centre and its apex 5 above; next
            // swaps the signs and points down. Both are 18 units wide.
            p.addTriangle (c.x - 9.0f, c.y + (up ? h : -h) * 0.5f, c.x + 9.0f, c.y + (up ? h : -h) * 0.5f, c.x, c.y - (up ? h : -h) * 0.5f);
            p = p.createPathWithRoundedCorners (1.5f);
            break;
        }
        // Each glyph has its own fixed box size, centred on the frame whatever the frame's size.
        case Glyph::save:      p = floppy (juce::Rectangle<float> (30.0f, 30.0f).withCentre (frame.getCentre())); break;
        case Glyph::remove:    p = bin (juce::Rectangle<float> (26.0f, 32.0f).withCentre (frame.getCentre())); break;
        case Glyph::randomise: p = die (juce::Rectangle<float> (30.0f, 30.0f).withCentre (frame.getCentre())); break;
        case Glyph::bell:      p = bell (juce::Rectangle<float> (28.0f, 30.0f).withCentre (frame.getCentre())); break;
        case Glyph::menu:      p = bars (juce::Rectangle<float> (24.0f, 20.0f).withCentre (frame.getCentre())); break;
        case Glyph::power:     p = power (juce::Rectangle<float> (26.0f, 26.0f).withCentre (frame.getCentre())); break;
    }

    // The glow goes down before the glyph so the glyph stays on top; its radius is half the
    // frame's shorter side.
    if (on)
        glow (g, frame.getCentre(), juce::jmin (frame.getWidth(), frame.getHeight()) * 0.5f, juce::Colours::white, 0.12f);

    g.setColour (on ? colours::iconOn : colours::iconOff);
    g.fillPath (p);
}

void IconArt::paintPadlock (juce::Graphics& g, juce::Rectangle<float> frame, bool light)
{
    const auto c = frame.getCentre();
    // The body is 44 by 34 and centred 11 below the frame centre, which leaves room for the
    // shackle above.
    const auto body = juce::Rectangle<float> (44.0f, 34.0f).withCentre (c.translated (0.0f, 11.0f));

    juce::Path shackle;
    // The shackle arc goes from left to right over the top, centred 2 above the body. The right
    // leg continues into the body, and the left leg is a separate subpath, so both ends tuck under
    // the body drawn next.
    shackle.addCentredArc (c.x, body.getY() - 2.0f, 13.0f, 14.0f, 0.0f, -juce::MathConstants<float>::halfPi,
                           juce::MathConstants<float>::halfPi, true);
    shackle.lineTo (c.x + 13.0f, body.getY() + 2.0f);
    shackle.startNewSubPath (c.x - 13.0f, body.getY() + 2.0f);
    shackle.lineTo (c.x - 13.0f, body.getY() - 2.0f);

    // light chooses the outline and metal colours for the light variant.
    const auto outline = light ? juce::Colour (0xff0e0f10) : colours::ink;
    const auto metal = light ? colours::lightText : colours::chromeDark.darker (0.3f);
    g.setColour (outline);
    // A 10 wide outline stroke under a 5.5 wide metal stroke leaves a 2.25 unit rim on each side.
    g.strokePath (shackle, juce::PathStrokeType (10.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (metal);
    g.strokePath (shackle, juce::PathStrokeType (5.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (outline);
    // The outline is filled 2.5 units larger first, then the body gets a gradient from a lighter
    // amber at the top to a darker one at the bottom.
    g.fillRoundedRectangle (body.expanded (2.5f), 7.0f);
    g.setGradientFill (juce::ColourGradient (colours::amberLight.brighter (0.3f), c.x, body.getY(), colours::amber.darker (0.35f), c.x, body.getBottom(), false));
    g.fillRoundedRectangle (body, 5.0f);

    g.setColour (outline);
    // Keyhole: a 9 unit circle 3 above the body centre and a 4 by 11 slot 4 below it.
    g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (body.getCentre().translated (0.0f, -3.0f)));
    g.fillRect (juce::Rectangle<float> (4.0f, 11.0f).withCentre (body.getCentre().translated (0.0f, 4.0f)));
}
