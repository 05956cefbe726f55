#pragma once

#include <memory>
#include <vector>

#include "platform/cg/Geometry.h"
#include "platform/cg/Image.h"
#include "platform/cg/Path.h"
#include "platform/ci/Image.h"

namespace quillmoren {

// The retouch canvas's stateless helpers: the mask of a finished stroke, the
// blending of an effect over the photo through that mask, and the smoothing
// of touch points into a stroke.
class RetouchUtility {
public:
    // A grey bitmap (no alpha) of `size` in whole pixels (truncated): white
    // where `path` (photo points, top-left origin) stroked `lineWidth` wide
    // with round caps and joins covers it, black elsewhere. Absent when no
    // such bitmap can be made.
    static std::shared_ptr<const cg::Image> makeStrokeMask(const cg::Path& path, double lineWidth, cg::Size size);

    // `effect` blended over `photo` through `mask` (crops of one rectangle):
    // where the mask is white, photo + opacity × max(0, effect - photo) per
    // channel; where it is black, the photo. Prints "blend opacity =" and the
    // opacity first. The result covers the blend's extent; absent when a
    // filter gives nothing or the render fails.
    static std::shared_ptr<const cg::Image> blendWithMask(const std::shared_ptr<const ci::Image>& photo,
                                                          const std::shared_ptr<const ci::Image>& effect,
                                                          const std::shared_ptr<const ci::Image>& mask,
                                                          double opacity);

    // The touch points of one stroke, oldest first, as a smooth path: a cubic
    // for every four points after the first, ending midway between its third
    // and fourth, and a line, quadratic or cubic for what is left over. Each
    // segment is a subpath of its own that starts where the last one ended.
    // Empty for fewer than two points.
    static cg::Path smoothPath(const std::vector<cg::Point>& points);
};

}  // namespace quillmoren
