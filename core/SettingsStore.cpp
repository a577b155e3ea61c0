#include "core/SettingsStore.h"

#include "formats/PluginIdentity.h"

SettingsStore::SettingsStore()
    : productName (juce::String (PluginIdentity::productName).removeCharacters (" ")),
      makerName (juce::String (PluginIdentity::makerName).removeCharacters (" "))
{
}
