#pragma once

#include <juce_graphics/juce_graphics.h>

// The process-wide store of the interface pictures, shared by every instance.
// One store lives while any processor holds a share of it.
class SharedData
{
public:
    SharedData();
    ~SharedData();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedData)
};
