#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/cg/BitmapContext.h"
#include "platform/testing/PixelFormats.h"

namespace {

using cg::BitmapContext;
using cg::BitmapInfo;
using cg::Color;
using cg::ColorSpace;
using cg::ImageAlphaInfo;
using cg::Rect;

constexpr double pi = std::numbers::pi;

using Format = qmtest::PixelFormat;
using qmtest::bytesOf;
using qmtest::drawableFormats;
using qmtest::pixelBytes;
using qmtest::Rgba;

// Random opaque or validly premultiplied pixels in the format's own layout,
// anything in a skipped byte.
std::vector<std::uint8_t> randomPixels(const Format& f, std::size_t w, std::size_t h, std::size_t bytesPerRow,
                                       unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> data(h * bytesPerRow, 0xEE);
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x) {
            const int a = f.hasAlpha() ? static_cast<int>(random() % 256) : 255;
            auto component = [&] { return static_cast<int>(random() % static_cast<unsigned>(a + 1)); };
            const int grey = component();
            const int r = f.gray ? grey : component(), g = f.gray ? grey : component(), b = f.gray ? grey : component();
            auto px = bytesOf(f, {r, g, b, a});
            if (const auto skip = f.order.find('X'); skip != std::string::npos)
                px[skip] = static_cast<std::uint8_t>(random());
            std::copy(px.begin(), px.end(), data.begin() + static_cast<std::ptrdiff_t>(y * bytesPerRow + x * px.size()));
        }
    }
    return data;
}

TEST(BitmapContext, FillsEveryFormatInItsOwnByteOrder) {
    for (const Format& f : drawableFormats()) {
        SCOPED_TRACE(f.name);
        // Caller memory with 3 bytes of padding after each row (an unaligned
        // stride for the 32-bit formats): the padding must stay as it was.
        const std::size_t w = 4, h = 3, bpr = w * static_cast<std::size_t>(f.bytes()) + 3;
        std::vector<std::uint8_t> memory(h * bpr, 0);
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t i = bpr - 3; i < bpr; ++i) memory[y * bpr + i] = 0xAB;
        auto context = BitmapContext::make(memory.data(), w, h, 8, bpr, f.space(), f.bitmapInfo);
        ASSERT_TRUE(context);
        EXPECT_EQ(context->bitmapInfo(), f.bitmapInfo);
        EXPECT_EQ(context->bitsPerPixel(), static_cast<std::size_t>(f.bytes() * 8));

        context->setFillColor(f.gray ? Color::white() : Color{1, 0, 0, 1});
        context->fill(Rect(0, 0, 4, 3));
        context->setFillColor(f.gray ? Color::gray(0.2) : Color{0, 0, 1, 1});
        context->fill(Rect(0, 0, 1, 1));  // the bottom-left pixel: the last row in memory
        context->setFillColor(f.gray ? Color::gray(1, 0.5) : Color{0, 1, 0, 0.5});
        context->fill(Rect(3, 2, 1, 1));  // the top-right pixel: half over the red

        const int half = 128;
        EXPECT_EQ(pixelBytes(*context, 1, 1),
                  f.gray ? bytesOf(f, {255, 255, 255, 255}) : bytesOf(f, {255, 0, 0, 255}));
        EXPECT_EQ(pixelBytes(*context, 0, 2),
                  f.gray ? bytesOf(f, {51, 51, 51, 255}) : bytesOf(f, {0, 0, 255, 255}));
        const auto blended = pixelBytes(*context, 3, 0);
        const auto expected =
            f.gray ? bytesOf(f, {255, 255, 255, 255}) : bytesOf(f, {255 - half, half, 0, 255});
        EXPECT_TRUE(qmtest::bytesNear(blended, expected, 1));
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t i = bpr - 3; i < bpr; ++i) EXPECT_EQ(memory[y * bpr + i], 0xAB);
    }
}

