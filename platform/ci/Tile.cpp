/*
 * Gives the pixel-rectangle arithmetic and the float storage of tiles, which is reused across
 * tiles through one process-wide pool. A Tile's constructor asks the pool for pixelCount × 4
 * floats. The block's real capacity is kept in the TileRelease deleter, so the same figure goes
 * back to the pool when the tile dies. Under a mutex, the pool hands out the smallest kept block
 * between the request and twice it, or allocates a fresh one. It keeps blocks of at least 2^14
 * floats, up to 2^26 floats in all. PixelRect::covering rounds outward and clamps, so its integer
 * casts stay in range.
 */
#include "platform/ci/Tile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace ci {
namespace {

// The clamp bound for covering keeps floor and ceil exact in double, and widths up to 2^41 fit
// easily in int64.
constexpr double farEdge = 1099511627776.0;  // 2^40

// Blocks of floats from finished tiles, for the next tiles to reuse: a render
// makes and drops tiles of much the same sizes, and fresh memory costs a page
// fault per page. Small blocks are left to the allocator.
class TilePool {
public:
    static TilePool& shared() {
        static TilePool pool;
        return pool;
    }

    // A block of at least `floats` and at most twice that; its capacity in
    // `capacity`.
    float* take(std::size_t floats, std::size_t& capacity) {
        {
            const std::lock_guard lock(mutex_);
            // Best fit over a linear scan. Asked for 1000 with blocks of 900, 1500 and 2500 kept,
            // it picks 1500: 900 is too small and 2500 is over 2000.
            auto best = blocks_.end();
            for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
                if (it->capacity >= floats && it->capacity <= 2 * floats &&
                    (best == blocks_.end() || it->capacity < best->capacity))
                    best = it;
            if (best != blocks_.end()) {
                float* data = best->data;
                capacity = best->capacity;
                // kept_ counts the floats held by the pool, and this block now belongs to the
                // caller.
                kept_ -= capacity;
                blocks_.erase(best);
                return data;
            }
        }
        // With no fit, a fresh block of exactly the request is made outside the lock. Its capacity
        // is still reported, so give can pool it later.
        capacity = floats;
        return new float[floats];
    }

    void give(float* data, std::size_t capacity) {
        // Blocks under 64 KB are always freed. Larger ones are kept only while the pool's total
        // stays within the limit; otherwise they are freed.
        if (capacity >= smallest) {
            const std::lock_guard lock(mutex_);
            if (kept_ + capacity <= most) {
                blocks_.push_back({data, capacity});
                kept_ += capacity;
                return;
            }
        }
        delete[] data;
    }

    // The pool is a function-local static, so whatever it still holds is freed at program exit.
    ~TilePool() {
        for (const Block& block : blocks_) delete[] block.data;
    }

private:
    struct Block {
        float* data;
        std::size_t capacity;
    };
    static constexpr std::size_t smallest = std::size_t{1} << 14;  // floats: 64 KB
    static constexpr std::size_t most = std::size_t{1} << 26;      // floats: 256 MB

    std::mutex mutex_;
    std::vector<Block> blocks_;
    std::size_t kept_ = 0;
};

}  // namespace

// The capacity carried by the deleter is the block's real size, which can exceed what the tile
// used.
void TileRelease::operator()(float* pixels) const { TilePool::shared().give(pixels, capacity); }

PixelRect PixelRect::intersection(const PixelRect& other) const {
    const std::int64_t x0 = std::max(x, other.x), y0 = std::max(y, other.y);
    const std::int64_t x1 = std::min(maxX(), other.maxX()), y1 = std::min(maxY(), other.maxY());
    // Disjoint or merely touching rectangles give the default empty rect at the origin.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::grownBy(std::int64_t dx, std::int64_t dy) const {
    // Each side moves out: {0, 0, 10, 10} grown by (2, 3) is {-2, -3, 14, 16}. Negative amounts
    // shrink.
    return {x - dx, y - dy, width + 2 * dx, height + 2 * dy};
}

cg::Rect PixelRect::rect() const {
    return {static_cast<double>(x), static_cast<double>(y), static_cast<double>(width), static_cast<double>(height)};
}

PixelRect PixelRect::covering(const cg::Rect& rect) {
    if (rect.isNull() || rect.isEmpty()) return {};
    // NaN becomes 0 and infinities become ±2^40.
    auto hold = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -farEdge, farEdge); };
    const double x0 = std::floor(hold(rect.minX())), x1 = std::ceil(hold(rect.maxX()));
    const double y0 = std::floor(hold(rect.minY())), y1 = std::ceil(hold(rect.maxY()));
    // Both edges clamped to the same bound give an empty result. x = 1.2, width 0.5 gives floor 1
    // and ceil 2, so width 1.
    if (!(x1 > x0) || !(y1 > y0)) return {};
    return {static_cast<std::int64_t>(x0), static_cast<std::int64_t>(y0), static_cast<std::int64_t>(x1 - x0),
            static_cast<std::int64_t>(y1 - y0)};
}

// Starts with no storage and a zero-capacity deleter, which is what an empty tile keeps.
Tile::Tile(const PixelRect& rect) : rect_(rect), pixels_(nullptr, TileRelease{0}) {
    if (rect.isEmpty()) {
        // The origin is kept, but the size becomes 0 × 0, so pixelCount is 0 and no block is
        // taken.
        rect_ = {rect.x, rect.y, 0, 0};
        return;
    }
    // Each side is checked before pixelCount. With both sides at most 2^27, width × height is at
    // most 2^54 and cannot overflow.
    if (rect.width > static_cast<std::int64_t>(maxPixels) || rect.height > static_cast<std::int64_t>(maxPixels) ||
        rect.pixelCount() > maxPixels)
        throw RenderError("region too large to render");
    std::size_t capacity = 0;
    // A recycled block still holds an earlier tile's values, which is why zeros exists.
    float* pixels = TilePool::shared().take(rect.pixelCount() * 4, capacity);
    pixels_ = std::unique_ptr<float[], TileRelease>(pixels, TileRelease{capacity});
}

Tile Tile::zeros(const PixelRect& rect) {
    Tile tile(rect);
    // Only the pixelCount × 4 floats in use are cleared, not the block's whole capacity.
    if (tile.pixels_) std::memset(tile.pixels_.get(), 0, tile.rect_.pixelCount() * 4 * sizeof(float));
    return tile;
}

void Tile::paste(const Tile& other) {
    const PixelRect common = rect_.intersection(other.rect_);
    if (common.isEmpty()) return;
    // Both tiles index rows by working-space y, so each overlapping row is one contiguous copy of
    // common.width pixels.
    const std::size_t bytes = static_cast<std::size_t>(common.width) * 4 * sizeof(float);
    for (std::int64_t y = common.y; y < common.maxY(); ++y)
        std::memcpy(row(y) + (common.x - rect_.x) * 4, other.row(y) + (common.x - other.rect_.x) * 4, bytes);
}

}  // namespace ci
