#pragma once

#include <atomic>

#include <pluginterfaces/base/ipluginbase.h>

// The factory the module gives its host: JUCE's factory, which offers the
// component and the edit controller, followed by the compatibility class.
class Vst3PluginFactory final : public Steinberg::IPluginFactory3
{
public:
    // Takes over one reference to JUCE's factory.
    explicit Vst3PluginFactory (Steinberg::IPluginFactory* juceFactory);
    virtual ~Vst3PluginFactory();

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API getFactoryInfo (Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override;
    Steinberg::tresult PLUGIN_API getClassInfo (Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::FIDString cid, Steinberg::FIDString requested, void** obj) override;

    Steinberg::tresult PLUGIN_API getClassInfo2 (Steinberg::int32 index, Steinberg::PClassInfo2* info) override;

    Steinberg::tresult PLUGIN_API getClassInfoUnicode (Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
    Steinberg::tresult PLUGIN_API setHostContext (Steinberg::FUnknown* context) override;

    // The record of the compatibility class, built on first use.
    static const Steinberg::PClassInfo2& compatibilityClassInfo();

private:
    Steinberg::int32 countJuceClasses();
    bool isCompatibilityIndex (Steinberg::int32 index);

    std::atomic<Steinberg::uint32> refCount { 1 };
    Steinberg::IPluginFactory* juceFactory = nullptr;
    Steinberg::IPluginFactory2* juceFactory2 = nullptr;
    Steinberg::IPluginFactory3* juceFactory3 = nullptr;
};
