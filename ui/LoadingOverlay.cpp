/*
 * Paints a grey wash over the whole area, a faint word followed by a growing row of dots, and a
 * dashed border inset by seven pixels. The owner's timer drives the dots, and each tick repaints
 * the cover.
 */
#include "ui/LoadingOverlay.h"

#include "core/ScrambledText.h"

namespace vorel
{
namespace
{
constexpr ScrambledText loadingText { "Loading" };
static_assert (loadingText.length() == 7);
} // namespace

LoadingOverlay::LoadingOverlay()
{
    // Kept on top, so sibling components added later still stay underneath the cover.
    setAlwaysOnTop (true);
}

LoadingOverlay::~LoadingOverlay() = default;

void LoadingOverlay::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.fillAll (juce::Colour (0xffc9c9c9).withAlpha (0.55f));

    g.setFont (juce::Font (50.0f));
    g.setColour (juce::Colour (0xff202020).withAlpha (0.15f));

    // The word ends just right of the centre and the dots grow from there, so
    // the word stays still while they count.
    g.drawText (loadingText.toString(), 0, h / 2 - 25, w / 2 + 50, 50, juce::Justification::right, true);
    // The word's box is w / 2 + 50 wide and right-justified, so its text ends where the dots
    // begin. For example, at 400 wide both meet at x 250.
    g.drawText (dots, w / 2 + 50, h / 2 - 25, w / 2, 50, juce::Justification::left, true);

    const float dashes[] = { 12.0f, 12.0f };
    const auto right = (float) (w - 7);
    const auto bottom = (float) (h - 7);

    g.drawDashedLine ({ 7.0f, 7.0f, right, 7.0f }, dashes, 2, 5.0f);
    g.drawDashedLine ({ right, 7.0f, right, bottom }, dashes, 2, 5.0f);
    g.drawDashedLine ({ right, bottom, 7.0f, bottom }, dashes, 2, 5.0f);
    g.drawDashedLine ({ 7.0f, bottom, 7.0f, 7.0f }, dashes, 2, 5.0f);
}

void LoadingOverlay::timerCallback()
{
    dots << ".";

    // A fourth dot clears the string, so the row runs one, two, three dots, then none.
    if (dots.length() > 3)
        dots.clear();

    repaint();
}
} // namespace vorel
