/*
 * Draws one cycle of the Trip wave from the box's own oscillator and turns mouse input into wave
 * and phase edits. Setters and edits store into atomics and schedule an asynchronous update, which
 * rebuilds the preview buffer under previewLock and then repaints. paint reads that buffer under
 * the same lock. A left press opens a host gesture that mouseUp closes, or the destructor if the
 * editor closes mid-drag; drags in between write the phase parameter, and a still click opens the
 * wave menu. Menu results come back through showMenu's callback, and every user edit restarts the
 * hold-off timer.
 */
#include "editor/LFOBoxComponent.h"

#include <cmath>

#include "ui/LockPictures.h"
#include "ui/MenuPresenter.h"

namespace
{
// index is the wave index the oscillator takes, and the menu id is index + 1. group only decides
// where separators fall.
struct WaveItem
{
    int index;
    const char* text;
    int group;
};

// Menu order: the plain shapes, the saws, the curved halves, the
// exponentials and sample-and-hold.
constexpr WaveItem waveItems[] = {
    { 0, "Sine", 1 },    { 1, "Triangle", 1 }, { 4, "Square", 1 },
    { 2, "Saw Up", 2 },  { 3, "Saw Down", 2 },
    { 5, "Sine Up", 3 }, { 6, "Sine Down", 3 },
    { 7, "Exp Up", 4 },  { 8, "Exp Down", 4 },
    { 9, "S&H", 5 },
};

// This shape gets a fixed picture instead of oscillator output.
constexpr int sampleAndHoldIndex = 9;
// That is 0.02π per pixel, so a drag of 100 px spans one full cycle of 2π.
constexpr float radiansPerPixel = juce::MathConstants<float>::pi * 0.02f;
} // namespace

