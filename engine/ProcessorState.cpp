#include "engine/ProcessorState.h"

#include <algorithm>
#include <cmath>

#include "core/FileNames.h"
#include "core/FileReplacement.h"
#include "core/RegularFile.h"
#include "core/WalkedPath.h"
#include "core/ScrambledText.h"
#include "core/XmlReader.h"
#include "engine/VexaProcessor.h"
#include "formats/PluginIdentity.h"

namespace
{
constexpr vorel::ScrambledText presetMarker { "Vexa_S" };
constexpr vorel::ScrambledText saveErrorText { "The preset was not saved" };
static_assert (presetMarker.length() == 6);
static_assert (saveErrorText.length() == 24);

constexpr size_t markerSearchBytes = 4096;

constexpr const char* versionAttribute = "Version";
constexpr const char* driftAttribute = "DiodeTemperatureDrift";
constexpr const char* presetAttribute = "Preset";
constexpr const char* lockAttribute = "ParameterLock";
constexpr const char* bypassId = "Bypass";

juce::String stepAttribute (int step)
{
    return "SequencerStep" + juce::String (step);
}

juce::String attributeName (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getName (50).removeCharacters (" ");
}

// Choice parameters travel as the text of their item, the others as their
// normalised value.
bool isChoice (const juce::AudioProcessorParameter& parameter)
{
    return dynamic_cast<const vorel::VorelParameterChoice*> (&parameter) != nullptr;
}

// A value from outside (host, file, clipboard) is only trusted once it is a
// finite number inside the normalised range: a switch read as 40 would otherwise
// reach the chain as a gain of 40.
float readNormalisedValue (const juce::AudioProcessorParameter& parameter, const juce::XmlElement& xml)
{
    const auto name = attributeName (parameter);
    const auto fallback = static_cast<double> (parameter.getDefaultValue());

    auto value = isChoice (parameter) ? static_cast<double> (parameter.getValueForText (xml.getStringAttribute (name)))
                                      : xml.getDoubleAttribute (name, fallback);

    if (! std::isfinite (value))
        value = fallback;

    return static_cast<float> (juce::jlimit (0.0, 1.0, value));
}

// After the Init preset: its values become what "default" means for the host,
// the editor's reset and any later missing attribute.
void makeCurrentValueTheDefault (juce::AudioProcessorParameter& parameter)
{
    if (auto* floatParameter = dynamic_cast<vorel::VorelParameterFloat*> (&parameter))
    {
        const auto& range = floatParameter->range;
        floatParameter->defaultValue = range.snapToLegalValue (range.convertFrom0to1 (floatParameter->getValue()));
    }
    else if (auto* choice = dynamic_cast<vorel::VorelParameterChoice*> (&parameter))
    {
        const auto& range = choice->range;
        choice->defaultIndex = range.snapToLegalValue (range.convertFrom0to1 (choice->getValue()));
    }
    else if (auto* boolParameter = dynamic_cast<vorel::VorelParameterBool*> (&parameter))
    {
        boolParameter->defaultValue = boolParameter->getValue();
    }
}
} // namespace

ProcessorState::ProcessorState (VexaProcessor& owner) noexcept
    : processor (owner)
{
}

juce::String ProcessorState::getStateTag() const
{
    return processor.settingsStore.getProductName() + "_SETTINGS";
}

juce::String ProcessorState::getPresetMarker()
{
    return presetMarker.toString();
}

juce::String ProcessorState::getSaveErrorText()
{
    return saveErrorText.toString();
}

