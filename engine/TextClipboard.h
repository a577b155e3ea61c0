#pragma once

#include <juce_core/juce_core.h>

// The clipboard that the Options menu's copy and paste use. The system clipboard
// needs a display; anything else (tests, for one) can stand in its place.
class TextClipboard
{
public:
    virtual ~TextClipboard() = default;

    virtual void copyText (const juce::String& text) = 0;
    virtual juce::String getText() = 0;

    // The desktop's clipboard, through JUCE.
    static TextClipboard& system();
};
