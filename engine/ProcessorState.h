#pragma once

#include <memory>
#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/XmlDocument.h"
#include "engine/TextClipboard.h"

class VexaProcessor;

// The whole state of a processor travels as one element: the host's saved state
// (with the preset name and the lock list added), a preset file and the clipboard
// text. This class builds that element, applies it on each of those paths, and
// reads and writes the preset files, the Init preset and the clipboard.
//
// Applying runs on the host's or the message thread while blocks may run, so it
// never touches a DSP object: it sets the parameters (which flag the audio thread)
// and posts the fade and the state reset for the audio thread to carry out at the
// start of its next block.
class ProcessorState
{
public:
    explicit ProcessorState (VexaProcessor& owner) noexcept;

    // The element without the preset name and the lock list. Built under the
    // processor's callback lock, so it never mixes two blocks' values.
    std::unique_ptr<juce::XmlElement> createStateXml() const;

    // The element with the preset name and the lock list; without them when the
    // XML reader would refuse the state that holds them.
    void getStateInformation (juce::MemoryBlock& destData) const;
    void setStateInformation (const void* data, int sizeInBytes);

    // The same, saying whether the block held a state of this product (anything
    // else changes nothing but the fade).
    bool applyHostState (const void* data, int sizeInBytes);

    // Applies an element (which may be null). Every call fades the input in anew;
    // only an element with the product's tag changes anything else. A preset file
    // leaves "Bypass" and the locked parameters alone.
    void applyStateXml (const juce::XmlElement* xml, bool fromPresetFile);

    // True when the file held a state of this product and it was applied. Only a
    // regular file (or a link to one) is read.
    bool loadPresetFile (const juce::String& path);

    // The same for a preset file's bytes, read by whoever had the file.
    bool loadPresetData (const void* data, size_t numBytes);

    // Empty on success, otherwise a text for the editor to show, with the
    // system's reason where the file could not be written ("it is read-only
    // (permission denied)"). An existing file is only replaced by a complete new
    // one, and one this process may not write is left as it is.
    juce::String savePresetFile (const juce::String& path) const;

    // Applies the Init preset of the presets folder, whose values then become the
    // parameter defaults; without one, every parameter goes to its default.
    void loadInitPreset();

    void copyStateToClipboard() const;

    // Applies the clipboard's text when it holds a state of this product; false,
    // with nothing changed, when it does not.
    bool pasteStateFromClipboard();

    juce::String getStateTag() const;

    // Preset files carry this within their first 4096 bytes, or they are ignored.
    static juce::String getPresetMarker();
    static bool hasPresetMarker (const void* data, size_t numBytes);

    static juce::String getSaveErrorText();

    // Where copy and paste go.
    TextClipboard* clipboard = &TextClipboard::system();

private:
    // The element of a document read from outside, holding only the attributes
    // a state has; null when nothing was read.
    std::unique_ptr<juce::XmlElement> stateElement (const std::optional<vorel::XmlDocument>& document) const;

    void restoreParameters (const juce::XmlElement& xml, bool fromPresetFile);

    VexaProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE (ProcessorState)
};
