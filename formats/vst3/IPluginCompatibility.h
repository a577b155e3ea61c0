#pragma once

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>

// The optional factory class through which a VST3 host asks which older classes
// the module's classes replace, declared from the VST3 documentation (the SDK
// that JUCE brings predates it). The class writes a UTF-8 JSON array into the
// stream.
namespace Steinberg
{
class IPluginCompatibility : public FUnknown
{
public:
    virtual tresult PLUGIN_API getCompatibilityJSON (IBStream* stream) = 0;

    static inline const FUID iid { 0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6 };
};
} // namespace Steinberg

