/*
 * Exercises the ci pipeline end to end. The helpers build premultiplied RGBA cg bitmaps, wrap them
 * as ci images, apply filters either by name through Filter::make and setValue or through typed
 * builders, and render a rectangle back to a cg bitmap through a new Context. Pixels are read back
 * as four bytes, with rows counted from the top of the returned bitmap, while ci rectangles have y
 * increasing upward. The tests cover round trips, cropping by pixel centre, blur against a
 * computed reference, deterministic noise, blend arithmetic, affine resampling, null results for
 * bad input, and how many source pixels a small render reads.
 */
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/ci/Context.h"
#include "platform/ci/Filter.h"
#include "platform/ci/Image.h"

namespace {

using Pixel = std::array<int, 4>;  // R, G, B, A, premultiplied, 0–255

// A w × h RGBA premultiplied-last bitmap from its rows, top row first.
std::shared_ptr<const cg::Image> bitmap(std::size_t w, std::size_t h, const std::vector<Pixel>& pixels) {
    // Pixels are flattened row by row in R, G, B, A order and rows are packed with no padding, so
    // the caller must pass exactly w × h pixels for make to accept the buffer.
    std::vector<std::uint8_t> bytes;
    for (const Pixel& p : pixels)
        for (int c : p) bytes.push_back(static_cast<std::uint8_t>(c));
    return cg::Image::make(w, h, 8, 32, w * 4, cg::ColorSpace::deviceRGB(),
                           cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedLast, 0), std::move(bytes));
}

std::shared_ptr<const cg::Image> filled(std::size_t w, std::size_t h, Pixel p) {
    return bitmap(w, h, std::vector<Pixel>(w * h, p));
}

// row counts from the first row of bytes, which is the top row of the picture, and each pixel is 4
// bytes starting at x × 4.
Pixel at(const cg::Image& image, std::size_t x, std::size_t row) {
    const std::uint8_t* p = image.row(row) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

std::shared_ptr<const cg::Image> render(const std::shared_ptr<const ci::Image>& image, const cg::Rect& rect) {
    // A context is made for every render, so nothing is carried between renders. The result is
    // null when there is nothing to render.
    return ci::Context::make()->createCGImage(image, rect);
}

// Sets only the image and background inputs. A null filter or a null output image is passed on to
// the caller unchanged.
std::shared_ptr<const ci::Image> filtered(const char* name, std::shared_ptr<const ci::Image> image,
                                          std::shared_ptr<const ci::Image> background) {
    auto filter = ci::Filter::make(name);
    filter->setValue(image, ci::Filter::inputImageKey);
    filter->setValue(background, ci::Filter::inputBackgroundImageKey);
    return filter->outputImage();
}

TEST(CoreImage, ABitmapRendersBackUnchangedTopRowAtTheTop) {
    const auto source = bitmap(3, 2, {{255, 0, 0, 255}, {0, 128, 0, 128}, {1, 2, 3, 4},
                                      {0, 0, 0, 0}, {10, 20, 30, 40}, {200, 100, 50, 255}});
    const auto image = ci::Image::make(source);
    ASSERT_TRUE(image);
    // A bitmap's extent starts at the origin and matches its size in pixels.
    EXPECT_EQ(image->extent(), cg::Rect(0, 0, 3, 2));
    const auto back = render(image, image->extent());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3u);
    EXPECT_EQ(back->height(), 2u);
    EXPECT_EQ(back->bitmapInfo(), cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedLast, 0));
    EXPECT_EQ(back->colorSpace(), cg::ColorSpace::deviceRGB());
    // The rendered layout matches the source, so the bytes can be compared directly.
    EXPECT_TRUE(std::equal(source->data().begin(), source->data().end(), back->data().begin()));

    // A rect's greatest y is the top row: y from 1 to 2 is the bitmap's top row.
    const auto top = render(image, cg::Rect(0, 1, 3, 1));
    ASSERT_TRUE(top);
    EXPECT_EQ(at(*top, 0, 0), (Pixel{255, 0, 0, 255}));
    // Rounded outward to whole pixels; beyond the extent is transparent.
    const auto outward = render(image, cg::Rect(2.5, 0.2, 0.7, 0.3));
    ASSERT_TRUE(outward);
    // x 2.5..3.2 rounds out to 2..4 (two pixels) and y 0.2..0.5 to 0..1 (one row). y 0..1 is the
    // bitmap's bottom row, whose pixel at x = 2 is (200, 100, 50, 255), and x = 3 lies outside.
    EXPECT_EQ(outward->width(), 2u);
    EXPECT_EQ(outward->height(), 1u);
    EXPECT_EQ(at(*outward, 0, 0), (Pixel{200, 100, 50, 255}));
    EXPECT_EQ(at(*outward, 1, 0), (Pixel{0, 0, 0, 0}));

    // A null rectangle, a zero-width rectangle and an infinite one (here over an infinite constant
    // colour) render nothing. A null cg image makes no ci image.
    EXPECT_FALSE(render(image, cg::Rect::null()));
    EXPECT_FALSE(render(image, cg::Rect(0, 0, 0, 5)));
    EXPECT_FALSE(render(ci::Image::make(ci::Color{1, 1, 1, 1}), cg::Rect::infinite()));
    EXPECT_FALSE(ci::Image::make(std::shared_ptr<const cg::Image>()));
}

