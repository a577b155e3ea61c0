/*
 * Builds all three typefaces from the embedded font data in the singleton's constructor, so the
 * first call to any static getter creates every face at once. Each getter then hands out a shared
 * pointer to the face it stores.
 */
#include "ui/EmbeddedTypefaces.h"

#include "VexaBinaryData.h"

JUCE_IMPLEMENT_SINGLETON (EmbeddedTypefaces)

EmbeddedTypefaces::EmbeddedTypefaces()
    : regularFace (juce::Typeface::createSystemTypefaceFor (VexaBinary::OpenSansRegular_ttf,
                                                            (size_t) VexaBinary::OpenSansRegular_ttfSize)),
      boldFace (juce::Typeface::createSystemTypefaceFor (VexaBinary::OpenSansBold_ttf,
                                                         (size_t) VexaBinary::OpenSansBold_ttfSize)),
      digitsFace (juce::Typeface::createSystemTypefaceFor (VexaBinary::DSEG7ClassicRegular_ttf,
                                                           (size_t) VexaBinary::DSEG7ClassicRegular_ttfSize))
{
}

EmbeddedTypefaces::~EmbeddedTypefaces()
{
    // Resets the singleton's instance pointer, so a getter called after shutdown makes a new
    // instance rather than reaching the destroyed one.
    clearSingletonInstance();
}

juce::Typeface::Ptr EmbeddedTypefaces::regular() { return getInstance()->regularFace; }
juce::Typeface::Ptr EmbeddedTypefaces::bold() { return getInstance()->boldFace; }
juce::Typeface::Ptr EmbeddedTypefaces::digits() { return getInstance()->digitsFace; }
