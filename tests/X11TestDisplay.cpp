/*
 * Keeps one process-wide Xlib connection for tests and uses it to create, map, resize, destroy,
 * inspect and screen-grab plain top-level windows. The connection opens lazily through display()
 * on first use. Opening it also interns the window-manager atoms, and the null result is kept too
 * when there is no display. Every helper fetches that connection and returns an empty or zero
 * value when it is null. Calls that change server state end with XSync, so later queries see their
 * effect.
 */
#include "X11TestDisplay.h"

#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x11_testing
{
namespace
{
Display* openDisplay()
{
    // With no DISPLAY set there is no server to name, so the connection is skipped rather than
    // attempted.
    if (std::getenv ("DISPLAY") == nullptr)
        return nullptr;

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return nullptr;

    // The returned atom ids are discarded; each call only makes the server create the atom if it
    // is absent.
    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                              "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG" })
        XInternAtom (display, name, False);

    // Waits until the server has handled every intern request before the connection is handed out.
    XSync (display, False);
    return display;
}

Display* display()
{
    // A function-local static, so the open happens once even if it fails; a null connection is
    // cached and never retried.
    static Display* const connection = openDisplay();
    return connection;
}
} // namespace

bool isAvailable()
{
    return display() != nullptr;
}

WindowId createTopLevelWindow (int width, int height)
{
    auto* d = display();

    if (d == nullptr)
        return 0;

    // The window is a child of the root at the origin, with border width, border pixel and
    // background pixel all 0.
    const auto window = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, static_cast<unsigned int> (width),
                                             static_cast<unsigned int> (height), 0, 0, 0);
    // XSync after mapping means the map request has been processed, though nothing here waits for
    // the window manager or an Expose.
    XMapWindow (d, window);
    XSync (d, False);
    return window;
}

void destroyWindow (WindowId window)
{
    if (auto* d = display(); d != nullptr && window != 0)
    {
        XDestroyWindow (d, window);
        XSync (d, False);
    }
}

std::vector<WindowId> children (WindowId window)
{
    std::vector<WindowId> result;
    auto* d = display();

    if (d == nullptr)
        return result;

    // Requests queued earlier on this connection are processed before the tree is read.
    XSync (d, False);
    Window root = 0, parent = 0;
    Window* list = nullptr;
    unsigned int count = 0;

    // A zero status means the query failed; the child list belongs to Xlib and is copied before
    // XFree.
    if (XQueryTree (d, window, &root, &parent, &list, &count) != 0 && list != nullptr)
    {
        result.assign (list, list + count);
        XFree (list);
    }

    return result;
}

juce::Rectangle<int> geometry (WindowId window)
{
    auto* d = display();

    if (d == nullptr)
        return {};

    XWindowAttributes attributes {};

    // The position is relative to the window's parent.
    if (XGetWindowAttributes (d, window, &attributes) == 0)
        return {};

    return { attributes.x, attributes.y, attributes.width, attributes.height };
}

juce::Image grab (WindowId window)
{
    auto* d = display();
    const auto area = geometry (window);

    // An empty area also covers a failed attribute query, so no image request is made then.
    if (d == nullptr || area.isEmpty())
        return {};

    auto* image = XGetImage (d, window, 0, 0, static_cast<unsigned int> (area.getWidth()),
                             static_cast<unsigned int> (area.getHeight()), AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    // Scales one colour field to 0..255: shift finds the mask's lowest set bit. For a 0xF800 mask,
    // shift is 11 and maximum is 31, so field value 31 gives 255 and 16 gives 131.
    const auto channel = [] (unsigned long pixel, unsigned long mask)
    {
        // A zero mask would make the shift loop never end.
        if (mask == 0)
            return static_cast<juce::uint8> (0);

        int shift = 0;

        while (((mask >> shift) & 1) == 0)
            ++shift;

        const auto maximum = mask >> shift;
        return static_cast<juce::uint8> (((pixel & mask) >> shift) * 255 / maximum);
    };

    // Left uncleared because the loop below writes every pixel.
    juce::Image result (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

    for (int y = 0; y < area.getHeight(); ++y)
    {
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (image, x, y);
            result.setPixelAt (x, y, juce::Colour (channel (pixel, image->red_mask), channel (pixel, image->green_mask),
                                                   channel (pixel, image->blue_mask)));
        }
    }

    XDestroyImage (image);
    return result;
}
} // namespace x11_testing

namespace x11_testing
{
void resizeWindow (WindowId window, int width, int height)
{
    if (auto* d = display(); d != nullptr && window != 0)
    {
        XResizeWindow (d, window, static_cast<unsigned int> (width), static_cast<unsigned int> (height));
        XSync (d, False);
    }
}

juce::Rectangle<int> screenSize()
{
    auto* d = display();

    if (d == nullptr)
        return {};

    // The rectangle sits at the origin and has the default screen's size in pixels.
    return { DisplayWidth (d, DefaultScreen (d)), DisplayHeight (d, DefaultScreen (d)) };
}
} // namespace x11_testing
