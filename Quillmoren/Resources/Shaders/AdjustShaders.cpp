// The colour adjustment: brightness, contrast, saturation, shadows and
// highlights in one pass. Every adjustment is a smooth, monotonic curve of the
// pixel's own value (no neighbourhood, so no halos), black and white stay
// where they are, and the resting values (1, 1, 1, 0, 0) leave the sampled
// colour untouched.
#include <algorithm>

#include "Quillmoren/Resources/Shaders/ShaderLibrary.h"

namespace qmshaders {
namespace {

// Luma of the encoded colour (BT.709 weights).
constexpr float kLumaR = 0.2126f, kLumaG = 0.7152f, kLumaB = 0.0722f;

// Shadows act on tones below kToneReach, highlights on tones above
// 1 − kToneReach, each through the bump w(t) = t (1 − t / kToneReach)² of the
// distance t from black (or from white): zero at the end point, largest at a
// third of the reach, gone with zero slope at the reach. The strength moving
// tones away from their end point (lifting shadows, recovering highlights)
// can be higher than towards it, where the curve's slope at black or white,
// 1 − 0.5 × strength, must stay positive at the end of the slider.
constexpr float kToneReach = 0.7f;
constexpr float kAwayStrength = 2.6f;
constexpr float kTowardStrength = 1.6f;

// Brightness b moves every tone by k x (1 − x) with k = kBrightnessGain (b − 1):
// mid-grey moves by 7.5 % at the ends of the slider, black and white stay.
constexpr float kBrightnessGain = 3.0f;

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

// The channels of one span, one array each, so every step below is a plain
// loop over floats that the compiler turns into vector code.
struct Channels {
    alignas(32) float r[mtl::shader::kMaxSpan];
    alignas(32) float g[mtl::shader::kMaxSpan];
    alignas(32) float b[mtl::shader::kMaxSpan];
};

inline float clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }
inline float luma(float r, float g, float b) { return kLumaR * r + kLumaG * g + kLumaB * b; }

// Shadows and highlights: a new luma from the old, applied as a gain so the
// hue stays; a colour pushed past white keeps its hue and new luma by giving
// up saturation instead of clipping a channel.
void applyTones(const Adjustment& a, Channels& c, int count) {
    constexpr float inverseReach = 1.0f / kToneReach;
    for (int i = 0; i < count; ++i) {
        const float y = luma(c.r[i], c.g[i], c.b[i]);
        const float qs = std::max(1.0f - y * inverseReach, 0.0f);
        const float m = 1.0f - y;
        const float qh = std::max(1.0f - m * inverseReach, 0.0f);
        // The bumps t (1 − t/reach)² as gains over the luma.
        const float gain = 1.0f + a.shadows * qs * qs + a.highlights * m * qh * qh / std::max(y, 1e-6f);
        const float r = c.r[i] * gain, g = c.g[i] * gain, b = c.b[i] * gain;
        const float top = std::max(std::max(r, g), b);
        const float target = std::min(y * gain, 1.0f);
        const float keep = top > 1.0f ? (1.0f - target) / std::max(top - target, 1e-6f) : 1.0f;
        c.r[i] = target + (r - target) * keep;
        c.g[i] = target + (g - target) * keep;
        c.b[i] = target + (b - target) * keep;
    }
}

// Brightness moves every tone by k x (1 − x); contrast is an S-curve (or its
// inverse) through mid-grey with slope `contrast` there and black and white
// fixed, so nothing clips.
void applyCurve(const Adjustment& a, float* channel, int count) {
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
void applySaturation(const Adjustment& a, Channels& c, int count) {
    const float s = a.saturation;
    for (int i = 0; i < count; ++i) {
        const float y = luma(c.r[i], c.g[i], c.b[i]);
        const float hi = std::max(std::max(c.r[i], c.g[i]), c.b[i]);
        const float lo = std::min(std::min(c.r[i], c.g[i]), c.b[i]);
        const float roomUp = hi > y ? (1.0f - y) / std::max(hi - y, 1e-6f) : s;
        const float roomDown = lo < y ? y / std::max(y - lo, 1e-6f) : s;
        const float k = s > 1.0f ? std::max(std::min(std::min(s, roomUp), roomDown), 1.0f) : s;
        c.r[i] = y + (c.r[i] - y) * k;
        c.g[i] = y + (c.g[i] - y) * k;
        c.b[i] = y + (c.b[i] - y) * k;
    }
}

// Shadows and highlights first, on the pixel's own tones, then brightness and
// contrast, then saturation.
void adjust_fragment(const Arguments& args, const FragmentSpan& span, float4* out) {
    mtl::shader::sampleSpan(args.textures[0], args.samplers[0], span.start[0], span.start[1], span.step[0],
                            span.step[1], span.count, out);
    const auto u = loadUniforms<AdjustUniforms>(args);
    const Adjustment adjustment(u.brightness, u.contrast, u.saturation, u.shadows, u.highlights);
    if (adjustment.neutral()) return;
    Channels c;
    const int n = span.count;
    for (int i = 0; i < n; ++i) {
        c.r[i] = clamp01(out[i].x);
        c.g[i] = clamp01(out[i].y);
        c.b[i] = clamp01(out[i].z);
    }
    if (adjustment.tones) applyTones(adjustment, c, n);
    if (adjustment.bright || adjustment.contrasty) {
        applyCurve(adjustment, c.r, n);
        applyCurve(adjustment, c.g, n);
        applyCurve(adjustment, c.b, n);
    }
    if (adjustment.saturate) applySaturation(adjustment, c, n);
    for (int i = 0; i < n; ++i) {
        out[i].x = c.r[i];
        out[i].y = c.g[i];
        out[i].z = c.b[i];
    }
}

const Registration adjustVertex = quadVertexFunction("adjust_vertex");
const Registration adjustFragment("adjust_fragment", &adjust_fragment, kQuadVaryings,
                                  withUniforms<AdjustUniforms>({texture(0), sampler(0)}));

}  // namespace
}  // namespace qmshaders
