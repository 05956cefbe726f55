#include "platform/ui/GraphicsImageContext.h"

#include <cmath>
#include <vector>

namespace ui {
namespace {

struct Entry {
    std::shared_ptr<cg::BitmapContext> context;
    bool imageContext = false;
    double scale = 1;
};

// Each thread draws into contexts of its own: an image may be drawn on a
// worker while the main thread paints.
std::vector<Entry>& contextStack() {
    thread_local std::vector<Entry> stack;
    return stack;
}

// Whole pixels for a side in points: rounded up, where a fraction within a
// millionth of a pixel (arithmetic noise) counts as whole. Zero when the side
// gives no pixel or too many.
std::size_t pixelsFor(double points, double scale) {
    const double pixels = std::ceil(points * scale - 1e-6);
    if (!(pixels >= 1) || pixels > 1e9) return 0;
    return static_cast<std::size_t>(pixels);
}

}  // namespace

std::shared_ptr<cg::BitmapContext> graphicsGetCurrentContext() {
    auto& stack = contextStack();
    return stack.empty() ? nullptr : stack.back().context;
}

void graphicsPushContext(std::shared_ptr<cg::BitmapContext> context) {
    contextStack().push_back({std::move(context), false, 1});
}

void graphicsPopContext() {
    auto& stack = contextStack();
    if (!stack.empty() && !stack.back().imageContext) stack.pop_back();
}

void graphicsBeginImageContext(cg::Size size, bool opaque, double scale) {
    if (!(scale > 0)) scale = 1;
    Entry entry{nullptr, true, scale};
    const std::size_t width = pixelsFor(size.width, scale), height = pixelsFor(size.height, scale);
    if (width > 0 && height > 0) {
        const cg::ImageAlphaInfo alpha =
            opaque ? cg::ImageAlphaInfo::noneSkipFirst : cg::ImageAlphaInfo::premultipliedFirst;
        entry.context = cg::BitmapContext::make(nullptr, width, height, 8, 0, cg::ColorSpace::deviceRGB(),
                                                cg::BitmapInfo::make(alpha, cg::BitmapInfo::byteOrder32Little));
    }
    if (entry.context) {
        // Top-down points: flip, then scale points to pixels.
        entry.context->translateBy(0, static_cast<double>(height));
        entry.context->scaleBy(1, -1);
        entry.context->scaleBy(scale, scale);
    }
    contextStack().push_back(std::move(entry));
}

std::shared_ptr<Image> graphicsGetImageFromCurrentImageContext() {
    auto& stack = contextStack();
    if (stack.empty() || !stack.back().imageContext || !stack.back().context) return nullptr;
    return Image::make(stack.back().context->makeImage(), stack.back().scale, Image::Orientation::up);
}

void graphicsEndImageContext() {
    auto& stack = contextStack();
    if (!stack.empty() && stack.back().imageContext) stack.pop_back();
}

}  // namespace ui
