/*
 * Maps the canvas's control geometry onto the photo. It finds where the aspect-fitted, zoomed and
 * scrolled photo lies in canvas points, and turns positions, lengths and squares there into
 * fractions of the photo or pixels of its texture. Each VisibleImage measure divides by the photo
 * rectangle's width, height or shorter side.
 */
#include "Quillmoren/Canvas/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

namespace quillmoren {

cg::Size aspectFitSize(cg::Size image, cg::Size box) {
    // An image without area has no proportions: it covers nothing.
    if (!(image.width > 0 && image.height > 0)) return {0, 0};
    const double aspect = image.width / image.height;
    // Example: a 4000×3000 image (aspect 1.33) in a 390×844 box (aspect 0.46) is wider, so it gets
    // 390×292.5; a 1000×3000 image (aspect 0.33) gets 281.3×844.
    if (aspect > box.width / box.height) return {box.width, box.width / aspect};
    return {aspect * box.height, box.height};
}

bool VisibleImage::isEmpty() const {
    // NaN also fails side > 0, so an unset size counts as unusable.
    const auto usable = [](double side) { return std::isfinite(side) && side > 0; };
    return !usable(canvas.width) || !usable(canvas.height) || !usable(rect.width()) || !usable(rect.height()) ||
           !std::isfinite(rect.minX()) || !std::isfinite(rect.minY());
}

cg::Point VisibleImage::fraction(cg::Point position) const {
    // Example: canvas 390×844, rect at y 275.75 and 292.5 high; position (0.5, 0.5) is the point
    // (195, 422), which is the fraction (0.5, 0.499).
    return {widthFraction(position.x * canvas.width), heightFraction(position.y * canvas.height)};
}

double VisibleImage::radiusFraction(double radius) const { return radius / std::min(rect.width(), rect.height()); }

cg::Size VisibleImage::sizeFraction(cg::Size size) const {
    return {size.width / rect.width(), size.height / rect.height()};
}

cg::Point VisibleImage::pixel(cg::Point position, cg::Size texture) const {
    const cg::Point f = fraction(position);
    return {f.x * texture.width, f.y * texture.height};
}

double VisibleImage::pixels(double length, cg::Size texture) const {
    return radiusFraction(length) * std::min(texture.width, texture.height);
}

double VisibleImage::widthFraction(double x) const { return (x - rect.minX()) / rect.width(); }

double VisibleImage::heightFraction(double y) const { return (y - rect.minY()) / rect.height(); }

double VisibleImage::fractionAcross(double limitFraction, const cg::Rect& limit) const {
    return widthFraction(limit.minX() + limitFraction * limit.width());
}

double VisibleImage::fractionDown(double limitFraction, const cg::Rect& limit) const {
    return heightFraction(limit.minY() + limitFraction * limit.height());
}

cg::Rect VisibleImage::regionAround(cg::Point centre, double side) const {
    return {(centre.x - side / 2 - rect.minX()) / rect.width(), (centre.y - side / 2 - rect.minY()) / rect.height(),
            side / rect.width(), side / rect.height()};
}

cg::Rect visibleImageRect(cg::Size canvas, cg::Size image, double zoom, cg::Point offset,
                          const ui::EdgeInsets& inset) {
    const cg::Size fitted = aspectFitSize(image, canvas);
    const double w = fitted.width * zoom, h = fitted.height * zoom;
    // Example: zoom 2 on a 390×844 canvas with a fitted 390×292.5 photo gives 780×585; since 585 <
    // 844, y stays centred at 129.5, while x follows the scroll.
    const double x = w < canvas.width ? (canvas.width - w) / 2 : -offset.x - inset.left;
    const double y = h < canvas.height ? (canvas.height - h) / 2 : -offset.y - inset.top;
    return {x, y, w, h};
}

cg::Rect loupeFrame(cg::Point brushCentre, double canvasWidth, const ui::EdgeInsets& insets, cg::Size size) {
    const cg::Rect home{insets.left, insets.top, size.width, size.height};
    // contains leaves out the right and bottom edges, so a brush lying exactly on them keeps the
    // loupe at home.
    const double x = home.contains(brushCentre) ? canvasWidth - size.width - insets.right : insets.left;
    return {x, insets.top, size.width, size.height};
}

}  // namespace quillmoren
