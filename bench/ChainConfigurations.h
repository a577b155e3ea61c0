#pragma once

// The chain configurations the benchmark measures. The reference renders of the
// tests run the same ones, so a speed figure and the sound it was measured on
// always belong to the same settings.
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/VexaProcessor.h"

namespace chain_configurations
{
inline void setParameter (VexaProcessor& processor, const juce::String& name, float normalised)
{
    for (auto* parameter : processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->getName (100) == name)
        {
            ranged->setValue (normalised);
            return;
        }
    }

    throw std::runtime_error (("no parameter " + name).toStdString());
}

// Every stage of the chain doing work, the Trip LFO modulating all its targets.
inline void everyStageOn (VexaProcessor& p)
{
    for (const auto* name : { "Jitter", "Freq Shifter", "Harmonic 2nd Bypass", "Harmonic 3rd Bypass",
                              "Noise Env", "Sequencer Enable", "Trip Enable", "Output Limiter" })
        setParameter (p, name, 1.0f);

    setParameter (p, "Freq Shifter Hz", 0.4f);
    setParameter (p, "Freq Shifter Leakage", 0.5f);
    setParameter (p, "Harmonic 2nd", 0.6f);
    setParameter (p, "Harmonic 3rd", 0.6f);
    setParameter (p, "Line Selector", 0.5f);
    setParameter (p, "Feedback", 0.5f);
    setParameter (p, "Noise", 0.3f);
    setParameter (p, "Trip Sync", 0.0f);

    for (const auto* name : { "Trip Jitter Freq", "Trip Freq Shifter", "Trip Harmonic 2nd",
                              "Trip Harmonic 3rd", "Trip Feedback", "Trip Noise" })
        setParameter (p, name, 0.75f);

    for (auto& step : p.pulseSequencer.sequencerSteps)
        step = 1;
}

// No feedback, with Trip on or off: the amount at 0 and no Trip amount on it.
inline void noFeedback (VexaProcessor& p)
{
    setParameter (p, "Feedback", 0.0f);
    setParameter (p, "Trip Feedback", 0.5f);
}

struct Configuration
{
    const char* name;
    std::function<void (VexaProcessor&)> configure;
};

// The processor configurations, by the names the benchmark prints.
inline std::vector<Configuration> processorConfigurations()
{
    return {
        { "defaults", [] (VexaProcessor&) {} },
        { "every_stage_OFF", everyStageOn },
        { "every_stage_2X", [] (VexaProcessor& p)
          {
              everyStageOn (p);
              setParameter (p, "Oversampling", 0.5f);
          } },
        // The same without feedback, which the chain can work out stage by stage.
        { "every_stage_2X_no_feedback", [] (VexaProcessor& p)
          {
              everyStageOn (p);
              setParameter (p, "Oversampling", 0.5f);
              noFeedback (p);
          } },
    };
}
} // namespace chain_configurations