TEST(BitmapContext, TranslucentFillOnEmptyMemoryIsPremultiplied) {
    for (const Format& f : drawableFormats()) {
        if (!f.hasAlpha()) continue;
        SCOPED_TRACE(f.name);
        auto context = BitmapContext::make(nullptr, 2, 2, 8, 0, f.space(), f.bitmapInfo);
        ASSERT_TRUE(context);
        EXPECT_EQ(pixelBytes(*context, 0, 0), bytesOf(f, {0, 0, 0, 0}));
        context->setFillColor(f.gray ? Color::gray(1, 0.5) : Color{1, 0, 0, 0.5});
        context->fill(Rect(0, 0, 2, 2));
        const auto px = pixelBytes(*context, 1, 1);
        const auto expected = f.gray ? bytesOf(f, {128, 128, 128, 128}) : bytesOf(f, {128, 0, 0, 128});
        EXPECT_TRUE(qmtest::bytesNear(px, expected, 1));
    }
}

TEST(BitmapContext, OwnMemoryOfSkipFormatsStartsOpaqueBlack) {
    auto context = BitmapContext::make(nullptr, 2, 1, 8, 0, ColorSpace::deviceRGB(),
                                       BitmapInfo::make(ImageAlphaInfo::noneSkipFirst, BitmapInfo::byteOrder32Little));
    ASSERT_TRUE(context);
    EXPECT_EQ(pixelBytes(*context, 1, 0), (std::vector<std::uint8_t>{0, 0, 0, 255}));
}

// A drawing that moves a w × h bitmap by whole pixels, flips it or turns it.
struct Move {
    std::string name;
    std::size_t contextWidth, contextHeight;
    std::function<void(BitmapContext&)> transform;
    // Where image pixel (x, y) (top-down) lands in the context's memory.
    std::function<std::pair<std::size_t, std::size_t>(std::size_t, std::size_t)> target;
};

std::vector<Move> wholePixelMoves(std::size_t w, std::size_t h) {
    return {
        {"copy", w, h, [](BitmapContext&) {},
         [](std::size_t x, std::size_t y) {
             return std::pair{x, y};
         }},
        {"vertical flip", w, h,
         [h](BitmapContext& c) {
             c.translateBy(0, h);
             c.scaleBy(1, -1);
         },
         [h](std::size_t x, std::size_t y) {
             return std::pair{x, h - 1 - y};
         }},
        {"horizontal flip", w, h,
         [w](BitmapContext& c) {
             c.translateBy(w, 0);
             c.scaleBy(-1, 1);
         },
         [w](std::size_t x, std::size_t y) {
             return std::pair{w - 1 - x, y};
         }},
        {"half turn", w, h,
         [w, h](BitmapContext& c) {
             c.translateBy(w, h);
             c.rotateBy(pi);
         },
         [w, h](std::size_t x, std::size_t y) {
             return std::pair{w - 1 - x, h - 1 - y};
         }},
        {"quarter turn anticlockwise", h, w,
         [h](BitmapContext& c) {
             c.translateBy(h, 0);
             c.rotateBy(pi / 2);
         },
         [w](std::size_t x, std::size_t y) {
             return std::pair{y, w - 1 - x};
         }},
        {"quarter turn clockwise", h, w,
         [w](BitmapContext& c) {
             c.translateBy(0, w);
             c.rotateBy(-pi / 2);
         },
         [h](std::size_t x, std::size_t y) {
             return std::pair{h - 1 - y, x};
         }},
        {"moved by whole pixels", w + 3, h + 2, [](BitmapContext& c) { c.translateBy(2, 1); },
         [](std::size_t x, std::size_t y) {
             return std::pair{x + 2, y + 1};
         }},
    };
}

// Draws `image` through each whole-pixel move into fresh memory of `format`
// and checks that every image pixel (x, y) lands where the move says, as the
// bytes `expected(x, y)`.
void expectMovesExact(const std::shared_ptr<const cg::Image>& image, const Format& format,
                      const std::function<std::vector<std::uint8_t>(std::size_t, std::size_t)>& expected) {
    const std::size_t w = image->width(), h = image->height();
    for (const Move& move : wholePixelMoves(w, h)) {
        SCOPED_TRACE(move.name);
        auto context = BitmapContext::make(nullptr, move.contextWidth, move.contextHeight, 8, 0, format.space(),
                                           format.bitmapInfo);
        ASSERT_TRUE(context);
        move.transform(*context);
        context->draw(image, Rect(0, 0, w, h));
        for (std::size_t y = 0; y < h; ++y) {
            for (std::size_t x = 0; x < w; ++x) {
                const auto [tx, ty] = move.target(x, y);
                ASSERT_EQ(pixelBytes(*context, tx, ty), expected(x, y)) << x << "," << y;
            }
        }
    }
}

