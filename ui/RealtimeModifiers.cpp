/*
 * Returns the live modifier keys unless an Override is in scope; overrides nest, the newest one
 * wins, and each restores the one before it.
 */
#include "ui/RealtimeModifiers.h"

namespace vorel
{
namespace
{
RealtimeModifiers::Override* current = nullptr;
} // namespace

juce::ModifierKeys RealtimeModifiers::get()
{
    if (current != nullptr)
        return current->state;

    return juce::ModifierKeys::getCurrentModifiersRealtime();
}

juce::ModifierKeys RealtimeModifiers::withSwappedButtons (juce::ModifierKeys mods)
{
    using MK = juce::ModifierKeys;
    const auto flags = mods.getRawFlags();

    if ((flags & MK::rightButtonModifier) != 0)
        return MK ((flags & ~MK::rightButtonModifier) | MK::leftButtonModifier);

    // Without the right button the left one is dropped and the right set, so a state with no
    // button gains the right one.
    return MK ((flags & ~MK::leftButtonModifier) | MK::rightButtonModifier);
}

RealtimeModifiers::Override::Override (juce::ModifierKeys initialState)
    : state (initialState), previous (current)
{
    current = this;
}

RealtimeModifiers::Override::~Override()
{
    jassert (current == this);
    current = previous;
}
} // namespace vorel
