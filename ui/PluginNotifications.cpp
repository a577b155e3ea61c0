#include "ui/PluginNotifications.h"

namespace vorel
{
PluginNotifications::PluginNotifications (const juce::String& productIdOnServer)
    : productId (productIdOnServer)
{
}

PluginNotifications::~PluginNotifications() = default;
} // namespace vorel
