// The colour adjustment: brightness, contrast, saturation, shadows and
// highlights in one pass. Every adjustment is a smooth, monotonic curve of the
// pixel's own value (no neighbourhood, so no halos), black and white stay
// where they are except where the user asks for a flatter image, and the
// resting values (1, 1, 1, 0, 0) leave the sampled colour untouched.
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

inline float luma(Vec4 c) { return kLumaR * c[0] + kLumaG * c[1] + kLumaB * c[2]; }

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

    // Shadows and highlights: a new luma from the old, applied as a gain so
    // the hue stays; a colour pushed past white keeps its hue and new luma
    // by giving up saturation instead of clipping a channel.
    Vec4 applyTones(Vec4 c) const {
        const float y = luma(c);
        float gain = 1.0f;
        if (y < kToneReach) {
            const float q = 1.0f - y * (1.0f / kToneReach);
            gain += shadows * q * q;  // t (1 − t/reach)² / t with t = y
        }
        const float m = 1.0f - y;
        if (m < kToneReach && y > 0.0f) {
            const float q = 1.0f - m * (1.0f / kToneReach);
            gain += highlights * m * q * q / y;
        }
        Vec4 out = c * gain;
        out[3] = c[3];
        const float top = std::max({out[0], out[1], out[2]});
        if (top > 1.0f) {
            const float target = std::min(y * gain, 1.0f);
            const float keep = (1.0f - target) / (top - target);
            for (int k = 0; k < 3; ++k) out[k] = target + (out[k] - target) * keep;
        }
        return out;
    }

    // Brightness, then contrast, per channel.
    float curve(float x) const {
        if (bright) x += brightness * x * (1.0f - x);
        if (contrasty) {
            // An S-curve (or its inverse) through mid-grey with slope
            // `contrast` there and black and white fixed: no clipping.
            const float t = 2.0f * x - 1.0f;
            const float a = t < 0.0f ? -t : t;
            x = 0.5f + 0.5f * t * contrast / (1.0f + (contrast - 1.0f) * a);
        }
        return x;
    }

    // Saturation about the pixel's luma, held inside the colour range so a
    // strong boost never shifts a hue by clipping one channel.
    Vec4 applySaturation(Vec4 c) const {
        const float y = luma(c);
        float s = saturation;
        if (s > 1.0f) {
            const float hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
            if (hi > y) s = std::min(s, (1.0f - y) / (hi - y));
            if (lo < y) s = std::min(s, y / (y - lo));
            s = std::max(s, 1.0f);
        }
        Vec4 out = c;
        for (int k = 0; k < 3; ++k) out[k] = y + (c[k] - y) * s;
        return out;
    }

    Vec4 apply(Vec4 c) const {
        c = Vec4{std::clamp(c[0], 0.0f, 1.0f), std::clamp(c[1], 0.0f, 1.0f), std::clamp(c[2], 0.0f, 1.0f), c[3]};
        if (tones) c = applyTones(c);
        if (bright || contrasty) {
            for (int k = 0; k < 3; ++k) c[k] = curve(c[k]);
        }
        if (saturate) c = applySaturation(c);
        return c;
    }
};

void adjust_vertex(const Arguments& args, std::uint32_t first, std::uint32_t count, float* out, std::uint32_t stride) {
    quadVertex(args, first, count, out, stride);
}

// Texture 0 with sampler 0; bytes 0 to 4: brightness, contrast, saturation,
// shadows, highlights.
void adjust_fragment(const Arguments& args, const FragmentSpan& span, float4* out) {
    mtl::shader::sampleSpan(args.textures[0], args.samplers[0], span.start[0], span.start[1], span.step[0],
                            span.step[1], span.count, out);
    const Adjustment adjustment(args.buffers[0].load<float>(), args.buffers[1].load<float>(),
                                args.buffers[2].load<float>(), args.buffers[3].load<float>(),
                                args.buffers[4].load<float>());
    if (adjustment.neutral()) return;
    for (int i = 0; i < span.count; ++i) store(out[i], adjustment.apply(mtl::shader::toVec4(out[i])));
}

const Registration adjustVertex("adjust_vertex", &adjust_vertex, kQuadVaryings, {perVertex(0, 8), perVertex(1, 8)});
const Registration adjustFragment("adjust_fragment", &adjust_fragment, kQuadVaryings,
                                  {texture(0), sampler(0), bytes(0, 4), bytes(1, 4), bytes(2, 4), bytes(3, 4),
                                   bytes(4, 4)});

}  // namespace
}  // namespace qmshaders
