/*
 * Shrinks images to a largest side and redraws a bitmap with its orientation applied. scaledToFit
 * tries drawnUpright first, which reads the stored pixels, and falls back to an image context at
 * scale 1; normalizedOrientation draws the raw bitmap through a turned bitmap context instead.
 */
#include "Quillmoren/Canvas/Shared/ImageHelpers.h"

#include <algorithm>
#include <numbers>

#include "Quillmoren/Canvas/Shared/UprightFit.h"
#include "platform/cg/BitmapContext.h"
#include "platform/ui/GraphicsImageContext.h"

namespace quillmoren {

std::shared_ptr<ui::Image> scaledToFit(const std::shared_ptr<ui::Image>& image, double maxSide) {
    if (!image) return nullptr;
    const cg::Size size = image->size();
    // A side of exactly maxSide counts as fitting, and the same object comes back.
    if (!(size.width > maxSide) && !(size.height > maxSide)) return image;
    // The smaller ratio fits both sides: 4000 × 3000 at maxSide 1000 gives min(0.333, 0.25) =
    // 0.25, so 1000 × 750.
    const double ratio = std::min(maxSide / size.height, maxSide / size.width);
    const cg::Size newSize{size.width * ratio, size.height * ratio};
    // The bitmaps photos come in are drawn straight from their stored
    // pixels, over the cores; any other through an image context.
    if (auto drawn = drawnUpright(*image, newSize)) return ui::Image::make(std::move(drawn), 1.0);
    ui::graphicsBeginImageContext(newSize, false, 1.0);
    image->draw(cg::Rect(0, 0, newSize.width, newSize.height));
    std::shared_ptr<ui::Image> result = ui::graphicsGetImageFromCurrentImageContext();
    ui::graphicsEndImageContext();
    return result;
}

std::shared_ptr<const cg::Image> normalizedOrientation(const std::shared_ptr<ui::Image>& image) {
    using Orientation = ui::Image::Orientation;
    if (!image || !image->cgImage()) return nullptr;
    const std::shared_ptr<const cg::Image>& bitmap = image->cgImage();
    const Orientation orientation = image->imageOrientation();
    if (!bitmap->colorSpace()) return nullptr;
    const std::size_t w = bitmap->width(), h = bitmap->height();
    const bool quarterTurn = orientation == Orientation::left || orientation == Orientation::right;
    // A quarter turn swaps the sides: a stored 4000 × 3000 becomes 3000 × 4000.
    const std::size_t width = quarterTurn ? h : w, height = quarterTurn ? w : h;
    // The source stride fits only the unswapped width, so quarter turns pass 0 instead.
    auto context = cg::BitmapContext::make(
        nullptr, width, height, bitmap->bitsPerComponent(), quarterTurn ? 0 : bitmap->bytesPerRow(),
        bitmap->colorSpace(),
        cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little));
    if (!context) return nullptr;
    const double dw = static_cast<double>(w), dh = static_cast<double>(h);
    constexpr double pi = std::numbers::pi;
    switch (orientation) {
        case Orientation::down:
            context->translateBy(dw, dh);
            context->rotateBy(pi);
            break;
        case Orientation::left:
            // A quarter turn then a shift by h sends a stored point (x, y) to (h − y, x), so the w
            // × h rect fills the h × w canvas.
            context->translateBy(dh, 0);
            context->rotateBy(pi / 2);
            break;
        case Orientation::right:
            // Here (x, y) goes to (y, w − x), again filling the h × w canvas.
            context->translateBy(0, dw);
            context->rotateBy(-pi / 2);
            break;
        default: break;  // up and the mirrored forms: drawn as stored
    }
    context->draw(bitmap, cg::Rect(0, 0, dw, dh));
    return context->makeImage();
}

}  // namespace quillmoren
