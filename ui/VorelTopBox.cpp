/*
 * Paints the header box through RoundedBoxPainting from its public corner and colour fields.
 */
#include "ui/VorelTopBox.h"

#include "ui/RoundedBoxPainting.h"

namespace vorel
{
VorelTopBox::VorelTopBox()
{
    setInterceptsMouseClicks (false, false);
}

VorelTopBox::~VorelTopBox() = default;

void VorelTopBox::paint (juce::Graphics& g)
{
    RoundedBoxPainting::fill (g, getWidth(), getHeight(), (float) cornerSize, fillColour);
    // The outline is drawn after the fill so that it stays on top.
    RoundedBoxPainting::outline (g, getWidth(), getHeight(), (float) cornerSize, outlineColour, lowerOutlineColour);
}
} // namespace vorel
