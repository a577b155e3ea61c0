/*
 * Answers an AAX host's request for the plug-in's description. registerEffect gets an effect
 * descriptor from the collection, builds a temporary processor tagged as AAX-wrapped, and has
 * describeEffect fill in names, a category and components. It then registers the effect and the
 * package values. describeEffect walks every input/output pair of the stemFormats table. For each
 * pair that hostSupports passes on both sides and the processor's bus rule accepts, it adds one
 * component through describeComponent. The processor lives only while the description is built.
 */
#include "formats/AaxDescription.h"

#include "formats/PluginIdentity.h"

// The processor factory registerEffect calls; its result is taken into a unique_ptr there and
// checked for null.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
// The AAX categories Dynamics (0x02) and Harmonic (0x40).
constexpr std::uint32_t effectCategory = 0x42;

// Formats past this index are offered only to hosts that say they support them.
constexpr int lastFormatAssumedSupported = 12;
} // namespace

// Built once, on the first call, and kept for the program's lifetime, so the returned reference
// stays valid; the entry order is the order in which components are offered.
const std::vector<AaxDescription::StemFormat>& AaxDescription::stemFormats()
{
    using Set = juce::AudioChannelSet;

    // Each entry's first argument is its table index and its second the channel count of the set
    // beside it, e.g. stemFormat (6, 6) for 5.1 packs to 0x00060006.
    static const std::vector<StemFormat> formats {
        { aax::stemFormat (0, 1),   Set::mono() },
        { aax::stemFormat (1, 2),   Set::stereo() },
        { aax::stemFormat (2, 3),   Set::createLCR() },
        { aax::stemFormat (3, 4),   Set::createLCRS() },
        { aax::stemFormat (4, 4),   Set::quadraphonic() },
        { aax::stemFormat (5, 5),   Set::create5point0() },
        { aax::stemFormat (6, 6),   Set::create5point1() },
        { aax::stemFormat (7, 6),   Set::create6point0() },
        { aax::stemFormat (8, 7),   Set::create6point1() },
        { aax::stemFormat (9, 7),   Set::create7point0SDDS() },
        { aax::stemFormat (10, 8),  Set::create7point1SDDS() },
        { aax::stemFormat (11, 7),  Set::create7point0() },
        { aax::stemFormat (12, 8),  Set::create7point1() },
        { aax::stemFormat (13, 9),  Set::create7point0point2() },
        { aax::stemFormat (14, 10), Set::create7point1point2() },
        { aax::stemFormat (15, 4),  Set::ambisonic (1) },
        { aax::stemFormat (16, 9),  Set::ambisonic (2) },
        { aax::stemFormat (17, 16), Set::ambisonic (3) },
    };

    return formats;
}

aax::Result AaxDescription::registerEffect (aax::Collection& collection)
{
    // Keeps JUCE's shared services up while the temporary processor is built and described, and
    // shuts them down on every return path.
    const juce::ScopedJuceInitialiser_GUI libraryInitialiser;

    auto* descriptor = collection.newDescriptor();

    // Nothing has been added to the collection yet, so this failure leaves it untouched.
    if (descriptor == nullptr)
        return aax::errorNullObject;

    {
        // Must come before construction so the new processor records that it runs in the AAX
        // wrapper; the reset right after construction keeps processors built later from being
        // tagged AAX.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
        // Owned only inside this block, so it is destroyed before the effect is handed to the
        // collection.
        const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        // The wrapper type is already reset, so this early return leaves no global setting behind;
        // the unused descriptor stays owned by the collection.
        if (processor == nullptr)
            return aax::errorNullObject;

        // hostSupport may be null, in which case hostSupports falls back to an index limit.
        describeEffect (*descriptor, *processor, collection.stemFormatSupport());
    }

    // Reached only once a processor was built and described; the descriptor may hold no components
    // if no pair passed.
    collection.addEffect (PluginIdentity::pluginIdentifier, descriptor);
    collection.setManufacturerName (PluginIdentity::makerName);
    collection.addPackageName (PluginIdentity::productName); // the description text
    collection.addPackageName (PluginIdentity::productName); // the name
    collection.setPackageVersion (PluginIdentity::versionNumber);
    return aax::success;
}

