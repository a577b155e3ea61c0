#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/VorelBubble.h"

// The about box: a light rounded panel centred over the main window with the
// maker's logo, the product name, the version and the credits. It is a child
// that covers the whole window and stays hidden until show(); a press outside
// the logo closes it. Pressing the logo again and again brings up a speech
// bubble whose text changes at set counts.
class AboutWindow : public juce::Component
{
public:
    AboutWindow();
    ~AboutWindow() override;

    // Lays the box out again, fades it in and starts a fresh showing: both
    // click counters at zero and the bubble hidden with its first text.
    void show();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int fadeMs = 35;
    static constexpr int numCredits = 5;

    // The panel as laid out, and the rows whose presses count as logo clicks.
    juce::Rectangle<int> getBoxBounds() const noexcept { return { boxX, boxY, boxWidth, boxHeight }; }
    juce::Rectangle<int> getLogoArea() const noexcept { return { boxX, boxY + 11, boxWidth, 48 }; }

    int getLogoClicks() const noexcept { return logoClicks; }
    const vorel::VorelBubble& getSpeechBubble() const noexcept { return speechBubble; }
    vorel::VorelBubble& getSpeechBubble() noexcept { return speechBubble; }
    const juce::Drawable* getLogo() const noexcept { return logo.get(); }
    const juce::Label& getNameLabel() const noexcept { return nameLabel; }
    const juce::Label& getVersionLabel() const noexcept { return versionLabel; }
    const juce::Label& getCreditHeading (int index) const { return creditHeadings.at ((size_t) index); }
    const juce::Label& getCreditText (int index) const { return creditTexts.at ((size_t) index); }
    const juce::Label& getNoticeLabel() const noexcept { return noticeLabel; }

private:
    void layoutContent();
    void layoutLabel (juce::Label&, int y, int height, const juce::Font&, const juce::String& text);
    void logoClicked();
    void close();

    std::unique_ptr<juce::Drawable> logo;
    juce::Label nameLabel;
    juce::Label versionLabel;
    std::array<juce::Label, numCredits> creditHeadings;
    std::array<juce::Label, numCredits> creditTexts;
    juce::Label noticeLabel;
    vorel::VorelBubble speechBubble;
    juce::ComponentAnimator animator;
    int boxWidth = 240;
    int boxHeight = 403;
    int boxX = 1;
    int boxY = 1;
    int outsideClicks = 0;
    int outsideClicksToClose = 1;
    int logoClicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
