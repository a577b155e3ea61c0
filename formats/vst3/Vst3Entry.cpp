// The VST3 module's entry point. JUCE's client builds its factory under another
// name; the host is given our factory around it, which adds the compatibility
// class that this JUCE version's client does not offer.

#include <pluginterfaces/base/ipluginbase.h>

#include "formats/vst3/Vst3PluginFactory.h"

extern "C" Steinberg::IPluginFactory* PLUGIN_API juceGetPluginFactory();

// A new factory object for every call; each holds its own reference to JUCE's.
extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    auto* juceFactory = juceGetPluginFactory();

    if (juceFactory == nullptr)
        return nullptr;

    return new Vst3PluginFactory (juceFactory);
}
