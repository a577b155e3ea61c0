#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/LockPictures.h"

// Shared pieces of the editor widget tests: synthetic mouse events, a record
// of what the host hears from a parameter, action and change message
// recorders and a readable dump of a popup menu.
namespace widget_testing
{
inline void dispatchFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Runs the message loop until the condition holds or the time is up.
template <typename Condition>
bool dispatchUntil (Condition condition, int timeoutMs = 2000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        dispatchFor (5);
    }

    return true;
}

struct Mouse
{
    juce::Point<float> position { 5.0f, 5.0f };
    juce::Point<float> downPosition { 5.0f, 5.0f };
    juce::ModifierKeys mods;
    int clicks = 1;
    juce::Time time = juce::Time::getCurrentTime();
    bool dragged = false;

    juce::MouseEvent on (juce::Component& component) const
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &component, &component, time, downPosition, time,
                 clicks, dragged };
    }
};

inline juce::MouseEvent mouseAt (juce::Component& component, float x, float y,
                                 juce::ModifierKeys mods = {}, float downX = 5.0f, float downY = 5.0f)
{
    Mouse m;
    m.position = { x, y };
    m.downPosition = { downX, downY };
    m.mods = mods;
    m.dragged = m.position != m.downPosition;
    return m.on (component);
}

inline juce::MouseWheelDetails wheel (float deltaX, float deltaY, bool reversed = false)
{
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = reversed;
    details.isSmooth = false;
    details.isInertial = false;
    return details;
}

// Everything the host hears from one parameter, in order: "begin", "value x"
// (three decimals) and "end".
class HostRecord : private juce::AudioProcessorParameter::Listener
{
public:
    explicit HostRecord (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostRecord() override { parameter.removeListener (this); }

    std::vector<std::string> events;

    static std::string value (double v) { return "value " + juce::String (v, 3).toStdString(); }

private:
    void parameterValueChanged (int, float newValue) override { events.push_back (value (newValue)); }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

    juce::AudioProcessorParameter& parameter;
};

struct ActionRecord : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

struct ChangeRecord : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// One line per item: "id text", "id text (ticked)", "id text [icon]", "---" for a
// separator and "text >" for a submenu, whose items follow indented.
inline void describeMenu (const juce::PopupMenu& menu, std::vector<std::string>& lines, const std::string& indent = {})
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
        {
            lines.push_back (indent + "---");
            continue;
        }

        if (item.subMenu != nullptr)
        {
            lines.push_back (indent + item.text.toStdString() + " >" + (item.isEnabled ? "" : " (disabled)"));
            describeMenu (*item.subMenu, lines, indent + "  ");
            continue;
        }

        auto line = indent + std::to_string (item.itemID) + " " + item.text.toStdString();

        if (item.isTicked)
            line += " (ticked)";

        if (! item.isEnabled)
            line += " (disabled)";

        if (item.image != nullptr)
            line += " [icon]";

        lines.push_back (line);
    }
}

inline std::vector<std::string> describeMenu (const juce::PopupMenu& menu)
{
    std::vector<std::string> lines;
    describeMenu (menu, lines);
    return lines;
}

// An expected list of recorded events or menu lines, written as a braced list.
inline std::vector<std::string> expected (std::initializer_list<std::string> events)
{
    return events;
}

// The first item with that id, searched through the submenus.
inline const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, int itemId)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == itemId && it.getItem().subMenu == nullptr)
            return &it.getItem();

    return nullptr;
}

// Which padlock the menu item `itemId` shows, drawn in `colour`: "closed",
// "open", or "neither" (no icon, or another picture). Whole pictures are
// compared: the two padlocks share most of their pixels.
inline std::string padlockShown (const juce::PopupMenu& menu, int itemId, juce::Colour colour)
{
    const auto render = [] (const juce::Drawable& drawable)
    {
        juce::Image picture (juce::Image::ARGB, 448, 512, true);
        juce::Graphics g (picture);
        drawable.draw (g, 1.0f);
        return picture;
    };

    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); y += 2)
            for (int x = 0; x < a.getWidth(); x += 2)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    };

    const auto* item = findItem (menu, itemId);

    if (item == nullptr || item->image == nullptr)
        return "neither";

    const auto shown = render (*item->image);

    if (same (shown, render (*vorel::LockPictures::menuIcon (true, colour))))
        return "closed";

    if (same (shown, render (*vorel::LockPictures::menuIcon (false, colour))))
        return "open";

    return "neither";
}

// A filmstrip whose frame k is filled with red k, green 255 - k, blue 7, so a
// painted pixel names the frame it came from.
inline juce::Image numberedFilmstrip (int frameWidth, int frameHeight, int frames)
{
    juce::Image image (juce::Image::ARGB, frameWidth, frameHeight * frames, true);
    juce::Graphics g (image);

    for (int k = 0; k < frames; ++k)
    {
        g.setColour (juce::Colour (static_cast<juce::uint8> (k), static_cast<juce::uint8> (255 - k), 7));
        g.fillRect (0, k * frameHeight, frameWidth, frameHeight);
    }

    return image;
}

inline juce::Image plainImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// True when the component or its children take mouse clicks.
inline bool takesClicks (const juce::Component& component)
{
    bool self = false, children = false;
    component.getInterceptsMouseClicks (self, children);
    return self || children;
}

inline juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

inline bool coloursNear (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getAlpha() - b.getAlpha()) <= tolerance
        && std::abs (a.getRed() - b.getRed()) <= tolerance
        && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace widget_testing
