/*
 * Sends TextClipboard's copy and paste to JUCE's SystemClipboard through one implementation, which
 * system() hands out.
 */
#include "engine/TextClipboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class SystemTextClipboard final : public TextClipboard
{
public:
    void copyText (const juce::String& text) override { juce::SystemClipboard::copyTextToClipboard (text); }
    juce::String getText() override { return juce::SystemClipboard::getTextFromClipboard(); }
};
} // namespace

TextClipboard& TextClipboard::system()
{
    // Built on the first call, so every caller shares this one object.
    static SystemTextClipboard clipboard;
    return clipboard;
}
