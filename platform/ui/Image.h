#pragma once

#include <memory>

#include "platform/cg/Geometry.h"
#include "platform/cg/Image.h"
#include "platform/ui/Color.h"

namespace ui {

// A picture as the screens hold it: a bitmap (which may be absent), a scale
// (pixels per point), the orientation in which the bitmap is shown and how
// it takes a tint. The bitmap is kept as stored; drawing applies the
// orientation. Held as std::shared_ptr<ui::Image>.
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

    // How the picture draws: as the place that shows it decides
    // (automatic), as it is (alwaysOriginal), or as a template: only its
    // alpha, filled with the tint (alwaysTemplate). Automatic unless made
    // otherwise.
    enum class RenderingMode { automatic, alwaysOriginal, alwaysTemplate };
    RenderingMode renderingMode() const { return renderingMode_; }
    // The same picture with another rendering mode (a new object).
    std::shared_ptr<Image> withRenderingMode(RenderingMode mode) const;
    // Whether it draws as a template in a place where automatic pictures
    // draw as templates or not (`automaticAsTemplate`): they do in a
    // system-type button and do not in an image view.
    bool drawsAsTemplate(bool automaticAsTemplate) const;

    // The bitmap as shown: its orientation applied, one pixel per stored
    // pixel (the stored bitmap itself when it is up). Absent without one.
    std::shared_ptr<const cg::Image> uprightBitmap() const;
    // The upright bitmap's alpha filled with `tint`: how a template draws.
    std::shared_ptr<const cg::Image> templateBitmap(const Color& tint) const;

private:
    Image() = default;

    std::shared_ptr<const cg::Image> cgImage_;
    cg::Size size_;
    double scale_ = 1;
    Orientation orientation_ = Orientation::up;
    RenderingMode renderingMode_ = RenderingMode::automatic;
};

}  // namespace ui
