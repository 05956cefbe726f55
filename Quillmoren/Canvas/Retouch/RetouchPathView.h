#pragma once

#include <memory>
#include <optional>

#include "platform/ca/ShapeLayer.h"
#include "platform/cg/Geometry.h"
#include "platform/cg/Image.h"
#include "platform/cg/Path.h"
#include "platform/ns/Coder.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace quillmoren {

// A transparent view over the displayed photo that draws the stroke in
// progress as a soft band: stroked into an offscreen bitmap at the screen's
// scale, then box-blurred; only the part of the view the band can reach is
// worked on. Changing the colour, the width or the path redraws
// it; the other fields are read by nobody or only at the next redraw.
class RetouchPathView : public ui::View {
public:
    explicit RetouchPathView(const cg::Rect& frame = {});
    // Built from an archive, it is set up as with a frame.
    explicit RetouchPathView(const ns::Coder& coder);

    // The band's colour; nothing is drawn while it is absent.
    const std::optional<ui::Color>& strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<ui::Color> color);
    // In view points.
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    // The stroke in view points, top-left origin; nothing is drawn while it
    // is absent.
    const std::optional<cg::Path>& path() const { return path_; }
    void setPath(std::optional<cg::Path> path);

    // Softness of the band; 0 or less draws it sharp.
    double blurRadius = 0;
    // Kept for the canvas; drawing never reads them (the band is always
    // stroked with round caps and joins and never filled).
    std::optional<ui::Color> fillColor;
    ca::LineCap lineCap = ca::LineCap::round;
    ca::LineJoin lineJoin = ca::LineJoin::round;

    void draw(const cg::Rect& rect) override;

private:
    // The pixels of the view's bitmap for `rect` at `scale` that the band and
    // its blur can reach (at least one pixel).
    cg::Rect bandPixels(const cg::Rect& rect, double scale) const;
    // The image box-blurred with a box of the radius made odd (9 stays 9,
    // 4.5 gives 3, 1.8 gives 1), all four channels alike, edges extended;
    // prints "boxSize =" and the box's side. Absent when the pixels cannot
    // be had or the convolution fails. A radius outside (-1, 2^32) stops the
    // program.
    static std::shared_ptr<const cg::Image> boxBlur(const std::shared_ptr<const cg::Image>& image, double radius);

    std::optional<ui::Color> strokeColor_;
    double lineWidth_ = 0;
    std::optional<cg::Path> path_;
};

}  // namespace quillmoren
