/*
 * Lists every interface picture as an entry holding its folder, file name, pixel size, frame
 * count, description and a paint callback. build() assembles the list once, and entries() keeps
 * it, so the list order is also the order of the README table and of writing. render() stacks the
 * frames vertically and calls the entry's paint once per frame with that frame's index and
 * normalised value.
 */
#include "ArtworkCatalogue.h"

#include "IconArt.h"
#include "KnobArt.h"
#include "PanelArt.h"
#include "SwitchArt.h"

namespace
{
using Paint = std::function<void (juce::Graphics&, juce::Rectangle<float>, int, float)>;

// The const char* arguments are copied into juce::String members here, so callers may pass
// pointers into temporaries that live only until the end of their full expression.
ArtworkEntry entry (const char* folder, const char* name, int width, int frameHeight, int frames, const char* description, Paint paint)
{
    ArtworkEntry e;
    e.folder = folder;
    e.name = name;
    e.width = width;
    e.frameHeight = frameHeight;
    e.frames = frames;
    e.description = description;
    e.paint = std::move (paint);
    return e;
}

// The style and offset are captured by value so the callback outlives this call. The knob is
// centred in the frame and shifted down by centreYOffset, and the frame index is ignored because
// the value alone sets the pointer.
Paint knob (KnobArt::Style style, float centreYOffset = 0.0f)
{
    return [style, centreYOffset] (juce::Graphics& g, juce::Rectangle<float> r, int, float value)
    {
        KnobArt::paintKnob (g, r.getCentre().translated (0.0f, centreYOffset), style, value);
    };
}

// The arguments, in order, are body radius, value-ring radius, ring width, bipolar, on a dark
// panel, and the number of scale ticks (0 for none). For example, the large knob is 37, 53 and 7
// with 11 ticks.
KnobArt::Style style (float body, float track, float width, bool bipolar, bool dark, int ticks)
{
    KnobArt::Style s;
    s.bodyRadius = body;
    s.trackRadius = track;
    s.trackWidth = width;
    s.bipolar = bipolar;
    s.onDarkPanel = dark;
    s.scaleTicks = ticks;
    return s;
}

Paint glyph (IconArt::Glyph which, bool on)
{
    return [which, on] (juce::Graphics& g, juce::Rectangle<float> r, int, float) { IconArt::paintGlyph (g, r, which, on); };
}

std::vector<ArtworkEntry> build()
{
    using G = IconArt::Glyph;
    std::vector<ArtworkEntry> list;

    // Sizes are in pixels at twice the drawing scale: the 2342 x 974 background covers the 1171 x
    // 487 canvas.
    list.push_back (entry ("images", "backgroundImage", 2342, 974, 1,
                           "the faceplate of the whole 1171 x 487 canvas: header strip, engraved sections, dark trip row and selector panel, meter well",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int, float) { PanelArt::paintBackground (g, r); }));

