/*
 * Supplies the filter kernels: Gaussian blur, pixelwise multiply, lighten and mask blend, bilinear
 * affine resampling and hash noise. Each kernel is an Image subclass whose `compute` renders only
 * the input region it needs and fills a float tile row by row. The blur is separable: a pass along
 * rows over the input grown vertically by the reach, then a pass down columns in strips. Both
 * passes go through `blurLine`, which picks a vector width once from the processor's features.
 * Rows are spread over OpenMP threads only when the work exceeds parallelWork. The public
 * factories at the end check their parameters and give an image with no pixels for those that
 * cannot be rendered.
 */
#include "platform/ci/Kernels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ci {
namespace {

// The rows of `region`, on every core when `perPixel` operations a pixel
// make it worth waking them.
template <class Body>
void forRows(const PixelRect& region, const Body& body, std::size_t perPixel = 1) {
#pragma omp parallel for schedule(dynamic, 4) if (region.pixelCount() * perPixel > parallelWork)
    // Rows are handed out four at a time as threads become free.
    for (std::int64_t y = region.y; y < region.maxY(); ++y) body(y);
}

// Null and infinite extents are returned as they are; any other extent grows by `by` on every
// side.
cg::Rect grown(const cg::Rect& extent, double by) {
    if (extent.isNull() || extent.isInfinite()) return extent;
    return extent.insetBy(-by, -by);
}

// One line of a separable blur: out = w0 c + Σ wt (c[-t step] + c[+t step])
// for `floats` floats from `centre`, with step 4 floats (a pixel) along a row
// or a row's stride down the columns. Blocks of the line stay in registers
// while the taps run over them: enough of them that the additions of one tap
// do not wait for those of the last. The widest vectors the processor has
// are used; results differ between them only in float rounding.
template <std::size_t Block>
__attribute__((always_inline)) inline std::size_t blurBlocks(float* __restrict out, const float* __restrict centre,
                                                             std::ptrdiff_t step, std::size_t i, std::size_t floats,
                                                             const float* __restrict weights, std::int64_t reach) {
    // Handles whole blocks of `Block` floats and returns the first index left over. With 200
    // floats on the AVX2 path, 64-float blocks cover 0–191, 8-float blocks cover 192–199 and the
    // tail has nothing left.
    for (; i + Block <= floats; i += Block) {
        float sum[Block];
        // Seeds each sum with the centre tap.
        for (std::size_t k = 0; k < Block; ++k) sum[k] = weights[0] * centre[i + k];
        const float* low = centre + i;
        const float* high = centre + i;
        // `low` and `high` move one step outward per tap, so tap t reads centre ∓ t × step.
        for (std::int64_t t = 1; t <= reach; ++t) {
            low -= step;
            high += step;
            const float w = weights[t];
            // The weights are symmetric, so each pair of taps needs a single multiply.
            for (std::size_t k = 0; k < Block; ++k) sum[k] += w * (low[k] + high[k]);
        }
        for (std::size_t k = 0; k < Block; ++k) out[i + k] = sum[k];
    }
    return i;
}

__attribute__((always_inline)) inline void blurTail(float* out, const float* centre, std::ptrdiff_t step,
                                                    std::size_t i, std::size_t floats, const float* weights,
                                                    std::int64_t reach) {
    // One float at a time for whatever the blocks left over.
    for (; i < floats; ++i) {
        float sum = weights[0] * centre[i];
        for (std::int64_t t = 1; t <= reach; ++t) sum += weights[t] * (centre[i - t * step] + centre[i + t * step]);
        out[i] = sum;
    }
}

using BlurLine = void (*)(float*, const float*, std::ptrdiff_t, std::size_t, const float*, std::int64_t);

// The target attribute allows AVX-512 instructions in this function only; `blurLine` calls it only
// when the processor reports avx512f.
__attribute__((target("avx512f,avx512vl,avx2,fma"))) void blurLineAvx512(float* out, const float* centre,
                                                                         std::ptrdiff_t step, std::size_t floats,
                                                                         const float* weights, std::int64_t reach) {
    std::size_t i = blurBlocks<128>(out, centre, step, 0, floats, weights, reach);
    i = blurBlocks<16>(out, centre, step, i, floats, weights, reach);
    blurTail(out, centre, step, i, floats, weights, reach);
}

__attribute__((target("avx2,fma"))) void blurLineAvx2(float* out, const float* centre, std::ptrdiff_t step,
                                                     std::size_t floats, const float* weights, std::int64_t reach) {
    // Large blocks first, then 8-float blocks, then the scalar tail.
    std::size_t i = blurBlocks<64>(out, centre, step, 0, floats, weights, reach);
    i = blurBlocks<8>(out, centre, step, i, floats, weights, reach);
    blurTail(out, centre, step, i, floats, weights, reach);
}

void blurLineBasic(float* out, const float* centre, std::ptrdiff_t step, std::size_t floats, const float* weights,
                   std::int64_t reach) {
    // The fallback without the target attribute uses blocks of 32 and then 4.
    std::size_t i = blurBlocks<32>(out, centre, step, 0, floats, weights, reach);
    i = blurBlocks<4>(out, centre, step, i, floats, weights, reach);
    blurTail(out, centre, step, i, floats, weights, reach);
}

void blurLine(float* out, const float* centre, std::ptrdiff_t step, std::size_t floats, const float* weights,
              std::int64_t reach) {
    // A function-local static is initialised once, safely under concurrent first calls, so the
    // processor is queried only once.
    static const BlurLine chosen = __builtin_cpu_supports("avx512f")  ? blurLineAvx512
                                   : __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? blurLineAvx2
                                                                                                       : blurLineBasic;
    chosen(out, centre, step, floats, weights, reach);
}

// Blurs separably: along the rows of the input grown by the reach, then down
// the columns.
class GaussianBlurImage final : public Image {
public:
    // Blurring spreads pixels `reach` outward, so the extent grows by as much.
    GaussianBlurImage(std::shared_ptr<const Image> input, double sigma, std::int64_t reach)
        : Image(grown(input->extent(), static_cast<double>(reach))), input_(std::move(input)), reach_(reach) {
        // A reach this long could never be rendered: the region it needs is
        // larger than any tile.
        if (reach > (std::int64_t{1} << 16)) return;
        // One weight for each distance from 0 to reach.
        weights_.resize(static_cast<std::size_t>(reach) + 1);
        double sum = 0;
        for (std::int64_t t = 0; t <= reach; ++t) {
            // Gaussian weight exp(−t² / 2σ²) for distance t.
            const double w = std::exp(-static_cast<double>(t * t) / (2 * sigma * sigma));
            weights_[static_cast<std::size_t>(t)] = static_cast<float>(w);
            // Taps past the centre are used on both sides, so they count twice.
            sum += t == 0 ? w : 2 * w;
        }
        // Normalising makes the weights sum to 1, so a flat colour stays flat. For σ = 1 and reach
        // 3, the raw weights 1, 0.6065, 0.1353 and 0.0111 sum to 2.5058, and w0 becomes 0.399.
        for (float& w : weights_) w = static_cast<float>(w / sum);
    }

protected:
    Tile compute(const PixelRect& region) const override {
        // Weights stay empty when the constructor refused the reach.
        if (weights_.empty()) throw RenderError("blur too wide to render");
        // Every output pixel needs input up to `reach` pixels away in both directions.
        const PixelRect source = region.grownBy(reach_, reach_);
        const Tile in = input_->render(source);
        const std::size_t floats = static_cast<std::size_t>(region.width) * 4;
        // The row pass keeps the region's columns but every source row, because the column pass
        // reads `reach` rows above and below.
        const PixelRect across{region.x, source.y, region.width, source.height};
        Tile along(across);
        const auto taps = static_cast<std::size_t>(reach_ + 1);
        // `in` starts `reach` pixels left of the region, so the offset of reach × 4 floats points
        // at column region.x; a step of 4 floats is one pixel.
        forRows(
            across, [&](std::int64_t y) { blurLine(along.row(y), in.row(y) + reach_ * 4, 4, floats, weights_.data(), reach_); },
            taps);
        // Down the columns in strips narrow enough that the rows a tap
        // reaches stay in the nearest cache from one row to the next.
        Tile out(region);
        // One row's stride in floats is the step between vertically adjacent samples.
        const auto stride = static_cast<std::ptrdiff_t>(along.stride());
        constexpr std::size_t strip = 128;
        // With a 100-pixel region, 400 floats make 4 strips, the last of 16 floats.
        const auto strips = static_cast<std::int64_t>((floats + strip - 1) / strip);
#pragma omp parallel for schedule(dynamic) if (region.pixelCount() * taps > parallelWork)
        for (std::int64_t k = 0; k < strips; ++k) {
            const std::size_t first = static_cast<std::size_t>(k) * strip, count = std::min(strip, floats - first);
            // `along.row(y)` is the centre; taps reach rows y ± reach, all inside `along` because
            // it spans the source rows.
            for (std::int64_t y = region.y; y < region.maxY(); ++y)
                blurLine(out.row(y) + first, along.row(y) + first, stride, count, weights_.data(), reach_);
        }
        return out;
    }

private:
    std::shared_ptr<const Image> input_;
    std::int64_t reach_;
    std::vector<float> weights_;
};

// A pixel-by-pixel combination of two or three images, one row at a time.
using RowOperation = void (*)(float* out, const float* const* in, std::size_t pixels);

class PixelwiseImage final : public Image {
public:
    PixelwiseImage(const cg::Rect& extent, std::vector<std::shared_ptr<const Image>> inputs, RowOperation operation)
        : Image(extent), inputs_(std::move(inputs)), operation_(operation) {}

protected:
    Tile compute(const PixelRect& region) const override {
        std::vector<Tile> tiles;
        // Each input is rendered over the same region and reads zero outside its own extent.
        for (const auto& input : inputs_) tiles.push_back(input->render(region));
        Tile out(region);
        forRows(region, [&](std::int64_t y) {
            // Room for at most three inputs; unused entries stay null.
            const float* rows[3] = {};
            for (std::size_t k = 0; k < tiles.size(); ++k) rows[k] = tiles[k].row(y);
            operation_(out.row(y), rows, static_cast<std::size_t>(region.width));
        });
        return out;
    }

private:
    std::vector<std::shared_ptr<const Image>> inputs_;
    RowOperation operation_;
};

// Every component is multiplied, alpha included, on premultiplied values.
void multiplyRow(float* __restrict out, const float* const* in, std::size_t pixels) {
    const float* __restrict a = in[0];
    const float* __restrict b = in[1];
    for (std::size_t i = 0; i < pixels * 4; ++i) out[i] = a[i] * b[i];
}

void lightenRow(float* __restrict out, const float* const* in, std::size_t pixels) {
    const float* __restrict s = in[0];
    const float* __restrict b = in[1];
    for (std::size_t p = 0; p < pixels * 4; p += 4) {
        const float as = s[p + 3], ab = b[p + 3];
        for (std::size_t c = 0; c < 3; ++c) out[p + c] = s[p + c] + b[p + c] - std::min(s[p + c] * ab, b[p + c] * as);
        out[p + 3] = as + ab - as * ab;
    }
}

void blendWithMaskRow(float* __restrict out, const float* const* in, std::size_t pixels) {
    const float* __restrict image = in[0];
    const float* __restrict background = in[1];
    const float* __restrict mask = in[2];
    for (std::size_t p = 0; p < pixels * 4; p += 4) {
        // The mask's second (green) component is the weight: 0 gives the background and 1 gives
        // the image, for every component.
        const float m = mask[p + 1];
        for (std::size_t c = 0; c < 4; ++c) out[p + c] = background[p + c] + (image[p + c] - background[p + c]) * m;
    }
}

class AffineImage final : public Image {
public:
    // The extent is the input's mapped forward; the inverse maps output pixels back to the input.
    AffineImage(std::shared_ptr<const Image> input, const cg::AffineTransform& transform)
        : Image(transformed(input->extent(), transform)),
          input_(std::move(input)),
          inverse_(transform.inverted()) {}

protected:
    Tile compute(const PixelRect& region) const override {
        // The input pixels any output sample can touch: the inverse-mapped region, grown by one
        // for the bilinear neighbour, clipped to the input's pixels.
        const PixelRect footprint = PixelRect::covering(cg::apply(inverse_, region.rect()))
                                        .grownBy(1, 1)
                                        .intersection(PixelRect::covering(input_->extent()));
        // When nothing of the input is reachable, the output is transparent.
        if (footprint.isEmpty()) return Tile::zeros(region);
        const Tile in = input_->render(footprint);
        Tile out(region);
        forRows(region, [&](std::int64_t y) {
            float* row = out.row(y);
            for (std::int64_t x = region.x; x < region.maxX(); ++x) {
                // Pixel centres sit at half steps.
                const cg::Point q = cg::apply(inverse_, cg::Point{x + 0.5, y + 0.5});
                // Subtracting 0.5 moves to index space, where pixel i's centre is at i. With q.x =
                // 3.25, u = 2.75 and fx = 0.75, mixing 25 % of pixel 2 with 75 % of pixel 3.
                const double u = q.x - 0.5, v = q.y - 0.5;
                const double i0 = std::floor(u), j0 = std::floor(v);
                const float fx = static_cast<float>(u - i0), fy = static_cast<float>(v - j0);
                float* target = row + (x - region.x) * 4;
                std::fill(target, target + 4, 0.0f);
                for (int dj = 0; dj < 2; ++dj)
                    for (int di = 0; di < 2; ++di) {
                        // Neighbours outside the footprint contribute nothing, as transparent
                        // pixels would.
                        const double si = i0 + di, sj = j0 + dj;
                        if (si < static_cast<double>(footprint.x) || si >= static_cast<double>(footprint.maxX()) ||
                            sj < static_cast<double>(footprint.y) || sj >= static_cast<double>(footprint.maxY()))
                            continue;
                        // Bilinear weight; the four weights sum to 1.
                        const float w = (di ? fx : 1 - fx) * (dj ? fy : 1 - fy);
                        const float* s = in.row(static_cast<std::int64_t>(sj)) +
                                         (static_cast<std::int64_t>(si) - footprint.x) * 4;
                        for (int c = 0; c < 4; ++c) target[c] += w * s[c];
                    }
            }
        });
        return out;
    }

private:
    static cg::Rect transformed(const cg::Rect& extent, const cg::AffineTransform& t) {
        // Null and infinite extents are kept as they are.
        if (extent.isNull() || extent.isInfinite()) return extent;
        return cg::apply(t, extent);
    }

