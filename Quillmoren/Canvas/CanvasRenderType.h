#pragma once

namespace quillmoren {

// The tool the Metal canvas renders. The editor computes it from the tool's
// number, so the order is fixed. The canvas acts on move … hips and on
// adjust; the other cases show no control and render nothing.
enum class CanvasRenderType {
    none,
    move,
    shrink,
    grow,
    head,
    nose,
    eye,
    neck,
    lips,
    tall,
    slim,
    breast,
    waist,
    hips,
    spotHeal,
    smooth,
    darkcircle,
    eyeColor,
    whiten,
    details,
    adjust,
    brightness,
    contrast,
    saturation,
    shadows,
    highlights,
};

static_assert(static_cast<int>(CanvasRenderType::move) == 1);
static_assert(static_cast<int>(CanvasRenderType::hips) == 13);
static_assert(static_cast<int>(CanvasRenderType::adjust) == 20);
static_assert(static_cast<int>(CanvasRenderType::highlights) == 25);

}  // namespace quillmoren