LFOBoxComponent::LFOBoxComponent()
    : backgroundColour (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId))
{
    updatePreview();

    lockImage = vorel::LockPictures::lfoBadge();
    // The badge is added hidden; it is shown only once a lock result sets locked.
    addChildComponent (lockBadge);
    lockBadge.setBounds (8, 5, 13, 13);
    lockBadge.setImage (lockImage, juce::RectanglePlacement::centred);
    // The badge lets presses through, so clicks on it still reach the box.
    lockBadge.setInterceptsMouseClicks (false, false);

    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

LFOBoxComponent::~LFOBoxComponent()
{
    waveMenu.setLookAndFeel (nullptr);
    lockMenu.setLookAndFeel (nullptr);
    // Cancelled so that no pending rebuild and repaint runs on a box that is being destroyed.
    cancelPendingUpdate();

    // Closing the editor in the middle of a drag still ends the host's gesture.
    if (gestureActive && tripPhaseParameter != nullptr)
        tripPhaseParameter->endChangeGesture();
}

void LFOBoxComponent::setWaveIndex (int newIndex)
{
    // exchange returns the previous value, so setting the same index again schedules nothing.
    if (waveIndex.exchange (newIndex) != newIndex)
        triggerAsyncUpdate();
}

void LFOBoxComponent::setPhase (float newPhaseRadians)
{
    if (phase.exchange (newPhaseRadians) != newPhaseRadians)
        triggerAsyncUpdate();
}

void LFOBoxComponent::setBoxColour (int index, juce::Colour colour)
{
    // Indices outside 0 to 3 change no colour, but the box still repaints.
    switch (index)
    {
        case 0: backgroundColour = colour; break;
        case 1: outlineColour = colour; break;
        case 2: lineColour = colour; break;
        case 3: fillColour = colour; break;
        default: break;
    }

    repaint();
}

void LFOBoxComponent::updatePreview()
{
    // Held for the whole rebuild because paint reads previewBuffer under the same lock.
    const juce::ScopedLock sl (previewLock);

    const auto wave = waveIndex.load();
    // At 20 Hz and 44100 Hz, 2205 samples make 50 ms, which is exactly one cycle.
    oscillator.setRate (previewRate);
    oscillator.setGain (previewGain.load());
    oscillator.setWave (wave);
    oscillator.setPulseWidth (previewWidth.load());
    oscillator.prepare (previewSampleRate);
    // Starting at the current phase makes the picture begin where the Trip phase points.
    oscillator.reset (static_cast<double> (phase.load()));

    // The last argument keeps the existing storage when the size is unchanged. setNotClear skips
    // clearing because every sample is written below.
    previewBuffer.setSize (1, previewLength, false, false, true);
    previewBuffer.setNotClear();
    auto* samples = previewBuffer.getWritePointer (0);

    if (wave == sampleAndHoldIndex)
    {
        // The random shape gets a fixed picture: three held steps.
        constexpr int third = previewLength / 3;
        // third is 735, so samples 0 to 734 hold 0.75, 735 to 1469 hold -0.5, and 1470 to 2204
        // hold 0.29.
        std::fill (samples, samples + third, 0.75f);
        std::fill (samples + third, samples + 2 * third, -0.5f);
        std::fill (samples + 2 * third, samples + previewLength, 0.29f);
        // Returns before the oscillator loop, so the oscillator is set up but never run for this
        // shape.
        return;
    }

    for (int i = 0; i < previewLength; ++i)
    {
        const auto sample = oscillator.getNextSample();
        // Each sample is scaled by the next value of the oscillator's gain.
        samples[i] = sample * oscillator.gain.getNextValue();
    }
}

void LFOBoxComponent::handleAsyncUpdate()
{
    // Several set calls before the update arrives lead to a single rebuild and repaint.
    updatePreview();
    repaint();
}

void LFOBoxComponent::timerCallback()
{
    // The timer only marks the hold-off; stopping it on the first tick ends the 200 ms window.
    stopTimer();
}

void LFOBoxComponent::userEdited()
{
    // startTimer restarts a running timer, so every edit pushes the end of the hold-off back to
    // 200 ms from now.
    startTimer (holdOffMs);
}

//==============================================================================
void LFOBoxComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    const juce::Rectangle<float> box (4.0f, 4.0f,
                                      static_cast<float> (juce::jmax (0, w - 8)),
                                      static_cast<float> (juce::jmax (0, h - 8)));
    g.setColour (backgroundColour);
    g.fillRoundedRectangle (box, 10.0f);
    g.setColour (outlineColour);
    g.drawRoundedRectangle (box, 10.0f, 1.0f);

    juce::Path clip;
    // Clipped 2 px inside the outline with a smaller radius, so the filled wave never covers the
    // rounded border.
    clip.addRoundedRectangle (6.0f, 6.0f,
                              static_cast<float> (juce::jmax (0, w - 12)),
                              static_cast<float> (juce::jmax (0, h - 12)),
                              8.0f, 8.0f, true, true, true, true);
    g.reduceClipRegion (clip);

    // The wave takes one point per pixel column from x = 8, keeping 8 px clear on each side.
    const auto n = juce::jmax (0, w - 16);

    if (n == 0)
        return;

    const auto span = static_cast<float> (juce::jmax (0, h - 16));
    // A sample of 1 lands at y = 8 and -1 at y = 8 + span, with 0 on the centre line.
    const auto centre = span * 0.5f + 8.0f;
    const auto amplitude = span * 0.5f;

    juce::Path wave;
    {
        const juce::ScopedLock sl (previewLock);

        const auto t = previewBuffer.getNumSamples();

        // Returning here leaves the box and outline drawn but no wave. The lock is released as the
        // scope ends.
        if (previewBuffer.getNumChannels() < 1 || t < 1)
            return;

        const auto* s = previewBuffer.getReadPointer (0);
        wave.startNewSubPath (8.0f, centre - amplitude * s[0]);

        for (int i = 1; i < n; ++i)
        {
            // With w = 216 (so n = 200) and t = 2205, column 100 maps to position 1102.5 and
            // blends s[1102] and s[1103] half and half.
            const auto position = static_cast<float> (i) * static_cast<float> (t) / static_cast<float> (n);
            const auto k = static_cast<int> (std::floor (position));
            const auto f = position - static_cast<float> (k);
            const auto next = juce::jmin (k + 1, t - 1);
            wave.lineTo (static_cast<float> (8 + i),
                         centre - amplitude * ((1.0f - f) * s[juce::jmin (k, t - 1)] + f * s[next]));
        }

        const auto right = static_cast<float> (8 + n);
        // The path drops to the centre line and runs back to x = 8, so the fill covers the area
        // between the wave and zero.
        wave.lineTo (right, centre - amplitude * s[t - 1]);
        wave.lineTo (right, centre);
        wave.lineTo (8.0f, centre);
        wave.closeSubPath();
    }

    g.setColour (fillColour);
    g.fillPath (wave);
    g.setColour (lineColour);
    g.strokePath (wave, juce::PathStrokeType (1.0f));
}

//==============================================================================
void LFOBoxComponent::mouseDown (const juce::MouseEvent& e)
{
    // Both flags are reset on each press, so mouseDrag and mouseUp judge only this press.
    nonLeftPress = false;
    movedSincePress = false;

    if (e.mods.isLeftButtonDown())
    {
        phaseAtDown = phase.load();

        // gestureActive keeps a second left press, while the first is still open, from beginning a
        // second gesture.
        if (tripPhaseParameter != nullptr && ! gestureActive)
        {
            gestureActive = true;
            tripPhaseParameter->beginChangeGesture();
        }

        return;
    }

    // Any press that is not a left press is treated as a request for the lock menu.
    nonLeftPress = true;

    if (lockMenuEnabled)
    {
        buildLockMenu();
        showMenu (lockMenu, false);
    }
}