TEST(CoreImage, ACropKeepsThePixelsWhoseCentresItHolds) {
    const auto image = ci::Image::make(filled(4, 4, {255, 255, 255, 255}));
    const auto crop = image->cropped(cg::Rect(0.4, 1.6, 2.2, 5));
    // The extent is the crop rectangle clipped to the image: y 1.6..6.6 is cut at 4, leaving a
    // height of 2.4.
    EXPECT_EQ(crop->extent(), cg::Rect(0.4, 1.6, 2.2, 2.4));
    const auto out = render(crop, image->extent());
    ASSERT_TRUE(out);
    // Columns 0 to 2 have centres 0.5 to 2.5 inside 0.4..2.6; rows 2 and 3
    // (counted from the bottom) have centres 2.5 and 3.5 inside 1.6..4.
    for (std::size_t x = 0; x < 4; ++x)
        for (std::size_t row = 0; row < 4; ++row) {
            // Output rows 0 and 1 are the top two rows, which are rows 3 and 2 counted from the
            // bottom.
            const bool kept = x <= 2 && row <= 1;
            EXPECT_EQ(at(*out, x, row)[3], kept ? 255 : 0) << x << ", " << row;
        }
    // A crop that misses the image has a null extent.
    EXPECT_TRUE(image->cropped(cg::Rect(10, 10, 2, 2))->extent().isNull());
}

TEST(CoreImage, GaussianBlurKeepsTheMiddleFadesTheEdgesAndGrowsTheExtent) {
    // A 40 × 40 white square; sigma 3 reaches ceil(9) = 9 pixels.
    const auto square = ci::Image::make(filled(40, 40, {255, 255, 255, 255}));
    auto filter = ci::Filter::make("CIGaussianBlur");
    filter->setValue(square, ci::Filter::inputImageKey);
    filter->setValue(3.0, ci::Filter::inputRadiusKey);
    const auto blurred = filter->outputImage();
    ASSERT_TRUE(blurred);
    // The extent grows by the reach of 9 on every side: 40 + 2 × 9 = 58.
    EXPECT_EQ(blurred->extent(), cg::Rect(-9, -9, 58, 58));
    const auto out = render(blurred, blurred->extent());
    ASSERT_TRUE(out);
    // The output is 58 pixels square, and the square's pixels start 9 in, so index 29 is 9 + 20,
    // its centre.
    EXPECT_EQ(at(*out, 29, 29), (Pixel{255, 255, 255, 255}));  // the square's centre
    const Pixel edge = at(*out, 9, 29);                         // its left column
    EXPECT_NEAR(edge[3], 142, 3);  // a little over half: the inner side weighs more
    EXPECT_EQ(edge[0], edge[3]);   // still white, premultiplied
    // Fading outward to nothing at the reach.
    EXPECT_LT(at(*out, 5, 29)[3], edge[3]);
    EXPECT_LT(at(*out, 1, 29)[3], at(*out, 5, 29)[3]);
    EXPECT_LE(at(*out, 0, 29)[3], 1);

    // The built-in blur is the same computation; radius 0 changes nothing.
    auto builtIn = ci::gaussianBlurFilter();
    builtIn.inputImage = square;
    builtIn.radius = 3;
    const auto same = render(builtIn.outputImage(), blurred->extent());
    EXPECT_TRUE(std::equal(out->data().begin(), out->data().end(), same->data().begin()));
    builtIn.radius = 0;
    // A radius of 0 leaves the extent as it was, with no growth.
    EXPECT_EQ(builtIn.outputImage()->extent(), square->extent());
}

