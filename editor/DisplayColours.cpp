/*
 * Chooses the state colour for the canvas step numbers and the word or sign pairs. The length test
 * comes first, so with length 4 the step 5 is grey even while step 5 sounds.
 */
#include "editor/DisplayColours.h"

namespace DisplayColours
{
juce::Colour stepNumberColour (int step, int length, int currentStep)
{
    if (step >= length)
        return beyondLength;

    return step == currentStep ? active : inactive;
}

juce::Colour pairColour (int entry, int state)
{
    return entry == state ? active : inactive;
}

juce::Colour lightPairColour (int entry, int state)
{
    return entry == state ? lightActive : lightInactive;
}
} // namespace DisplayColours