    std::shared_ptr<const Image> input_;
    cg::AffineTransform inverse_;
};

// A well-mixing 32-bit hash (two multiply-xorshift rounds).
inline std::uint32_t mix(std::uint32_t v) {
    // Alternating xor-shifts and multiplies, so every input bit affects every output bit.
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

class RandomImage final : public Image {
public:
    // Noise everywhere: `render` never clips it.
    RandomImage() : Image(cg::Rect::infinite()) {}

protected:
    Tile compute(const PixelRect& region) const override {
        Tile out(region);
        // After >> 8 a hash has 24 bits, so this scales it to [0, 1] inclusive.
        constexpr float unit = 1.0f / 16777215.0f;
        forRows(region, [&](std::int64_t y) {
            float* row = out.row(y);
            // The value at a pixel depends only on (x, y), so separate renders and tiles agree
            // where they overlap.
            const std::uint32_t rowSeed = mix(static_cast<std::uint32_t>(y) ^ 0x9e3779b9U);
            for (std::int64_t x = region.x; x < region.maxX(); ++x) {
                const std::uint32_t seed = mix(static_cast<std::uint32_t>(x) + rowSeed);
                float* target = row + (x - region.x) * 4;
                // Each of the four components comes from its own seed, independently in [0, 1].
                for (std::uint32_t c = 0; c < 4; ++c) target[c] = static_cast<float>(mix(seed + c * 0x632be5abU) >> 8) * unit;
            }
        });
        return out;
    }
};

// A transparent colour cropped to the null rectangle: an image with no pixels that renders as
// zeros.
std::shared_ptr<const Image> nothing() { return Image::make(Color{0, 0, 0, 0})->cropped(cg::Rect::null()); }

}  // namespace

std::shared_ptr<const Image> gaussianBlur(std::shared_ptr<const Image> input, double sigma) {
    // A non-positive or NaN sigma leaves the input unchanged.
    if (!(sigma > 0)) return input;
    // Taps reach three sigma, rounded up: σ = 2.3 gives 7.
    const double reach = std::ceil(3 * sigma);
    // An infinite sigma, or a reach too large for an int64, gives an image with no pixels.
    if (!(reach < 4e18)) return nothing();
    return std::make_shared<GaussianBlurImage>(std::move(input), sigma, static_cast<std::int64_t>(reach));
}

std::shared_ptr<const Image> multiplyCompositing(std::shared_ptr<const Image> image,
                                                 std::shared_ptr<const Image> background) {
    // Outside either extent one factor is zero, so only the overlap can be non-zero.
    const cg::Rect extent = image->extent().intersection(background->extent());
    return std::make_shared<PixelwiseImage>(extent, std::vector{std::move(image), std::move(background)}, multiplyRow);
}

std::shared_ptr<const Image> lightenBlend(std::shared_ptr<const Image> image, std::shared_ptr<const Image> background) {
    // Either image alone still shows, so the extent is the union.
    const cg::Rect extent = image->extent().unionWith(background->extent());
    return std::make_shared<PixelwiseImage>(extent, std::vector{std::move(image), std::move(background)}, lightenRow);
}

std::shared_ptr<const Image> blendWithMask(std::shared_ptr<const Image> image, std::shared_ptr<const Image> background,
                                           std::shared_ptr<const Image> mask) {
    // The mask's extent is left out; outside it the weight reads zero and the background shows.
    const cg::Rect extent = image->extent().unionWith(background->extent());
    return std::make_shared<PixelwiseImage>(
        extent, std::vector{std::move(image), std::move(background), std::move(mask)}, blendWithMaskRow);
}

std::shared_ptr<const Image> affineTransform(std::shared_ptr<const Image> input, const cg::AffineTransform& transform) {
    const cg::AffineTransform& t = transform;
    const bool finite = std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
                        std::isfinite(t.tx) && std::isfinite(t.ty);
    const double determinant = t.a * t.d - t.b * t.c;
    // An inverse needs finite entries and a non-zero, finite determinant; otherwise the result is
    // an image with no pixels.
    if (!finite || !(std::fabs(determinant) > 0) || !std::isfinite(determinant)) return nothing();
    return std::make_shared<AffineImage>(std::move(input), transform);
}

std::shared_ptr<const Image> randomNoise() { return std::make_shared<RandomImage>(); }

}  // namespace ci
