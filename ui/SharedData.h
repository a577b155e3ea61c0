#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

// The process-wide store of the interface pictures, shared by every instance.
// One store lives while any processor holds a share of it. It decodes the 23
// pictures when it is built and can re-tint all of them by a brightness and
// contrast pair, either at once on the calling thread or on its own thread
// "VexaGraphicUpdate".
//
// Readers never see a half-tinted set: a re-tint builds a whole new set aside
// and swaps it in at once, so a copy taken with getImages() is always complete
// and stays valid for as long as it is held.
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

    // Decodes every picture at once, on the calling thread.
    SharedData();

    // Lets a running pass stop between two pictures and waits for it.
    ~SharedData() override;

    // The current set. Hold the pointer while drawing from it or copy the
    // images out of it (juce::Image copies share their pixels).
    std::shared_ptr<const Images> getImages() const;

    // Decodes the embedded pictures again and installs them untinted.
    void loadImages();

    // Re-tints every picture from its PNG data, so adjustments never
    // accumulate.
    //
    // Without a callback the pass runs here and has finished when this
    // returns. With one, the pass runs on the store's thread and the callback
    // is posted to the message thread once the new set is in place. A request
    // made while a pass runs is queued: every callback is posted, and the
    // pictures end in the state of the last request. A callback that touches a
    // component must hold it through a juce::Component::SafePointer, because
    // the component may be gone by the time it runs.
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

private:
    struct Request
    {
        float brightness = 0.0f;
        float contrast = 0.0f;
        std::function<void()> callback;
        juce::uint64 sequence = 0;
    };

    static juce::Image decode (const Role& role);

    // Builds a whole set for the given values; returns null when shouldStop
    // answers true between two pictures.
    static std::shared_ptr<Images> buildSet (float brightness, float contrast,
                                             const std::function<bool()>& shouldStop);

    // Installs the set unless a newer request's set is already in place.
    void install (std::shared_ptr<const Images> set, juce::uint64 sequence);

    bool hasPendingRequests() const;
    void deliver (std::vector<std::function<void()>>& callbacks);

    mutable juce::SpinLock imagesLock;
    std::shared_ptr<const Images> images;
    juce::uint64 installedSequence = 0;

    mutable juce::CriticalSection requestLock;
    float brightness = 0.0f;
    float contrast = 0.0f;
    std::vector<Request> pendingRequests;
    juce::uint64 lastSequence = 0;

    juce::CriticalSection startLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedData)
};
