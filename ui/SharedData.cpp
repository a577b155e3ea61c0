#include "ui/SharedData.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <system_error>

#include "VexaBinaryData.h"

namespace
{
// A brightness or contrast that is not a number would turn every picture
// black; it counts as no change instead.
float finiteOrZero (float value) noexcept
{
    return std::isfinite (value) ? value : 0.0f;
}

int embeddedSize (const SharedData::Role& role)
{
    int size = 0;
    VexaBinary::getNamedResource ((juce::String (role.name) + "_png").toRawUTF8(), size);
    return size;
}

// The order in which the workers take the pictures: the largest PNG data first,
// so that the long decodes start at once and the short ones fill in around them.
const std::array<int, SharedData::numImages>& workerOrder()
{
    static const auto order = []
    {
        std::array<int, SharedData::numImages> indices {};
        std::iota (indices.begin(), indices.end(), 0);
        const auto& roles = SharedData::getRoles();
        std::stable_sort (indices.begin(), indices.end(), [&roles] (int a, int b)
        {
            return embeddedSize (roles[(size_t) a]) > embeddedSize (roles[(size_t) b]);
        });
        return indices;
    }();

    return order;
}
} // namespace

struct SharedData::WorkerSet
{
    float brightness = 0.0f;
    float contrast = 0.0f;
    juce::uint64 sequence = 0;
    // Raised by every takeover; a picture counts as done when it was tinted
    // for the current values.
    int tint = 0;

    // The untinted pictures are kept until the set is done, so that a takeover
    // only tints them again.
    std::array<juce::Image, numImages> decoded;
    std::array<bool, numImages> decodeTaken {};
    std::array<bool, numImages> isDecoded {};

    std::array<juce::Image, numImages> done;
    std::array<int, numImages> doneTint;
    std::array<bool, numImages> tintTaken {};

    WorkerSet() { doneTint.fill (-1); }

    bool isComplete() const
    {
        return std::all_of (doneTint.begin(), doneTint.end(), [this] (int t) { return t == tint; });
    }
};

struct SharedData::Worker
{
    std::thread thread;
    bool finished = false;
};

int SharedData::getNumWorkers()
{
    return juce::jlimit (1, 8, juce::SystemStats::getNumCpus());
}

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
    // Workers and the pass check for this between two pictures, so the wait is
    // at most one picture long. None of them waits for anything but its
    // picture, so this never waits on the thread that runs it.
    std::vector<std::unique_ptr<Worker>> ending;
    {
        const std::lock_guard<std::mutex> lock (workLock);
        stopping = true;
        workerSet = nullptr;
        ending = std::move (workers);
    }

    for (auto& worker : ending)
        worker->thread.join();

    signalThreadShouldExit();
    notify();
    stopThread (-1);
}

std::shared_ptr<const SharedData::Images> SharedData::getImages() const
{
    std::unique_lock<std::mutex> lock (imagesLock);
    imagesInstalled.wait (lock, [this] { return installedSequence >= awaitedSequence; });
    return images;
}

bool SharedData::isReady() const
{
    const std::lock_guard<std::mutex> lock (imagesLock);
    return installedSequence >= awaitedSequence;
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

    buildOnWorkers (0.0f, 0.0f, sequence);
}

void SharedData::buildOnWorkers (float newBrightness, float newContrast, juce::uint64 sequence)
{
    {
        const std::lock_guard<std::mutex> lock (imagesLock);
        awaitedSequence = std::max (awaitedSequence, sequence);
    }

    std::unique_lock<std::mutex> lock (workLock);

    if (workerSet == nullptr)
    {
        workerSet = std::make_shared<WorkerSet>();
    }
    else if (sequence < workerSet->sequence)
    {
        // A later request took the set over first; this one's values are
        // already outdated.
        return;
    }

    workerSet->brightness = newBrightness;
    workerSet->contrast = newContrast;
    workerSet->sequence = sequence;
    ++workerSet->tint;

    startWorkers (lock);
}

