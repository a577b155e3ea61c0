/*
 * Supplies the answers the framework's processors share: the product name, a single program named
 * after the current preset, mono or stereo layouts, and a preset name and lock list that are only
 * touched under textLock. Bypass runs as two fade pairs. setBypassed restarts the pair heading to
 * the new state, applyBypassCrossfade applies it at each block's end, and settleBypass skips
 * straight to the end state.
 */
#include "core/VorelProcessor.h"

#include "core/StereoBufferOps.h"
#include "formats/PluginIdentity.h"

VorelProcessor::VorelProcessor()
{
    // Prepared at the same 44100 Hz that currentSampleRate starts at.
    crossfade.prepare (44100.0, 10.0);
    // Replaces the fixed seed the member is declared with.
    random.setSeedRandomly();
}

VorelProcessor::~VorelProcessor() = default;

const juce::String VorelProcessor::getName() const
{
    return PluginIdentity::productName;
}

juce::String VorelProcessor::getPresetName() const
{
    const juce::ScopedLock lock (textLock);
    return presetName;
}

void VorelProcessor::setPresetName (const juce::String& name)
{
    const juce::ScopedLock lock (textLock);
    presetName = name;
}

juce::StringArray VorelProcessor::getParameterLockNames() const
{
    const juce::ScopedLock lock (textLock);
    return parameterLockNames;
}

juce::String VorelProcessor::getParameterLockText() const
{
    const juce::ScopedLock lock (textLock);
    return parameterLockText;
}

bool VorelProcessor::isParameterLocked (const juce::String& parameterName) const
{
    const juce::ScopedLock lock (textLock);
    return parameterLockNames.contains (parameterName);
}

int VorelProcessor::setParameterLockNames (const juce::StringArray& names)
{
    const juce::ScopedLock lock (textLock);
    parameterLockNames = names;
    parameterLockText = names.joinIntoString ("|");
    // The increment happens under the same lock as the change, so each generation matches one
    // list.
    return ++parameterLockGeneration;
}

int VorelProcessor::setParameterLockText (const juce::String& text)
{
    const juce::ScopedLock lock (textLock);
    parameterLockNames.clear();
    // Splits on '|' with no quote characters: "Gain|Mix" gives the names Gain and Mix.
    parameterLockNames.addTokens (text, "|", "");
    parameterLockText = text;
    return ++parameterLockGeneration;
}

const juce::String VorelProcessor::getProgramName (int)
{
    return presetDisplayName (getPresetName());
}

juce::String VorelProcessor::presetDisplayName (const juce::String& presetPath)
{
    // Paths saved on another system may use either separator.
    const auto lastSeparator = juce::jmax (presetPath.lastIndexOfChar ('/'), presetPath.lastIndexOfChar ('\\'));
    // With no separator, lastSeparator is -1 and the whole path is kept; "Presets\Warm Pad.xml"
    // gives "Warm Pad".
    const auto fileName = presetPath.substring (lastSeparator + 1);
    const auto dot = fileName.lastIndexOfChar ('.');

    // A dot at position 0 is kept, so a name such as ".pad" is not emptied.
    return (dot > 0 ? fileName.substring (0, dot) : fileName).trim();
}

bool VorelProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannels();
    const auto out = layouts.getMainOutputChannels();

    // Mono in to mono or stereo out, or stereo in to stereo out; anything else is refused.
    return (in == 1 && (out == 1 || out == 2)) || (in == 2 && out == 2);
}

void VorelProcessor::setBypassed (bool shouldBeBypassed)
{
    // Repeating the current state leaves a running fade alone.
    if (shouldBeBypassed == bypassed)
        return;

    bypassed = shouldBeBypassed;
    // Cleared so the chain runs again while the fade plays.
    fullyBypassed = false;

    // Only the pair that leads towards the new state restarts; the other pair keeps
    // its state, so reversing mid-fade jumps to the start of the opposite fade.
    if (bypassed)
    {
        crossfade.wetFadeOut.restart();
        crossfade.dryFadeIn.restart();
    }
    else
    {
        crossfade.wetFadeIn.restart();
        crossfade.dryFadeOut.restart();
    }
}

void VorelProcessor::settleBypass() noexcept
{
    crossfade.finish();
    fullyBypassed = bypassed;
}

void VorelProcessor::applyBypassCrossfade (juce::AudioBuffer<float>& processed, juce::AudioBuffer<float>& dry, int numSamples) noexcept
{
    if (bypassed)
    {
        if (crossfade.wetFadeOut.isRunning() || crossfade.dryFadeIn.isRunning())
        {
            crossfade.wetFadeOut.process (processed, numSamples);
            crossfade.dryFadeIn.process (dry, numSamples);
            addStereo (processed, dry, numSamples);
        }
        else
        {
            // With both fades done, the processed block is dropped and only the dry copy is left.
            processed.clear();
            addStereo (processed, dry, numSamples);
            fullyBypassed = true;
        }
    }
    else if (crossfade.wetFadeIn.isRunning() || crossfade.dryFadeOut.isRunning())
    {
        crossfade.wetFadeIn.process (processed, numSamples);
        crossfade.dryFadeOut.process (dry, numSamples);
        addStereo (processed, dry, numSamples);
    }
}
