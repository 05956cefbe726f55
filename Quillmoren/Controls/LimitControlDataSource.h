#pragma once

#include "platform/cg/Geometry.h"

namespace quillmoren {

// Tells the on-canvas controls where the photo lies on screen.
class LimitControlDataSource {
public:
    virtual ~LimitControlDataSource() = default;

    // The rectangle the photo covers on screen at this moment, in the data
    // source's coordinates.
    virtual cg::Rect limitFrame() = 0;
    // The data source's own bounds; the controls keep to its intersection
    // with limitFrame(), so they stay on the visible part of the photo.
    virtual cg::Rect bounds() const = 0;
};

}  // namespace quillmoren
