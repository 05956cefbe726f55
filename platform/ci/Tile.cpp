#include "platform/ci/Tile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ci {
namespace {
constexpr double farEdge = 1099511627776.0;  // 2^40
}

PixelRect PixelRect::intersection(const PixelRect& other) const {
    const std::int64_t x0 = std::max(x, other.x), y0 = std::max(y, other.y);
    const std::int64_t x1 = std::min(maxX(), other.maxX()), y1 = std::min(maxY(), other.maxY());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::grownBy(std::int64_t dx, std::int64_t dy) const {
    return {x - dx, y - dy, width + 2 * dx, height + 2 * dy};
}

cg::Rect PixelRect::rect() const {
    return {static_cast<double>(x), static_cast<double>(y), static_cast<double>(width), static_cast<double>(height)};
}

PixelRect PixelRect::covering(const cg::Rect& rect) {
    if (rect.isNull() || rect.isEmpty()) return {};
    auto hold = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -farEdge, farEdge); };
    const double x0 = std::floor(hold(rect.minX())), x1 = std::ceil(hold(rect.maxX()));
    const double y0 = std::floor(hold(rect.minY())), y1 = std::ceil(hold(rect.maxY()));
    if (!(x1 > x0) || !(y1 > y0)) return {};
    return {static_cast<std::int64_t>(x0), static_cast<std::int64_t>(y0), static_cast<std::int64_t>(x1 - x0),
            static_cast<std::int64_t>(y1 - y0)};
}

Tile::Tile(const PixelRect& rect) : rect_(rect) {
    if (rect.isEmpty()) {
        rect_ = {rect.x, rect.y, 0, 0};
        return;
    }
    if (rect.width > static_cast<std::int64_t>(maxPixels) || rect.height > static_cast<std::int64_t>(maxPixels) ||
        rect.pixelCount() > maxPixels)
        throw RenderError("region too large to render");
    pixels_.reset(new float[rect.pixelCount() * 4]);
}

Tile Tile::zeros(const PixelRect& rect) {
    Tile tile(rect);
    if (tile.pixels_) std::memset(tile.pixels_.get(), 0, tile.rect_.pixelCount() * 4 * sizeof(float));
    return tile;
}

void Tile::paste(const Tile& other) {
    const PixelRect common = rect_.intersection(other.rect_);
    if (common.isEmpty()) return;
    const std::size_t bytes = static_cast<std::size_t>(common.width) * 4 * sizeof(float);
    for (std::int64_t y = common.y; y < common.maxY(); ++y)
        std::memcpy(row(y) + (common.x - rect_.x) * 4, other.row(y) + (common.x - other.rect_.x) * 4, bytes);
}

}  // namespace ci
