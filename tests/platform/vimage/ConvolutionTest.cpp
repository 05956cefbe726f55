/*
 * Tests vimage::boxConvolveARGB8888 against reference, a slow, direct computation of the rounded
 * mean over each edge-extended kernel window. One test checks hand-worked values for a single
 * white pixel. Another runs many kernel sizes, regions of interest and padded rows on random data,
 * and a third uses an image large enough to be split across threads. The last checks that each bad
 * argument gives its error and leaves the destination unwritten. Random sources use fixed seeds,
 * so every run sees the same pixels.
 */
#include "platform/vimage/Convolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using Pixels = std::vector<std::uint8_t>;

vimage::Buffer buffer(Pixels& pixels, std::size_t width, std::size_t height, std::size_t rowBytes) {
    // vimage::Buffer takes its fields in the order data, height, width, rowBytes, so height comes
    // before width here.
    return {pixels.data(), height, width, rowBytes};
}

// The mean of the edge-extended neighbourhood, straight from its definition.
Pixels reference(const Pixels& src, long srcWidth, long srcHeight, long rowBytes, long width, long height,
                 long offsetX, long offsetY, long kernelHeight, long kernelWidth) {
    // The output is tightly packed at width × 4 bytes per row, unlike the padded destination
    // buffers the tests pass to the function.
    Pixels out(static_cast<std::size_t>(width * height * 4));
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x)
            for (long c = 0; c < 4; ++c) {
                std::uint64_t sum = 0;
                for (long j = -kernelHeight / 2; j <= kernelHeight / 2; ++j)
                    for (long i = -kernelWidth / 2; i <= kernelWidth / 2; ++i) {
                        // Clamping reads any position past an edge as the nearest edge pixel, and
                        // offsetX and offsetY place the output region within the source.
                        const long sy = std::clamp(offsetY + y + j, 0L, srcHeight - 1);
                        const long sx = std::clamp(offsetX + x + i, 0L, srcWidth - 1);
                        sum += src[static_cast<std::size_t>(sy * rowBytes + sx * 4 + c)];
                    }
                // (2 sum + taps) / (2 taps) rounds the mean to nearest, halves up: for sum 1020
                // and 9 taps, 2049 / 18 = 113.
                const std::uint64_t taps = static_cast<std::uint64_t>(kernelHeight * kernelWidth);
                out[static_cast<std::size_t>((y * width + x) * 4 + c)] =
                    static_cast<std::uint8_t>((2 * sum + taps) / (2 * taps));
            }
    return out;
}

TEST(BoxConvolution, ASingleWhitePixelInACornerSpreadsOverItsExtendedNeighbourhood) {
    // 5 × 5 black, white top-left pixel, 3 × 3 kernel: with edge extension
    // the corner pixel is read four times by its own window (its row and
    // column repeat outward), twice by its two neighbours, once diagonally.
    Pixels src(5 * 5 * 4, 0), dest(5 * 5 * 4, 7);
    // All four bytes of pixel (0, 0) are 255, so every channel gets the same input.
    std::fill(src.begin(), src.begin() + 4, 255);
    ASSERT_EQ(vimage::boxConvolveARGB8888(buffer(src, 5, 5, 20), buffer(dest, 5, 5, 20), nullptr, 0, 0, 3, 3,
                                          nullptr, vimage::edgeExtend),
              vimage::Error::noError);
    auto at = [&](int x, int y) { return static_cast<int>(dest[static_cast<std::size_t>((y * 5 + x) * 4)]); };
    EXPECT_EQ(at(0, 0), 113);  // 4 × 255 / 9 = 113.3
    EXPECT_EQ(at(1, 0), 57);   // 2 × 255 / 9 = 56.7, rounded
    EXPECT_EQ(at(0, 1), 57);
    EXPECT_EQ(at(1, 1), 28);   // 255 / 9 = 28.3
    EXPECT_EQ(at(2, 0), 0);
    EXPECT_EQ(at(4, 4), 0);
    // The four channels are treated alike.
    EXPECT_EQ(dest[1], 113);
    EXPECT_EQ(dest[3], 113);
}

