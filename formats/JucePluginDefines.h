#pragma once

// The identity JUCE's format clients read through their JucePlugin_ macros.
// Force-included into each deliverable's entry glue; our own code reads the same
// values from PluginIdentity.h, and a test keeps the two in step.

#define JucePlugin_Name                   "Vexa"
#define JucePlugin_Desc                   "Vexa"
#define JucePlugin_Manufacturer           "Quillmoor"
#define JucePlugin_ManufacturerWebsite    "quillmoor-audio.com" // VST3 shows it without the www host part
#define JucePlugin_ManufacturerEmail      "support@quillmoor-audio.com"
#define JucePlugin_ManufacturerCode       0x516c6d72 // 'Qlmr'
#define JucePlugin_PluginCode             0x76335861 // 'v3Xa'
#define JucePlugin_Version                1.1.0
#define JucePlugin_VersionCode            0x00010100
#define JucePlugin_VersionString          "1.1.0"
#define JucePlugin_VSTUniqueID            JucePlugin_PluginCode
#define JucePlugin_VSTCategory            kPlugCategEffect
#define JucePlugin_Vst3Category           "Fx|Distortion|Dynamics|Pitch Shift"
#define JucePlugin_IsSynth                0
#define JucePlugin_WantsMidiInput         0
#define JucePlugin_ProducesMidiOutput     0
#define JucePlugin_IsMidiEffect           0
#define JucePlugin_EditorRequiresKeyboardFocus 0
#define JucePlugin_VSTNumMidiInputs       0
#define JucePlugin_VSTNumMidiOutputs      0
#define JucePlugin_Enable_ARA             0
#define JucePlugin_AAXIdentifier          com.Quillmoor.Vexa
#define JucePlugin_AAXManufacturerCode    JucePlugin_ManufacturerCode
#define JucePlugin_AAXProductId           JucePlugin_PluginCode
#define JucePlugin_AAXCategory            0x42
#define JucePlugin_AAXDisableBypass       0
#define JucePlugin_AAXDisableMultiMono    0
#define JucePlugin_CFBundleIdentifier     com.Quillmoor.Vexa

// The VST3 module replaces a VST2 plug-in with the plug-in code as its unique id:
// class ids follow the replacement rule and the saved state carries the VST2
// bank-chunk header (declared by us in formats/vst2, the wrapper includes it).
#define JUCE_VST3_CAN_REPLACE_VST2        1

// The SDK version every VST3 class record states; the SDK headers keep a value
// that is already defined.
#define kVstVersionString                 "VST 3.7.8"

#ifndef JucePlugin_Build_VST
 #define JucePlugin_Build_VST  0
#endif
#ifndef JucePlugin_Build_VST3
 #define JucePlugin_Build_VST3 0
#endif
#ifndef JucePlugin_Build_AU
 #define JucePlugin_Build_AU   0
#endif
#ifndef JucePlugin_Build_AUv3
 #define JucePlugin_Build_AUv3 0
#endif
#ifndef JucePlugin_Build_AAX
 #define JucePlugin_Build_AAX  0
#endif
#ifndef JucePlugin_Build_Standalone
 #define JucePlugin_Build_Standalone 0
#endif
#ifndef JucePlugin_Build_Unity
 #define JucePlugin_Build_Unity 0
#endif
#ifndef JucePlugin_Build_LV2
 #define JucePlugin_Build_LV2  0
#endif
