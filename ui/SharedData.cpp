#include "ui/SharedData.h"

#include <cmath>

#include "VexaBinaryData.h"

namespace
{
// A brightness or contrast that is not a number would turn every picture
// black; it counts as no change instead.
float finiteOrZero (float value) noexcept
{
    return std::isfinite (value) ? value : 0.0f;
}
} // namespace

const std::array<SharedData::Role, SharedData::numImages>& SharedData::getRoles()
{
    static const std::array<Role, numImages> roles { {
        { "backgroundImage",        &Images::backgroundImage },
        { "knobLargeImage",         &Images::knobLargeImage },
        { "knobSmallImage",         &Images::knobSmallImage },
        { "knobSequencerRateImage", &Images::knobSequencerRateImage },
        { "knobWideImage",          &Images::knobWideImage },
        { "selectorImage",          &Images::selectorImage },
        { "knobMiniImage",          &Images::knobMiniImage },
        { "knobTripSpeedImage",     &Images::knobTripSpeedImage },
        { "knobTripImage",          &Images::knobTripImage },
        { "blankKnobImage",         &Images::blankKnobImage },
        { "switchOnImage",          &Images::switchOnImage },
        { "switchOffImage",         &Images::switchOffImage },
        { "toggleOnImage",          &Images::toggleOnImage },
        { "toggleOffImage",         &Images::toggleOffImage },
        { "hitOnImage",             &Images::hitOnImage },
        { "hitOffImage",            &Images::hitOffImage },
        { "syncOnImage",            &Images::syncOnImage },
        { "syncOffImage",           &Images::syncOffImage },
        { "meterImage",             &Images::meterImage },
        { "meterBypassedImage",     &Images::meterBypassedImage },
        { "limiterLedImage",        &Images::limiterLedImage },
        { "frequencyPanelImage",    &Images::frequencyPanelImage },
        { "stickerImage",           &Images::stickerImage },
    } };

    return roles;
}

SharedData::SharedData()
    : juce::Thread ("VexaGraphicUpdate")
{
    loadImages();
}

SharedData::~SharedData()
{
    // The pass checks for this between two pictures, so the wait is short.
    signalThreadShouldExit();
    notify();
    stopThread (-1);
}

std::shared_ptr<const SharedData::Images> SharedData::getImages() const
{
    const juce::SpinLock::ScopedLockType lock (imagesLock);
    return images;
}

float SharedData::getBrightness() const
{
    const juce::ScopedLock lock (requestLock);
    return brightness;
}

float SharedData::getContrast() const
{
    const juce::ScopedLock lock (requestLock);
    return contrast;
}

juce::Image SharedData::decode (const Role& role)
{
    int size = 0;
    const auto resourceName = juce::String (role.name) + "_png";

    if (const auto* data = VexaBinary::getNamedResource (resourceName.toRawUTF8(), size))
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);

    return {};
}

void SharedData::loadImages()
{
    juce::uint64 sequence = 0;
    {
        const juce::ScopedLock lock (requestLock);
        sequence = ++lastSequence;
    }

    install (buildSet (0.0f, 0.0f, [] { return false; }), sequence);
}

std::shared_ptr<SharedData::Images> SharedData::buildSet (float newBrightness, float newContrast,
                                                         const std::function<bool()>& shouldStop)
{
    auto set = std::make_shared<Images>();
    const auto untinted = newBrightness == 0.0f && newContrast == 0.0f;

    for (const auto& role : getRoles())
    {
        if (shouldStop())
            return nullptr;

        // Each pass starts again from the PNG data; with no change asked for,
        // the decoded picture is kept exactly as it is.
        auto decoded = decode (role);
        (*set).*(role.member) = untinted ? decoded : applyBrightnessContrast (decoded, newBrightness, newContrast);
    }

    return set;
}

void SharedData::install (std::shared_ptr<const Images> set, juce::uint64 sequence)
{
    std::shared_ptr<const Images> replaced;
    {
        const juce::SpinLock::ScopedLockType lock (imagesLock);

        if (sequence <= installedSequence)
            return;

        replaced = std::move (images);
        images = std::move (set);
        installedSequence = sequence;
    }
    // The replaced set is released here, outside the lock, unless a reader
    // still holds it.
}

