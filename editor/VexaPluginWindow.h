#pragma once

#include <array>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include "core/SettingsStore.h"
#include "editor/AboutWindow.h"
#include "editor/LFOBoxComponent.h"
#include "editor/CustomLabelFontLookAndFeel.h"
#include "editor/DisplayCache.h"
#include "editor/Dot.h"
#include "editor/Link.h"
#include "editor/Minus.h"
#include "editor/Plus.h"
#include "editor/PresetBarActions.h"
#include "ui/ComboboxSubmenu.h"
#include "ui/LoadingOverlay.h"
#include "ui/NotificationWindow.h"
#include "ui/RoundedBoxBack.h"
#include "ui/RoundedBoxFront.h"
#include "ui/VorelButton.h"
#include "ui/VorelKnob.h"
#include "ui/VorelTopBox.h"
#include "ui/VorelLabel.h"
#include "ui/VorelTopNotificationAmount.h"

class VexaProcessor;
class VexaEditor;

// The whole user interface on one fixed canvas of 1171 x 487 logical pixels,
// which the editor scales. The window owns every widget as a member and is the
// one listener of all of them; the two lists knobs and buttons fix the order of
// every loop over the controls (polling, locks, randomiser) and so the order of
// the names in the stored lock list.
//
// The class spreads over several sources, one per concern:
//   VexaPluginWindow.cpp          construction, teardown, painting, GUI acceleration
//   VexaPluginWindowControls.cpp  createControls: knobs, switches, LFO box, sticker
//   VexaPluginWindowPolling.cpp   the poll, the listeners, the locks and the sticker
//   VexaPluginWindowHeader.cpp    loadHeaderIcons, createHeaderBar
//   VexaPluginWindowCaptions.cpp  createCaptions
//   VexaPluginWindowDisplays.cpp  updateDisplays
//   VexaPluginWindowOptions.cpp   buildOptionsMenu
//
// Members are public: the builders of the other sources and the tests reach them
// directly. Their declaration order is the construction order (and teardown runs
// backwards), so new members go to their place in the list below, not at its end.
class VexaPluginWindow : public juce::Component,
                         public juce::MultiTimer,
                         public juce::Slider::Listener,
                         public juce::Button::Listener,
                         public juce::ChangeListener,
                         public juce::ActionListener,
                         public juce::OpenGLRenderer
{
public:
    static constexpr int pollTimerId = 0;
    static constexpr int lockRestoreTimerId = 1;
    static constexpr int lockRestoreDelayMs = 1000;

    VexaPluginWindow (VexaProcessor&, VexaEditor&);
    ~VexaPluginWindow() override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // Lets Easter Egg go in its own gesture and undims the sticker.
    void releaseSticker();

    void timerCallback (int timerId) override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void actionListenerCallback (const juce::String& message) override;

    // The context only speeds up the framework's own painting; these do nothing.
    void newOpenGLContextCreated() override {}
    void renderOpenGL() override {}
    void openGLContextClosing() override {}

    // GUI acceleration: attaches the OpenGL context to the top-level component
    // (the window itself until the editor holds it), or detaches it.
    void setGuiAcceleration (bool shouldBeOn);

    // Puts the about window, the notices and the loading overlay back above
    // everything else, in that order.
    void stackOverlays();
    std::array<juce::Component*, 3> overlaysBottomToTop();

    // Builders, in the order the constructor calls them.
    void loadHeaderIcons();
    void createHeaderBar();
    void createControls();
    void createCaptions();
    void buildOptionsMenu();

    // The header's actions.
    void showLinksMenu();
    void previousPreset();
    void nextPreset();
    void savePresetAs();
    void confirmDeletePreset();
    void randomiseControls();
    void showNotices();
    void showOptionsMenu();

    // The Options menu's actions; buildOptionsMenu gives each item its own.
    void setOversamplingIndex (int index);
    void toggleNotifications (bool tickShown);
    void toggleMouseButtonSwap();
    void toggleOpenGL();
    void setEditorScale (double scale);
    void showAbout();
    void pasteFromClipboard();

    // Re-tints the shared pictures for the processor's brightness and contrast;
    // the completion rebuilds the header and the controls with the new pictures.
    void applyImageAdjustments();
    void onImagesAdjusted();

    // The poll's last step: the readouts drawn from parameter values.
    void updateDisplays();

    // The poll: everything the window shows from the processor, every 55 ms.
    void pollProcessor();

    // Every knob and switch shows its parameter's value at once.
    void refreshControls();

    //==============================================================================
    // Locks: the processor's list of locked parameter names is the truth; the
    // widgets' flags and badges show it.

    // Rebuilds the processor's list from the widgets' flags, in list order.
    void updateParameterLockList();

    // Puts the processor's list onto the widgets: a listed control is locked,
    // any other lockable control unlocked.
    void restoreLockBadges();

    void lockAllControls();
    void unlockAllControls();

    // The names of the locked parameters as the widgets show them, in list order.
    juce::StringArray collectLockedNames() const;

    //==============================================================================
    vorel::LoadingOverlay loadingOverlay;
    AboutWindow aboutWindow;
    vorel::NotificationWindow notificationWindow;
    juce::ImageComponent backgroundComponent;
    juce::PopupMenu linksMenu;
    juce::PopupMenu optionsMenu;
    std::array<juce::Image, 16> headerIcons;
    juce::Label pluginNameLabel;
    std::unique_ptr<juce::Drawable> logoDrawable;
    vorel::VorelTopBox presetTopBox;
    vorel::VorelTopBox actionsTopBox;
    vorel::VorelTopNotificationAmount notificationBadge;
    vorel::ComboboxSubmenu presetBox;

    // The header buttons: the logo area, the preset bar's five, then notices,
    // options and power.
    vorel::VorelButton logoButton, prevPresetButton, nextPresetButton, savePresetButton, deletePresetButton,
        randomizerButton, notificationsButton, optionsButton, bypassButton;

    // The 26 parameter knobs, in the order every loop over them takes.
    juce::Array<vorel::VorelKnob*> knobs;

    vorel::VorelKnob jitterDegKnob { {} }, jitterFreqKnob { {} }, freqShifterHzKnob { {} }, leakageKnob { {} },
        harmonic2ndKnob { {} }, harmonic3rdKnob { {} }, feedbackKnob { {} }, feedbackLPKnob { {} }, selectorKnob { {} },
        selectorWidthKnob { {} }, selectorHPQKnob { {} }, selectorLPQKnob { {} }, sequencerRateKnob { {} },
        sequencerVolumeKnob { {} }, sequencerLengthKnob { {} }, noiseKnob { {} }, inputKnob { {} }, outputKnob { {} },
        mixKnob { {} }, tripSpeedKnob { {} }, tripJitterFreqKnob { {} }, tripFreqShifterKnob { {} },
        tripHarmonic2ndKnob { {} }, tripHarmonic3rdKnob { {} }, tripFeedbackKnob { {} }, tripNoiseKnob { {} };

    // Displays bound to no parameter, in neither list.
    vorel::VorelKnob outputMeter { {} }, limiterLight { {} };

    // The power switch first, then the 16 parameter switches and the 8 steps.
    juce::Array<vorel::VorelButton*> buttons;

    vorel::VorelButton jitterButton, freqShifterButton, freqShifterDirectionButton, harmonic2ndBypassButton,
        harmonic3rdPhaseButton, harmonic3rdBypassButton, outputLimiterButton, sequencerEnableButton, sequencerSyncButton;

    // Sequencer Sync as last applied to the rate knob's steps.
    bool sequencerSyncShown = false;

    vorel::VorelButton sequencerTriggerButton;
    std::array<vorel::VorelButton, 8> stepButtons;
    vorel::VorelButton tripEnableButton, tripSyncButton;

    // Trip Sync as last applied to the speed knob's steps.
    bool tripSyncShown = false;

    vorel::VorelButton noiseEnvButton, phaseHitButton, ampHitButton, dropOutButton;

    // Captions, clickable words and glyphs (VexaPluginWindowCaptions.cpp). The
    // lists own the labels; the pointers never do, and every createCaptions
    // replaces them. A word pair holds the off word (OFF, FREE) first and the on
    // word (ON, SYNC) second.
    juce::OwnedArray<VorelLabel> clickWords;
    juce::OwnedArray<VorelLabel> captions;
    juce::OwnedArray<VorelLabel> lightCaptions;
    juce::OwnedArray<VorelLabel> panelCaptions;
    juce::OwnedArray<VorelLabel> titles;
    std::array<VorelLabel*, 3> digitLabels {};
    Dot dot;
    std::array<VorelLabel*, 8> stepNumberLabels {};
    std::array<VorelLabel*, 5> selectorLetters {}; // index = "Line Selector" choice
    std::array<VorelLabel*, 2> sequencerTriggerWords {};
    std::array<VorelLabel*, 2> sequencerEnableWords {};
    std::array<VorelLabel*, 2> outputLimiterWords {};
    std::array<VorelLabel*, 2> jitterWords {};
    Minus fsDirectionMinus;
    Plus fsDirectionPlus;
    std::array<VorelLabel*, 2> freqShifterWords {};
    std::array<VorelLabel*, 2> harmonic2ndBypassWords {};
    std::array<VorelLabel*, 2> harmonic3rdBypassWords {};
    Minus h3PhaseMinus;
    Plus h3PhasePlus;
    std::array<VorelLabel*, 2> tripEnableWords {};
    std::array<VorelLabel*, 2> noiseEnvWords {};

    // What updateDisplays last showed (VexaPluginWindowDisplays.cpp).
    DisplayCache displayCache;

    // The readout digits' look-and-feel: the seven-segment face.
    CustomLabelFontLookAndFeel labelFontLookAndFeel;

    LFOBoxComponent lfoBox;
    vorel::RoundedBoxBack lfoBoxBack;
    vorel::RoundedBoxFront lfoBoxFront;
    juce::ImageComponent frequencyPanel;
    Link link; // the bracket between the two Feedback knobs
    juce::ImageComponent sticker;

    // What the poll last applied: the meter's picture (-1 before the first poll).
    int meterBypassShown = -1;

    // The lock list's generation the widgets show, and the names they show.
    int lockGenerationShown = -1;
    juce::StringArray lockNamesShown;

    // A press that began on the sticker; only its release lets Easter Egg go.
    bool stickerHeld = false;

    // The knobs whose drag gesture the host has been told of and not yet the end.
    juce::Array<vorel::VorelKnob*> knobGesturesOpen;

    // Re-tints asked for whose completion has not come back yet; the loading
    // overlay stays up until the last one has.
    int pendingImageAdjustments = 0;

    // Tells the user something from an Options menu action (a paste that found
    // nothing to paste); tests listen here instead.
    std::function<void (const juce::String& title, const juce::String& message)> showOptionsMessage {
        [] (const juce::String& title, const juce::String& message)
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, title, message);
        }
    };

    juce::Random rng { 1 };
    SettingsStore settings;
    VexaProcessor& processor;
    VexaEditor& editor;
    std::unique_ptr<juce::FileChooser> fileChooser;
    PresetBarActions presetActions { processor, presetBox, *this, fileChooser };
    juce::OpenGLContext openGLContext;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaPluginWindow)
};
