/*
 * Checks the parameter lock menu: addItems must fill a popup menu with the lock or unlock item, a
 * separator and the two all-parameter items, and messageFor must turn each chosen item id into its
 * message. Icons are compared as pictures, drawn into images and sampled pixel by pixel.
 */
#include <gtest/gtest.h>

#include "ui/LockPictures.h"
#include "ui/ParameterLockMenu.h"

using namespace vorel;

namespace
{
// Four distinct ids, none of them among 0, 8, 15 and -1, which the last test expects to map to no
// message.
constexpr ParameterLockMenu::ItemIds ids { 11, 12, 13, 14 };

juce::Image render (const juce::Drawable& drawable)
{
    juce::Image picture (juce::Image::ARGB, 448, 512, true);
    juce::Graphics g (picture);
    drawable.draw (g, 1.0f);
    return picture;
}

// Compares every fourth pixel each way and reads b at a's size, so both pictures must come from
// render.
bool samePicture (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); y += 4)
        for (int x = 0; x < a.getWidth(); x += 4)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace

// Knobs and switches show the padlock their item leads to, the LFO box the
// one it is in; either way the lock item comes first, then the two for all.
TEST (ParameterLockMenu, ItemsShowTheRightPadlock)
{
    const auto colour = juce::Colour (0xff202020);
    const auto closed = render (*LockPictures::menuIcon (true, colour));
    const auto open = render (*LockPictures::menuIcon (false, colour));
    // Without distinct pictures, every padlock check below would pass whichever icon was drawn.
    ASSERT_FALSE (samePicture (closed, open));

    using ParameterLockMenu::Padlock;
    // With afterTheChoice, an unlocked parameter's Lock item shows the closed padlock it leads to;
    // with asItIs, the icon follows the present state.
    const struct
    {
        bool locked;
        Padlock padlock;
        int firstId;
        const char* firstText;
        bool showsClosed;
    } cases[] = {
        { false, Padlock::afterTheChoice, ids.lock, "Lock", true },
        { true, Padlock::afterTheChoice, ids.unlock, "Unlock", false },
        { false, Padlock::asItIs, ids.lock, "Lock", false },
        { true, Padlock::asItIs, ids.unlock, "Unlock", true },
    };

    for (const auto& c : cases)
    {
        juce::PopupMenu menu;
        ParameterLockMenu::addItems (menu, ids, c.locked, c.padlock, colour);

        juce::PopupMenu::MenuItemIterator it (menu);
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.getItem().itemID, c.firstId);
        EXPECT_EQ (it.getItem().text, c.firstText);
        ASSERT_NE (it.getItem().image, nullptr);
        EXPECT_TRUE (samePicture (render (*it.getItem().image), c.showsClosed ? closed : open)) << c.firstText;

        ASSERT_TRUE (it.next());
        EXPECT_TRUE (it.getItem().isSeparator);
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.getItem().itemID, ids.lockAll);
        EXPECT_EQ (it.getItem().text, "Lock All");
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.getItem().itemID, ids.unlockAll);
        EXPECT_EQ (it.getItem().text, "Unlock All");
        EXPECT_FALSE (it.next());
    }
}

TEST (ParameterLockMenu, EachAnswerSendsItsMessage)
{
    EXPECT_EQ (ParameterLockMenu::messageFor (ids.lock, ids), "LockParameterUpdate");
    EXPECT_EQ (ParameterLockMenu::messageFor (ids.unlock, ids), "LockParameterUpdate");
    EXPECT_EQ (ParameterLockMenu::messageFor (ids.lockAll, ids), "LockParameterAll");
    EXPECT_EQ (ParameterLockMenu::messageFor (ids.unlockAll, ids), "unLockParameterAll");

    for (const auto other : { 0, 8, 15, -1 })
        EXPECT_TRUE (ParameterLockMenu::messageFor (other, ids).isEmpty()) << other;
}