// A bitmap of the context's own format, of every alpha, lands unchanged: a
// small one; one of several blocks of 4 × 4 pixels and tiles of 16 rows with
// ragged edges; and, in the image contexts' layout, a strip whose quarter
// turns cross tiles of 512 columns and bands of 64 rows.
TEST(BitmapContext, FlipsTurnsAndWholePixelMovesAreExact) {
    struct Size {
        std::size_t w, h;
        bool everyFormat;
    };
    for (const auto& [w, h, everyFormat] : {Size{5, 3, true}, Size{37, 21, true}, Size{70, 530, false}}) {
        for (const Format& f : drawableFormats()) {
            if (!everyFormat && f.bitmapInfo != 8194) continue;
            SCOPED_TRACE(f.name + " " + std::to_string(w) + "x" + std::to_string(h));
            const std::size_t n = static_cast<std::size_t>(f.bytes()), bpr = w * n + 4;
            auto image =
                cg::Image::make(w, h, 8, n * 8, bpr, f.space(), f.bitmapInfo, randomPixels(f, w, h, bpr, 7));
            ASSERT_TRUE(image);
            expectMovesExact(image, f, [&](std::size_t x, std::size_t y) {
                std::vector<std::uint8_t> bytes = pixelBytes(*image, x, y);
                if (const auto skip = f.order.find('X'); skip != std::string::npos) bytes[skip] = 255;
                return bytes;
            });
        }
    }
}

