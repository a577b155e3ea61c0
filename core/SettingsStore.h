#pragma once

#include <juce_core/juce_core.h>

// The maker's folders and the two settings files. Each owner holds its own
// instance; instances share nothing in memory and meet only on disk.
class SettingsStore
{
public:
    SettingsStore();

    const juce::String& getProductName() const noexcept { return productName; }
    const juce::String& getMakerName() const noexcept { return makerName; }

private:
    juce::String productName;
    juce::String makerName;
};