TEST(CoreImage, GaussianBlurMatchesItsDefinitionWithinALevel) {
    // Random premultiplied pixels, wide enough for every block size of the
    // taps and large enough to run on several cores; the reference sums the
    // normalised taps in double, reading transparent beyond the extent.
    const std::size_t w = 150, h = 100;
    std::mt19937 random(5);
    std::vector<Pixel> pixels(w * h);
    for (Pixel& p : pixels) {
        p[3] = static_cast<int>(random() % 256);
        // Each colour is drawn no higher than its alpha, so the pixel is valid premultiplied
        // colour.
        for (int c = 0; c < 3; ++c) p[static_cast<std::size_t>(c)] = static_cast<int>(random() % (p[3] + 1));
    }
    const auto photo = ci::Image::make(bitmap(w, h, pixels));
    for (const double sigma : {2.0, 15.0}) {
        SCOPED_TRACE(sigma);
        auto blur = ci::gaussianBlurFilter();
        blur.inputImage = photo;
        blur.radius = static_cast<float>(sigma);
        // The output extent starts at -reach on both axes and grows equally at top and bottom, so
        // output pixel (x, y) sits over source pixel (x - reach, y - reach) with rows counted from
        // the top in both.
        const auto out = render(blur.outputImage(), blur.outputImage()->extent());
        ASSERT_TRUE(out);
        // The reach is ceil(3σ): 6 for σ = 2 and 45 for σ = 15.
        const long reach = static_cast<long>(std::ceil(3 * sigma));
        std::vector<double> weights(static_cast<std::size_t>(2 * reach + 1));
        double total = 0;
        // Normalising the 1-D weights to sum to 1 makes their outer product, used below, a 2-D
        // kernel that also sums to 1.
        for (long t = -reach; t <= reach; ++t) total += weights[static_cast<std::size_t>(t + reach)] = std::exp(-t * t / (2 * sigma * sigma));
        for (double& weight : weights) weight /= total;
        auto source = [&](long x, long y, std::size_t c) {
            if (x < 0 || y < 0 || x >= static_cast<long>(w) || y >= static_cast<long>(h)) return 0.0;
            return static_cast<double>(pixels[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)][c]);
        };
        int worst = 0;
        // Sampling every third row and every second column bounds the cost, since σ = 15 sums 91²
        // taps per channel.
        for (long y = 0; y < static_cast<long>(out->height()); y += 3)
            for (long x = 0; x < static_cast<long>(out->width()); x += 2)
                for (std::size_t c = 0; c < 4; ++c) {
                    double sum = 0;
                    for (long j = -reach; j <= reach; ++j)
                        for (long i = -reach; i <= reach; ++i)
                            sum += weights[static_cast<std::size_t>(i + reach)] * weights[static_cast<std::size_t>(j + reach)] *
                                   source(x - reach + i, y - reach + j, c);
                    worst = std::max(worst, std::abs(at(*out, static_cast<std::size_t>(x), static_cast<std::size_t>(y))[c] -
                                                     static_cast<int>(std::lround(sum))));
                }
        EXPECT_LE(worst, 1);
    }
}