void SharedData::startWorkers (std::unique_lock<std::mutex>& lock)
{
    // Workers end when they find nothing left to do; the ended ones are
    // joined here, the others take the new work.
    std::vector<std::unique_ptr<Worker>> ended;

    for (auto it = workers.begin(); it != workers.end();)
    {
        if ((*it)->finished)
        {
            ended.push_back (std::move (*it));
            it = workers.erase (it);
        }
        else
        {
            ++it;
        }
    }

    while (busyWorkers < getNumWorkers())
    {
        auto worker = std::make_unique<Worker>();

        try
        {
            worker->thread = std::thread ([this, w = worker.get()] { work (*w); });
        }
        catch (const std::system_error&)
        {
            break;
        }

        workers.push_back (std::move (worker));
        ++busyWorkers;
    }

    const auto noWorker = busyWorkers == 0;
    lock.unlock();

    for (auto& worker : ended)
        worker->thread.join();

    // Without a thread to spare the set is still built, here.
    if (noWorker)
    {
        Worker here;
        {
            const std::lock_guard<std::mutex> relock (workLock);
            ++busyWorkers;
        }
        work (here);
    }
}

void SharedData::work (Worker& self)
{
    juce::Thread::setCurrentThreadName ("VexaPictures");
    const auto& roles = getRoles();
    std::unique_lock<std::mutex> lock (workLock);

    for (;;)
    {
        auto set = workerSet;
        int index = -1;
        bool decodeFirst = false;

        if (set != nullptr && ! stopping)
        {
            for (auto i : workerOrder())
            {
                if (! set->decodeTaken[(size_t) i])
                {
                    index = i;
                    decodeFirst = true;
                    break;
                }
            }

            if (index < 0)
                for (auto i : workerOrder())
                    if (set->isDecoded[(size_t) i] && ! set->tintTaken[(size_t) i] && set->doneTint[(size_t) i] != set->tint)
                    {
                        index = i;
                        break;
                    }
        }

        if (index < 0)
        {
            self.finished = true;
            --busyWorkers;
            return;
        }

        const auto slot = (size_t) index;
        juce::Image source;

        if (decodeFirst)
        {
            set->decodeTaken[slot] = true;
            lock.unlock();
            source = decode (roles[slot]);
            lock.lock();
            set->decoded[slot] = source;
            set->isDecoded[slot] = true;
        }
        else
        {
            source = set->decoded[slot];
        }

        // The values are read only now: a takeover during the decode already
        // counts for this picture.
        set->tintTaken[slot] = true;
        const auto tint = set->tint;
        const auto setBrightness = set->brightness;
        const auto setContrast = set->contrast;
        lock.unlock();

        auto picture = setBrightness == 0.0f && setContrast == 0.0f
                         ? source
                         : applyBrightnessContrast (source, setBrightness, setContrast);

        lock.lock();
        set->tintTaken[slot] = false;

        if (tint != set->tint || workerSet != set)
            continue; // taken over or given up meanwhile: tinted again or dropped

        set->done[slot] = std::move (picture);
        set->doneTint[slot] = tint;

        if (! set->isComplete())
            continue;

        auto complete = std::make_shared<Images>();

        for (size_t i = 0; i < roles.size(); ++i)
            (*complete).*(roles[i].member) = set->done[i];

        const auto sequence = set->sequence;
        workerSet = nullptr;
        lock.unlock();

        install (std::move (complete), sequence);
        // The untinted pictures go with the last hold on the set, outside the lock.
        set = nullptr;
        lock.lock();
    }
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
        const std::lock_guard<std::mutex> lock (imagesLock);

        if (sequence <= installedSequence)
            return;

        replaced = std::move (images);
        images = std::move (set);
        installedSequence = sequence;
    }

    imagesInstalled.notify_all();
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
        buildOnWorkers (newBrightness, newContrast, sequence);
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
