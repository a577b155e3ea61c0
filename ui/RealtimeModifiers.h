#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorel
{
// The keys and mouse buttons held right now, as the widgets' press rules read
// them. JUCE asks the system for these, and a synthesised mouse event never
// changes what the system reports; while an Override lives, its state is
// reported instead. Message thread only.
class RealtimeModifiers
{
public:
    // The override's state while one lives, else JUCE's real-time reading.
    static juce::ModifierKeys get();

    // The left and right buttons trade places: a held right button reads as
    // the left one; anything else (left, or no button at all) reads as right.
    static juce::ModifierKeys withSwappedButtons (juce::ModifierKeys mods);

    // Reports `state` (which the holder may change) until destroyed; the
    // newest living override wins.
    class Override
    {
    public:
        explicit Override (juce::ModifierKeys initialState = {});
        ~Override();

        juce::ModifierKeys state;

    private:
        Override* previous = nullptr;

        JUCE_DECLARE_NON_COPYABLE (Override)
    };
};
} // namespace vorel
