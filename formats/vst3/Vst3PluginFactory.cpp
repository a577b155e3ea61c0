/*
 * Wraps JUCE's VST3 factory and forwards every call to it, but appends one extra class, the
 * compatibility class, at the index just past JUCE's own classes. The wrapper holds JUCE's factory
 * and, where JUCE's factory offers them, its IPluginFactory2 and IPluginFactory3 interfaces, and
 * releases all of them when it is destroyed. The extra class's info is built once from
 * PluginIdentity and narrowed or widened for each info struct version. createInstance chooses
 * between JUCE's factory and PluginCompatibility by comparing the class id.
 */
#include "formats/vst3/Vst3PluginFactory.h"

#include <cstring>

#include <pluginterfaces/base/ustring.h>

#include "formats/PluginIdentity.h"
#include "formats/Vst3ClassId.h"
#include "formats/vst3/PluginCompatibility.h"

namespace
{
using namespace Steinberg;

// A successful queryInterface adds a reference, which the destructor later releases; a null
// factory or an unsupported interface yields null.
template <typename Interface>
Interface* queryJuceFactory (IPluginFactory* factory)
{
    void* result = nullptr;

    if (factory != nullptr && factory->queryInterface (Interface::iid.toTUID(), &result) == kResultOk)
        return static_cast<Interface*> (result);

    return nullptr;
}

// Built on first call by turning the four words into id text and that text into the 16 id bytes.
const Vst3ClassId::Bytes& compatibilityClassId()
{
    static const auto id = []
    {
        const auto* words = PluginIdentity::Vst3::compatibilityClassWords;
        return *Vst3ClassId::bytesFromText (Vst3ClassId::textFromWords (words[0], words[1], words[2], words[3]));
    }();

    return id;
}
} // namespace

Vst3PluginFactory::Vst3PluginFactory (IPluginFactory* factory)
    : juceFactory (factory),
      juceFactory2 (queryJuceFactory<IPluginFactory2> (factory)),
      juceFactory3 (queryJuceFactory<IPluginFactory3> (factory))
{
}

Vst3PluginFactory::~Vst3PluginFactory()
{
    // Released in the reverse order of acquisition; a null entry is an interface JUCE's factory
    // did not provide.
    for (FUnknown* held : { static_cast<FUnknown*> (juceFactory3), static_cast<FUnknown*> (juceFactory2), static_cast<FUnknown*> (juceFactory) })
        if (held != nullptr)
            held->release();
}

tresult PLUGIN_API Vst3PluginFactory::queryInterface (const TUID requested, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;

    // IPluginFactory3 derives from the other three interfaces, so the same cast answers every one
    // of these ids.
    for (const auto* known : { &IPluginFactory3::iid, &IPluginFactory2::iid, &IPluginFactory::iid, &FUnknown::iid })
    {
        if (FUnknownPrivate::iidEqual (requested, known->toTUID()))
        {
            addRef();
            *obj = static_cast<IPluginFactory3*> (this);
            return kResultOk;
        }
    }

    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API Vst3PluginFactory::addRef()
{
    return ++refCount;
}

uint32 PLUGIN_API Vst3PluginFactory::release()
{
    const auto remaining = --refCount;

    if (remaining == 0)
        delete this;

    return remaining;
}

tresult PLUGIN_API Vst3PluginFactory::getFactoryInfo (PFactoryInfo* info)
{
    return juceFactory != nullptr ? juceFactory->getFactoryInfo (info) : kInternalError;
}

int32 Vst3PluginFactory::countJuceClasses()
{
    return juceFactory != nullptr ? juceFactory->countClasses() : 0;
}

// With two JUCE classes, indices 0 and 1 go to JUCE, index 2 is the compatibility class, and
// countClasses reports 3.
bool Vst3PluginFactory::isCompatibilityIndex (int32 index)
{
    return index == countJuceClasses();
}

int32 PLUGIN_API Vst3PluginFactory::countClasses()
{
    return countJuceClasses() + 1;
}

const PClassInfo2& Vst3PluginFactory::compatibilityClassInfo()
{
    // Zero class flags and an empty subcategory string; the category string is what marks this
    // class for the host.
    static const PClassInfo2 info (reinterpret_cast<const char*> (compatibilityClassId().data()),
                                   PClassInfo::kManyInstances,
                                   "Plugin Compatibility Class",
                                   PluginIdentity::productName,
                                   0,
                                   "",
                                   PluginIdentity::makerName,
                                   PluginIdentity::versionText,
                                   PluginIdentity::Vst3::sdkVersion);
    return info;
}

tresult PLUGIN_API Vst3PluginFactory::getClassInfo (int32 index, PClassInfo* info)
{
    if (info == nullptr || index < 0 || index >= countClasses())
        return kInvalidArgument;

    if (! isCompatibilityIndex (index))
        return juceFactory->getClassInfo (index, info);

    // The plain PClassInfo holds only id, cardinality, category and name, so just those are copied
    // from the full info.
    const auto& full = compatibilityClassInfo();
    *info = PClassInfo (full.cid, full.cardinality, full.category, full.name);
    return kResultOk;
}

tresult PLUGIN_API Vst3PluginFactory::getClassInfo2 (int32 index, PClassInfo2* info)
{
    if (info == nullptr || index < 0 || index >= countClasses())
        return kInvalidArgument;

    if (! isCompatibilityIndex (index))
        return juceFactory2 != nullptr ? juceFactory2->getClassInfo2 (index, info) : kNotImplemented;

    *info = compatibilityClassInfo();
    return kResultOk;
}

tresult PLUGIN_API Vst3PluginFactory::getClassInfoUnicode (int32 index, PClassInfoW* info)
{
    if (info == nullptr || index < 0 || index >= countClasses())
        return kInvalidArgument;

    if (! isCompatibilityIndex (index))
        return juceFactory3 != nullptr ? juceFactory3->getClassInfoUnicode (index, info) : kNotImplemented;

    // Widens the single-byte strings of the shared info into the UTF-16 struct.
    info->fromAscii (compatibilityClassInfo());
    return kResultOk;
}

tresult PLUGIN_API Vst3PluginFactory::createInstance (FIDString cid, FIDString requested, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;

    *obj = nullptr;

    // obj is already cleared, so this failure and every later one leave the caller with null.
    if (cid == nullptr || requested == nullptr)
        return kInvalidArgument;

    // Any id other than the compatibility class, including an unknown one, goes to JUCE's factory.
    if (std::memcmp (cid, compatibilityClassId().data(), sizeof (TUID)) != 0)
        return juceFactory->createInstance (cid, requested, obj);

    TUID interfaceId;
    // Copies the interface id into a TUID array because queryInterface takes that type rather than
    // FIDString.
    std::memcpy (interfaceId, requested, sizeof (TUID));

    // The object starts with one reference; a successful query adds the caller's, and release
    // drops the creator's. On failure the count reaches zero and the object deletes itself.
    auto* compatibility = new PluginCompatibility();
    const auto result = compatibility->queryInterface (interfaceId, obj);
    compatibility->release();
    return result == kResultOk ? kResultOk : kNoInterface;
}

tresult PLUGIN_API Vst3PluginFactory::setHostContext (FUnknown* context)
{
    // Without IPluginFactory3 the host context has nowhere to go.
    return juceFactory3 != nullptr ? juceFactory3->setHostContext (context) : kNotImplemented;
}
