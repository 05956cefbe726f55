#pragma once

#include <memory>

#include "platform/cg/Geometry.h"
#include "platform/cg/Image.h"

namespace ui {

// A picture as the screens hold it: a bitmap (which may be absent), a scale
// (pixels per point) and the orientation in which the bitmap is shown. The
// bitmap is kept as stored; drawing applies the orientation. Held as
// std::shared_ptr<ui::Image>.
class Image {
public:
    // How the stored bitmap turns to be shown upright: the bitmap is
    // shown as stored (up), turned half round (down), turned a quarter
    // anticlockwise (left) or clockwise (right), or mirrored left to right
    // and then so turned.
    enum class Orientation { up, down, left, right, upMirrored, downMirrored, leftMirrored, rightMirrored };

    // Absent when `cgImage` is absent or the scale is not positive.
    static std::shared_ptr<Image> make(std::shared_ptr<const cg::Image> cgImage, double scale = 1.0,
                                       Orientation orientation = Orientation::up);
    // An image without a bitmap (backed by something else), of `size` points.
    static std::shared_ptr<Image> makeWithoutBitmap(cg::Size size, double scale = 1.0,
                                                    Orientation orientation = Orientation::up);

    const std::shared_ptr<const cg::Image>& cgImage() const { return cgImage_; }
    // The size in points as shown: the bitmap's pixel size over the scale,
    // with width and height swapped for the four left and right orientations.
    cg::Size size() const { return size_; }
    double scale() const { return scale_; }
    Orientation imageOrientation() const { return orientation_; }

    // Draws the picture upright (its orientation applied) into `rect` of the
    // current drawing context, in that context's top-down coordinates.
    // Nothing happens without a current context or a bitmap.
    void draw(const cg::Rect& rect) const;

    // Whether the orientation swaps width and height.
    static bool swapsSides(Orientation orientation);

private:
    Image() = default;

    std::shared_ptr<const cg::Image> cgImage_;
    cg::Size size_;
    double scale_ = 1;
    Orientation orientation_ = Orientation::up;
};

}  // namespace ui
