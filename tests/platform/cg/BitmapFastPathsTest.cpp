// Faster ways of the bitmap stand-in that must not change a pixel: a large
// stroke of many subpaths painted in strips of rows, source-over of an
// image's rows side by side, and large blocks of memory used again.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/cg/BitmapContext.h"
#include "platform/cg/PixelStorage.h"
#include "platform/cg/qt/QtConversions.h"
#include "platform/testing/MappedPages.h"
#include "platform/testing/PixelFormats.h"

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

// Each blend mode is run on two same-size contexts: one strokes through the context's own stroke
// path, the other hands the same pen and path to QPainter as a single stroke, and every byte must
// match.
TEST(StripStroke, ALargeStrokeOfManySubpathsPaintsAsInOnePiece) {
    for (const cg::BlendMode mode : {cg::BlendMode::normal, cg::BlendMode::clear}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Each context is 700 by 600, and the stroke stays inside it: the path spans x 49 to 580
        // and y about 140 to 460, so with round caps of radius 22.5 the ink reaches at most x
        // 602.5 and y 117.5 to 482.5.
        auto strips = bgraContext(700, 600), whole = bgraContext(700, 600);
        for (auto& context : {strips, whole}) {
            context->setFillColor({0.2, 0.5, 0.3, 0.6});
            context->fill({0, 0, 700, 600});
            // The blend mode is set after the background fill, so both backgrounds are painted the
            // same way and only the stroke sees the mode under test.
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
        // The comparison covers bytesPerRow times 600 bytes, which includes any padding at the end
        // of each row, so padding must match too.
        for (std::size_t i = 0; i < whole->bytesPerRow() * 600; ++i) differing += a[i] != b[i];
        EXPECT_EQ(differing, 0);
    }
}

// Four rows of 256 pixels give each source alpha from 0 to 255 four times, each over a different
// random destination.
TEST(SourceOver, AnImageOfEveryAlphaBlendsByTheFormula) {
    // Every alpha over a varied destination, alpha first and alpha last:
    // d = s + d (255 - as) / 255, rounded to nearest, at most 255.
    std::mt19937 random(11);
    for (const cg::ImageAlphaInfo alpha : {cg::ImageAlphaInfo::premultipliedFirst, cg::ImageAlphaInfo::premultipliedLast}) {
        SCOPED_TRACE(static_cast<int>(alpha));
        const std::uint32_t info = cg::BitmapInfo::make(alpha, 0);
        // a is the byte index of alpha inside a pixel: 0 when alpha comes first, 3 when it comes
        // last.
        const int a = alpha == cg::ImageAlphaInfo::premultipliedFirst ? 0 : 3;
        std::vector<std::uint8_t> source(256 * 4 * 4), before(256 * 4 * 4);
        for (std::size_t p = 0; p < 1024; ++p) {
            const int as = static_cast<int>(p % 256);
            for (int k = 0; k < 4; ++k) {
                // Colour bytes are drawn from 0 to as, so no channel exceeds its alpha and the
                // source stays validly premultiplied.
                source[p * 4 + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(k == a ? as : static_cast<int>(random() % (as + 1)));
                // Destination bytes, alpha included, are fully random, so the destination need not
                // be premultiplied.
                before[p * 4 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(random());
            }
        }
        auto context = cg::BitmapContext::make(nullptr, 256, 4, 8, 0, cg::ColorSpace::deviceRGB(), info);
        std::copy(before.begin(), before.end(), context->data());
        // The image is 256 by 4, with 32 bits per pixel and 1024 bytes per row, drawn at exactly
        // the context's size, so each source pixel lands on the destination pixel in the same
        // place.
        context->draw(cg::Image::make(256, 4, 8, 32, 256 * 4, cg::ColorSpace::deviceRGB(), info, source),
                      {0, 0, 256, 4});
        int wrong = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            // i / 4 * 4 is the first byte of pixel i's pixel, so keep is 255 minus that pixel's
            // source alpha and applies to all four of its bytes.
            const int keep = 255 - source[i / 4 * 4 + static_cast<std::size_t>(a)];
            // (x + 127) / 255 rounds to nearest. For example, with as 128, s 100 and d 200, keep
            // is 127, 200 * 127 + 127 = 25527, 25527 / 255 = 100, so the expected byte is 200.
            const int expected = std::min(255, source[i] + (before[i] * keep + 127) / 255);
            wrong += context->data()[i] != expected;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PixelStorage, ALargeBlockUsedAgainComesBackZeroed) {
    // 3 << 20 is 3 MiB, enough to count as a large block.
    const std::size_t bytes = std::size_t{3} << 20;
    for (int round = 0; round < 3; ++round) {
        auto block = cg::PixelStorage::allocate(bytes);
        ASSERT_TRUE(block);
        ASSERT_EQ(block->size(), bytes);
        EXPECT_TRUE(std::all_of(block->data(), block->data() + bytes, [](std::uint8_t b) { return b == 0; })) << round;
        // Each round leaves the block full of 0xab before dropping it, so a reused block that was
        // not cleared would fail the next round's zero check.
        std::fill(block->data(), block->data() + bytes, std::uint8_t{0xab});
    }
    // One to be overwritten has the size asked for, whatever it holds.
    auto overwritten = cg::PixelStorage::allocateForOverwrite(bytes + 5);
    ASSERT_TRUE(overwritten);
    EXPECT_EQ(overwritten->size(), bytes + 5);
    // Writing all bytes + 5 bytes checks that the whole requested size can be written, not a
    // rounded-down one.
    std::fill(overwritten->data(), overwritten->data() + bytes + 5, std::uint8_t{1});
}

using qmtest::residentShare;

TEST(PixelStorage, BlocksKeptReadyComeMappedAndLettingGoOfThemUnmapsThem) {
    const std::size_t bytes = std::size_t{8} << 20;
    // Dropping kept blocks first means the block measured next cannot be one left ready by an
    // earlier test.
    cg::PixelStorage::letGoOfKeptBlocks();
    // The expectation is 0 for a fresh block that has not yet been written, matching the message.
    EXPECT_EQ(residentShare(*cg::PixelStorage::allocateForOverwrite(bytes)), 0) << "a new block is mapped on first write";

    cg::PixelStorage::letGoOfKeptBlocks();
    cg::PixelStorage::keepReady(bytes, 2);
    cg::PixelStorage::keepReady(bytes, 2);  // two are kept already: none more
    std::vector<std::shared_ptr<cg::PixelStorage>> taken;
    // The first two come from the two kept blocks and are expected fully resident, while the third
    // has to be a new block with nothing resident.
    for (int i = 0; i < 3; ++i) taken.push_back(cg::PixelStorage::allocateForOverwrite(bytes));
    EXPECT_EQ(residentShare(*taken[0]), 1);
    EXPECT_EQ(residentShare(*taken[1]), 1);
    EXPECT_EQ(residentShare(*taken[2]), 0);
    const bool zeros = std::all_of(taken[0]->data(), taken[0]->data() + bytes, [](std::uint8_t b) { return b == 0; });
    EXPECT_TRUE(zeros) << "a block made ready holds what a new one holds";

    // Releasing the three blocks and then dropping kept ones means the next allocation is expected
    // to be new, hence 0.
    taken.clear();
    cg::PixelStorage::letGoOfKeptBlocks();
    EXPECT_EQ(residentShare(*cg::PixelStorage::allocateForOverwrite(bytes)), 0);
}

// Fills every block the pool could hand to an allocation of `bytes` with
// 0xAB and lets them go.
void leaveGarbageFor(std::size_t bytes) {
    // All 16 blocks are held at once, so that many distinct blocks get dirtied instead of one
    // block reused 16 times. They are released when the vector goes out of scope.
    std::vector<std::shared_ptr<cg::PixelStorage>> blocks;
    for (int i = 0; i < 16; ++i) {
        blocks.push_back(cg::PixelStorage::allocateForOverwrite(bytes));
        // An ASSERT failure inside this void helper only returns from the helper, and the test
        // goes on.
        ASSERT_TRUE(blocks.back());
        std::fill(blocks.back()->data(), blocks.back()->data() + bytes, std::uint8_t{0xab});
    }
}

// A context's own memory may be a block another user left dirty: whatever
// draws first (an exact drawing replacing part of it, a fill, nothing at
// all), the context's image equals that of a context over memory holding
// what a new one starts with.
TEST(OwnMemory, WhatItsLastUserLeftNeverShows) {
    // 640 by 480 by 4 is 1,228,800 bytes.
    constexpr std::size_t width = 640, height = 480, bytes = width * height * 4;  // past the pool's lower bound
    leaveGarbageFor(bytes);
    {
        // This check proves the pool really returns dirty memory. Without it, the cases below
        // could pass without ever meeting garbage.
        auto block = cg::PixelStorage::allocateForOverwrite(bytes);
        ASSERT_TRUE(block);
        ASSERT_EQ(block->data()[bytes / 2], 0xab) << "the pool hands blocks back as they were left";
    }
    struct Case {
        std::string name;
        std::function<void(cg::BitmapContext&)> draw;
    };
    const Case cases[] = {
        {"nothing drawn", [](cg::BitmapContext&) {}},
        {"an image moved inside",
         [](cg::BitmapContext& c) {
             c.translateBy(9, 7);
             // A 301 by 203 image offset by (9, 7) lies wholly inside 640 by 480, so only its part
             // of the context is replaced.
             c.draw(qmtest::numbered(301, 203), {0, 0, 301, 203});
         }},
        {"an image turned into a corner",
         [](cg::BitmapContext& c) {
             c.translateBy(0, 301);
             // A quarter turn together with whole-number translations keeps the image on whole
             // pixel positions.
             c.rotateBy(-std::numbers::pi / 2);
             c.draw(qmtest::numbered(301, 203), {0, 0, 301, 203});
         }},
        {"an image of another layout",
         [](cg::BitmapContext& c) {
             c.translateBy(30, 40);
             // This image uses premultipliedLast with the default byte order, a layout unlike the
             // context's, so its pixels must be converted before they are written.
             c.draw(qmtest::numbered(101, 99, 0, cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedLast, 0)),
                    {0, 0, 101, 99});
         }},
        {"a translucent fill",
         [](cg::BitmapContext& c) {
             // A half-transparent fill blends with whatever lies under it, so any garbage there
             // would show through.
             c.setFillColor({0.2, 0.4, 0.6, 0.5});
             c.fill({10, 20, 100, 50});
         }},
    };
    for (const cg::ImageAlphaInfo alpha :
         {cg::ImageAlphaInfo::premultipliedFirst, cg::ImageAlphaInfo::noneSkipFirst}) {
        const std::uint32_t info = cg::BitmapInfo::make(alpha, cg::BitmapInfo::byteOrder32Little);
        // What a new context starts with: transparent, or opaque black.
        std::vector<std::uint8_t> expected(bytes, 0);
        // For noneSkipFirst in little-endian order, the skipped byte is the fourth byte in memory.
        // It is set to 255, making opaque black.
        if (alpha == cg::ImageAlphaInfo::noneSkipFirst)
            for (std::size_t i = 3; i < bytes; i += 4) expected[i] = 255;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (alpha == cg::ImageAlphaInfo::noneSkipFirst ? ", opaque" : ""));
            // The reference context draws into this copy, which is later compared against the
            // tested context's image.
            std::vector<std::uint8_t> clean = expected;
            auto reference = cg::BitmapContext::make(clean.data(), width, height, 8, 0, cg::ColorSpace::deviceRGB(), info);
            // The pool is dirtied just before the tested context is made, so that context's own
            // memory is likely a garbage block.
            leaveGarbageFor(bytes);
            auto context = cg::BitmapContext::make(nullptr, width, height, 8, 0, cg::ColorSpace::deviceRGB(), info);
            ASSERT_TRUE(reference && context);
            c.draw(*reference);
            c.draw(*context);
            const auto image = context->makeImage();
            ASSERT_TRUE(image);
            int differing = 0;
            // The bytes are read through row(0) across all rows, which treats the image as
            // 2560-byte rows with no gap.
            for (std::size_t i = 0; i < bytes; ++i) differing += image->row(0)[i] != clean[i];
            EXPECT_EQ(differing, 0);
        }
    }
}

}  // namespace
