/*
 * Draws the notice count as a rounded badge with the number centred, and draws nothing when count
 * is zero or below.
 */
#include "ui/VorelTopNotificationAmount.h"

namespace vorel
{
VorelTopNotificationAmount::VorelTopNotificationAmount()
{
    setInterceptsMouseClicks (false, false);
}

VorelTopNotificationAmount::~VorelTopNotificationAmount() = default;

void VorelTopNotificationAmount::paint (juce::Graphics& g)
{
    if (count <= 0)
        return;

    const auto width = getWidth();
    const auto height = getHeight();

    g.setColour (fillColour);
    // Insets the fill one pixel per side, clamped at zero, so a 20x14 badge gets an 18x12 fill.
    g.fillRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, width - 2), (float) juce::jmax (0, height - 2),
                            (float) cornerSize);

    g.setFont (juce::Font (12.0f));
    g.setColour (textColour);
    // The text gets a two-pixel inset and a single line.
    g.drawFittedText (juce::String (count), 2, 2, juce::jmax (0, width - 4), juce::jmax (0, height - 4),
                      juce::Justification::centred, 1);
}
} // namespace vorel