TEST(BoxConvolution, MatchesTheDefinitionForKernelsOffsetsAndStrides) {
    std::mt19937 random(7);
    // The 12 padding bytes after each source row check that rowBytes, not the width, sets the
    // stride.
    const long srcWidth = 23, srcHeight = 17, rowBytes = srcWidth * 4 + 12;
    Pixels src(static_cast<std::size_t>(srcHeight * rowBytes));
    for (auto& v : src) v = static_cast<std::uint8_t>(random());
    struct Case {
        long width, height, offsetX, offsetY, kernelHeight, kernelWidth;
    };
    const Case cases[] = {
        {23, 17, 0, 0, 1, 1},    // the identity
        {23, 17, 0, 0, 3, 3},
        {23, 17, 0, 0, 9, 9},
        {23, 17, 0, 0, 5, 1},    // vertical only
        {23, 17, 0, 0, 1, 7},    // horizontal only
        {10, 6, 8, 5, 5, 3},     // a region of interest inside the source
        {23, 17, 0, 0, 15, 17},  // 255 taps: the most that 16-bit sums take
        {23, 17, 0, 0, 17, 17},  // 289 taps: 32-bit sums
        {23, 17, 0, 0, 41, 51},  // wider and taller than the source
        {23, 17, 0, 0, 101, 99}, // past 32-bit lanes: the wide sums
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.offsetX << "," << c.offsetY
                                        << " kernel " << c.kernelHeight << "x" << c.kernelWidth);
        // Each destination row carries 4 padding bytes, which the row-by-row comparison below
        // skips.
        const long destRowBytes = c.width * 4 + 4;
        Pixels dest(static_cast<std::size_t>(c.height * destRowBytes), 0);
        ASSERT_EQ(vimage::boxConvolveARGB8888(
                      buffer(src, srcWidth, srcHeight, rowBytes),
                      buffer(dest, static_cast<std::size_t>(c.width), static_cast<std::size_t>(c.height),
                             static_cast<std::size_t>(destRowBytes)),
                      nullptr, static_cast<std::size_t>(c.offsetX), static_cast<std::size_t>(c.offsetY),
                      static_cast<std::uint32_t>(c.kernelHeight), static_cast<std::uint32_t>(c.kernelWidth), nullptr,
                      vimage::edgeExtend),
                  vimage::Error::noError);
        const Pixels expected = reference(src, srcWidth, srcHeight, rowBytes, c.width, c.height, c.offsetX,
                                          c.offsetY, c.kernelHeight, c.kernelWidth);
        for (long y = 0; y < c.height; ++y) {
            const auto row = dest.begin() + y * destRowBytes;
            ASSERT_TRUE(std::equal(row, row + c.width * 4, expected.begin() + y * c.width * 4)) << "row " << y;
        }
    }
}

TEST(BoxConvolution, LargeImagesSpreadOverTheCoresAlike) {
    // Large enough to run in bands on several threads; each band starts its
    // running sums afresh.
    const long width = 300, height = 257;
    std::mt19937 random(3);
    Pixels src(static_cast<std::size_t>(width * height * 4));
    for (auto& v : src) v = static_cast<std::uint8_t>(random());
    Pixels dest(src.size());
    // Splitting the 300 × 257 image into bands must not change a single byte compared with the
    // reference.
    ASSERT_EQ(vimage::boxConvolveARGB8888(buffer(src, width, height, width * 4), buffer(dest, width, height, width * 4),
                                          nullptr, 0, 0, 9, 9, nullptr, vimage::edgeExtend),
              vimage::Error::noError);
    EXPECT_EQ(dest, reference(src, width, height, width * 4, width, height, 0, 0, 9, 9));
}

TEST(BoxConvolution, RefusesBadArgumentsAndLeavesTheDestinationUntouched) {
    Pixels src(4 * 4 * 4, 200);
    const Pixels untouched(4 * 4 * 4, 9);
    struct Case {
        const char* what;
        std::uint32_t kernelHeight, kernelWidth, flags;
        std::size_t offsetX, rowBytes;
        bool nullSource;
        vimage::Error expected;
    };
    // Each case breaks one thing on a 4 × 4 source and destination. Offset 1 with width 4 needs
    // source column 4, which does not exist. rowBytes 12 is shorter than the 16 bytes of four
    // pixels.
    const Case cases[] = {
        {"even kernel", 4, 4, vimage::edgeExtend, 0, 16, false, vimage::Error::invalidKernelSize},
        {"zero kernel", 0, 3, vimage::edgeExtend, 0, 16, false, vimage::Error::invalidKernelSize},
        {"even width", 3, 2, vimage::edgeExtend, 0, 16, false, vimage::Error::invalidKernelSize},
        {"no edge mode", 3, 3, vimage::noFlags, 0, 16, false, vimage::Error::invalidEdgeStyle},
        {"region past the source", 3, 3, vimage::edgeExtend, 1, 16, false, vimage::Error::roiLargerThanInputBuffer},
        {"rows too short", 3, 3, vimage::edgeExtend, 0, 12, false, vimage::Error::invalidRowBytes},
        {"no source", 3, 3, vimage::edgeExtend, 0, 16, true, vimage::Error::nullPointerArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pixels dest = untouched;
        vimage::Buffer from = buffer(src, 4, 4, c.rowBytes);
        if (c.nullSource) from.data = nullptr;
        EXPECT_EQ(vimage::boxConvolveARGB8888(from, buffer(dest, 4, 4, 16), nullptr, c.offsetX, 0, c.kernelHeight,
                                              c.kernelWidth, nullptr, c.flags),
                  c.expected);
        // The destination must still hold 9 everywhere, so a refused call writes nothing.
        EXPECT_EQ(dest, untouched);
    }
}

}  // namespace
