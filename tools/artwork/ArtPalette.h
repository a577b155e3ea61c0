#pragma once

#include <juce_graphics/juce_graphics.h>

// The one palette of the interface artwork. The light faceplate carries the
// dark navy captions; the dark panels carry the light captions and the amber
// accents that the look-and-feel and the LFO box use.
namespace art
{
namespace colours
{
    const juce::Colour chassis     { 0xff2c2c2d };
    const juce::Colour chassisEdge { 0xff161718 };
    const juce::Colour plate       { 0xffc9cbc7 };
    const juce::Colour plateLight  { 0xffdadbd7 };
    const juce::Colour plateShade  { 0xffb3b6b1 };
    const juce::Colour sectionFill { 0xffd1d3cf };
    const juce::Colour headerFill  { 0xffbfc2bd };
    const juce::Colour panelDark   { 0xff1f2020 };
    const juce::Colour panelDeep   { 0xff18191a };
    const juce::Colour ink         { 0xff141d2f };
    const juce::Colour activeRed   { 0xff9e2318 };
    const juce::Colour amber       { 0xffffac5c };
    const juce::Colour amberLight  { 0xffffb94b };
    const juce::Colour lightText   { 0xffd2d2d2 };
    const juce::Colour knobDark    { 0xff232427 };
    const juce::Colour knobMid     { 0xff3b3e43 };
    const juce::Colour knobLight   { 0xff55595f };
    const juce::Colour pointer     { 0xfff4efe4 };
    const juce::Colour track       { 0xff1a1b1d };
    const juce::Colour chrome      { 0xffe4e6e8 };
    const juce::Colour chromeDark  { 0xff8a8e93 };
    const juce::Colour iconOff     { 0xff85898e };
    const juce::Colour iconOn      { 0xffe8eaec };
    const juce::Colour ledRed      { 0xffff3b24 };
    const juce::Colour paper       { 0xfff1ead4 };
}
}
