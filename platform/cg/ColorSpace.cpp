/*
 * Makes each device colour space once, in a function-local static, and hands every caller a
 * reference to that same shared pointer.
 */
#include "platform/cg/ColorSpace.h"

namespace cg {

const std::shared_ptr<const ColorSpace>& ColorSpace::deviceRGB() {
    static const std::shared_ptr<const ColorSpace> space(new ColorSpace(Model::rgb));
    return space;
}

const std::shared_ptr<const ColorSpace>& ColorSpace::deviceGray() {
    static const std::shared_ptr<const ColorSpace> space(new ColorSpace(Model::monochrome));
    return space;
}

}  // namespace cg
