#pragma once

namespace quillmoren {

// Every kind of tool and tool group that the bars and the editor know, in a
// fixed order: the editor turns a manual, face or body tool into the canvas's
// render type by subtracting 11 from its number, and an adjust tool by
// subtracting 8. Equality and hashing are the enumeration's own.
enum class ToolType {
    none,
    all,
    manual,
    face,
    body,
    retouch,
    forms,
    filters,
    adjust,
    text,
    background,
    crop,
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
    whiten,
    brightness,
    contrast,
    saturation,
    shadows,
    highlights,
    ratio,
    rotate,
    flip,
};

static_assert(static_cast<int>(ToolType::move) == 12);
static_assert(static_cast<int>(ToolType::hips) == 24);
static_assert(static_cast<int>(ToolType::brightness) == 29);
static_assert(static_cast<int>(ToolType::highlights) == 33);
static_assert(static_cast<int>(ToolType::flip) == 36);

}  // namespace quillmoren