// Over pixels already there, every move composites each pixel it places
// source-over: d = s + d (255 - as) / 255, rounded to nearest, at most 255
// (reached by colours above their alpha). The placed pixels alone come from
// the same drawing onto a new context.
TEST(BitmapContext, EveryMoveBlendsTranslucentPixelsOverWhatIsThere) {
    const std::size_t w = 37, h = 21;
    std::mt19937 random(3);
    auto randomBytes = [&](std::size_t count) {
        std::vector<std::uint8_t> bytes(count);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        return bytes;
    };
    for (const Format& f : drawableFormats()) {
        if (!f.hasAlpha()) continue;
        const std::size_t n = f.bytes(), alpha = f.order.find('A');
        auto image = cg::Image::make(w, h, 8, n * 8, w * n, f.space(), f.bitmapInfo, randomBytes(w * h * n));
        ASSERT_TRUE(image);
        for (const Move& move : wholePixelMoves(w, h)) {
            SCOPED_TRACE(f.name + ", " + move.name);
            auto placed = BitmapContext::make(nullptr, move.contextWidth, move.contextHeight, 8, 0, f.space(),
                                              f.bitmapInfo);
            auto blended = BitmapContext::make(nullptr, move.contextWidth, move.contextHeight, 8, 0, f.space(),
                                               f.bitmapInfo);
            ASSERT_TRUE(placed && blended);
            const std::size_t bytes = blended->bytesPerRow() * move.contextHeight;
            const std::vector<std::uint8_t> before = randomBytes(bytes);
            std::copy(before.begin(), before.end(), blended->data());
            for (const auto& context : {placed, blended}) {
                move.transform(*context);
                context->draw(image, Rect(0, 0, w, h));
            }
            const std::uint8_t* s = placed->data();
            const std::uint8_t* d = blended->data();
            int wrong = 0;
            for (std::size_t i = 0; i < bytes; ++i) {
                const int keep = 255 - s[i / n * n + alpha];
                wrong += d[i] != std::min(255, s[i] + (before[i] * keep + 127) / 255);
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// A bitmap of any layout drawn into a context of any other lands converted:
// over the transparent memory of a context with alpha, or the opaque black
// of one without.
TEST(BitmapContext, FlipsTurnsAndWholePixelMovesAreExactBetweenLayouts) {
    const std::size_t w = 4, h = 3;
    for (const Format& imageFormat : qmtest::readableFormats()) {
        for (const Format& contextFormat : drawableFormats()) {
            SCOPED_TRACE(imageFormat.name + " into " + contextFormat.name);
            // Grey pixels wherever a grey layout takes part; one half-covering
            // red (or grey) pixel where the bitmap has alpha.
            const bool gray = imageFormat.gray || contextFormat.gray;
            std::vector<Rgba> colours = qmtest::distinctColours(w * h, gray);
            if (imageFormat.hasAlpha()) colours[5] = gray ? Rgba{128, 128, 128, 128} : Rgba{128, 0, 0, 128};
            auto image = qmtest::makeImage(imageFormat, w, h, colours, 3);
            ASSERT_TRUE(image);
            expectMovesExact(image, contextFormat, [&](std::size_t x, std::size_t y) {
                Rgba expected = colours[y * w + x];
                if (!contextFormat.hasAlpha()) expected.a = 255;
                return bytesOf(contextFormat, expected);
            });
        }
    }
}

TEST(BitmapContext, ClearBlendModeClearsWhatItCovers) {
    for (const Format& f : drawableFormats()) {
        SCOPED_TRACE(f.name);
        auto context = BitmapContext::make(nullptr, 4, 3, 8, 0, f.space(), f.bitmapInfo);
        ASSERT_TRUE(context);
        context->setFillColor(Color::white());
        context->fill(Rect(0, 0, 4, 3));
        context->saveGState();
        context->setBlendMode(cg::BlendMode::clear);
        context->fill(Rect(1, 1, 2, 1));
        context->restoreGState();
        context->fill(Rect(0, 0, 1, 1));  // normal again after the restore
        EXPECT_EQ(pixelBytes(*context, 1, 1), bytesOf(f, {0, 0, 0, 0}));
        EXPECT_EQ(pixelBytes(*context, 2, 1), bytesOf(f, {0, 0, 0, 0}));
        EXPECT_EQ(pixelBytes(*context, 0, 1), bytesOf(f, {255, 255, 255, 255}));
        EXPECT_EQ(pixelBytes(*context, 3, 0), bytesOf(f, {255, 255, 255, 255}));
        EXPECT_EQ(pixelBytes(*context, 0, 2), bytesOf(f, {255, 255, 255, 255}));
    }
}

// A 6-wide line from (5, 10) to (15, 10): each cap covers the pixels whose
// centres it holds.
TEST(BitmapContext, StrokeCapsCoverTheExpectedPixels) {
    const Format& gray = drawableFormats()[10];
    struct Case {
        cg::LineCap cap;
        bool pastEnd, corner;  // pixel centres (2.5, 10.5) and (2.5, 12.5)
    };
    for (const Case& c : {Case{cg::LineCap::butt, false, false}, Case{cg::LineCap::round, true, false},
                          Case{cg::LineCap::square, true, true}}) {
        SCOPED_TRACE(static_cast<int>(c.cap));
        auto context = BitmapContext::make(nullptr, 20, 20, 8, 0, gray.space(), gray.bitmapInfo);
        ASSERT_TRUE(context);
        context->setStrokeColor(Color::white());
        context->setLineWidth(6);
        context->setLineCap(c.cap);
        cg::Path line;
        line.move({5, 10});
        line.addLine({15, 10});
        context->addPath(line);
        context->strokePath();
        auto value = [&](std::size_t x, double userY) {
            return pixelBytes(*context, x, static_cast<std::size_t>(20 - std::ceil(userY)))[0];
        };
        EXPECT_EQ(value(10, 12.5), 255);  // on the line
        EXPECT_EQ(value(10, 7.5), 255);
        EXPECT_EQ(value(10, 13.5), 0);  // beyond its width
        EXPECT_EQ(value(2, 10.5) > 200, c.pastEnd);
        EXPECT_EQ(value(2, 12.5) > 200, c.corner);
        EXPECT_EQ(value(1, 10.5), 0);
        EXPECT_TRUE(context->makeImage());
        // The path is used up by the stroke.
        context->strokePath();
    }
}

TEST(BitmapContext, ScaledImagesAreInterpolatedUnlessSwitchedOff) {
    auto context = BitmapContext::make(nullptr, 8, 1, 8, 0, ColorSpace::deviceGray(), 0);
    auto image = cg::Image::make(2, 1, 8, 8, 2, ColorSpace::deviceGray(), 0, {0, 255});
    ASSERT_TRUE(context && image);
    context->draw(image, Rect(0, 0, 8, 1));
    const std::uint8_t* row = context->data();
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[7], 255);
    EXPECT_GT(row[4], row[3]);
    EXPECT_TRUE(row[3] > 0 && row[3] < 255) << int(row[3]);
    context->setInterpolationQuality(cg::InterpolationQuality::none);
    context->draw(image, Rect(0, 0, 8, 1));
    EXPECT_EQ(row[3], 0);
    EXPECT_EQ(row[4], 255);
}

TEST(BitmapContext, AntialiasingCanBeSwitchedOff) {
    for (bool antialias : {true, false}) {
        auto context = BitmapContext::make(nullptr, 16, 16, 8, 0, ColorSpace::deviceGray(), 0);
        ASSERT_TRUE(context);
        context->setShouldAntialias(antialias);
        context->setFillColor(Color::white());
        context->fillEllipse(Rect(1.3, 1.3, 13, 13));
        int partial = 0;
        for (std::size_t i = 0; i < 256; ++i) partial += context->data()[i] != 0 && context->data()[i] != 255;
        EXPECT_EQ(partial > 0, antialias);
    }
}

TEST(BitmapContext, FillingShapesLeavesTheCurrentPathAlone) {
    auto context = BitmapContext::make(nullptr, 4, 1, 8, 0, ColorSpace::deviceGray(), 0);
    ASSERT_TRUE(context);
    context->setFillColor(Color::white());
    context->addRect(Rect(0, 0, 1, 1));
    context->translateBy(2, 0);  // the path stays where it was added
    context->fill(Rect(0, 0, 1, 1));
    context->fillPath();
    EXPECT_EQ(std::vector<std::uint8_t>(context->data(), context->data() + 4),
              (std::vector<std::uint8_t>{255, 0, 255, 0}));
}

// Painting with Qt directly goes through user space and the pixel format,
// also where the format is converted at the edges.
TEST(BitmapContext, PainterPaintsInUserSpace) {
    const Format& argb = drawableFormats()[4];
    auto context = BitmapContext::make(nullptr, 3, 2, 8, 0, argb.space(), argb.bitmapInfo);
    ASSERT_TRUE(context);
    context->translateBy(1, 0);
    context->drawWithPainter([](QPainter& painter) { painter.fillRect(QRectF(0, 0, 1, 1), Qt::red); });
    EXPECT_EQ(pixelBytes(*context, 1, 1), bytesOf(argb, {255, 0, 0, 255}));  // bottom row, second pixel
    EXPECT_EQ(pixelBytes(*context, 1, 0), bytesOf(argb, {0, 0, 0, 0}));
    EXPECT_EQ(pixelBytes(*context, 0, 1), bytesOf(argb, {0, 0, 0, 0}));
}

TEST(BitmapContext, MakeImageIsACopy) {
    auto context = BitmapContext::make(nullptr, 2, 2, 8, 0, ColorSpace::deviceRGB(), 8194);
    ASSERT_TRUE(context);
    context->setFillColor(Color::white());
    context->fill(Rect(0, 0, 2, 2));
    auto image = context->makeImage();
    context->setFillColor(Color::black());
    context->fill(Rect(0, 0, 2, 2));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitmapInfo(), 8194u);
    EXPECT_EQ(image->bytesPerRow(), 8u);
    EXPECT_EQ(image->row(1)[0], 255);
    EXPECT_EQ(context->data()[0], 0);
}

TEST(BitmapContext, RefusesWhatItCannotDraw) {
    struct Case {
        std::string name;
        std::size_t width, height, bitsPerComponent, bytesPerRow;
        std::shared_ptr<const ColorSpace> space;
        std::uint32_t info;
    };
    const auto rgb = ColorSpace::deviceRGB(), gray = ColorSpace::deviceGray();
    for (const Case& c : std::vector<Case>{
             {"grey with premultiplied-first little-endian", 4, 4, 8, 0, gray, 8194},
             {"zero width", 0, 4, 8, 0, rgb, 8194},
             {"zero height", 4, 0, 8, 0, rgb, 8194},
             {"rows too short", 4, 4, 8, 15, rgb, 8194},
             {"no colour space", 4, 4, 8, 0, nullptr, 8194},
             {"16 bits per component", 4, 4, 16, 0, rgb, 8194},
             {"straight alpha", 4, 4, 8, 0, rgb, static_cast<std::uint32_t>(ImageAlphaInfo::last)},
             {"RGB without alpha", 4, 4, 8, 0, rgb, 0},
             {"float components", 4, 4, 8, 0, rgb, 8194 | BitmapInfo::floatComponents},
             {"16-bit byte order", 4, 4, 8, 0, rgb,
              BitmapInfo::make(ImageAlphaInfo::premultipliedFirst, BitmapInfo::byteOrder16Little)},
             {"alpha only", 4, 4, 8, 0, rgb, static_cast<std::uint32_t>(ImageAlphaInfo::alphaOnly)},
         }) {
        EXPECT_FALSE(BitmapContext::make(nullptr, c.width, c.height, c.bitsPerComponent, c.bytesPerRow, c.space,
                                         c.info))
            << c.name;
    }
}

}  // namespace

namespace {

// An erase stroke: opaque white, then a round-capped line cleared along a
// top-down path, in the grey-with-alpha, grey and RGBA contexts.
TEST(BitmapContext, ClearBlendedStrokeClearsAlongThePath) {
    for (const Format& f : {drawableFormats()[11], drawableFormats()[10], drawableFormats()[0]}) {
        SCOPED_TRACE(f.name);
        auto context = BitmapContext::make(nullptr, 16, 10, 8, 0, f.space(), f.bitmapInfo);
        ASSERT_TRUE(context);
        context->translateBy(0, 10);
        context->scaleBy(1, -1);
        context->setFillColor(Color::white());
        context->fill(Rect(0, 0, 16, 10));
        context->setBlendMode(cg::BlendMode::clear);
        context->setStrokeColor(Color::clear());
        context->setLineWidth(4);
        context->setLineCap(cg::LineCap::round);
        context->setLineJoin(cg::LineJoin::round);
        cg::Path stroke;
        stroke.move({4, 3});
        stroke.addLine({12, 3});
        context->addPath(stroke);
        context->strokePath();
        const auto cleared = bytesOf(f, {0, 0, 0, 0}), white = bytesOf(f, {255, 255, 255, 255});
        EXPECT_EQ(pixelBytes(*context, 8, 3), cleared);   // memory row 3 is top-down y 3..4
        EXPECT_EQ(pixelBytes(*context, 3, 2), cleared);   // inside the round cap before the start
        EXPECT_EQ(pixelBytes(*context, 8, 7), white);     // below the stroke
        EXPECT_EQ(pixelBytes(*context, 15, 3), white);    // past the end cap
    }
}

}  // namespace

namespace {

// An image shares the context's own memory until the context changes: every
// way of changing it (painting, an exact copy, writing through data()) moves
// the context to a copy first, so images taken earlier keep their pixels.
TEST(BitmapContext, ImagesKeepTheirPixelsWhateverChangesTheContextLater) {
    auto context = BitmapContext::make(nullptr, 2, 2, 8, 0, ColorSpace::deviceRGB(), 8194);
    ASSERT_TRUE(context);
    context->setFillColor(Color::white());
    context->fill(Rect(0, 0, 2, 2));
    const auto white = context->makeImage();
    EXPECT_EQ(white->data().data(), static_cast<const BitmapContext&>(*context).data());  // no copy yet

    context->data()[0] = 7;  // a direct write
    EXPECT_EQ(white->row(0)[0], 255);
    const auto written = context->makeImage();
    context->setFillColor(Color::black());
    context->fill(Rect(0, 0, 1, 1));  // painting
    EXPECT_EQ(written->row(0)[0], 7);
    EXPECT_EQ(written->row(1)[0], 255);
    const auto painted = context->makeImage();
    context->draw(white, Rect(0, 0, 2, 2));  // an exact copy of an earlier image into the context
    EXPECT_EQ(painted->row(1)[0], 0);
    EXPECT_EQ(context->data()[4 * 2], 255);  // the bottom-left pixel is white again

    // Over caller memory an image is always a copy.
    std::vector<std::uint8_t> memory(16, 0);
    auto borrowed = BitmapContext::make(memory.data(), 2, 2, 8, 8, ColorSpace::deviceRGB(), 8194);
    const auto copy = borrowed->makeImage();
    memory[0] = 9;
    EXPECT_EQ(copy->row(0)[0], 0);
}

}  // namespace
