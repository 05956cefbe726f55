#include "Quillmoren/Canvas/Retouch/RetouchPathView.h"

#include <cmath>

#include "platform/cg/BitmapContext.h"
#include "platform/cg/PixelStorage.h"
#include "platform/ns/Console.h"
#include "platform/ns/FatalError.h"
#include "platform/ui/GraphicsImageContext.h"
#include "platform/ui/Screen.h"
#include "platform/vimage/Convolution.h"

namespace quillmoren {

RetouchPathView::RetouchPathView(const cg::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::clear());
}

RetouchPathView::RetouchPathView(const ns::Coder& coder) : ui::View(coder) {
    setBackgroundColor(ui::Color::clear());
}

void RetouchPathView::setStrokeColor(std::optional<ui::Color> color) {
    strokeColor_ = color;
    setNeedsDisplay();
}

void RetouchPathView::setLineWidth(double width) {
    lineWidth_ = width;
    setNeedsDisplay();
}

void RetouchPathView::setPath(std::optional<cg::Path> path) {
    path_ = std::move(path);
    setNeedsDisplay();
}

namespace {

// Whole pixels of a side in points at `scale`, as an image context counts them.
double pixelsFor(double points, double scale) {
    const double pixels = std::ceil(points * scale - 1e-6);
    return pixels >= 1 && pixels <= 1e9 ? pixels : 0;
}

}  // namespace

cg::Rect RetouchPathView::bandPixels(const cg::Rect& rect, double scale) const {
    const cg::Rect whole{0, 0, pixelsFor(rect.width(), scale), pixelsFor(rect.height(), scale)};
    const cg::Rect box = path_->boundingBox();
    if (box.isNull()) return {0, 0, 1, 1};
    // The stroke reaches half its width beyond the path (a pixel more for
    // anti-aliasing) and the blur its box's half side beyond that: outside,
    // the band's bitmap stays transparent.
    const double reach = std::fabs(lineWidth_) / 2 + 1 / scale;
    const double blurReach =
        blurRadius > 0 ? std::ceil(std::min(blurRadius, whole.width() + whole.height()) / 2) + 1 : 0;
    const cg::Rect points = box.insetBy(-reach, -reach);
    const cg::Rect pixels{points.minX() * scale - blurReach, points.minY() * scale - blurReach,
                          points.width() * scale + 2 * blurReach, points.height() * scale + 2 * blurReach};
    if (!std::isfinite(pixels.minX()) || !std::isfinite(pixels.maxX()) || !std::isfinite(pixels.minY()) ||
        !std::isfinite(pixels.maxY()))
        return whole;
    // At least one pixel, so that an empty path still makes its
    // (transparent) blur.
    const cg::Rect inside = pixels.integral().intersection(whole);
    return inside.isNull() || inside.isEmpty() ? cg::Rect{0, 0, 1, 1} : inside;
}

void RetouchPathView::draw(const cg::Rect& rect) {
    const auto context = ui::graphicsGetCurrentContext();
    if (!strokeColor_ || !path_ || !context) return;

    // The band, sharp, in an offscreen bitmap at the screen's scale: only
    // the part of the view's bitmap that the stroke and its blur can reach,
    // on the view's pixel grid.
    const double scale = ui::Screen::main().scale();
    const cg::Rect area = bandPixels(rect, scale);
    const auto offscreen = cg::BitmapContext::make(
        nullptr, static_cast<std::size_t>(area.width()), static_cast<std::size_t>(area.height()), 8, 0,
        cg::ColorSpace::deviceRGB(),
        cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little));
    if (!offscreen) return;
    // Top-down points, as an image context of the view's size has them.
    offscreen->translateBy(0, area.height());
    offscreen->scaleBy(1, -1);
    offscreen->translateBy(-area.minX(), -area.minY());
    offscreen->scaleBy(scale, scale);
    double r, g, b, a;
    strokeColor_->getRed(r, g, b, a);
    offscreen->setLineWidth(lineWidth_);
    offscreen->setStrokeColor({r, g, b, a});
    offscreen->setLineCap(cg::LineCap::round);
    offscreen->setLineJoin(cg::LineJoin::round);
    offscreen->addPath(*path_);
    offscreen->strokePath();
    const auto band = offscreen->makeImage();
    if (!band) return;

    // Bitmaps are drawn with their top row at the top of a y-up space.
    context->translateBy(0, rect.size.height);
    context->scaleBy(1, -1);
    const cg::Rect target{rect.minX() + area.minX() / scale, rect.minY() + rect.height() - area.maxY() / scale,
                          area.width() / scale, area.height() / scale};
    if (blurRadius > 0) {
        const auto blurred = boxBlur(band, blurRadius);
        if (!blurred) {
            ns::print("error");
            return;
        }
        context->draw(blurred, target);
    } else {
        context->draw(band, target);
    }
}

std::shared_ptr<const cg::Image> RetouchPathView::boxBlur(const std::shared_ptr<const cg::Image>& image, double radius) {
    // The image's own bytes are the source: an image never changes, so they
    // need no copy.
    const std::size_t width = image->width(), height = image->height(), bytesPerRow = image->bytesPerRow();
    // The convolution writes every pixel; rows with padding start zeroed.
    const std::size_t bytes = ns::checkedMultiply(height, bytesPerRow);
    auto blurred = bytesPerRow == width * 4 ? cg::PixelStorage::allocateForOverwrite(bytes) : cg::PixelStorage::allocate(bytes);
    if (!blurred) return nullptr;

    if (!(radius > -1 && radius < 4294967296.0)) ns::fatalError("box blur radius out of range");
    auto kernel = static_cast<std::uint32_t>(radius);
    if (kernel % 2 == 0 && kernel != 0) kernel -= 1;
    ns::print("boxSize =", kernel);

    const vimage::Buffer from{const_cast<std::uint8_t*>(image->data().data()), height, width, bytesPerRow};
    const vimage::Buffer to{blurred->data(), height, width, bytesPerRow};
    if (vimage::boxConvolveARGB8888(from, to, nullptr, 0, 0, kernel, kernel, nullptr, vimage::edgeExtend) !=
        vimage::Error::noError)
        return nullptr;

    // The blurred pixels in the source's format, when a bitmap context can
    // hold that format; the image keeps the buffer.
    if (!cg::BitmapContext::make(blurred->data(), width, height, 8, bytesPerRow, cg::ColorSpace::deviceRGB(),
                                 image->bitmapInfo()))
        return nullptr;
    const std::uint8_t* pixels = blurred->data();
    return cg::Image::wrap(width, height, 8, 32, bytesPerRow, cg::ColorSpace::deviceRGB(), image->bitmapInfo(),
                           pixels, std::move(blurred));
}

}  // namespace quillmoren
