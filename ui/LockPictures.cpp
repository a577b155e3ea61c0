/*
 * Looks pictures up among the embedded resources by name and decodes them: the badges as images,
 * and the menu icons as drawings recoloured from black. placeBadge mounts a hidden badge over a
 * target control, and the caller decides when to show it.
 */
#include "ui/LockPictures.h"

#include "VexaBinaryData.h"

namespace vorel::LockPictures
{
namespace
{
juce::Image decode (const char* resourceName)
{
    int size = 0;
    const auto* data = VexaBinary::getNamedResource (resourceName, size);

    // A missing resource gives a null image, and decoding is never tried on null data.
    if (data == nullptr)
        return {};

    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
}
} // namespace

juce::Image badge()
{
    return decode ("lockBadge_png");
}

juce::Image lfoBadge()
{
    return decode ("lockBadgeLfo_png");
}

std::unique_ptr<juce::Drawable> menuIcon (bool closed, juce::Colour colour)
{
    int size = 0;
    const auto* data = VexaBinary::getNamedResource (closed ? "lockclosed_svg" : "lockopen_svg", size);

    if (data == nullptr)
        return {};

    auto icon = juce::Drawable::createFromImageData (data, static_cast<size_t> (size));

    if (icon != nullptr)
        icon->replaceColour (juce::Colours::black, colour);

    return icon;
}

void placeBadge (juce::ImageComponent& badge, const juce::Image& picture, juce::Component& target)
{
    badge.setVisible (false);

    // As a sibling inside the parent, an offset of 2 from the target's origin puts the badge in
    // the same spot that (2, 2) gives inside the target.
    if (auto* parent = target.getParentComponent())
    {
        parent->addChildComponent (badge);
        badge.setBounds (target.getX() + 2, target.getY() + 2, 13, 13);
    }
    else
    {
        target.addChildComponent (badge);
        badge.setBounds (2, 2, 13, 13);
    }

    badge.setAlwaysOnTop (true);
    // Raised without taking keyboard focus.
    badge.toFront (false);
    badge.setImage (picture, juce::RectanglePlacement::centred);
    badge.setInterceptsMouseClicks (false, false);
}
} // namespace vorel::LockPictures
