#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorel
{
// The padlock artwork of the parameter locks: the badge pictures shown on a
// locked control and the two drawings of the lock menus.
namespace LockPictures
{
// The 64 x 64 badge of knobs and switches; null when it cannot be decoded.
juce::Image badge();

// The badge of the LFO box; null when it cannot be decoded.
juce::Image lfoBadge();

// A menu icon: the closed or open padlock drawing with its black in the
// given colour; null when the drawing cannot be read.
std::unique_ptr<juce::Drawable> menuIcon (bool closed, juce::Colour colour);

// Puts a 13 x 13 badge on top of `target`'s parent at (target x + 2,
// target y + 2), or into `target` itself at (2, 2) when it has no parent.
// The badge stays hidden and never takes a click.
void placeBadge (juce::ImageComponent& badge, const juce::Image& picture, juce::Component& target);
} // namespace LockPictures
} // namespace vorel