    list.push_back (entry ("images", "switchOnImage", 54, 78, 1, "bat switch, lever up, amber ring lit",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int, float) { SwitchArt::paintBatSwitch (g, r, true); }));
    list.push_back (entry ("images", "switchOffImage", 54, 78, 1, "bat switch, lever down, unlit",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int, float) { SwitchArt::paintBatSwitch (g, r, false); }));
    list.push_back (entry ("images", "toggleOnImage", 76, 64, 1, "slide toggle, thumb right, amber slot lit",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int, float) { SwitchArt::paintSlideToggle (g, r, true); }));
    list.push_back (entry ("images", "toggleOffImage", 76, 64, 1, "slide toggle, thumb left, dark slot",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int, float) { SwitchArt::paintSlideToggle (g, r, false); }));
    list.push_back (entry ("images", "hitOnImage", 68, 74, 1, "round hit button pressed in and glowing red",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int, float) { SwitchArt::paintHitButton (g, r, true); }));
    list.push_back (entry ("images", "hitOffImage", 68, 74, 1, "round hit button raised, dark red cap",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int, float) { SwitchArt::paintHitButton (g, r, false); }));

    // With 129 frames the values run 0, 1/128, …, 1, and frame 64 shows exactly 0.5.
    list.push_back (entry ("images", "meterImage", 310, 302, 129, "round output meter; the ring fills clockwise with the level, amber to red",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int, float v) { KnobArt::paintMeter (g, r, v, false); }));
    list.push_back (entry ("images", "meterBypassedImage", 310, 302, 1, "the output meter unlit, reading BYPASS",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int, float) { KnobArt::paintMeter (g, r, 0.0f, true); }));
    list.push_back (entry ("images", "limiterLedImage", 48, 50, 30, "red limiter light in a chrome bezel, dark to fully lit",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int, float v) { KnobArt::paintLed (g, r, v); }));

    list.push_back (entry ("images", "syncOnImage", 40, 40, 1, "small sync button lit amber with the chasing-arrows mark",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int, float) { SwitchArt::paintSyncButton (g, r, true); }));
    list.push_back (entry ("images", "syncOffImage", 40, 40, 1, "small sync button dark with a grey chasing-arrows mark",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int, float) { SwitchArt::paintSyncButton (g, r, false); }));

    list.push_back (entry ("images", "knobLargeImage", 146, 138, 129, "large knob on the plate, amber value ring with scale marks",
                           knob (style (37.0f, 53.0f, 7.0f, false, false, 11))));
    list.push_back (entry ("images", "knobSmallImage", 76, 76, 129, "small knob on the plate with value ring",
                           knob (style (22.0f, 31.0f, 5.0f, false, false, 0))));
    // The selector paints by frame index rather than value, so its five frames are indices 0 to 4,
    // not fractions.
    list.push_back (entry ("images", "selectorImage", 170, 172, 5, "line selector pointer knob; frames point at OUT, A, B, C, D",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int index, float) { KnobArt::paintSelector (g, r, index); }));
    list.push_back (entry ("images", "knobMiniImage", 70, 70, 129, "mini knob on the plate with value ring",
                           knob (style (20.0f, 28.5f, 4.5f, false, false, 0))));
    list.push_back (entry ("images", "knobSequencerRateImage", 126, 120, 129, "sequencer rate knob with value ring and scale marks",
                           knob (style (32.0f, 46.0f, 6.0f, false, false, 9))));
    list.push_back (entry ("images", "knobWideImage", 146, 66, 129, "horizontal fader with amber fill and eight position dots",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int, float v) { KnobArt::paintWide (g, r, v); }));
    // This paints nothing, so render() returns a fully transparent 100 x 9030 strip (70 x 129).
    list.push_back (entry ("images", "blankKnobImage", 100, 70, 129, "fully transparent: the invisible knob over the frequency digits",
                           [] (juce::Graphics&, juce::Rectangle<float>, int, float) {}));
    list.push_back (entry ("images", "knobTripImage", 76, 76, 129, "trip amount knob on the dark row, ring lit outward from the centre",
                           knob (style (22.0f, 30.0f, 5.0f, true, true, 0))));
    list.push_back (entry ("images", "knobTripSpeedImage", 104, 100, 129, "trip speed knob on the dark row with value ring",
                           knob (style (26.0f, 36.0f, 5.5f, false, true, 9))));

    list.push_back (entry ("images", "frequencyPanelImage", 294, 282, 1, "raised module with the dark readout window and a drag hint",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int, float) { PanelArt::paintFrequencyPanel (g, r); }));
    list.push_back (entry ("images", "stickerImage", 290, 82, 1, "paper sticker, slightly askew: DO NOT PRESS",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int, float) { PanelArt::paintSticker (g, r); }));

    struct Pair { const char* name; int w; int h; G glyph; const char* what; };
    const Pair pairs[] = {
        { "prevPreset", 42, 24, G::previous, "triangle pointing up (previous preset)" },
        { "nextPreset", 42, 24, G::next, "triangle pointing down (next preset)" },
        { "savePreset", 62, 50, G::save, "floppy disk (save preset)" },
        { "deletePreset", 62, 50, G::remove, "waste bin (delete preset)" },
        { "randomizer", 62, 50, G::randomise, "die showing five (randomiser)" },
        { "notifications", 40, 40, G::bell, "bell (notifications)" },
        { "options", 40, 40, G::menu, "three horizontal bars (options)" },
        { "bypass", 40, 40, G::power, "power symbol (bypass)" },
    };

    for (const auto& p : pairs)
    {
        const auto offName = juce::String (p.name) + "Off";
        const auto onName = juce::String (p.name) + "On";
        // Each pair becomes an Off entry and then an On entry. The toRawUTF8 pointers come from
        // temporaries that stay alive until entry() has copied them.
        list.push_back (entry ("icons", offName.toRawUTF8(), p.w, p.h, 1, (juce::String ("darker grey ") + p.what).toRawUTF8(), glyph (p.glyph, false)));
        list.push_back (entry ("icons", onName.toRawUTF8(), p.w, p.h, 1, (juce::String ("lighter grey ") + p.what).toRawUTF8(), glyph (p.glyph, true)));
    }

    list.push_back (entry ("icons", "lockBadge", 64, 64, 1, "amber padlock with navy outline: badge of locked knobs and switches",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int, float) { IconArt::paintPadlock (g, r, false); }));
    list.push_back (entry ("icons", "lockBadgeLfo", 64, 64, 1, "amber padlock with black outline and light shackle: badge of the locked LFO box",
                           [] (juce::Graphics& g, juce::Rectangle<float> r, int, float) { IconArt::paintPadlock (g, r, true); }));
    return list;
}
}

const std::vector<ArtworkEntry>& ArtworkCatalogue::entries()
{
    // The list is built on the first call; function-static initialisation runs once even under
    // concurrent calls. The returned reference and its callbacks then stay valid for the rest of
    // the program.
    static const std::vector<ArtworkEntry> list = build();
    return list;
}

juce::Image ArtworkCatalogue::render (const ArtworkEntry& e)
{
    // The image is a cleared ARGB strip of the full height, so anything a painter leaves untouched
    // stays transparent. For example, the large knob strip is 146 x 17802 (138 x 129).
    juce::Image image (juce::Image::ARGB, e.width, e.height(), true, juce::SoftwareImageType());

    for (int k = 0; k < e.frames; ++k)
    {
        // A fresh Graphics for each frame starts with the full clip and zero origin, so one
        // frame's clip never narrows the next.
        juce::Graphics g (image);
        g.reduceClipRegion (0, k * e.frameHeight, e.width, e.frameHeight);
        // After clipping to band k, moving the origin lets the painter draw in 0..frameHeight
        // without spilling into neighbouring frames.
        g.setOrigin (0, k * e.frameHeight);
        // Single-frame entries get 0, which avoids dividing by zero. A 5-frame strip gives 0,
        // 0.25, 0.5, 0.75 and 1.
        const auto value = e.frames > 1 ? (float) k / (float) (e.frames - 1) : 0.0f;
        e.paint (g, { 0.0f, 0.0f, (float) e.width, (float) e.frameHeight }, k, value);
    }

    return image;
}
