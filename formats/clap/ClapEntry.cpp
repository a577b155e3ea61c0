// The CLAP plug-in's entry: one plug-in, created by the plug-in factory.

#include <cstdio>
#include <cstring>

#include "formats/PluginIdentity.h"
#include "formats/clap/ClapAbi.h"
#include "formats/clap/ClapPlugin.h"

namespace
{
// CLAP expects the feature list to end with a null entry.
const char* const features[] { PluginIdentity::Clap::feature, nullptr };

// The plug-in's own address and the description are left empty; the manual and support addresses
// both use the maker's web address.
const clap_plugin_descriptor_t descriptor {
    CLAP_VERSION,
    PluginIdentity::pluginIdentifier,
    PluginIdentity::productName,
    PluginIdentity::makerName,
    "",
    PluginIdentity::makerWebAddress,
    PluginIdentity::makerWebAddress,
    PluginIdentity::versionText,
    "",
    features
};

// The factory offers exactly one plug-in, at index 0.
const clap_plugin_factory_t factory {
    [] (const clap_plugin_factory_t*) -> uint32_t { return 1; },
    [] (const clap_plugin_factory_t*, uint32_t index) -> const clap_plugin_descriptor_t*
    {
        return index == 0 ? &descriptor : nullptr;
    },
    [] (const clap_plugin_factory_t*, const clap_host_t* host, const char* pluginId) -> const clap_plugin_t*
    {
        // A null host or one with an incompatible CLAP version gets no plug-in.
        if (host == nullptr || ! clap_version_is_compatible (host->clap_version))
            return nullptr;

        // Any id other than the descriptor's is refused, with a warning naming both ids.
        if (pluginId == nullptr || std::strcmp (pluginId, descriptor.id) != 0)
        {
            std::fprintf (stderr, "Warning: CLAP plug-in \"%s\" was requested, but this file provides \"%s\"\n",
                          pluginId != nullptr ? pluginId : "", descriptor.id);
            return nullptr;
        }

        // The new object is freed only through the plugin's destroy callback.
        return (new ClapPlugin (host, &descriptor))->getClapPlugin();
    }
};
} // namespace

// Loading always succeeds, unloading does nothing, and only the plug-in factory id yields a
// factory.
extern "C" __attribute__ ((visibility ("default"))) const clap_plugin_entry_t clap_entry {
    CLAP_VERSION,
    [] (const char*) { return true; },
    [] () {},
    [] (const char* factoryId) -> const void*
    {
        return factoryId != nullptr && std::strcmp (factoryId, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr;
    }
};
