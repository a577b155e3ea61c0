#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorel
{
// The rows of the notices panel, 64 px each, stacked from the top. Draws nothing
// itself; each row draws its icon, title, text and separator.
class NotificationList : public juce::Component
{
public:
    static constexpr int rowHeight = 64;

    // One notice: an icon chosen by its type, a bold title over the text, a
    // highlight under the mouse, and its link opened when pressed.
    class NotificationEntry : public juce::Component
    {
    public:
        NotificationEntry();
        ~NotificationEntry() override;

        void setContent (const juce::String& title, const juce::String& text,
                         const juce::String& link, const juce::String& type);

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        // The embedded drawing shown for a type: the download arrow for an update,
        // the blank face when there is nothing to tell, else the newspaper.
        static const char* iconResourceFor (const juce::String& type);

        bool isLast = true;
        bool hovered = false;

        const juce::AttributedString& getContent() const noexcept { return content; }
        const juce::String& getLink() const noexcept { return link; }
        const juce::Drawable* getIcon() const noexcept { return icon.get(); }
        bool hasLink() const;

    private:
        juce::AttributedString content;
        std::unique_ptr<juce::Drawable> icon;
        juce::String link;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationEntry)
    };

    NotificationList();
    ~NotificationList() override;

    void addNotificationEntry (const juce::String& title, const juce::String& text,
                               const juce::String& link, const juce::String& type);
    void clearEntries();

    // Rows always span the list's width, also when they were added before the
    // list was first laid out.
    void resized() override;

    int getNumEntries() const noexcept { return entries.size(); }
    NotificationEntry* getEntry (int index) const noexcept { return entries[index]; }

private:
    juce::OwnedArray<NotificationEntry> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationList)
};
} // namespace vorel
