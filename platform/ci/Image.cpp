/*
 * Implements the lazy Image recipes for bitmaps, constant colours and crops, behind
 * `Image::render`. `render` clips each request to the whole pixels of the extent, calls the
 * subclass's `compute` over the part inside and pads the rest with transparent zeros. BitmapImage
 * reverses rows, because working space has y up, and turns bytes into 0–1 floats. Premultiplied
 * RGBA and grey bitmaps take direct paths; every other layout goes through premultiplied BGRA. A
 * process-wide atomic counter tallies the bitmap pixels read.
 */
#include "platform/ci/Image.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/cg/PixelLayout.h"

namespace ci {
namespace {

// Atomic because `compute` can run on several threads at once.
std::atomic<std::uint64_t> pixelsRead{0};

constexpr float unit = 1.0f / 255.0f;

void toFloats(const std::uint8_t* __restrict bytes, float* __restrict out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = bytes[i] * unit;
}

// Grey pixels are opaque, so straight and premultiplied values coincide.
void grayToFloats(const std::uint8_t* __restrict levels, float* __restrict out, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        const float v = levels[i] * unit;
        out[i * 4 + 0] = v;
        out[i * 4 + 1] = v;
        out[i * 4 + 2] = v;
        out[i * 4 + 3] = 1.0f;
    }
}

// Reorders B, G, R, A bytes into the tile's R, G, B, A floats.
void bgraToFloats(const std::uint8_t* __restrict bgra, float* __restrict out, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        out[i * 4 + 0] = bgra[i * 4 + 2] * unit;
        out[i * 4 + 1] = bgra[i * 4 + 1] * unit;
        out[i * 4 + 2] = bgra[i * 4 + 0] * unit;
        out[i * 4 + 3] = bgra[i * 4 + 3] * unit;
    }
}

// A bitmap: working-space row y is the bitmap's row height - 1 - y.
class BitmapImage final : public Image {
public:
    BitmapImage(std::shared_ptr<const cg::Image> bitmap, const cg::PixelLayout& layout)
        : Image(cg::Rect(0, 0, static_cast<double>(bitmap->width()), static_cast<double>(bitmap->height()))),
          bitmap_(std::move(bitmap)),
          layout_(layout) {}

protected:
    Tile compute(const PixelRect& region) const override {
        Tile tile(region);
        // Counts every pixel asked for, whatever its layout.
        pixelsRead += region.pixelCount();
        const std::int64_t height = static_cast<std::int64_t>(bitmap_->height());
        const std::size_t width = static_cast<std::size_t>(region.width);
        const std::size_t bytesPerPixel = static_cast<std::size_t>(layout_.bytesPerPixel);
        using Format = cg::PixelLayout::Format;
#pragma omp parallel if (region.pixelCount() > parallelWork)
        {
            // Each thread gets its own scratch row, declared inside the parallel region.
            std::vector<std::uint8_t> bgra(width * 4);
#pragma omp for schedule(static)
            for (std::int64_t y = region.y; y < region.maxY(); ++y) {
                // Row reversal: with a bitmap height of 100, working row 0 reads bitmap row 99;
                // `region.x` pixels are skipped along the row.
                const std::uint8_t* source =
                    bitmap_->row(static_cast<std::size_t>(height - 1 - y)) + static_cast<std::size_t>(region.x) * bytesPerPixel;
                float* out = tile.row(y);
                // The layouts the retouch renders read most, straight;
                // any other through premultiplied BGRA.
                if (layout_.format == Format::rgbaPremultiplied) {
                    // Already premultiplied R, G, B, A bytes, one float per byte.
                    toFloats(source, out, width * 4);
                } else if (layout_.format == Format::gray) {
                    grayToFloats(source, out, width);
                } else {
                    cg::toPremultipliedBGRA(layout_, source, bgra.data(), width);
                    bgraToFloats(bgra.data(), out, width);
                }
            }
        }
        return tile;
    }

private:
    std::shared_ptr<const cg::Image> bitmap_;
    cg::PixelLayout layout_;
};

