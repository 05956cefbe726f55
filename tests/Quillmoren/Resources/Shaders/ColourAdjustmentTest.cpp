// The colour adjustment's vectorised maths against the per-pixel maths it
// replaced (kept here as the reference), every slider at its ends and in
// between: over every value of each channel and over a grid of colours, the
// levels they give differ by at most one.
#include "Quillmoren/Resources/Shaders/ColourAdjustment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using qmshaders::colour::Adjustment;

// One pixel as the pass computed it before it was vectorised.
void referenceAdjust(const Adjustment& a, float& r, float& g, float& b) {
    using namespace qmshaders::colour;
    // The shadow weight qs falls to zero once luma reaches kToneReach. The highlight term is
    // divided by luma, so y * gain rises by highlights * m * qh², which fades out below a luma of
    // 1 - kToneReach.
    if (a.tones) {
        const float y = luma(r, g, b);
        const float qs = std::max(1.0f - y / kToneReach, 0.0f);
        const float m = 1.0f - y;
        const float qh = std::max(1.0f - m / kToneReach, 0.0f);
        const float gain = 1.0f + a.shadows * qs * qs + a.highlights * m * qh * qh / std::max(y, 1e-6f);
        const float tr = r * gain, tg = g * gain, tb = b * gain;
        const float top = std::max({tr, tg, tb});
        const float target = std::min(y * gain, 1.0f);
        // When a channel overshoots, all three are pulled toward the capped luma so that the
        // brightest lands exactly on 1: top 1.2 and target 0.8 give keep 0.5, and 0.8 + 0.4 * 0.5
        // = 1.
        const float keep = top > 1.0f ? (1.0f - target) / std::max(top - target, 1e-6f) : 1.0f;
        r = target + (tr - target) * keep;
        g = target + (tg - target) * keep;
        b = target + (tb - target) * keep;
    }
    if (a.bright || a.contrasty) {
        const float k = a.bright ? a.brightness : 0.0f, bend = a.contrasty ? a.contrast - 1.0f : 0.0f;
        for (float* c : {&r, &g, &b}) {
            // The brightness curve keeps 0 and 1 fixed. Contrast then bends each channel about
            // mid-grey, and with bend = contrast - 1 the ends t = ±1 still map to 0 and 1. For
            // contrast 1.5 at t = 0.5: 0.75 / 1.25 = 0.6, so the channel becomes 0.8.
            float x = *c + k * *c * (1.0f - *c);
            const float t = 2.0f * x - 1.0f;
            *c = 0.5f + 0.5f * t * a.contrast / (1.0f + bend * std::fabs(t));
        }
    }
    if (a.saturate) {
        const float s = a.saturation, y = luma(r, g, b);
        const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
        // Room is the factor at which the highest channel reaches 1 or the lowest reaches 0; a
        // side with no spread from luma allows s itself.
        const float roomUp = hi > y ? (1.0f - y) / std::max(hi - y, 1e-6f) : s;
        const float roomDown = lo < y ? y / std::max(y - lo, 1e-6f) : s;
        // Above 1, saturation is cut to the room but never below 1: y 0.5 and hi 0.75 give roomUp
        // 2, so s = 3 becomes at most 2. At or below 1, s applies as given.
        const float k = s > 1.0f ? std::max(std::min({s, roomUp, roomDown}), 1.0f) : s;
        r = y + (r - y) * k;
        g = y + (g - y) * k;
        b = y + (b - y) * k;
    }
}

// Rounds to the nearest of 256 levels; clamping first means out-of-range values compare as the end
// levels.
int level(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

TEST(ColourAdjustment, TheVectorisedMathsGiveTheLevelsOfThePerPixelMaths) {
    // Brightness, contrast, saturation, shadows, highlights.
    const float settings[][5] = {
        {0.9f, 1, 1, 0, 0},      {1.1f, 1, 1, 0, 0},     {1, 0.5f, 1, 0, 0},      {1, 1.5f, 1, 0, 0},
        {1, 1, 0, 0, 0},         {1, 1, 2, 0, 0},        {1, 1, 1, 0.5f, 0},      {1, 1, 1, -0.5f, 0},
        {1, 1, 1, 0, 0.5f},      {1, 1, 1, 0, -0.5f},    {1.1f, 1.5f, 2, 0.5f, -0.5f}, {0.9f, 0.5f, 0, -0.5f, 0.5f},
        {1.05f, 1.2f, 1.3f, 0.25f, -0.25f},
    };
    // Every value of each channel beside fixed others, then a grid of colours.
    std::vector<float> r, g, b;
    const float others[] = {0, 0.25f, 0.5f, 0.8f, 1};
    for (int channel = 0; channel < 3; ++channel) {
        for (float p : others) {
            for (float q : others) {
                for (int v = 0; v < 256; ++v) {
                    // The swept channel takes v / 255 and the other two take p then q in channel
                    // order, giving 3 × 5 × 5 × 256 = 19200 colours.
                    const float c[3] = {channel == 0 ? v / 255.0f : p, channel == 1 ? v / 255.0f : (channel == 0 ? p : q),
                                        channel == 2 ? v / 255.0f : q};
                    r.push_back(c[0]), g.push_back(c[1]), b.push_back(c[2]);
                }
            }
        }
    }
    // Seventeen steps per axis include both 0 and 1, giving 4913 colours.
    for (int i = 0; i <= 16; ++i) {
        for (int j = 0; j <= 16; ++j) {
            for (int k = 0; k <= 16; ++k) r.push_back(i / 16.0f), g.push_back(j / 16.0f), b.push_back(k / 16.0f);
        }
    }
    for (const auto& s : settings) {
        SCOPED_TRACE(testing::Message() << s[0] << ", " << s[1] << ", " << s[2] << ", " << s[3] << ", " << s[4]);
        const Adjustment adjustment(s[0], s[1], s[2], s[3], s[4]);
        // Copies are taken because adjust rewrites its arrays in place, while r, g and b still
        // feed the reference.
        std::vector<float> fr = r, fg = g, fb = b;
        qmshaders::colour::adjust(adjustment, fr.data(), fg.data(), fb.data(), static_cast<int>(fr.size()));
        int worst = 0;
        for (std::size_t i = 0; i < r.size(); ++i) {
            float er = r[i], eg = g[i], eb = b[i];
            referenceAdjust(adjustment, er, eg, eb);
            worst = std::max({worst, std::abs(level(fr[i]) - level(er)), std::abs(level(fg[i]) - level(eg)),
                              std::abs(level(fb[i]) - level(eb))});
        }
        EXPECT_LE(worst, 1);
    }
}

}  // namespace
