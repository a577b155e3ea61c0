#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

class VexaProcessor;
class VexaPluginWindow;

// The editor the host opens. It holds the main window, a fixed canvas, and shows
// it at the processor's zoom through a scaling transform instead of laying it out
// again; it keeps the zoom in step with its own size and saves it a little later.
class VexaEditor : public juce::AudioProcessorEditor,
                   public juce::Timer
{
public:
    static constexpr int canvasWidth = 1171;
    static constexpr int canvasHeight = 487;
    static constexpr int minimumWidth = 585;
    static constexpr int minimumHeight = 243;
    static constexpr int maximumWidth = 2342;
    static constexpr int maximumHeight = 974;
    static constexpr double aspectRatio = 1171.0 / 487.0;
    static constexpr double minimumScale = 0.5;
    static constexpr double maximumScale = 2.0;

    // A resize saves the zoom this long after the first resize of a burst; a
    // double click on the resize corner returns to 1.0 after the short delay.
    static constexpr int saveDelayMs = 1500;
    static constexpr int resetDelayMs = 100;

    explicit VexaEditor (VexaProcessor&);
    ~VexaEditor() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    VexaPluginWindow* getWindow() const noexcept { return window.get(); }
    juce::Component* getResizeCorner() const noexcept { return resizableCorner.get(); }

    // The editor's size for a zoom: each side truncated.
    static int widthForScale (double scale) noexcept { return static_cast<int> (scale * canvasWidth); }
    static int heightForScale (double scale) noexcept { return static_cast<int> (scale * canvasHeight); }

    // The canvas colour under everything; the main window paints the same.
    static void paintCanvas (juce::Graphics&);

private:
    void saveZoom();

    std::unique_ptr<VexaPluginWindow> window;
    VexaProcessor& processor;

    // The zoom as last read or saved: an editor closed before its save falls due
    // saves only a zoom that differs from it.
    double savedScale = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaEditor)
};