void SharedData::setAppearance (float newBrightness, float newContrast, std::function<void()> callback)
{
    newBrightness = finiteOrZero (newBrightness);
    newContrast = finiteOrZero (newContrast);

    juce::uint64 sequence = 0;
    const auto threaded = static_cast<bool> (callback);
    {
        const juce::ScopedLock lock (requestLock);
        brightness = newBrightness;
        contrast = newContrast;
        sequence = ++lastSequence;

        if (threaded)
            pendingRequests.push_back ({ newBrightness, newContrast, std::move (callback), sequence });
    }

    if (! threaded)
    {
        install (buildSet (newBrightness, newContrast, [] { return false; }), sequence);
        return;
    }

    {
        // The thread waits for work once started and only ends with the store.
        const juce::ScopedLock lock (startLock);

        if (! isThreadRunning())
            startThread (juce::Thread::Priority::normal);
    }

    notify();
}

bool SharedData::hasPendingRequests() const
{
    const juce::ScopedLock lock (requestLock);
    return ! pendingRequests.empty();
}

void SharedData::run()
{
    // Callbacks of requests taken but not yet answered: a pass given up for a
    // newer request answers them when the newer pass is done.
    std::vector<std::function<void()>> owed;

    while (! threadShouldExit())
    {
        Request latest;
        bool haveWork = false;
        {
            const juce::ScopedLock lock (requestLock);

            if (! pendingRequests.empty())
            {
                latest.brightness = pendingRequests.back().brightness;
                latest.contrast = pendingRequests.back().contrast;
                latest.sequence = pendingRequests.back().sequence;

                for (auto& request : pendingRequests)
                    owed.push_back (std::move (request.callback));

                pendingRequests.clear();
                haveWork = true;
            }
        }

        if (! haveWork)
        {
            wait (-1);
            continue;
        }

        auto set = buildSet (latest.brightness, latest.contrast,
                             [this] { return threadShouldExit() || hasPendingRequests(); });

        if (set == nullptr)
            continue;

        install (std::move (set), latest.sequence);
        deliver (owed);
    }
}

void SharedData::deliver (std::vector<std::function<void()>>& callbacks)
{
    for (auto& callback : callbacks)
    {
        // Posted rather than called: the requester's components live on the
        // message thread, and the store's destructor may be waiting for this
        // thread while the message thread waits for something else.
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr
            || ! juce::MessageManager::callAsync (callback))
            callback();
    }

    callbacks.clear();
}

juce::Image SharedData::applyBrightnessContrast (const juce::Image& source, float brightness, float contrast)
{
    if (! source.isValid())
        return {};

    auto result = source.createCopy();

    const auto c = finiteOrZero (contrast) * 100.0f;
    const auto factor = (c + 255.0f) * 259.0f / ((259.0f - c) * 255.0f);
    const auto offset = finiteOrZero (brightness) * 128.0f;

    // The mapping depends on the channel value alone, so it is worked out once
    // for each of the 256 values.
    std::array<juce::uint8, 256> mapped {};

    for (int v = 0; v < 256; ++v)
    {
        const auto t = ((float) v - 128.0f) * factor + 128.0f + offset;
        mapped[(size_t) v] = ! (t > 0.0f) ? 0 : (t > 255.0f ? 255 : (juce::uint8) (int) t);
    }

    const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::readWrite);

    // Every pixel goes through the colour read and write of the bitmap, which
    // unpremultiply and premultiply it. Opaque pixels need neither step and
    // fully transparent ones always come back as zero, so those two common
    // cases are handled in place with the very same result.
    const auto isArgb = pixels.pixelFormat == juce::Image::ARGB;

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            if (isArgb)
            {
                auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
                const auto alpha = pixel->getAlpha();

                if (alpha == 255)
                {
                    pixel->setARGB (255, mapped[pixel->getRed()], mapped[pixel->getGreen()], mapped[pixel->getBlue()]);
                    continue;
                }

                if (alpha == 0)
                {
                    pixel->setARGB (0, 0, 0, 0);
                    continue;
                }
            }

            const auto colour = pixels.getPixelColour (x, y);
            pixels.setPixelColour (x, y, juce::Colour (mapped[colour.getRed()],
                                                       mapped[colour.getGreen()],
                                                       mapped[colour.getBlue()],
                                                       colour.getAlpha()));
        }
    }

    return result;
}
