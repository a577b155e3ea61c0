#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

// The process-wide store of the interface pictures, shared by every instance.
// One store lives while any processor holds a share of it. It decodes the 23
// pictures when it is built and can re-tint all of them by a brightness and
// contrast pair, either for every reader from then on or on its own thread
// "VexaGraphicUpdate" with a completion callback.
//
// Decoding the whole set takes far longer than building a processor, and a
// host builds processors only to scan them, so a set without a callback is
// built on worker threads, several pictures at once, while its requester goes
// on: getImages() waits for it, and whoever asked for it never does.
//
// Readers never see a half-decoded or half-tinted set: every set is built
// aside and swapped in whole, so a copy taken with getImages() is always
// complete and stays valid for as long as it is held.
class SharedData : public juce::Thread
{
public:
    // The pictures under their role names. Every filmstrip is a vertical stack
    // of equal frames, frame 0 on top.
    struct Images
    {
        juce::Image backgroundImage;
        juce::Image switchOnImage;
        juce::Image switchOffImage;
        juce::Image toggleOnImage;
        juce::Image toggleOffImage;
        juce::Image hitOnImage;
        juce::Image hitOffImage;
        juce::Image meterImage;
        juce::Image meterBypassedImage;
        juce::Image limiterLedImage;
        juce::Image syncOnImage;
        juce::Image syncOffImage;
        juce::Image knobLargeImage;
        juce::Image knobSmallImage;
        juce::Image selectorImage;
        juce::Image knobMiniImage;
        juce::Image knobSequencerRateImage;
        juce::Image knobWideImage;
        juce::Image blankKnobImage;
        juce::Image knobTripImage;
        juce::Image knobTripSpeedImage;
        juce::Image frequencyPanelImage;
        juce::Image stickerImage;
    };

    // A picture's role: its member and the embedded PNG it is decoded from
    // (resources/images/<name>.png, embedded as <name>_png).
    struct Role
    {
        const char* name;
        juce::Image Images::* member;
    };

    static constexpr int numImages = 23;

    // The roles in the order they are decoded and re-tinted.
    static const std::array<Role, numImages>& getRoles();

    // Starts decoding every picture on the workers and returns at once.
    SharedData();

    // Lets the workers and a running pass stop after the picture each is on,
    // and waits for them.
    ~SharedData() override;

    // The current set, once the set asked for last without a callback is in
    // place: until then this waits for the workers. Hold the pointer while
    // drawing from it or copy the images out of it (juce::Image copies share
    // their pixels).
    std::shared_ptr<const Images> getImages() const;

    // Whether getImages() would answer without waiting.
    bool isReady() const;

    // Decodes the embedded pictures again and installs them untinted; returns
    // at once, readers wait for the new set.
    void loadImages();

    // Re-tints every picture from its PNG data, so adjustments never
    // accumulate.
    //
    // Without a callback this returns at once: the workers build the new set
    // and every reader from now on waits for it. With one, the pass runs on
    // the store's thread, readers keep the current set meanwhile, and the
    // callback is posted to the message thread once the new set is in place. A
    // request made while a pass runs is queued: every callback is posted, and
    // the pictures end in the state of the last request. A callback that
    // touches a component must hold it through a juce::Component::SafePointer,
    // because the component may be gone by the time it runs.
    void setAppearance (float newBrightness, float newContrast, std::function<void()> callback);

    // The brightness and contrast of the last request.
    float getBrightness() const;
    float getContrast() const;

    // A re-tinted copy of the source: each colour channel becomes
    // (v - 128) * F + 128 + B with C = contrast * 100,
    // F = (C + 255) * 259 / ((259 - C) * 255) and B = brightness * 128,
    // clamped to 0..255 and truncated; alpha is kept. A null source gives a
    // null image.
    static juce::Image applyBrightnessContrast (const juce::Image& source, float brightness, float contrast);

    void run() override;

    // One picture decoded from its embedded PNG on the calling thread; a null
    // image when it does not decode.
    static juce::Image decode (const Role& role);

    // How many workers decode a set at once.
    static int getNumWorkers();

private:
    struct Request
    {
        float brightness = 0.0f;
        float contrast = 0.0f;
        std::function<void()> callback;
        juce::uint64 sequence = 0;
    };

    // Builds a whole set for the given values; returns null when shouldStop
    // answers true between two pictures.
    static std::shared_ptr<Images> buildSet (float brightness, float contrast,
                                             const std::function<bool()>& shouldStop);

    // Installs the set unless a newer request's set is already in place.
    void install (std::shared_ptr<const Images> set, juce::uint64 sequence);

    bool hasPendingRequests() const;
    void deliver (std::vector<std::function<void()>>& callbacks);

    // A set the workers build for a request without a callback. A later such
    // request that arrives before it is done takes it over: the pictures
    // already decoded are tinted again for the new values instead of being
    // decoded again.
    struct WorkerSet;
    struct Worker;

    // Hands a set to the workers, or takes over the one they are building.
    void buildOnWorkers (float newBrightness, float newContrast, juce::uint64 sequence);
    void startWorkers (std::unique_lock<std::mutex>& lock);
    // The body of every worker: takes pictures until none is left.
    void work (Worker& self);

    mutable std::mutex imagesLock;
    mutable std::condition_variable imagesInstalled;
    std::shared_ptr<const Images> images;
    juce::uint64 installedSequence = 0;
    // The set readers wait for: the last request without a callback.
    juce::uint64 awaitedSequence = 0;

    std::mutex workLock;
    std::shared_ptr<WorkerSet> workerSet;
    std::vector<std::unique_ptr<Worker>> workers;
    int busyWorkers = 0;
    bool stopping = false;

    mutable juce::CriticalSection requestLock;
    float brightness = 0.0f;
    float contrast = 0.0f;
    std::vector<Request> pendingRequests;
    juce::uint64 lastSequence = 0;

    juce::CriticalSection startLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedData)
};