TEST(CoreImage, RandomNoiseIsTheSameInEveryRenderAndUniform) {
    const auto noise = ci::randomGeneratorFilter().outputImage();
    ASSERT_TRUE(noise);
    // The noise image has an infinite extent, so any rectangle can be rendered from it.
    EXPECT_TRUE(noise->extent().isInfinite());
    const cg::Rect area(-50, 20, 200, 100);
    const auto first = render(noise, area), second = render(ci::randomGeneratorFilter().outputImage(), area);
    ASSERT_TRUE(first && second);
    // Two separate filters render identical bytes, so the noise depends only on position.
    EXPECT_TRUE(std::equal(first->data().begin(), first->data().end(), second->data().begin()));
    // A part renders as the same pixels as the whole.
    const auto part = render(noise, cg::Rect(0, 50, 10, 10));
    // The part's row 4 covers y 55..56 (its top edge is at 60), and so does the first render's row
    // 64 (its top edge is at 120). x = 3 is column 53 of the first render, which starts at -50.
    EXPECT_EQ(at(*part, 3, 4), at(*first, 53, 64));
    std::array<double, 4> mean{};
    for (std::size_t row = 0; row < 100; ++row)
        for (std::size_t x = 0; x < 200; ++x)
            for (int c = 0; c < 4; ++c) mean[static_cast<std::size_t>(c)] += at(*first, x, row)[static_cast<std::size_t>(c)];
    // There are 200 × 100 = 20000 pixels, and each channel's mean, scaled to 0..1, should be near
    // one half.
    for (double m : mean) EXPECT_NEAR(m / 20000 / 255, 0.5, 0.01);
    // The channels are independent of each other.
    int redAboveGreen = 0;
    // Counts, along the top row of 200 pixels, how often red exceeds green. Independent channels
    // should give about half.
    for (std::size_t x = 0; x < 200; ++x) redAboveGreen += at(*first, x, 0)[0] > at(*first, x, 0)[1];
    EXPECT_NEAR(redAboveGreen, 100, 30);
}

// Multiply takes the product of each pair of premultiplied channels, alpha included: 200 × 100 /
// 255 ≈ 78 and 50 × 50 / 255 ≈ 10. In the third row, lighten's red is 100 + 50 - min(100 × 100, 50
// × 128) / 255 ≈ 125 and its alpha is 128 + 100 - 128 × 100 / 255 ≈ 178.
TEST(CoreImage, MultiplyAndLightenWorkOnPremultipliedColours) {
    struct Case {
        Pixel image, background, multiplied, lightened;
    };
    const Case cases[] = {
        // Opaque: the product, and the lighter of each channel.
        {{200, 100, 50, 255}, {100, 200, 50, 255}, {78, 78, 10, 255}, {200, 200, 50, 255}},
        // A half-transparent source over opaque ground.
        {{100, 0, 50, 128}, {60, 200, 250, 255}, {24, 0, 49, 128}, {130, 200, 250, 255}},
        // Both translucent: c = cs + cb - min(cs ab, cb as), a = as + ab - as ab.
        {{100, 40, 0, 128}, {50, 80, 20, 100}, {20, 13, 0, 50}, {125, 104, 20, 178}},
        // Over nothing, lighten gives the source.
        {{30, 60, 90, 120}, {0, 0, 0, 0}, {0, 0, 0, 0}, {30, 60, 90, 120}},
    };
    for (const Case& c : cases) {
        const auto image = ci::Image::make(filled(1, 1, c.image));
        const auto background = ci::Image::make(filled(1, 1, c.background));
        const auto product = render(filtered("CIMultiplyCompositing", image, background), cg::Rect(0, 0, 1, 1));
        const auto lighter = render(filtered("CILightenBlendMode", image, background), cg::Rect(0, 0, 1, 1));
        for (std::size_t k = 0; k < 4; ++k) {
            // Results may be off by one level to allow for rounding.
            EXPECT_NEAR(at(*product, 0, 0)[k], c.multiplied[k], 1) << "multiply channel " << k;
            EXPECT_NEAR(at(*lighter, 0, 0)[k], c.lightened[k], 1) << "lighten channel " << k;
        }
    }
    // The product covers the intersection, lighten the union.
    const auto small = ci::Image::make(filled(2, 2, {255, 255, 255, 255}));
    // A constant colour has an infinite extent, so the product, bounded by the intersection, is
    // the 2 × 2 square, while lighten, bounded by the union, is infinite.
    const auto white = ci::Image::make(ci::Color{1, 1, 1, 0.5});
    EXPECT_EQ(filtered("CIMultiplyCompositing", small, white)->extent(), cg::Rect(0, 0, 2, 2));
    EXPECT_TRUE(filtered("CILightenBlendMode", small, white)->extent().isInfinite());
    // A constant colour is premultiplied: (1, 1, 1, 0.5) scales by a half.
    EXPECT_EQ(at(*render(filtered("CIMultiplyCompositing", small, white), cg::Rect(0, 0, 1, 1)), 0, 0),
              (Pixel{128, 128, 128, 128}));
}