//==============================================================================
std::unique_ptr<juce::XmlElement> ProcessorState::createStateXml() const
{
    const juce::ScopedLock lock (processor.getCallbackLock());

    auto xml = std::make_unique<juce::XmlElement> (getStateTag());

    for (auto* parameter : processor.getParameters())
    {
        if (isChoice (*parameter))
            xml->setAttribute (attributeName (*parameter), parameter->getCurrentValueAsText());
        else
            xml->setAttribute (attributeName (*parameter), static_cast<double> (parameter->getValue()));
    }

    xml->setAttribute (versionAttribute, PluginIdentity::versionText);

    for (int step = 0; step < VexaProcessor::numSequencerSteps; ++step)
        xml->setAttribute (stepAttribute (step), processor.sequencerSteps[step] != 0 ? 1 : 0);

    xml->setAttribute (driftAttribute, processor.diodeTemperatureDrift ? 1 : 0);
    return xml;
}

void ProcessorState::getStateInformation (juce::MemoryBlock& destData) const
{
    auto xml = createStateXml();
    // A path may hold what XML cannot carry (a lone surrogate, a control
    // character); written as it is, the whole state would be refused on restore.
    xml->setAttribute (presetAttribute, vorel::XmlReader::replaceUnreadableCharacters (processor.getPresetName()));
    xml->setAttribute (lockAttribute, processor.getParameterLockText());
    juce::AudioProcessor::copyXmlToBinary (*xml, destData);

    // Both texts may come from a state from outside, as long as the reader took,
    // in characters JUCE's writer spells up to six times longer than they were
    // read (a quote, a CJK character); written as they are, the next restore
    // would refuse the whole state. The parameters matter more, so such a state
    // goes without the two.
    if (! vorel::XmlReader::readBinary (destData.getData(), destData.getSize()).has_value())
    {
        xml->removeAttribute (presetAttribute);
        xml->removeAttribute (lockAttribute);
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
    }
}

void ProcessorState::setStateInformation (const void* data, int sizeInBytes)
{
    applyHostState (data, sizeInBytes);
}

bool ProcessorState::applyHostState (const void* data, int sizeInBytes)
{
    // A block cut short is refused by the reader: what is left may still parse,
    // as a shorter element that would reset everything it no longer names.
    const auto xml = stateElement (vorel::XmlReader::readBinary (data, static_cast<size_t> (juce::jmax (0, sizeInBytes))));

    // Only a state of this product brings a preset name and a lock list; anything
    // else leaves both as they were, like the parameters.
    const auto isState = xml != nullptr && xml->getTagName().equalsIgnoreCase (getStateTag());

    if (isState)
    {
        processor.setPresetName (xml->getStringAttribute (presetAttribute));
        processor.setParameterLockText (xml->getStringAttribute (lockAttribute));
    }

    applyStateXml (xml.get(), false);
    return isState;
}

void ProcessorState::applyStateXml (const juce::XmlElement* xml, bool fromPresetFile)
{
    // Silent from the next block on until the new state is complete.
    processor.presetFadeRequest.store (VexaProcessor::holdPresetFade);

    if (xml != nullptr && xml->getTagName().equalsIgnoreCase (getStateTag()))
    {
        restoreParameters (*xml, fromPresetFile);

        for (int step = 0; step < VexaProcessor::numSequencerSteps; ++step)
            processor.sequencerSteps[step] = xml->getBoolAttribute (stepAttribute (step), false) ? 1 : 0;

        processor.diodeTemperatureDrift = xml->getBoolAttribute (driftAttribute, true);

        // The filter, diode and feedback states of the old sound must not ring
        // into the new one.
        processor.dspResetRequested.store (true);
    }

    processor.presetFadeRequest.store (VexaProcessor::startPresetFade);
}

void ProcessorState::restoreParameters (const juce::XmlElement& xml, bool fromPresetFile)
{
    for (auto* parameter : processor.getParameters())
    {
        if (fromPresetFile
            && (attributeName (*parameter) == bypassId
                || processor.isParameterLocked (parameter->getName (50))))
            continue;

        const auto value = readNormalisedValue (*parameter, xml);

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();
    }
}

