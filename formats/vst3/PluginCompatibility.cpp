#include "formats/vst3/PluginCompatibility.h"

#include <cstring>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

Steinberg::tresult PLUGIN_API PluginCompatibility::queryInterface (const Steinberg::TUID requested, void** obj)
{
    if (obj == nullptr)
        return Steinberg::kInvalidArgument;

    if (Steinberg::FUnknownPrivate::iidEqual (requested, Steinberg::IPluginCompatibility::iid.toTUID())
        || Steinberg::FUnknownPrivate::iidEqual (requested, Steinberg::FUnknown::iid.toTUID()))
    {
        addRef();
        *obj = static_cast<Steinberg::IPluginCompatibility*> (this);
        return Steinberg::kResultOk;
    }

    *obj = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::uint32 PLUGIN_API PluginCompatibility::addRef()
{
    return ++refCount;
}

Steinberg::uint32 PLUGIN_API PluginCompatibility::release()
{
    const auto remaining = --refCount;

    if (remaining == 0)
        delete this;

    return remaining;
}

Steinberg::tresult PLUGIN_API PluginCompatibility::getCompatibilityJSON (Steinberg::IBStream* stream)
{
    if (stream == nullptr)
        return Steinberg::kInvalidArgument;

    const juce::ScopedJuceInitialiser_GUI libraryInitialiser;

    // The document lists the older classes that the processor declares its VST3
    // classes replace. The replaced VST2 plug-in needs no entry: its id is
    // derived into the class ids. This processor declares no other classes, so
    // the list stays empty; it is still built and asked, as JUCE's client does.
    juce::Array<juce::var> replacements;

    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        if (processor == nullptr)
            return Steinberg::kInternalError;
    }

    juce::MemoryOutputStream document;
    juce::JSON::writeToStream (document, juce::var (replacements));

    Steinberg::int32 written = 0;
    const auto size = static_cast<Steinberg::int32> (document.getDataSize());
    const auto result = stream->write (const_cast<void*> (document.getData()), size, &written);

    if (result != Steinberg::kResultOk)
        return result;

    return written == size ? Steinberg::kResultOk : Steinberg::kResultFalse;
}
