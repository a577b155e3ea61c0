#pragma once

#include <cstdint>

// The calls through which an AAX host asks a plug-in to describe itself, as a
// small interface of our own: the AAX SDK is not available to this build, so
// the description logic is written against this stand-in, which an SDK build
// implements by forwarding to the SDK's collection, effect descriptor,
// component descriptor, property map and host feature objects.
namespace aax
{
using Result = std::int32_t;

inline constexpr Result success = 0;
inline constexpr Result errorNullObject = -20004;

// The component properties this product sets, with the host's numbers.
enum class Property : std::int32_t
{
    manufacturerId = 11,
    productId = 12,
    nativePluginId = 13,
    audioSuitePluginId = 14,
    inputStemFormat = 51,
    outputStemFormat = 52,
    canBypass = 60,
    multiMonoSupport = 304,
    observesTransportState = 309
};

// A stem format: its index in the host's list in the high 16 bits, its
// channel count in the low 16 bits.
constexpr std::int32_t stemFormat (int index, int numChannels) noexcept
{
    return static_cast<std::int32_t> ((static_cast<std::uint32_t> (index) << 16) | static_cast<std::uint32_t> (numChannels));
}

constexpr int stemFormatIndex (std::int32_t format) noexcept
{
    return static_cast<int> (static_cast<std::uint32_t> (format) >> 16);
}

class PropertyMap
{
public:
    virtual ~PropertyMap() = default;
    virtual void addProperty (Property property, std::int32_t value) = 0;
};

class ComponentDescriptor
{
public:
    virtual ~ComponentDescriptor() = default;

    // Owned by the component descriptor.
    virtual PropertyMap* newPropertyMap() = 0;
};

class EffectDescriptor
{
public:
    virtual ~EffectDescriptor() = default;

    virtual void addName (const char* name) = 0;
    virtual void addCategory (std::uint32_t category) = 0;

    // Owned by the effect descriptor; nullptr when the host gives none.
    virtual ComponentDescriptor* newComponentDescriptor() = 0;
    virtual Result addComponent (ComponentDescriptor* component) = 0;
};

// The host's answer to which stem formats it supports.
class StemFormatSupport
{
public:
    virtual ~StemFormatSupport() = default;
    virtual bool supports (std::int32_t stemFormat) const = 0;
};

class Collection
{
public:
    virtual ~Collection() = default;

    // nullptr when the host states no stem-format support.
    virtual const StemFormatSupport* stemFormatSupport() const = 0;

    // Owned by the collection; nullptr when the host gives none.
    virtual EffectDescriptor* newDescriptor() = 0;
    virtual Result addEffect (const char* effectIdentifier, EffectDescriptor* descriptor) = 0;
    virtual void setManufacturerName (const char* name) = 0;
    virtual void addPackageName (const char* name) = 0;
    virtual void setPackageVersion (std::uint32_t version) = 0;
};
} // namespace aax
