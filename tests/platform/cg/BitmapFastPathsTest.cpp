// Faster ways of the bitmap stand-in that must not change a pixel: a large
// stroke of many subpaths painted in strips of rows, source-over of an
// image's rows side by side, and large blocks of memory used again.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/cg/BitmapContext.h"
#include "platform/cg/PixelStorage.h"
#include "platform/cg/qt/QtConversions.h"

namespace {

std::shared_ptr<cg::BitmapContext> bgraContext(std::size_t width, std::size_t height) {
    return cg::BitmapContext::make(nullptr, width, height, 8, 0, cg::ColorSpace::deviceRGB(),
                                   cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst,
                                                        cg::BitmapInfo::byteOrder32Little));
}

// A finger stroke smoothed into many short subpaths that meet end to start.
cg::Path manySubpaths() {
    cg::Path path;
    cg::Point from{40, 300};
    for (int i = 1; i <= 60; ++i) {
        const cg::Point to{40 + 9.0 * i, 300 + 160 * std::sin(i / 9.0)};
        path.move(from);
        path.addCurve(to, {from.x + 3, from.y + 5}, {to.x - 3, to.y - 5});
        from = to;
    }
    return path;
}

TEST(StripStroke, ALargeStrokeOfManySubpathsPaintsAsInOnePiece) {
    for (const cg::BlendMode mode : {cg::BlendMode::normal, cg::BlendMode::clear}) {
        SCOPED_TRACE(static_cast<int>(mode));
        auto strips = bgraContext(700, 600), whole = bgraContext(700, 600);
        for (auto& context : {strips, whole}) {
            context->setFillColor({0.2, 0.5, 0.3, 0.6});
            context->fill({0, 0, 700, 600});
            context->setBlendMode(mode);
        }
        const cg::Color colour{0.4, 0.88, 1, 0.7};
        strips->setStrokeColor(colour);
        strips->setLineWidth(45);
        strips->setLineCap(cg::LineCap::round);
        strips->setLineJoin(cg::LineJoin::round);
        strips->addPath(manySubpaths());
        strips->strokePath();

        QPen pen(cg::qt::color(colour));
        pen.setWidthF(45);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        const QPainterPath path = manySubpaths().toQPainterPath();
        whole->drawWithPainter([&](QPainter& painter) { painter.strokePath(path, pen); });

        ASSERT_EQ(strips->bytesPerRow(), whole->bytesPerRow());
        const std::uint8_t* a = strips->data();
        const std::uint8_t* b = whole->data();
        int differing = 0;
        for (std::size_t i = 0; i < whole->bytesPerRow() * 600; ++i) differing += a[i] != b[i];
        EXPECT_EQ(differing, 0);
    }
}

TEST(SourceOver, AnImageOfEveryAlphaBlendsByTheFormula) {
    // Every alpha over a varied destination, alpha first and alpha last:
    // d = s + d (255 - as) / 255, rounded to nearest, at most 255.
    std::mt19937 random(11);
    for (const cg::ImageAlphaInfo alpha : {cg::ImageAlphaInfo::premultipliedFirst, cg::ImageAlphaInfo::premultipliedLast}) {
        SCOPED_TRACE(static_cast<int>(alpha));
        const std::uint32_t info = cg::BitmapInfo::make(alpha, 0);
        const int a = alpha == cg::ImageAlphaInfo::premultipliedFirst ? 0 : 3;
        std::vector<std::uint8_t> source(256 * 4 * 4), before(256 * 4 * 4);
        for (std::size_t p = 0; p < 1024; ++p) {
            const int as = static_cast<int>(p % 256);
            for (int k = 0; k < 4; ++k) {
                source[p * 4 + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(k == a ? as : static_cast<int>(random() % (as + 1)));
                before[p * 4 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(random());
            }
        }
        auto context = cg::BitmapContext::make(nullptr, 256, 4, 8, 0, cg::ColorSpace::deviceRGB(), info);
        std::copy(before.begin(), before.end(), context->data());
        context->draw(cg::Image::make(256, 4, 8, 32, 256 * 4, cg::ColorSpace::deviceRGB(), info, source),
                      {0, 0, 256, 4});
        int wrong = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            const int keep = 255 - source[i / 4 * 4 + static_cast<std::size_t>(a)];
            const int expected = std::min(255, source[i] + (before[i] * keep + 127) / 255);
            wrong += context->data()[i] != expected;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PixelStorage, ALargeBlockUsedAgainComesBackZeroed) {
    const std::size_t bytes = std::size_t{3} << 20;
    for (int round = 0; round < 3; ++round) {
        auto block = cg::PixelStorage::allocate(bytes);
        ASSERT_TRUE(block);
        ASSERT_EQ(block->size(), bytes);
        EXPECT_TRUE(std::all_of(block->data(), block->data() + bytes, [](std::uint8_t b) { return b == 0; })) << round;
        std::fill(block->data(), block->data() + bytes, std::uint8_t{0xab});
    }
    // One to be overwritten has the size asked for, whatever it holds.
    auto overwritten = cg::PixelStorage::allocateForOverwrite(bytes + 5);
    ASSERT_TRUE(overwritten);
    EXPECT_EQ(overwritten->size(), bytes + 5);
    std::fill(overwritten->data(), overwritten->data() + bytes + 5, std::uint8_t{1});
}

}  // namespace