void LFOBoxComponent::mouseDrag (const juce::MouseEvent& e)
{
    // A drag that comes back to the press pixel was still a drag, not a click.
    if (e.position != e.mouseDownPosition)
        movedSincePress = true;

    // Only a left press opens the phase gesture; a drag with another button
    // must not write the parameter outside one.
    if (nonLeftPress)
        return;

    const auto dx = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    // For example, phaseAtDown 1.0 and a 50 px drag give 1.0 + 50 × 0.0628 ≈ 4.14 rad.
    auto newPhase = static_cast<float> (dx) * radiansPerPixel + phaseAtDown;

    if (newPhase < 0.0f)
        newPhase = 0.0f;
    else if (newPhase >= twoPi)
        newPhase = 0.0f; // past the right end the phase wraps to the start

    phase.store (newPhase);

    if (tripPhaseParameter != nullptr)
        tripPhaseParameter->setValueNotifyingHost (newPhase / twoPi);

    userEdited();
    triggerAsyncUpdate();
}

void LFOBoxComponent::mouseUp (const juce::MouseEvent& e)
{
    // A wave-menu click needs a left press with no movement during the drag and a release on the
    // press pixel.
    if (! nonLeftPress && ! movedSincePress && e.position == e.mouseDownPosition)
    {
        buildWaveMenu();
        showMenu (waveMenu, true);
    }

    // JUCE sends one release for a press of several buttons, carrying the button
    // let go of last: whichever it is, the gesture the press opened ends here.
    if (tripPhaseParameter != nullptr && gestureActive)
    {
        gestureActive = false;
        tripPhaseParameter->endChangeGesture();
    }
}

void LFOBoxComponent::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto current = waveIndex.load();
    // Wheel down steps to the next shape and wheel up to the previous one, clamped to 0 to 9.
    const auto next = juce::jlimit (0, numWaves - 1, current + (wheel.deltaY < 0.0f ? 1 : -1));

    if (next != current)
    {
        waveIndex.store (next);
        triggerAsyncUpdate();
    }

    // The change message is sent even at either end of the range, when the index did not move.
    sendChangeMessage();
    userEdited();
}

//==============================================================================
void LFOBoxComponent::buildWaveMenu()
{
    waveMenu.clear();

    const auto current = waveIndex.load();
    // Starts from the first group, so the first item gets no separator before it.
    int group = waveItems[0].group;

    for (const auto& item : waveItems)
    {
        if (item.group != group)
        {
            waveMenu.addSeparator();
            group = item.group;
        }

        // Ids start at 1 because a menu result of 0 means the menu was dismissed. The current
        // shape is ticked.
        waveMenu.addItem (item.index + 1, TRANS (item.text), true, item.index == current);
    }
}

void LFOBoxComponent::handleWaveMenuResult (int result)
{
    // A dismissal (0) or an id beyond the ten shapes changes nothing and sends no message.
    if (result <= 0 || result > numWaves)
        return;

    if (result != waveIndex.load() + 1)
    {
        waveIndex.store (result - 1);
        triggerAsyncUpdate();
    }

    sendChangeMessage();
    userEdited();
}

void LFOBoxComponent::buildLockMenu()
{
    lockMenu.clear();

    // When the lock menu is disabled, it is left empty.
    if (! lockMenuEnabled)
        return;

    juce::PopupMenu items;
    vorel::ParameterLockMenu::addItems (items, lockItemIds, locked, vorel::ParameterLockMenu::Padlock::asItIs,
                                        findColour (juce::Label::textColourId));
    lockMenu.addSubMenu (TRANS ("Parameter Lock"), items, true);
}

void LFOBoxComponent::handleLockMenuResult (int result)
{
    switch (result)
    {
        case lockItem:
        case unlockItem:
            // Only the box's own lock and unlock items change locked and the badge. The lock-all
            // and unlock-all items only reach the window as a message.
            if (lockMenuEnabled)
            {
                locked = result == lockItem;
                lockBadge.setVisible (locked);
            }

            break;

        default:
            break;
    }

    // Any item with a non-empty message from ParameterLockMenu is broadcast, including lock and
    // unlock.
    if (const auto message = vorel::ParameterLockMenu::messageFor (result, lockItemIds); message.isNotEmpty())
        sendActionMessage (message);
}

void LFOBoxComponent::showMenu (juce::PopupMenu& menu, bool isWaveMenu)
{
    vorel::MenuPresenter::show (menu, juce::PopupMenu::Options().withTargetComponent (this),
                                [safeThis = SafePointer<LFOBoxComponent> (this), isWaveMenu] (int result)
    {
        // The SafePointer drops a result that arrives after the box has been deleted.
        if (safeThis == nullptr)
            return;

        if (isWaveMenu)
            safeThis->handleWaveMenuResult (result);
        else
            safeThis->handleLockMenuResult (result);
    });
}
