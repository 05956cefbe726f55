#pragma once

#include "Quillmoren/Resources/Shaders/Uniforms.h"
#include "platform/cg/Geometry.h"

namespace quillmoren {

// Where a brush-like effect of a self-drawing renderer acts: the touch as a
// fraction of the image (y from its top edge), the brush's radius as a
// fraction of the image's shorter side, and its strength (0 changes nothing).
struct BrushTouch {
    cg::Point touchPoint;
    double touchRadius = 0;
    double strength = 0;

    // The three as fragment bytes 0 (8 bytes), 1 and 2 (4 each).
    qmshaders::CircleUniforms circleUniforms() const {
        return {{static_cast<float>(touchPoint.x), static_cast<float>(touchPoint.y)},
                static_cast<float>(touchRadius),
                static_cast<float>(strength)};
    }
};

}  // namespace quillmoren
