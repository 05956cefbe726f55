#pragma once

#include <memory>

#include "platform/cg/Geometry.h"
#include "platform/cg/Image.h"
#include "platform/ci/Image.h"

namespace ci {

// Renders images into bitmaps. It computes in float, rounds to nearest and
// does no colour management.
class Context {
public:
    // A context with the default options.
    static std::shared_ptr<Context> make();

    // The image over `rect` rounded outward to whole pixels, as RGBA 8-bit
    // premultiplied-last pixels in device RGB, the top row being the rect's
    // top (its greatest y). Absent for a missing image, for an empty, null or
    // infinite rect, and for a region too large to render.
    std::shared_ptr<const cg::Image> createCGImage(const std::shared_ptr<const Image>& image,
                                                   const cg::Rect& rect) const;

private:
    Context() = default;
};

}  // namespace ci
