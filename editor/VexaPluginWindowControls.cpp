#include "editor/VexaPluginWindow.h"

#include "engine/VexaProcessor.h"

namespace
{
constexpr float twoPi = 6.2831855f;
} // namespace

void VexaPluginWindow::createControls()
{
    const auto images = processor.sharedData->getImages();
    auto& p = processor;

    // Each control is added just before it is set up, so later ones lie above
    // earlier ones (the frequency knob above its panel, the Sync switches above
    // their knobs, the front frame above the LFO box).
    const auto addKnob = [this] (vorel::VorelKnob& knob, juce::AudioProcessorParameter* parameter,
                                 const juce::Image& filmstrip, int frames, int x, int y)
    {
        knobs.add (&knob);
        addAndMakeVisible (knob);
        knob.setup (parameter, filmstrip, frames, x, y);
    };

    const auto addSwitch = [this] (vorel::VorelButton& button, juce::AudioProcessorParameter* parameter,
                                   const juce::Image& normal, const juce::Image& on, int x, int y)
    {
        buttons.add (&button);
        addAndMakeVisible (button);
        button.setup (parameter, normal, on, x, y);
    };

    const auto addDisplay = [this] (vorel::VorelKnob& display, const juce::Image& filmstrip, int frames, int x, int y)
    {
        addAndMakeVisible (display);
        display.bubbleMode = 3;
        display.bubbleParent = nullptr;
        display.setEnabled (false);
        display.setup (nullptr, filmstrip, frames, x, y);
        display.applyImageScale();
    };

    addDisplay (outputMeter, images->meterImage, 129, 518, 85);

    // The meter shows the live picture again: the next poll chooses anew.
    meterBypassShown = -1;
    addDisplay (limiterLight, images->limiterLedImage, 30, 1070, 104);

    addSwitch (jitterButton, p.jitter, images->switchOffImage, images->switchOnImage, 299, 290);

    addKnob (jitterDegKnob, p.jitterDeg, images->knobLargeImage, 129, 210, 255);
    addKnob (jitterFreqKnob, p.jitterFreq, images->knobLargeImage, 129, jitterDegKnob.getX() + 138, jitterDegKnob.getY());

    addAndMakeVisible (frequencyPanel);
    frequencyPanel.setImage (images->frequencyPanelImage);
    frequencyPanel.setBounds (520, 230, 147, 141);
    frequencyPanel.setInterceptsMouseClicks (false, false);

    addSwitch (freqShifterDirectionButton, p.freqShifterDirection, images->switchOffImage, images->switchOnImage, 500, 290);
    addSwitch (freqShifterButton, p.freqShifter, images->switchOffImage, images->switchOnImage, 455,
               freqShifterDirectionButton.getY());

    // Never given image scale 2: an invisible 100 x 70 knob over the panel's
    // digits, so dragging over the readout turns the shift.
    addKnob (freqShifterHzKnob, p.freqShifterHz, images->blankKnobImage, 129, 544, frequencyPanel.getY() + 41);

    addKnob (leakageKnob, p.freqShifterLeakage, images->knobSmallImage, 129, 678, freqShifterDirectionButton.getY() - 10);
    addKnob (feedbackKnob, p.feedback, images->knobLargeImage, 129, 680, 118);
    addKnob (feedbackLPKnob, p.feedbackLp, images->knobSmallImage, 129, 755, 100);

    // The bracket from the Feedback knob up to its low-pass knob.
    addAndMakeVisible (link);
    link.setBounds (feedbackKnob.getX() + 70, feedbackLPKnob.getY() + 54, 26,
                    feedbackKnob.getY() - feedbackLPKnob.getY() + 24);

    addSwitch (harmonic2ndBypassButton, p.harmonic2ndBypass, images->switchOffImage, images->switchOnImage, 802, 319);
    addKnob (harmonic2ndKnob, p.harmonic2nd, images->knobLargeImage, 129, 770, 233);
    addSwitch (harmonic3rdBypassButton, p.harmonic3rdBypass, images->switchOffImage, images->switchOnImage,
               harmonic2ndBypassButton.getX() + 50, harmonic2ndBypassButton.getY());
    addSwitch (harmonic3rdPhaseButton, p.harmonic3rdPhase, images->switchOffImage, images->switchOnImage,
               harmonic3rdBypassButton.getX() + 35, harmonic2ndBypassButton.getY());
    addKnob (harmonic3rdKnob, p.harmonic3rd, images->knobLargeImage, 129, 876, harmonic2ndKnob.getY());

    // The picture follows the parameter's choice; the slider keeps its own steps.
    addKnob (selectorKnob, p.lineSelector, images->selectorImage, 5, 1015, 234);
    selectorKnob.displayIndexSource = p.lineSelector;
    selectorKnob.useDisplayIndexSource = true;
    selectorKnob.repaint();

    addKnob (selectorWidthKnob, p.lineSelectorWidth, images->knobMiniImage, 129, selectorKnob.getX() - 20,
             harmonic2ndBypassButton.getY() + 15);
    addKnob (selectorHPQKnob, p.lineSelectorHpQ, images->knobMiniImage, 129, selectorWidthKnob.getX() + 46,
             selectorWidthKnob.getY());
    addKnob (selectorLPQKnob, p.lineSelectorLpQ, images->knobMiniImage, 129, selectorHPQKnob.getX() + 46,
             selectorWidthKnob.getY());

    addKnob (inputKnob, p.input, images->knobLargeImage, 129, 822, 103);
    addKnob (mixKnob, p.mix, images->knobLargeImage, 129, inputKnob.getX() + 75, inputKnob.getY());
    addKnob (outputKnob, p.output, images->knobLargeImage, 129, mixKnob.getX() + 75, inputKnob.getY());
    addSwitch (outputLimiterButton, p.outputLimiter, images->toggleOffImage, images->toggleOnImage,
               outputKnob.getX() + 92, outputKnob.getY() + 30);

    addKnob (noiseKnob, p.noise, images->knobLargeImage, 129, 82, 240);
    addSwitch (noiseEnvButton, p.noiseEnv, images->toggleOffImage, images->toggleOnImage, noiseKnob.getX() + 16,
               noiseKnob.getY() + 88);

    addSwitch (sequencerEnableButton, p.sequencerEnable, images->switchOffImage, images->switchOnImage, 435, 96);

    // The step switches belong to no parameter: they write the processor's step
    // flags directly, never lock and never offer the lock menu.
    for (int n = 0; n < VexaProcessor::numSequencerSteps; ++n)
    {
        auto& step = stepButtons[static_cast<size_t> (n)];
        buttons.add (&step);
        addAndMakeVisible (step);
        step.setupUnbound (images->switchOffImage, images->switchOnImage, 55 + 35 * n, 105, nullptr);
        step.setClickingTogglesState (true);
        step.onClick = [this, n]
        {
            processor.sequencerSteps[n].store (stepButtons[static_cast<size_t> (n)].getToggleState() ? 1 : 0);
        };
        step.setToggleState (processor.sequencerSteps[n].load() != 0, juce::dontSendNotification);
        step.lockMenuEnabled = false;
        step.locked = true;
        step.lockBadge.setVisible (false);
    }

    addKnob (sequencerRateKnob, p.sequencerRate, images->knobSequencerRateImage, 129, 362, 110);
    addSwitch (sequencerSyncButton, p.sequencerSync, images->syncOffImage, images->syncOnImage,
               sequencerRateKnob.getX() - 7, sequencerRateKnob.getY() - 7);

    // Eight positions k/7, one per choice of the length.
    addKnob (sequencerLengthKnob, p.sequencerLength, images->knobWideImage, 129, 70, 160);
    sequencerLengthKnob.setKnobRange (0.0, 1.0, 1.0 / 7.0);

    addKnob (sequencerVolumeKnob, p.sequencerVolume, images->knobWideImage, 129, sequencerLengthKnob.getX() + 95,
             sequencerLengthKnob.getY());
    addSwitch (sequencerTriggerButton, p.sequencerTrigger, images->toggleOffImage, images->toggleOnImage,
               sequencerVolumeKnob.getX() + 115, sequencerVolumeKnob.getY());
    addSwitch (tripEnableButton, p.tripEnable, images->switchOffImage, images->switchOnImage, 93, 404);

    addAndMakeVisible (lfoBoxBack);
    lfoBoxBack.setBounds (tripEnableButton.getX() + 50, tripEnableButton.getY() - 7, 82, 54);
    lfoBoxBack.fillColour = juce::Colour (0xff18191a);
    lfoBoxBack.repaint();

    addAndMakeVisible (lfoBox);
    lfoBox.addChangeListener (this);
    lfoBox.addActionListener (this);
    lfoBox.setBounds (lfoBoxBack.getX() - 6, lfoBoxBack.getY() - 3, lfoBoxBack.getWidth() + 12, lfoBoxBack.getHeight() + 5);
    lfoBox.setBoxColour (0, juce::Colour (0x00000000));
    lfoBox.setBoxColour (1, juce::Colour (0x00000000));
    lfoBox.setBoxColour (3, juce::Colour (0xffffac5c).withAlpha (0.8f));
    lfoBox.setBoxColour (2, juce::Colour (0xffffac5c));

    // A rebuild while the user's fresh edit of the box is held keeps that edit.
    if (! lfoBox.isTimerRunning())
    {
        lfoBox.setWaveIndex (p.tripWave->getIndex());
        lfoBox.setPhase (p.tripPhase->getValue() * twoPi);
        lfoBox.updatePreview();
        lfoBox.repaint();
    }

    lfoBox.tripPhaseParameter = p.tripPhase;
    lfoBox.waveMenu.setLookAndFeel (&p.getLookAndFeel());
    lfoBox.lockMenu.setLookAndFeel (&p.getLookAndFeel());
    lfoBox.lockMenuEnabled = true;

    addAndMakeVisible (lfoBoxFront);
    lfoBoxFront.setBounds (lfoBoxBack.getBounds());
    // The outer frame (one pixel taller) is all but clear: the black inner one
    // closes the box one pixel above the back frame's bottom edge.
    lfoBoxFront.outlineColour = juce::Colour (0xff000000);
    lfoBoxFront.lowerOutlineColour = juce::Colour (0x03000000);
    lfoBoxFront.repaint();

    addKnob (tripSpeedKnob, p.tripSpeed, images->knobTripSpeedImage, 129, lfoBox.getX() + 115, 390);
    addSwitch (tripSyncButton, p.tripSync, images->syncOffImage, images->syncOnImage, tripSpeedKnob.getX() - 13,
               tripSpeedKnob.getY() - 3);

    // The Trip amounts, 68 px apart.
    vorel::VorelKnob* const tripAmountKnobs[] = { &tripJitterFreqKnob, &tripFreqShifterKnob, &tripHarmonic2ndKnob,
                                                  &tripHarmonic3rdKnob, &tripFeedbackKnob, &tripNoiseKnob };
    juce::AudioProcessorParameter* const tripAmounts[] = { p.tripJitterFreq, p.tripFreqShifter, p.tripHarmonic2nd,
                                                           p.tripHarmonic3rd, p.tripFeedback, p.tripNoise };

    for (size_t i = 0; i < std::size (tripAmountKnobs); ++i)
        addKnob (*tripAmountKnobs[i], tripAmounts[i], images->knobTripImage, 129, 330 + 68 * static_cast<int> (i), 397);

    addSwitch (phaseHitButton, p.phaseHit, images->hitOffImage, images->hitOnImage, tripNoiseKnob.getX() + 114,
               tripNoiseKnob.getY() + 4);
    addSwitch (ampHitButton, p.ampHit, images->hitOffImage, images->hitOnImage, phaseHitButton.getX() + 60,
               phaseHitButton.getY());
    addSwitch (dropOutButton, p.dropOut, images->hitOffImage, images->hitOnImage, ampHitButton.getX() + 60,
               phaseHitButton.getY());

    addAndMakeVisible (sticker);
    sticker.setImage (images->stickerImage);
    sticker.setBounds (967, 401, 145, 41);
    sticker.setInterceptsMouseClicks (false, false);

    for (auto* knob : knobs)
    {
        // The frequency readout, the length and the line choice show their values
        // elsewhere: no bubble and no typed entry.
        if (knob == &sequencerLengthKnob || knob == &freqShifterHzKnob || knob == &selectorKnob)
        {
            knob->bubbleMode = 4;
            knob->valueEntryEnabled = false;
            knob->bubbleParent = nullptr;
        }
        else
        {
            knob->bubbleMode = 2;
            knob->bubbleParent = this;
        }

        // Added once however often the controls are rebuilt (JUCE's listener
        // lists ignore a listener that is already there).
        knob->addListener (this);
        knob->addActionListener (this);
        knob->bubbleAlpha = 0.94f;

        if (knob != &freqShifterHzKnob)
            knob->applyImageScale();

        knob->bubbleOffsetX = 0.0f;
        knob->bubbleOffsetY = -static_cast<float> (knob->getHeight() + 36);
    }

    // The power switch is no lock sender: it never offers the lock menu.
    for (auto* button : buttons)
    {
        button->addListeners (this, button == &bypassButton ? nullptr : this);
        button->setImageScale (2);
    }

    for (auto* momentary : { &phaseHitButton, &ampHitButton, &dropOutButton })
        momentary->momentary = true;

    for (auto* knob : knobs)
        knob->swapMouseButtons = p.swapMouseButtons;

    for (auto* button : buttons)
        button->swapMouseButtons = p.swapMouseButtons;

    startTimer (lockRestoreTimerId, lockRestoreDelayMs);
    createCaptions();
}
