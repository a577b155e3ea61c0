/*
 * Geometry and shading helpers for the artwork painters. Angles are measured clockwise from the
 * top and map knob values onto the 270-degree sweep, circle points and arc bands. The shading
 * calls paint shadows, radial glows and engraved grooves, and the font helpers size the cached
 * Open Sans typefaces.
 */
#include "ArtTools.h"

#include "ArtFonts.h"

namespace art
{
float angleForValue (float value)
{
    // The value is clamped to 0..1 first. For example, 0 gives -0.75π (the left end), 0.5 gives 0
    // (straight up) and 1.7 behaves like 1.
    return sweepStart + (sweepEnd - sweepStart) * juce::jlimit (0.0f, 1.0f, value);
}

juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    // The sine drives x and the negative cosine drives y because screen y grows downward, so angle
    // 0 is the top point and π/2 is the rightmost point.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

juce::Path arcBand (juce::Point<float> centre, float radius, float thickness, float fromAngle, float toAngle)
{
    juce::Path p;
    p.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
    juce::Path band;
    // Butt caps end the band squarely at the two angles instead of extending past them.
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt).createStrokedPath (band, p);
    return band;
}

void fillWithShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour shadow, int blur, juce::Point<int> offset)
{
    juce::DropShadow (shadow, blur, offset).drawForPath (g, shape);
}

void glow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float strength)
{
    // A strength of zero or less draws nothing.
    if (strength <= 0.0f)
        return;

    juce::ColourGradient gradient (colour.withMultipliedAlpha (strength), centre.x, centre.y,
                                   colour.withAlpha (0.0f), centre.x + radius, centre.y, true);
    // An extra stop at 35% of the radius keeps 45% of the centre alpha, so the glow fades quickly
    // near the middle.
    gradient.addColour (0.35, colour.withMultipliedAlpha (strength * 0.45f));
    g.setGradientFill (gradient);
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
}

void engrave (juce::Graphics& g, const juce::Path& outline, float scale)
{
    g.setColour (juce::Colours::white.withAlpha (0.55f));
    // The light line is drawn first, one scaled unit lower, and the dark line is drawn over it at
    // the true position.
    g.strokePath (outline, juce::PathStrokeType (1.0f * scale), juce::AffineTransform::translation (0.0f, 1.0f * scale));
    g.setColour (juce::Colours::black.withAlpha (0.32f));
    g.strokePath (outline, juce::PathStrokeType (1.0f * scale));
}

juce::Font boldFont (float height)
{
    return juce::Font (ArtFonts::bold()).withHeight (height);
}

juce::Font regularFont (float height)
{
    return juce::Font (ArtFonts::regular()).withHeight (height);
}
}