//==============================================================================
std::unique_ptr<juce::XmlElement> ProcessorState::stateElement (const std::optional<vorel::XmlDocument>& document) const
{
    if (! document.has_value())
        return nullptr;

    std::vector<juce::Identifier> names { versionAttribute, driftAttribute, presetAttribute, lockAttribute };

    for (auto* parameter : processor.getParameters())
        names.emplace_back (attributeName (*parameter));

    for (int step = 0; step < VexaProcessor::numSequencerSteps; ++step)
        names.emplace_back (stepAttribute (step));

    return document->toElement (vorel::XmlDocument::Names (std::move (names)));
}

bool ProcessorState::hasPresetMarker (const void* data, size_t numBytes)
{
    // The marker is plain ASCII, so a byte search finds exactly what a text search
    // would, without decoding bytes that may not be text at all.
    const auto* head = static_cast<const char*> (data);

    if (head == nullptr)
        return false;

    const auto end = std::find (head, head + std::min (numBytes, markerSearchBytes), '\0');
    const auto marker = getPresetMarker();
    const auto* markerBytes = marker.toRawUTF8();

    return std::search (head, end, markerBytes, markerBytes + marker.getNumBytesAsUTF8()) != end;
}

bool ProcessorState::loadPresetFile (const juce::String& path)
{
    processor.setPresetName (path);

    if (! vorel::FileNames::isAbsolutePath (path))
        return false;

    // Read once, and only from a regular file: the bytes checked for the marker
    // are the bytes parsed.
    const auto bytes = vorel::RegularFile::read (juce::File (path), vorel::XmlReader::maxInputBytes);
    return bytes.has_value() && loadPresetData (bytes->getData(), bytes->getSize());
}

bool ProcessorState::loadPresetData (const void* data, size_t numBytes)
{
    if (numBytes == 0 || ! hasPresetMarker (data, numBytes))
        return false;

    const auto xml = stateElement (vorel::XmlReader::read (data, numBytes));
    applyStateXml (xml.get(), true);
    return xml != nullptr && xml->getTagName().equalsIgnoreCase (getStateTag());
}

juce::String ProcessorState::savePresetFile (const juce::String& path) const
{
    const auto xml = createStateXml();

    if (! vorel::FileNames::isAbsolutePath (path))
        return getSaveErrorText();

    // Its folder is made when missing, walked as every path is (WalkedPath).
    const juce::File target (path);
    const vorel::WalkedPath folder (target.getParentDirectory().getFullPathName(), vorel::WalkedPath::makingFolders (0777));

    if (! folder.isFolder())
        return getSaveErrorText();

    // An existing preset is only ever replaced by a complete new file, and a failed
    // write is reported, never hidden by reading back the old file.
    juce::MemoryOutputStream text;
    xml->writeTo (text);

    if (! hasPresetMarker (text.getData(), text.getDataSize()))
        return getSaveErrorText();

    // The system's reason goes with it: a file its user made read-only is left as
    // it is, and only the reason tells the user why.
    if (juce::String why; ! vorel::FileReplacement::replaceWith (target, text.getData(), text.getDataSize(), &why))
        return getSaveErrorText() + (why.isNotEmpty() ? ": " + why : juce::String());

    return {};
}

void ProcessorState::loadInitPreset()
{
    const auto initFile = vorel::FileNames::childOf (processor.settingsStore.getPresetsFolder(), "Init.qmp");

    if (initFile.exists())
    {
        loadPresetFile (initFile.getFullPathName());

        for (auto* parameter : processor.getParameters())
            makeCurrentValueTheDefault (*parameter);
    }
    else
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
    }
}

//==============================================================================
void ProcessorState::copyStateToClipboard() const
{
    clipboard->copyText (createStateXml()->toString());
}

bool ProcessorState::pasteStateFromClipboard()
{
    // Checked before anything is applied: a clipboard holding some other text
    // must not silence the input and fade it back in for nothing.
    const auto xml = stateElement (vorel::XmlReader::read (clipboard->getText()));

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (getStateTag()))
        return false;

    applyStateXml (xml.get(), false);
    return true;
}
