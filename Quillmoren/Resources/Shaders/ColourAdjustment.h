#pragma once

// The colour adjustment's maths: brightness, contrast, saturation, shadows
// and highlights. Every adjustment is a smooth, monotonic curve of the
// pixel's own value (no neighbourhood, so no halos), black and white stay
// where they are, and the resting values (1, 1, 1, 0, 0) change nothing.
//
// The steps are branch-free loops over one array per channel, so the
// compiler turns each into vector code (the saturation and tone limits are
// computed everywhere and selected, never divided behind a condition).

#include <algorithm>

namespace qmshaders::colour {

// Luma of the encoded colour (BT.709 weights).
inline constexpr float kLumaR = 0.2126f, kLumaG = 0.7152f, kLumaB = 0.0722f;

// Shadows act on tones below kToneReach, highlights on tones above
// 1 − kToneReach, each through the bump w(t) = t (1 − t / kToneReach)² of the
// distance t from black (or from white): zero at the end point, largest at a
// third of the reach, gone with zero slope at the reach. The strength moving
// tones away from their end point (lifting shadows, recovering highlights)
// can be higher than towards it, where the curve's slope at black or white,
// 1 − 0.5 × strength, must stay positive at the end of the slider.
inline constexpr float kToneReach = 0.7f;
inline constexpr float kAwayStrength = 2.6f;
inline constexpr float kTowardStrength = 1.6f;

// Brightness b moves every tone by k x (1 − x) with k = kBrightnessGain (b − 1):
// mid-grey moves by 7.5 % at the ends of the slider, black and white stay.
inline constexpr float kBrightnessGain = 3.0f;

// The sliders turned into the constants of the curves, once per pass.
struct Adjustment {
    float shadows, highlights;  // signed strengths of the tone bumps
    float brightness;           // k of the brightness curve
    float contrast;             // slope at mid-grey
    float saturation;
    bool tones, bright, contrasty, saturate;

    Adjustment(float b, float c, float s, float sh, float hl)
        : shadows(sh * (sh > 0.0f ? kAwayStrength : kTowardStrength)),
          highlights(hl * (hl < 0.0f ? kAwayStrength : kTowardStrength)),
          brightness(std::clamp(kBrightnessGain * (b - 1.0f), -0.9f, 0.9f)),
          contrast(std::max(c, 0.05f)),
          saturation(std::max(s, 0.0f)),
          tones(sh != 0.0f || hl != 0.0f),
          bright(b != 1.0f),
          contrasty(c != 1.0f),
          saturate(s != 1.0f) {}

    bool neutral() const { return !tones && !bright && !contrasty && !saturate; }
};

inline float larger(float a, float b) { return a > b ? a : b; }
inline float smaller(float a, float b) { return a < b ? a : b; }
inline float luma(float r, float g, float b) { return kLumaR * r + kLumaG * g + kLumaB * b; }

// Holds colours to 0 … 1, where the curves are defined.
inline void holdInRange(float* r, float* g, float* b, int count) {
    for (int i = 0; i < count; ++i) {
        r[i] = smaller(larger(r[i], 0.0f), 1.0f);
        g[i] = smaller(larger(g[i], 0.0f), 1.0f);
        b[i] = smaller(larger(b[i], 0.0f), 1.0f);
    }
}

// Shadows and highlights: a new luma from the old, applied as a gain so the
// hue stays; a colour pushed past white keeps its hue and new luma by giving
// up saturation instead of clipping a channel.
inline void applyTones(const Adjustment& a, float* r, float* g, float* b, int count) {
    constexpr float inverseReach = 1.0f / kToneReach;
    for (int i = 0; i < count; ++i) {
        const float y = luma(r[i], g[i], b[i]);
        const float qs = larger(1.0f - y * inverseReach, 0.0f);
        const float m = 1.0f - y;
        const float qh = larger(1.0f - m * inverseReach, 0.0f);
        // The bumps t (1 − t/reach)² as gains over the luma.
        const float gain = 1.0f + a.shadows * qs * qs + a.highlights * m * qh * qh / larger(y, 1e-6f);
        const float tr = r[i] * gain, tg = g[i] * gain, tb = b[i] * gain;
        const float top = larger(larger(tr, tg), tb);
        const float target = smaller(y * gain, 1.0f);
        const float limit = (1.0f - target) / larger(top - target, 1e-6f);
        const float keep = top > 1.0f ? limit : 1.0f;
        r[i] = target + (tr - target) * keep;
        g[i] = target + (tg - target) * keep;
        b[i] = target + (tb - target) * keep;
    }
}

// Brightness moves every tone by k x (1 − x); contrast is an S-curve (or its
// inverse) through mid-grey with slope `contrast` there and black and white
// fixed, so nothing clips.
inline void applyCurve(const Adjustment& a, float* channel, int count) {
    const float k = a.bright ? a.brightness : 0.0f;
    const float slope = a.contrast, bend = a.contrasty ? a.contrast - 1.0f : 0.0f;
    for (int i = 0; i < count; ++i) {
        float x = channel[i];
        x += k * x * (1.0f - x);
        const float t = 2.0f * x - 1.0f;
        const float magnitude = t < 0.0f ? -t : t;
        channel[i] = 0.5f + 0.5f * t * slope / (1.0f + bend * magnitude);
    }
}

// Saturation about the pixel's luma, held inside the colour range so a strong
// boost never turns a hue by clipping one channel.
inline void applySaturation(const Adjustment& a, float* r, float* g, float* b, int count) {
    const float s = a.saturation;
    for (int i = 0; i < count; ++i) {
        const float y = luma(r[i], g[i], b[i]);
        const float hi = larger(larger(r[i], g[i]), b[i]);
        const float lo = smaller(smaller(r[i], g[i]), b[i]);
        const float up = (1.0f - y) / larger(hi - y, 1e-6f), down = y / larger(y - lo, 1e-6f);
        const float roomUp = hi > y ? up : s;
        const float roomDown = lo < y ? down : s;
        const float k = s > 1.0f ? larger(smaller(smaller(s, roomUp), roomDown), 1.0f) : s;
        r[i] = y + (r[i] - y) * k;
        g[i] = y + (g[i] - y) * k;
        b[i] = y + (b[i] - y) * k;
    }
}

// Adjusts `count` colours in 0 … 1 in place: shadows and highlights first, on
// the pixel's own tones, then brightness and contrast, then saturation.
inline void adjust(const Adjustment& a, float* r, float* g, float* b, int count) {
    if (a.tones) applyTones(a, r, g, b, count);
    if (a.bright || a.contrasty) {
        applyCurve(a, r, count);
        applyCurve(a, g, count);
        applyCurve(a, b, count);
    }
    if (a.saturate) applySaturation(a, r, g, b, count);
}

}  // namespace qmshaders::colour
