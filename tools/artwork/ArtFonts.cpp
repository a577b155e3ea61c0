/*
 * Loads the regular and bold Open Sans typefaces from a fixed system folder the first time each is
 * asked for and caches them in two function-static slots until release() empties them. available()
 * triggers both loads.
 */
#include "ArtFonts.h"

namespace
{
const char* const fontFolder = "/usr/share/fonts/truetype/open-sans/";
}

juce::Typeface::Ptr ArtFonts::load (const char* fileName)
{
    juce::MemoryBlock data;

    // A missing or empty file gives a null pointer, which leaves the slot empty, so the next call
    // tries the load again.
    if (! juce::File (juce::String (fontFolder) + fileName).loadFileAsData (data) || data.isEmpty())
        return {};

    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

juce::Typeface::Ptr& ArtFonts::slot (int index)
{
    // Index 0 is regular and 1 is bold; these two are the only indices used.
    static juce::Typeface::Ptr faces[2];
    return faces[index];
}

juce::Typeface::Ptr ArtFonts::regular()
{
    auto& face = slot (0);
    if (face == nullptr)
        face = load ("OpenSans-Regular.ttf");
    return face;
}

juce::Typeface::Ptr ArtFonts::bold()
{
    auto& face = slot (1);
    if (face == nullptr)
        face = load ("OpenSans-Bold.ttf");
    return face;
}

void ArtFonts::release()
{
    slot (0) = nullptr;
    slot (1) = nullptr;
}

bool ArtFonts::available()
{
    return regular() != nullptr && bold() != nullptr;
}
