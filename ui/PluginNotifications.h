#pragma once

#include <juce_core/juce_core.h>

namespace vorel
{
// The news feed of one processor instance.
class PluginNotifications
{
public:
    explicit PluginNotifications (const juce::String& productIdOnServer);
    ~PluginNotifications();

    const juce::String& getProductId() const noexcept { return productId; }

private:
    juce::String productId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginNotifications)
};
} // namespace vorel