class ConstantImage final : public Image {
public:
    // The infinite extent means `render` never clips this image.
    explicit ConstantImage(const float (&premultiplied)[4]) : Image(cg::Rect::infinite()) {
        std::copy(premultiplied, premultiplied + 4, value_);
    }

protected:
    Tile compute(const PixelRect& region) const override {
        Tile tile(region);
        for (std::int64_t y = region.y; y < region.maxY(); ++y) {
            float* out = tile.row(y);
            for (std::int64_t x = 0; x < region.width; ++x) std::copy(value_, value_ + 4, out + x * 4);
        }
        return tile;
    }

private:
    float value_[4];
};

class CroppedImage final : public Image {
public:
    // The extent clips to `rect`, but `centres_` is computed from `rect` itself, not from the
    // extent.
    CroppedImage(std::shared_ptr<const Image> input, const cg::Rect& rect)
        : Image(input->extent().intersection(rect)), input_(std::move(input)), centres_(centresInside(rect)) {}

protected:
    Tile compute(const PixelRect& region) const override {
        // The requested pixels whose centres lie in the crop.
        const PixelRect kept = region.intersection(centres_);
        // Wholly inside the crop: the input's pixels as they are.
        if (kept == region) return input_->render(region);
        // Pixels outside the crop stay zero, which is transparent.
        Tile tile = Tile::zeros(region);
        if (!kept.isEmpty()) tile.paste(input_->render(kept));
        return tile;
    }

private:
    // The pixels whose centres (x + 0.5, y + 0.5) lie in `rect`, min edges
    // in, max edges out.
    static PixelRect centresInside(const cg::Rect& rect) {
        if (rect.isNull() || rect.isEmpty()) return {};
        // x + 0.5 >= minX and x + 0.5 < maxX, likewise for y.
        const double x0 = std::ceil(rect.minX() - 0.5), x1 = std::ceil(rect.maxX() - 0.5);
        const double y0 = std::ceil(rect.minY() - 0.5), y1 = std::ceil(rect.maxY() - 0.5);
        // The bounds are whole numbers, so covering them adds no pixels.
        return PixelRect::covering(cg::Rect(x0, y0, x1 - x0, y1 - y0));
    }

    std::shared_ptr<const Image> input_;
    PixelRect centres_;
};

}  // namespace

std::shared_ptr<const Image> Image::make(std::shared_ptr<const cg::Image> bitmap) {
    if (!bitmap) return nullptr;
    const cg::PixelLayout layout = cg::PixelLayout::of(bitmap->colorSpace().get(), bitmap->bitsPerComponent(),
                                                       bitmap->bitsPerPixel(), bitmap->bitmapInfo());
    // Layouts PixelLayout cannot read give no image.
    if (!layout.valid) return nullptr;
    return std::make_shared<BitmapImage>(std::move(bitmap), layout);
}

std::shared_ptr<const Image> Image::make(const Color& color) {
    // NaN reads as 0; other components are clamped to 0–1 before premultiplying.
    auto unit = [](double v) { return static_cast<float>(std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0)); };
    const float alpha = unit(color.alpha);
    const float premultiplied[4] = {unit(color.red) * alpha, unit(color.green) * alpha, unit(color.blue) * alpha,
                                    alpha};
    return std::make_shared<ConstantImage>(premultiplied);
}

std::shared_ptr<const Image> Image::cropped(const cg::Rect& rect) const {
    // `shared_from_this` needs this image to be owned by a shared_ptr, which the `make` functions
    // and the kernels ensure.
    return std::make_shared<CroppedImage>(shared_from_this(), rect);
}

Tile Image::render(const PixelRect& region) const {
    // The extent may be fractional; its covering pixels bound what `compute` is asked for.
    const PixelRect inside = region.intersection(PixelRect::covering(extent_));
    // A request wholly inside the extent is computed directly, without padding or a copy.
    if (inside == region) return compute(region);
    Tile tile = Tile::zeros(region);
    if (!inside.isEmpty()) tile.paste(compute(inside));
    return tile;
}

// A cumulative total that is never reset.
std::uint64_t bitmapPixelsRead() { return pixelsRead; }

}  // namespace ci
