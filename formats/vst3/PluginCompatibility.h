#pragma once

#include <atomic>

#include "formats/vst3/IPluginCompatibility.h"

// The module's compatibility class: answers the host with the document JUCE's
// VST3 client writes, built from a temporary processor.
class PluginCompatibility final : public Steinberg::IPluginCompatibility
{
public:
    PluginCompatibility() = default;
    virtual ~PluginCompatibility() = default;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API getCompatibilityJSON (Steinberg::IBStream* stream) override;

private:
    std::atomic<Steinberg::uint32> refCount { 1 };
};
