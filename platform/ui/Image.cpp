#include "platform/ui/Image.h"

#include "platform/ui/GraphicsImageContext.h"

namespace ui {

bool Image::swapsSides(Orientation orientation) {
    switch (orientation) {
        case Orientation::left:
        case Orientation::right:
        case Orientation::leftMirrored:
        case Orientation::rightMirrored: return true;
        default: return false;
    }
}

std::shared_ptr<Image> Image::make(std::shared_ptr<const cg::Image> cgImage, double scale,
                                   Orientation orientation) {
    if (!cgImage || !(scale > 0)) return nullptr;
    std::shared_ptr<Image> image(new Image());
    const double w = static_cast<double>(cgImage->width()) / scale;
    const double h = static_cast<double>(cgImage->height()) / scale;
    image->size_ = swapsSides(orientation) ? cg::Size{h, w} : cg::Size{w, h};
    image->cgImage_ = std::move(cgImage);
    image->scale_ = scale;
    image->orientation_ = orientation;
    return image;
}

std::shared_ptr<Image> Image::makeWithoutBitmap(cg::Size size, double scale, Orientation orientation) {
    std::shared_ptr<Image> image(new Image());
    image->size_ = size;
    image->scale_ = scale > 0 ? scale : 1.0;
    image->orientation_ = orientation;
    return image;
}

void Image::draw(const cg::Rect& rect) const {
    const std::shared_ptr<cg::BitmapContext> context = graphicsGetCurrentContext();
    if (!context || !cgImage_ || rect.isNull()) return;
    const double w = static_cast<double>(cgImage_->width()), h = static_cast<double>(cgImage_->height());
    // Where stored pixel position (u, v), top-down, shows in the upright
    // picture (top-down), which is w × h, or h × w when the sides swap.
    cg::AffineTransform upright;
    switch (orientation_) {
        case Orientation::up: upright = {1, 0, 0, 1, 0, 0}; break;
        case Orientation::upMirrored: upright = {-1, 0, 0, 1, w, 0}; break;
        case Orientation::down: upright = {-1, 0, 0, -1, w, h}; break;
        case Orientation::downMirrored: upright = {1, 0, 0, -1, 0, h}; break;
        case Orientation::leftMirrored: upright = {0, 1, 1, 0, 0, 0}; break;
        case Orientation::right: upright = {0, 1, -1, 0, h, 0}; break;
        case Orientation::rightMirrored: upright = {0, -1, -1, 0, h, w}; break;
        case Orientation::left: upright = {0, -1, 1, 0, 0, w}; break;
    }
    const bool swapped = swapsSides(orientation_);
    const double shownWidth = swapped ? h : w, shownHeight = swapped ? w : h;
    // The context draws a bitmap into (0, 0, w, h) bottom-up; turn that into
    // stored positions, then into the upright picture, then onto `rect`.
    const cg::AffineTransform bottomUpToStored{1, 0, 0, -1, 0, h};
    const cg::AffineTransform fit{rect.size.width / shownWidth, 0, 0, rect.size.height / shownHeight,
                                  rect.origin.x, rect.origin.y};
    context->saveGState();
    context->concatenate(bottomUpToStored.concatenating(upright).concatenating(fit));
    context->draw(cgImage_, cg::Rect(0, 0, w, h));
    context->restoreGState();
}

}  // namespace ui
