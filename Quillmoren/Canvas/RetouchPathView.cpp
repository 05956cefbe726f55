/*
 * Draws a stroke in progress as a soft band over a transparent view. Each redraw strokes the whole
 * path into an offscreen image of the dirty rect's size at the screen's scale, box-blurs that
 * image when blurRadius is positive, and draws the result into the rect. The three setters store
 * their value and ask for a redraw, so the band follows every change of colour, width or path.
 */
#include "Quillmoren/Canvas/RetouchPathView.h"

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
    // Clear, so the photo under the view shows wherever no band is drawn.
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

void RetouchPathView::draw(const cg::Rect& rect) {
    const auto context = ui::graphicsGetCurrentContext();
    if (!strokeColor_ || !path_ || !context) return;

    // The band, sharp, in an offscreen bitmap of the view's size.
    ui::graphicsBeginImageContext(rect.size, false, ui::Screen::main().scale());
    std::shared_ptr<const cg::Image> band;
    // The image context is current only between its begin and end calls, so the stroke is drawn
    // and the image taken inside them.
    if (const auto offscreen = ui::graphicsGetCurrentContext()) {
        double r, g, b, a;
        // The colour's components are read as RGBA so the offscreen context can take them as its
        // stroke colour.
        strokeColor_->getRed(r, g, b, a);
        offscreen->setLineWidth(lineWidth_);
        offscreen->setStrokeColor({r, g, b, a});
        offscreen->setLineCap(cg::LineCap::round);
        offscreen->setLineJoin(cg::LineJoin::round);
        offscreen->addPath(*path_);
        offscreen->strokePath();
        if (const auto image = ui::graphicsGetImageFromCurrentImageContext()) band = image->cgImage();
    }
    // Ended even when no context was made, so begin and end stay paired.
    ui::graphicsEndImageContext();
    if (!band) return;

    // Bitmaps are drawn with their top row at the top of a y-up space.
    context->translateBy(0, rect.size.height);
    context->scaleBy(1, -1);
    if (blurRadius > 0) {
        const auto blurred = boxBlur(band, blurRadius);
        if (!blurred) {
            ns::print("error");
            return;
        }
        // The image has the band's pixel size and is scaled into the rect's points: at scale 2, a
        // 100-point rect holds 200 pixels.
        context->draw(blurred, rect);
    } else {
        context->draw(band, rect);
    }
}

std::shared_ptr<const cg::Image> RetouchPathView::boxBlur(const std::shared_ptr<const cg::Image>& image, double radius) {
    // The image's own bytes are the source: an image never changes, so they
    // need no copy.
    const std::size_t width = image->width(), height = image->height(), bytesPerRow = image->bytesPerRow();
    // Zeroed storage the size of the source, padding included; the size is the product of height
    // and bytesPerRow taken with checkedMultiply.
    auto blurred = cg::PixelStorage::allocate(ns::checkedMultiply(height, bytesPerRow));
    if (!blurred) return nullptr;

    // The range check keeps the cast to a 32-bit unsigned side defined; a NaN radius fails it as
    // well.
    if (!(radius > -1 && radius < 4294967296.0)) ns::fatalError("box blur radius out of range");
    auto kernel = static_cast<std::uint32_t>(radius);
    // Truncated, then an even side is lowered by one for the box convolution: 4.5 gives 3, 9 stays
    // 9 and 0 stays 0.
    if (kernel % 2 == 0 && kernel != 0) kernel -= 1;
    ns::print("boxSize =", kernel);

    const vimage::Buffer from{const_cast<std::uint8_t*>(image->data().data()), height, width, bytesPerRow};
    const vimage::Buffer to{blurred->data(), height, width, bytesPerRow};
    // All four bytes of each pixel are blurred alike, so byte order does not matter; edgeExtend
    // repeats the border pixels beyond the edges.
    if (vimage::boxConvolveARGB8888(from, to, nullptr, 0, 0, kernel, kernel, nullptr, vimage::edgeExtend) !=
        vimage::Error::noError)
        return nullptr;

    // The blurred pixels in the source's format, when a bitmap context can
    // hold that format; the image keeps the buffer.
    if (!cg::BitmapContext::make(blurred->data(), width, height, 8, bytesPerRow, cg::ColorSpace::deviceRGB(),
                                 image->bitmapInfo()))
        return nullptr;
    // The storage is moved into the image, which keeps the pixels alive as long as it lives.
    const std::uint8_t* pixels = blurred->data();
    return cg::Image::wrap(width, height, 8, 32, bytesPerRow, cg::ColorSpace::deviceRGB(), image->bitmapInfo(),
                           pixels, std::move(blurred));
}

}  // namespace quillmoren