TEST(CoreImage, BlendWithMaskMixesByTheMasksGreen) {
    const auto image = ci::Image::make(filled(1, 1, {200, 0, 0, 255}));
    const auto background = ci::Image::make(filled(1, 1, {0, 0, 100, 255}));
    struct Case {
        Pixel mask, expected;
    };
    // The result is background + green × (image - background): a green of 128 gives 200 × 0.502 ≈
    // 100 red and 100 × 0.498 ≈ 50 blue. The third mask shows that the mask's alpha has no effect.
    const Case cases[] = {
        {{0, 255, 0, 255}, {200, 0, 0, 255}},     // green 1, red 0: the image
        {{255, 0, 255, 255}, {0, 0, 100, 255}},   // green 0: the background
        {{0, 128, 0, 128}, {100, 0, 50, 255}},    // half: alpha is not read
        {{128, 128, 128, 255}, {100, 0, 50, 255}},  // a grey level
    };
    for (const Case& c : cases) {
        auto filter = ci::Filter::make("CIBlendWithMask");
        filter->setValue(image, ci::Filter::inputImageKey);
        filter->setValue(background, ci::Filter::inputBackgroundImageKey);
        filter->setValue(ci::Image::make(filled(1, 1, c.mask)), ci::Filter::inputMaskImageKey);
        const auto named = render(filter->outputImage(), cg::Rect(0, 0, 1, 1));
        auto builtIn = ci::blendWithMaskFilter();
        builtIn.inputImage = image;
        builtIn.backgroundImage = background;
        builtIn.maskImage = ci::Image::make(filled(1, 1, c.mask));
        const auto typed = render(builtIn.outputImage(), cg::Rect(0, 0, 1, 1));
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(at(*named, 0, 0)[k], c.expected[k], 1) << k;
            // The typed builder must give exactly the bytes of the named filter, not merely bytes
            // within a level.
            EXPECT_EQ(at(*typed, 0, 0)[k], at(*named, 0, 0)[k]);
        }
    }
    // Outside the mask the background shows; the extent is image ∪ background.
    const auto wide = ci::Image::make(filled(3, 1, {0, 0, 100, 255}));
    auto filter = ci::Filter::make("CIBlendWithMask");
    filter->setValue(image, ci::Filter::inputImageKey);
    filter->setValue(wide, ci::Filter::inputBackgroundImageKey);
    filter->setValue(ci::Image::make(filled(1, 1, {0, 255, 0, 255})), ci::Filter::inputMaskImageKey);
    const auto out = filter->outputImage();
    // The extent is the union of the 1 × 1 image and the 3 × 1 background.
    EXPECT_EQ(out->extent(), cg::Rect(0, 0, 3, 1));
    const auto pixels = render(out, out->extent());
    EXPECT_EQ(at(*pixels, 0, 0), (Pixel{200, 0, 0, 255}));
    // Pixel 2 lies outside the 1 × 1 mask, so the background shows there.
    EXPECT_EQ(at(*pixels, 2, 0), (Pixel{0, 0, 100, 255}));
}

