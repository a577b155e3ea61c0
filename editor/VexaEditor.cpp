#include "editor/VexaEditor.h"

#include <cmath>

#include "editor/VexaPluginWindow.h"
#include "engine/VexaProcessor.h"

namespace
{
double clampScale (double scale) noexcept
{
    return scale < VexaEditor::minimumScale ? VexaEditor::minimumScale : std::min (scale, VexaEditor::maximumScale);
}
} // namespace

VexaEditor::VexaEditor (VexaProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    // Whatever put a zoom into the processor, a size is only ever made from a
    // usable one: anything else starts at 1.0.
    if (! std::isfinite (processor.uiScale) || processor.uiScale < minimumScale || processor.uiScale > maximumScale)
        processor.uiScale = 1.0;

    setLookAndFeel (&processor.getLookAndFeel());
    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    getConstrainer()->setFixedAspectRatio (aspectRatio);
    setSize (widthForScale (processor.uiScale), heightForScale (processor.uiScale));
    setOpaque (true);

    window = std::make_unique<VexaPluginWindow> (processor, *this);
    addAndMakeVisible (*window);
    resized();

    if (resizableCorner != nullptr)
        resizableCorner->addMouseListener (this, true);

    window->addMouseListener (this, true);

    savedScale = processor.uiScale;
}

VexaEditor::~VexaEditor()
{
    setLookAndFeel (nullptr);

    // A zoom changed just before the editor closes would otherwise be lost with
    // its pending save.
    if (isTimerRunning())
    {
        if (getTimerInterval() == resetDelayMs)
            processor.uiScale = 1.0;

        stopTimer();

        if (processor.uiScale != savedScale)
            saveZoom();
    }

    if (window != nullptr)
        window->removeMouseListener (this);

    window.reset();
}

void VexaEditor::paintCanvas (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2c2c2d));
}

void VexaEditor::paint (juce::Graphics& g)
{
    paintCanvas (g);
}

void VexaEditor::resized()
{
    if (window == nullptr)
        return;

    // The height follows through the aspect ratio; the width alone sets the zoom.
    processor.uiScale = clampScale (getWidth() / static_cast<double> (canvasWidth));

    window->setTransform (juce::AffineTransform::scale (static_cast<float> (processor.uiScale)));
    window->setTopLeftPosition (0, 0);

    // Not restarted while pending: a long drag saves in its middle, not only
    // after it ends.
    if (! isTimerRunning())
        startTimer (saveDelayMs);
}

void VexaEditor::mouseDown (const juce::MouseEvent& e)
{
    if (resizableCorner != nullptr && e.eventComponent == resizableCorner.get() && e.getNumberOfClicks() >= 2)
        startTimer (resetDelayMs);
}

void VexaEditor::timerCallback()
{
    if (getTimerInterval() == resetDelayMs)
    {
        processor.uiScale = 1.0;
        setSize (widthForScale (processor.uiScale), heightForScale (processor.uiScale));
        resized();
        repaint();

        if (window != nullptr)
            window->repaint();
    }

    saveZoom();
    stopTimer();
}

void VexaEditor::saveZoom()
{
    processor.saveUiSettings();
    savedScale = processor.uiScale;
}
