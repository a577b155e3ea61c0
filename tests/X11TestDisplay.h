#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

// The test command's X display, seen the way a host sees it: top-level windows
// made through Xlib directly, their children, their sizes and their pixels as
// the X server holds them.
namespace x11_testing
{
using WindowId = unsigned long;

// One connection for the whole process, opened on first use; null when there is
// no display. Opening it also makes the window-manager atoms JUCE asks for with
// "only if it exists": under a bare virtual display no window manager has made
// them, and a window property set with a missing atom is an X error. The
// connection stays open, so the server keeps the atoms.
bool isAvailable();

WindowId createTopLevelWindow (int width, int height);
void destroyWindow (WindowId);

std::vector<WindowId> children (WindowId);
juce::Rectangle<int> geometry (WindowId);

// The window's pixels, children included, as an RGB image; null on failure.
juce::Image grab (WindowId);

// The id of a JUCE peer's native window.
inline WindowId idOf (void* nativeHandle) { return reinterpret_cast<WindowId> (nativeHandle); }
} // namespace x11_testing

namespace x11_testing
{
void resizeWindow (WindowId, int width, int height);

// The default screen's size; empty when there is no display. A window that
// reaches past it cannot be read back (the server answers BadMatch).
juce::Rectangle<int> screenSize();
} // namespace x11_testing