TEST(CoreImage, AffineTransformMovesTheExtentAndResamples) {
    const auto image = ci::Image::make(filled(4, 2, {255, 255, 255, 255}));
    auto filter = ci::Filter::make("CIAffineTransform");
    filter->setValue(image, ci::Filter::inputImageKey);
    EXPECT_EQ(filter->outputImage()->extent(), image->extent());  // the identity unless set
    // translatedBy applies first, then the scale: x 0..4 shifts to 1..5 and scales to 2.5..12.5,
    // while y 0..2 scales to 0..5.
    filter->setValue(cg::AffineTransform::makeScale(2.5, 2.5).translatedBy(1, 0), ci::Filter::inputTransformKey);
    const auto scaled = filter->outputImage();
    EXPECT_EQ(scaled->extent(), cg::Rect(2.5, 0, 10, 5));
    const auto out = render(scaled, scaled->extent());
    ASSERT_TRUE(out);
    // Rounding x 2.5..12.5 out to whole pixels gives 2..13, which is 11 wide.
    EXPECT_EQ(out->width(), 11u);
    EXPECT_EQ(out->height(), 5u);
    // Pixel 5 covers x 7..8, well inside, and pixel 0 covers x 2..3, half of it left of the
    // extent's edge at 2.5.
    EXPECT_EQ(at(*out, 5, 2), (Pixel{255, 255, 255, 255}));  // inside, fully covered
    EXPECT_NEAR(at(*out, 0, 2)[3], 128, 1);                  // the left edge: half its samples outside

    // A transform that flattens the image, or is not a number, leaves nothing.
    for (const cg::AffineTransform& t : {cg::AffineTransform::makeScale(0, 1), cg::AffineTransform{1, 0, 0, 1, NAN, 0}}) {
        filter->setValue(t, ci::Filter::inputTransformKey);
        EXPECT_TRUE(filter->outputImage()->extent().isNull());
        // A null extent still renders, as transparent pixels rather than no image.
        EXPECT_EQ(at(*render(filter->outputImage(), cg::Rect(0, 0, 2, 2)), 0, 0), (Pixel{0, 0, 0, 0}));
    }
}

TEST(CoreImage, UnknownNamesAndMissingInputsGiveNothing) {
    // Names the registry does not know, including the empty name, make no filter.
    EXPECT_FALSE(ci::Filter::make("CISourceOverCompositing"));
    EXPECT_FALSE(ci::Filter::make(""));
    const auto image = ci::Image::make(filled(1, 1, {1, 2, 3, 255}));
    auto lighten = ci::Filter::make("CILightenBlendMode");
    EXPECT_FALSE(lighten->outputImage());
    lighten->setValue(image, ci::Filter::inputImageKey);
    EXPECT_FALSE(lighten->outputImage());  // no background
    // Setting a number under an image key does not supply the image, so the output stays null.
    lighten->setValue(2.0, ci::Filter::inputBackgroundImageKey);
    EXPECT_FALSE(lighten->outputImage());  // a number is not an image
    auto blend = ci::Filter::make("CIBlendWithMask");
    blend->setValue(image, ci::Filter::inputImageKey);
    blend->setValue(image, ci::Filter::inputBackgroundImageKey);
    EXPECT_FALSE(blend->outputImage());  // no mask
    // Typed builders whose inputs are unset also give no output.
    EXPECT_FALSE(ci::gaussianBlurFilter().outputImage());
    EXPECT_FALSE(ci::blendWithMaskFilter().outputImage());
}

TEST(CoreImage, RenderingASmallRectOfABlurReadsOnlyItsRegion) {
    // A uniform colour means any pixel far from the edges keeps that colour exactly after
    // blurring.
    const auto photo = ci::Image::make(filled(4000, 3000, {90, 120, 150, 255}));
    auto blur = ci::gaussianBlurFilter();
    blur.inputImage = photo;
    blur.radius = 15;  // reaches 45 pixels
    const std::uint64_t before = ci::bitmapPixelsRead();
    // Cropping the blur back to the photo's extent and rendering a 10 × 10 rectangle should pull
    // only that rectangle plus the reach from the source, about 1% of the 12 million pixels.
    const auto out = render(blur.outputImage()->cropped(photo->extent()), cg::Rect(1000, 1000, 10, 10));
    ASSERT_TRUE(out);
    EXPECT_EQ(ci::bitmapPixelsRead() - before, 100u * 100u);  // (10 + 2 × 45)²
    EXPECT_EQ(at(*out, 4, 4), (Pixel{90, 120, 150, 255}));
}

}  // namespace
