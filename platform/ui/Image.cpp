/*
 * Wraps a bitmap with a scale, an orientation and a rendering mode. draw folds the orientation
 * into the current context's transform. uprightBitmap draws into a fresh image context and takes a
 * snapshot of it, so it pushes and pops the thread's context stack. templateBitmap tints that
 * upright result.
 */
#include "platform/ui/Image.h"

#include <QPainter>

#include "platform/cg/qt/QImageBridge.h"
#include "platform/cg/qt/QtConversions.h"
#include "platform/ui/GraphicsImageContext.h"

namespace ui {

// Quarter turns, mirrored or not, lay the stored width along the shown height.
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
    // E.g. 200 × 100 pixels at scale 2 with orientation right gives 50 × 100 points.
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
    // A bad scale, NaN included, is taken as 1 here rather than refused.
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
    // For right, stored (u, v) goes to (h − v, u): with w = 4 and h = 2, the stored top-left pixel
    // lands at the top right of the 2 × 4 upright picture.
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
    // The axes scale apart, so a rect of another aspect stretches the picture: 200 × 100 shown
    // into 100 × 100 gives 0.5 across and 1 down.
    const cg::AffineTransform fit{rect.size.width / shownWidth, 0, 0, rect.size.height / shownHeight,
                                  rect.origin.x, rect.origin.y};
    // Restoring the state keeps this transform out of whatever is drawn later.
    context->saveGState();
    context->concatenate(bottomUpToStored.concatenating(upright).concatenating(fit));
    context->draw(cgImage_, cg::Rect(0, 0, w, h));
    context->restoreGState();
}

std::shared_ptr<Image> Image::withRenderingMode(RenderingMode mode) const {
    // The copy shares the same bitmap; only the mode differs.
    std::shared_ptr<Image> image(new Image(*this));
    image->renderingMode_ = mode;
    return image;
}

bool Image::drawsAsTemplate(bool automaticAsTemplate) const {
    switch (renderingMode_) {
        case RenderingMode::alwaysTemplate: return true;
        case RenderingMode::alwaysOriginal: return false;
        case RenderingMode::automatic: break;
    }
    return automaticAsTemplate;
}

std::shared_ptr<const cg::Image> Image::uprightBitmap() const {
    if (!cgImage_ || orientation_ == Orientation::up) return cgImage_;
    // Drawn one point per pixel, so the turn copies pixels exactly.
    const double w = static_cast<double>(cgImage_->width()), h = static_cast<double>(cgImage_->height());
    const cg::Size shown = swapsSides(orientation_) ? cg::Size{h, w} : cg::Size{w, h};
    // Scale 1 with whole-pixel sides sizes the context to exactly the shown pixels. The snapshot
    // must be taken before ending the context, which pops it.
    graphicsBeginImageContext(shown, false, 1);
    draw(cg::Rect({0, 0}, shown));
    const auto upright = graphicsGetImageFromCurrentImageContext();
    graphicsEndImageContext();
    return upright ? upright->cgImage() : nullptr;
}

std::shared_ptr<const cg::Image> Image::templateBitmap(const Color& tint) const {
    const auto upright = uprightBitmap();
    if (!upright) return nullptr;
    // copy() gives the painter pixels of its own.
    QImage pixels = cg::toQImage(*upright).convertToFormat(QImage::Format_ARGB32_Premultiplied).copy();
    if (pixels.isNull()) return nullptr;
    {
        QPainter painter(&pixels);
        // Source-in keeps each pixel's alpha and replaces its colour with the tint. The painter's
        // scope ends before the pixels are read back.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixels.rect(), cg::qt::color(tint));
    }
    return cg::imageFromQImage(pixels);
}

}  // namespace ui
