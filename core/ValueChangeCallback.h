#pragma once

#include <functional>

#include <juce_core/juce_core.h>

namespace vorel
{
// Called by a parameter's setValue, on the setting thread, with the parameter's
// name and its normalised value; every call, changed or not. Empty: not called.
using ValueChangeCallback = std::function<void (const juce::String& name, float normalisedValue)>;
} // namespace vorel