// Adds names first, then the category, then the components; the processor is only queried, for its
// names, its bus rule and its AAX ids.
void AaxDescription::describeEffect (aax::EffectDescriptor& descriptor, juce::AudioProcessor& processor,
                                     const aax::StemFormatSupport* hostSupport)
{
    auto names = processor.getAlternateDisplayNames();
    // Inserting the product name in front before removing duplicates keeps it first, because
    // removeDuplicates keeps the first occurrence of each name, compared case-sensitively.
    names.insert (0, PluginIdentity::productName);
    names.removeDuplicates (false);

    for (const auto& name : names)
        descriptor.addName (name.toRawUTF8());

    descriptor.addCategory (effectCategory);

    // Input is the outer loop, so up to 18 × 18 = 324 pairs are tried: mono in with mono out
    // first, then mono in with stereo out.
    for (const auto& input : stemFormats())
    {
        for (const auto& output : stemFormats())
        {
            // Host support is checked for both sides before a layout is built, so pairs the host
            // cannot use never reach the processor.
            if (! hostSupports (input.format, hostSupport) || ! hostSupports (output.format, hostSupport))
                continue;

            // The layout has exactly one input and one output bus, so only the main-bus shape is
            // asked about.
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (input.layout);
            layout.outputBuses.add (output.layout);

            if (! processor.checkBusesLayoutSupported (layout))
                continue;

            // A null component descriptor from the host skips this pair without an error.
            if (auto* component = descriptor.newComponentDescriptor())
            {
                // Properties are set before the component is added to the effect.
                describeComponent (*component, processor, input, output);
                descriptor.addComponent (component);
            }
        }
    }
}

// With no host answer only table indices 0 to 12 pass, mono up to 7.1: stemFormat (13, 9) has
// index 13 and is refused, while stemFormat (12, 8) is accepted.
bool AaxDescription::hostSupports (std::int32_t format, const aax::StemFormatSupport* hostSupport)
{
    if (hostSupport == nullptr)
        return aax::stemFormatIndex (format) <= lastFormatAssumedSupported;

    // Some hosts deny first-order ambisonics while supporting second order.
    if (format == aax::stemFormat (15, 4))
        format = aax::stemFormat (16, 9);

    return hostSupport->supports (format);
}

void AaxDescription::describeComponent (aax::ComponentDescriptor& component, juce::AudioProcessor& processor,
                                        const StemFormat& input, const StemFormat& output)
{
    // The map belongs to the component descriptor; when the host gives none, the component gets no
    // properties.
    auto* properties = component.newPropertyMap();

    if (properties == nullptr)
        return;

    using P = aax::Property;
    // The four-character codes are passed as signed 32-bit property values.
    properties->addProperty (P::manufacturerId, static_cast<std::int32_t> (PluginIdentity::makerCode));
    properties->addProperty (P::productId, static_cast<std::int32_t> (PluginIdentity::pluginCode));
    // Bypass, multi-mono use and transport observation are each declared on, with the value 1.
    properties->addProperty (P::canBypass, 1);
    // The packed stem formats tell the host which input/output pair this component serves.
    properties->addProperty (P::inputStemFormat, input.format);
    properties->addProperty (P::outputStemFormat, output.format);
    // Each pair gets its own native id and, with true, its own AudioSuite id, both derived by JUCE
    // from the two main-bus layouts, so the host can tell the components apart.
    properties->addProperty (P::nativePluginId, processor.getAAXPluginIDForMainBusConfig (input.layout, output.layout, false));
    properties->addProperty (P::audioSuitePluginId, processor.getAAXPluginIDForMainBusConfig (input.layout, output.layout, true));
    properties->addProperty (P::multiMonoSupport, 1);
    properties->addProperty (P::observesTransportState, 1);
}
