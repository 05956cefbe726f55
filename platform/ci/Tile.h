#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "platform/cg/Geometry.h"

namespace ci {

// A rectangle of whole pixels in the working space: origin at the bottom
// left, y up, pixel (x, y) covering [x, x + 1] × [y, y + 1].
struct PixelRect {
    std::int64_t x = 0, y = 0, width = 0, height = 0;

    bool operator==(const PixelRect&) const = default;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    std::int64_t maxX() const { return x + width; }
    std::int64_t maxY() const { return y + height; }
    std::size_t pixelCount() const { return isEmpty() ? 0 : static_cast<std::size_t>(width * height); }
    PixelRect intersection(const PixelRect& other) const;
    PixelRect grownBy(std::int64_t dx, std::int64_t dy) const;
    cg::Rect rect() const;

    // The whole pixels that `rect` touches (rounded outward); empty for a
    // null or empty rectangle. An infinite or very large rectangle is held
    // to ±2^40 on each axis, far beyond any bitmap.
    static PixelRect covering(const cg::Rect& rect);
};

// Rendering ran out of room: a region too large to hold.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Hands a tile's floats back to the pool of recently used blocks.
struct TileRelease {
    std::size_t capacity;
    void operator()(float* pixels) const;
};

// Premultiplied red, green, blue, alpha floats over a pixel rectangle, its
// bottom row first. Made uninitialised (or zeroed); throws RenderError for a
// region beyond maxPixels. The memory of tiles that are gone is kept for a
// while and handed to new tiles, so renders do not pay for fresh pages.
class Tile {
public:
    static constexpr std::size_t maxPixels = std::size_t{1} << 27;

    explicit Tile(const PixelRect& rect);
    static Tile zeros(const PixelRect& rect);

    const PixelRect& rect() const { return rect_; }
    // Row `y` in working-space coordinates (rect().y .. rect().maxY() - 1).
    float* row(std::int64_t y) { return pixels_.get() + rowOffset(y); }
    const float* row(std::int64_t y) const { return pixels_.get() + rowOffset(y); }
    // Floats per row: four per pixel.
    std::size_t stride() const { return static_cast<std::size_t>(rect_.width) * 4; }

    // Copies `other` where the two overlap.
    void paste(const Tile& other);

private:
    std::size_t rowOffset(std::int64_t y) const { return static_cast<std::size_t>(y - rect_.y) * stride(); }

    PixelRect rect_;
    std::unique_ptr<float[], TileRelease> pixels_;
};

// A pass over a region runs on every core once it has this much work: a
// few operations a pixel for this many pixels (or fewer pixels with more to
// do each). Below that, waking the idle threads, which sleep between passes,
// costs more than the pass saves.
constexpr std::size_t parallelWork = std::size_t{1} << 19;

}  // namespace ci
