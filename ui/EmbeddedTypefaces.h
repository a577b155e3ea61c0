#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The typefaces built from the fonts embedded in the module, made once on first
// use and shared by every editor. They are let go when JUCE shuts down rather
// than when the module's statics are destroyed, so that the glyphs they cache
// are gone before JUCE's leak check counts what is left.
class EmbeddedTypefaces : private juce::DeletedAtShutdown
{
public:
    static juce::Typeface::Ptr regular();
    static juce::Typeface::Ptr bold();
    static juce::Typeface::Ptr digits();

    ~EmbeddedTypefaces() override;

    JUCE_DECLARE_SINGLETON (EmbeddedTypefaces, false)

private:
    EmbeddedTypefaces();

    juce::Typeface::Ptr regularFace, boldFace, digitsFace;
};
