#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorel
{
// The "Parameter Lock" items that knobs, switches and the LFO box offer, and
// the messages their answers send. Each widget keeps its own item ids and its
// own rule for what locking does to it.
namespace ParameterLockMenu
{
struct ItemIds
{
    int lock, unlock, lockAll, unlockAll;
};

// Which padlock the "Lock" or "Unlock" item shows: the state it leads to, or
// the state the control is in.
enum class Padlock
{
    afterTheChoice,
    asItIs
};

// "Lock" (or "Unlock" while locked) with its padlock drawing in the given
// colour, a separator, then "Lock All" and "Unlock All".
void addItems (juce::PopupMenu& menu, const ItemIds& ids, bool locked, Padlock padlock, juce::Colour iconColour);

// The message a lock item's answer sends ("LockParameterUpdate" for Lock and
// Unlock, "LockParameterAll" and "unLockParameterAll" for the others); empty
// for any other answer.
juce::String messageFor (int result, const ItemIds& ids);
} // namespace ParameterLockMenu
} // namespace vorel
