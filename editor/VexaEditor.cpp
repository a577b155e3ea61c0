#include "editor/VexaEditor.h"

#include "engine/VexaProcessor.h"

VexaEditor::VexaEditor (VexaProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setLookAndFeel (processor.lookAndFeel.get());
    setSize (juce::roundToInt (canvasWidth * processor.uiScale), juce::roundToInt (canvasHeight * processor.uiScale));
}

VexaEditor::~VexaEditor()
{
    setLookAndFeel (nullptr);
}

void VexaEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
