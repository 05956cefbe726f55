/*
 * Tests how the mtl device rasterizes, blends and samples: shared triangle edges, strips against
 * lists, viewports and scissors, vertices far outside clip space, interpolation, texture filtering
 * and address modes, draws it must skip, indirect draws and pictures kept on disk. Each test
 * encodes a pass through the fixture helpers, commits and waits, then reads the target back as B,
 * G, R, A bytes per pixel. The coverage tests draw with thread count 1 and then 0 and require
 * identical bytes, so the result must not depend on how the device splits the work.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "platform/testing/ReferencePictures.h"
#include "tests/platform/mtl/GpuTestSupport.h"

namespace {

using mtl::shader::float2;
using mtl::shader::float4;

// Each helper makes its own pipeline, command buffer and buffers, encodes one pass, commits and
// waits, so the target can be read as soon as it returns.
class RasterizerTest : public qmtest::GpuTest {
protected:
    // Draws triangles of a solid colour (bytes 0) into `target` (cleared to
    // `clear` first), indexed when `indices` is non-empty.
    void drawSolid(const std::shared_ptr<mtl::Texture>& target, const std::vector<float2>& positions,
                   const std::vector<std::uint32_t>& indices, mtl::IndexType indexType, float4 color,
                   mtl::ClearColor clear = {0, 0, 0, 0}, const mtl::Viewport* viewport = nullptr) {
        // Blending is on, so the alpha of `color` shows how often a pixel was covered: kHalfWhite
        // over a clear of 0 gives 1·0.5 + 0·0.5 = 0.5, stored as 128, and a second cover gives
        // 1·0.5 + 0.5·0.5 = 0.75, stored as 191.
        auto pipeline = makePipeline(*library, "position_vertex", "solid_fragment", true);
        ASSERT_NE(pipeline, nullptr);
        auto commandBuffer = queue->makeCommandBuffer();
        auto encoder = commandBuffer->makeRenderCommandEncoder(clearPass(target, clear));
        ASSERT_NE(encoder, nullptr);
        if (viewport) encoder->setViewport(*viewport);
        encoder->setRenderPipelineState(pipeline);
        encoder->setVertexBuffer(makeBuffer(positions), 0, 0);
        encoder->setFragmentBytes(&color, sizeof color, 0);
        if (indices.empty()) {
            encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, positions.size());
        } else if (indexType == mtl::IndexType::uint16) {
            // A 16-bit draw needs a buffer of 16-bit elements, so the 32-bit indices are narrowed
            // here and must stay below 65536; the meshes drawn here have at most 140 vertices.
            std::vector<std::uint16_t> shortIndices(indices.begin(), indices.end());
            encoder->drawIndexedPrimitives(mtl::PrimitiveType::triangle, indices.size(), indexType,
                                           makeBuffer(shortIndices), 0);
        } else {
            encoder->drawIndexedPrimitives(mtl::PrimitiveType::triangle, indices.size(), indexType, makeBuffer(indices), 0);
        }
        encoder->endEncoding();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
    }

    // Draws `source` over the whole of `target` with the library's texture
    // functions and the quad data of the renderers: no flip reverses rows.
    void drawTextureQuad(const std::shared_ptr<mtl::Texture>& target, const std::shared_ptr<mtl::Texture>& source,
                         bool flip, const std::vector<float2>& coords, mtl::ClearColor clear = {0, 0, 0, 1}) {
        mtl::SamplerDescriptor sampler;
        sampler.minFilter = sampler.magFilter = mtl::SamplerMinMagFilter::linear;
        sampler.sAddressMode = sampler.tAddressMode = mtl::SamplerAddressMode::clampToZero;
        // This viewport has origin y = h and height −h, turning the vertical mapping from clip
        // space to rows the other way; with fullCoords, whose top corners carry t = 1, that keeps
        // the texture's row order, while the plain viewport reverses it.
        const double h = static_cast<double>(target->height());
        const mtl::Viewport flipped{0, h, static_cast<double>(target->width()), -h, 0, 1};
        // Corners run top-left, bottom-left, bottom-right, top-right, the order fullCoords and the
        // indices 0 1 2, 0 2 3 assume: two triangles sharing the top-left to bottom-right
        // diagonal.
        drawTexturedQuad(target, source, {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}}, coords, sampler, true, clear,
                         flip ? &flipped : nullptr);
    }

    // Draws the quad at `positions` (clip space, four corners) textured with
    // `source` through the library's texture functions and `sampler`.
    void drawTexturedQuad(const std::shared_ptr<mtl::Texture>& target, const std::shared_ptr<mtl::Texture>& source,
                          const std::vector<float2>& positions, const std::vector<float2>& coords,
                          const mtl::SamplerDescriptor& sampler, bool sourceOver, mtl::ClearColor clear,
                          const mtl::Viewport* viewport = nullptr) {
        auto textures = device->makeDefaultLibrary();
        auto pipeline = makePipeline(*textures, "texture_vertex", "texture_fragment", sourceOver);
        const std::vector<std::uint16_t> indices{0, 1, 2, 0, 2, 3};
        auto commandBuffer = queue->makeCommandBuffer();
        auto encoder = commandBuffer->makeRenderCommandEncoder(clearPass(target, clear));
        if (viewport) encoder->setViewport(*viewport);
        encoder->setRenderPipelineState(pipeline);
        encoder->setVertexBuffer(makeBuffer(positions), 0, 0);
        encoder->setVertexBuffer(makeBuffer(coords), 0, 1);
        encoder->setFragmentSamplerState(device->makeSamplerState(sampler), 0);
        encoder->setFragmentTexture(source, 0);
        encoder->drawIndexedPrimitives(mtl::PrimitiveType::triangle, 6, mtl::IndexType::uint16, makeBuffer(indices), 0);
        encoder->endEncoding();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
    }

    static std::vector<float2> fullCoords() { return {{0, 1}, {0, 0}, {1, 0}, {1, 1}}; }

    // Alpha bytes are all 255, so source-over blending returns the source unchanged and a copy can
    // be compared bit for bit whatever the clear; the seeded generator gives the same picture on
    // every run.
    static std::vector<std::uint8_t> randomOpaque(std::size_t pixels, unsigned seed) {
        std::mt19937 random(seed);
        std::vector<std::uint8_t> bytes(pixels * 4);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = (i % 4 == 3) ? 255 : static_cast<std::uint8_t>(random());
        return bytes;
    }

    // Row y moves to row rows − 1 − y: for width 37 a row is 148 bytes, and of 23 rows row 0 lands
    // at offset 22 · 148 = 3256.
    static std::vector<std::uint8_t> reversedRows(const std::vector<std::uint8_t>& bytes, std::size_t width) {
        const std::size_t rowBytes = width * 4, rows = bytes.size() / rowBytes;
        std::vector<std::uint8_t> out(bytes.size());
        for (std::size_t y = 0; y < rows; ++y) {
            std::copy_n(bytes.begin() + static_cast<long>(y * rowBytes), rowBytes,
                        out.begin() + static_cast<long>((rows - 1 - y) * rowBytes));
        }
        return out;
    }
};

// Half-transparent white blended once gives 128 everywhere; a seam blended
// twice gives 191 and a gap stays 0.
constexpr float4 kHalfWhite{1, 1, 1, 0.5f};

// The diagonal from (−1, 1) to (1, −1) of a 16 × 16 square passes through the centres of pixels
// (i, i), so those pixels lie on the edge both triangles share; 128 there means each went to one
// triangle only. Only the blue byte is checked.
TEST_F(RasterizerTest, AQuadsDiagonalThroughPixelCentresIsCoveredOnce) {
    auto target = makeTexture(16, 16);
    drawSolid(target, {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}}, {0, 1, 2, 0, 2, 3}, mtl::IndexType::uint16, kHalfWhite);
    const auto bytes = bytesOf(*target);
    for (std::size_t i = 0; i < bytes.size(); i += 4) ASSERT_EQ(bytes[i], 128) << "pixel " << i / 4;
}

TEST_F(RasterizerTest, DenseMeshesCoverEveryPixelExactlyOnceOnAnyNumberOfThreads) {
    // A grid over the whole target whose inner vertices are jittered (or sit
    // exactly on pixel centres), triangles of alternating winding.
    constexpr int kWidth = 97, kHeight = 61, kColumns = 13, kRows = 9;
    // Jittered corners give general edges; snapped corners put every inner edge end on a pixel
    // centre, where ties between neighbouring triangles decide coverage.
    for (bool jitter : {true, false}) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> wobble(-0.3f, 0.3f);
        std::vector<float2> grid;
        for (int r = 0; r <= kRows; ++r) {
            for (int c = 0; c <= kColumns; ++c) {
                float x = static_cast<float>(c) / kColumns * 2 - 1, y = 1 - static_cast<float>(r) / kRows * 2;
                const bool inner = r > 0 && r < kRows && c > 0 && c < kColumns;
                if (inner && jitter) {
                    x += wobble(random) * 2.0f / kColumns;
                    y += wobble(random) * 2.0f / kRows;
                } else if (inner) {  // snap to the nearest pixel centre
                    // Maps x to its pixel column, takes that column's centre and maps back: x = −1
                    // + 2/13 ≈ −0.846 gives (x + 1)/2 · 97 ≈ 7.46, column 7, centre 7.5/97 · 2 − 1
                    // ≈ −0.845. The y line does the same with rows counted from the top.
                    x = ((std::floor((x + 1) / 2 * kWidth) + 0.5f) / kWidth) * 2 - 1;
                    y = 1 - ((std::floor((1 - y) / 2 * kHeight) + 0.5f) / kHeight) * 2;
                }
                grid.push_back({x, y});
            }
        }
        std::vector<std::uint32_t> indices;
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                // a and b are a cell's top corners, d and e its bottom ones; both windings cut the
                // cell along a–e, so neighbouring cells share edges while their triangles face
                // opposite ways. Indices reach at most 139, which fits uint16.
                const std::uint32_t a = r * (kColumns + 1) + c, b = a + 1, d = a + kColumns + 1, e = d + 1;
                if ((r + c) % 2) {
                    indices.insert(indices.end(), {a, d, e, a, e, b});
                } else {
                    indices.insert(indices.end(), {a, e, d, a, b, e});
                }
            }
        }
        // The same triangles as a plain vertex list, for the draw without indices.
        std::vector<float2> unindexed;
        for (auto i : indices) unindexed.push_back(grid[i]);

        // first keeps the bytes of the first draw of each jitter setting (one thread, 16-bit
        // indices); every later draw, on either thread count, with either index type or none, must
        // match it byte for byte.
        std::vector<std::uint8_t> first;
        for (int threads : {1, 0}) {
            device->setThreadCount(threads);
            for (auto type : {mtl::IndexType::uint16, mtl::IndexType::uint32}) {
                auto target = makeTexture(kWidth, kHeight);
                drawSolid(target, grid, indices, type, kHalfWhite);
                const auto bytes = bytesOf(*target);
                for (std::size_t i = 0; i < bytes.size(); i += 4) {
                    ASSERT_EQ(bytes[i], 128) << "jitter " << jitter << " pixel " << (i / 4) % kWidth << ","
                                             << (i / 4) / kWidth;
                }
                if (first.empty()) first = bytes;
                EXPECT_EQ(bytes, first);
            }
            auto target = makeTexture(kWidth, kHeight);
            drawSolid(target, unindexed, {}, mtl::IndexType::uint16, kHalfWhite);
            EXPECT_EQ(bytesOf(*target), first);
        }
    }
}

// A mesh drawn as one triangle strip, row of quads after row of quads (each
// quad cut from its top-left to its bottom-right corner, rows joined by
// triangles of no area), is drawn a row of pixels at a time across each row
// of quads; every pixel must get what drawing the same triangles one by one
// gives it, with the colours stepped across each triangle's spans or handed
// over pixel by pixel.
TEST_F(RasterizerTest, RowsOfQuadsDrawWhatTheirTrianglesDrawOneByOne) {
    constexpr int kWidth = 97, kHeight = 61;
    struct Case {
        const char* name;
        int columns, rows;
        float wobble;        // of the inner corners, in cells
        bool onCentres;      // inner corners on pixel centres
        bool fold;           // one corner pushed over its neighbours
        bool farCorner;      // one corner beyond the guard band
        bool sourceOver;
        bool scissor;
        mtl::ClearColor clear;
    } cases[] = {
        {"jittered", 11, 8, 0.35f, false, false, false, false, false, {0, 0, 0, 0}},
        {"on centres", 11, 8, 0.0f, true, false, false, false, false, {0, 0, 0, 0}},
        {"folded, blended", 11, 8, 0.2f, false, true, false, true, false, {0.2, 0.4, 0.6, 1}},
        {"past the guard band", 11, 8, 0.2f, false, false, true, false, false, {0, 0, 0, 0}},
        {"scissored", 11, 8, 0.35f, false, false, false, true, true, {0, 0, 0, 0}},
        {"rows longer than the pieces they are drawn in", 600, 3, 0.3f, false, false, false, false, false, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const int kColumns = c.columns, kRows = c.rows;
        SCOPED_TRACE(c.name);
        // Seeded once per case, so every comparison in a case draws the same mesh and colours, on
        // both thread counts and on every run.
        std::mt19937 random(11);
        std::uniform_real_distribution<float> wobble(-c.wobble, c.wobble), shade(0.0f, 1.0f);
        std::vector<float2> corners;
        std::vector<float4> colors;
        for (int r = 0; r <= kRows; ++r) {
            for (int k = 0; k <= kColumns; ++k) {
                float x = static_cast<float>(k) / kColumns * 2 - 1, y = 1 - static_cast<float>(r) / kRows * 2;
                // Only inner corners move, so the border corners stay on the target's edges.
                if (r > 0 && r < kRows && k > 0 && k < kColumns) {
                    x += wobble(random) * 2.0f / kColumns;
                    y += wobble(random) * 2.0f / kRows;
                    if (c.onCentres) {
                        x = ((std::floor((x + 1) / 2 * kWidth) + 0.5f) / kWidth) * 2 - 1;
                        y = 1 - ((std::floor((1 - y) / 2 * kHeight) + 0.5f) / kHeight) * 2;
                    }
                }
                corners.push_back({x, y});
                // Alpha 0.6 under blending makes a pixel drawn twice, or drawn in another order
                // where triangles overlap, show in its bytes.
                colors.push_back({shade(random), shade(random), shade(random), c.sourceOver ? 0.6f : 1.0f});
            }
        }
        auto corner = [&](int r, int k) { return static_cast<std::uint32_t>(r * (kColumns + 1) + k); };
        // Corner (4, 5) takes an x just right of corner (4, 7) and the y of corner (2, 5), so it
        // lands past its neighbours and the triangles around it fold over and overlap.
        if (c.fold) corners[corner(4, 5)] = {corners[corner(4, 7)].x + 0.05f, corners[corner(2, 5)].y};
        // Corner (3, 3) moves millions of units outside clip space, so every triangle using it
        // reaches far past the target yet must draw the same in every form.
        if (c.farCorner) corners[corner(3, 3)] = {3e6f, -1e6f};
        std::vector<std::uint32_t> strip, list;
        for (int r = 0; r < kRows; ++r) {
            // The join repeats the previous row's last top corner and this row's first bottom
            // corner, so the four triangles across it each repeat a vertex and have no area;
            // adding two positions also keeps each row starting at an even position, as row 0
            // does.
            if (r > 0) strip.insert(strip.end(), {corner(r - 1, kColumns), corner(r + 1, 0)});
            // Bottom and top corners alternate, so consecutive triangles are (bottom k, top k,
            // bottom k+1) and (top k, bottom k+1, top k+1), the vertex orders the list gets below.
            for (int k = 0; k <= kColumns; ++k) strip.insert(strip.end(), {corner(r + 1, k), corner(r, k)});
            for (int k = 0; k < kColumns; ++k) {
                list.insert(list.end(), {corner(r + 1, k), corner(r, k), corner(r + 1, k + 1)});
                list.insert(list.end(), {corner(r, k), corner(r + 1, k + 1), corner(r, k + 1)});
            }
        }
        // Drawn whole, or in pieces of [first, end) positions, each a draw of its own.
        using Pieces = std::vector<std::pair<std::size_t, std::size_t>>;
        auto draw = [&](const char* fragment, mtl::PrimitiveType type, const std::vector<std::uint32_t>& indices,
                        const Pieces& pieces = {}) {
            auto target = makeTexture(kWidth, kHeight);
            auto pipeline = makePipeline(*library, "color_vertex", fragment, c.sourceOver);
            auto commandBuffer = queue->makeCommandBuffer();
            auto encoder = commandBuffer->makeRenderCommandEncoder(clearPass(target, c.clear));
            // The rect is x, y, width, height, so writes stay in columns 13 … 62 and rows 7 … 46.
            if (c.scissor) encoder->setScissorRect({13, 7, 50, 40});
            encoder->setRenderPipelineState(pipeline);
            encoder->setVertexBuffer(makeBuffer(corners), 0, 0);
            encoder->setVertexBuffer(makeBuffer(colors), 0, 1);
            const auto indexBuffer = makeBuffer(indices);
            for (const auto& [first, end] : pieces.empty() ? Pieces{{0, indices.size()}} : pieces) {
                // One index buffer serves every piece; an offset of first · 4 bytes skips the
                // 32-bit indices before the piece.
                encoder->drawIndexedPrimitives(type, end - first, mtl::IndexType::uint32, indexBuffer, first * 4);
            }
            encoder->endEncoding();
            commandBuffer->commit();
            commandBuffer->waitUntilCompleted();
            return bytesOf(*target);
        };
        for (int threads : {1, 0}) {
            device->setThreadCount(threads);
            // The list, drawn triangle after triangle on the same thread count, is the reference
            // every strip draw must match.
            const auto oneByOne = draw("color_fragment", mtl::PrimitiveType::triangle, list);
            EXPECT_EQ(draw("color_fragment", mtl::PrimitiveType::triangleStrip, strip), oneByOne);
            EXPECT_EQ(draw("color_pixels_fragment", mtl::PrimitiveType::triangleStrip, strip), oneByOne);
            // Pieces of the strip that overlap by two positions draw its
            // triangles in its order, as one run of draws; a piece of one
            // triangle is not a row of quads, and the run is drawn draw by draw.
            const std::size_t row = 2 * (static_cast<std::size_t>(kColumns) + 1);
            // With 11 columns row is 24, so the pieces are [0, 26), [24, 52), [50, 78) and so on,
            // the last ending at strip.size(); starting two positions early gives each piece's
            // first triangle the same three vertices it has in the whole strip.
            Pieces rows{{0, row + 2}};  // row by row, each with the join after it
            while (rows.back().second < strip.size()) {
                rows.push_back({rows.back().second - 2, std::min(rows.back().second + row + 2, strip.size())});
            }
            // With 11 columns these are [0, 29), [27, 30) and [28, strip.size()): the middle piece
            // is only the triangle at positions 27 to 29, inside the second row of quads.
            const Pieces withATriangle{{0, row + 5}, {row + 3, row + 6}, {row + 4, strip.size()}};
            EXPECT_EQ(draw("color_pixels_fragment", mtl::PrimitiveType::triangleStrip, strip, rows), oneByOne);
            EXPECT_EQ(draw("color_pixels_fragment", mtl::PrimitiveType::triangleStrip, strip, withATriangle), oneByOne);
        }
    }
}

TEST_F(RasterizerTest, TheClearCoversTheAttachmentAndDrawsStayInsideTheViewport) {
    auto target = makeTexture(8, 8);
    // Origin (2, 2), size 4 × 4, depth 0 to 1: the quad that would fill the target lands on pixels
    // 2 … 5 in each direction.
    const mtl::Viewport viewport{2, 2, 4, 4, 0, 1};
    drawSolid(target, {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}}, {0, 1, 2, 0, 2, 3}, mtl::IndexType::uint16, {1, 0, 0, 1},
              {0.2, 0.4, 0.6, 1.0}, &viewport);
    for (std::size_t y = 0; y < 8; ++y) {
        for (std::size_t x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
            // Opaque red replaces the clear inside; outside, the clear (0.2, 0.4, 0.6) is stored
            // as B 0.6·255 = 153, G 102, R 51, so the clear ignores the viewport.
            const std::vector<std::uint8_t> expected =
                inside ? std::vector<std::uint8_t>{0, 0, 255, 255} : std::vector<std::uint8_t>{153, 102, 51, 255};
            EXPECT_EQ(pixelAt(*target, x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(RasterizerTest, TriangleReachingFarOutsideStillCoversTheTarget) {
    auto target = makeTexture(20, 10);
    // Each vertex lies 1e7 units out, so the target sits deep inside the triangle; opaque white
    // under blending gives 255 in all four bytes, alpha included (1·1 + 0·0).
    drawSolid(target, {{-1e7f, -1e7f}, {1e7f, -1e7f}, {0, 1e7f}}, {}, mtl::IndexType::uint16, {1, 1, 1, 1});
    const auto bytes = bytesOf(*target);
    for (std::size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 255) << i;
}

TEST_F(RasterizerTest, VaryingsAreInterpolatedLinearlyAcrossTheWindow) {
    auto target = makeTexture(256, 4);
    auto pipeline = makePipeline(*library, "color_vertex", "color_fragment", false);
    const std::vector<float2> positions{{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
    const std::vector<float4> colors{{0, 0, 0, 1}, {0, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    const std::vector<std::uint16_t> indices{0, 1, 2, 0, 2, 3};
    auto commandBuffer = queue->makeCommandBuffer();
    auto encoder = commandBuffer->makeRenderCommandEncoder(clearPass(target, {0, 0, 0, 0}));
    encoder->setRenderPipelineState(pipeline);
    encoder->setVertexBuffer(makeBuffer(positions), 0, 0);
    encoder->setVertexBuffer(makeBuffer(colors), 0, 1);
    encoder->drawIndexedPrimitives(mtl::PrimitiveType::triangle, 6, mtl::IndexType::uint16, makeBuffer(indices), 0);
    encoder->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    for (std::size_t x = 0; x < 256; ++x) {
        // Pixel x has its centre at (x + 0.5)/256 of the width: 0.498 at x = 0, 254.5 at x = 255;
        // the tolerance of 0.51 lets the byte round either way.
        const double expected = (x + 0.5) / 256.0 * 255.0;
        for (std::size_t y = 0; y < 4; ++y) EXPECT_NEAR(pixelAt(*target, x, y)[2], expected, 0.51) << x;
    }
}

TEST_F(RasterizerTest, EqualSizeCopiesAreBitExactAndTheFlippedViewportKeepsRowOrder) {
    // With equal sizes each pixel centre falls on one texel centre, so linear filtering takes that
    // texel alone and the copy is exact.
    const auto source = makeTexture(37, 23, randomOpaque(37 * 23, 3));
    const auto original = bytesOf(*source);
    auto flipped = makeTexture(37, 23);
    drawTextureQuad(flipped, source, true, fullCoords());
    EXPECT_EQ(bytesOf(*flipped), original);
    auto reversed = makeTexture(37, 23);
    drawTextureQuad(reversed, source, false, fullCoords());
    EXPECT_EQ(bytesOf(*reversed), reversedRows(original, 37));
}

TEST_F(RasterizerTest, SamplingIsBilinearAndReadsZeroOutsideTheTexture) {
    // Coordinates from −0.5 to 1.5 across an 8-pixel target over a 4 × 4
    // white texture: two columns and rows on each side read nothing.
    const auto white = makeTexture(4, 4, std::vector<std::uint8_t>(64, 255));
    auto target = makeTexture(8, 8);
    // Pixel x samples u = −0.5 + 2(x + 0.5)/8: x = 2 gives 0.125, texel 0's centre, and x = 5
    // gives 0.875, texel 3's; x = 1 gives −0.125, the centre of a texel left of the texture, which
    // clampToZero reads as zero with alpha 0, so the blend keeps the clear of 0.
    drawTextureQuad(target, white, true, {{-0.5f, 1.5f}, {-0.5f, -0.5f}, {1.5f, -0.5f}, {1.5f, 1.5f}}, {0, 0, 0, 0});
    for (std::size_t y = 0; y < 8; ++y) {
        for (std::size_t x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
            EXPECT_EQ(pixelAt(*target, x, y)[0], inside ? 255 : 0) << x << "," << y;
        }
    }
    // Halfway between a black and a white texel.
    const auto pair = makeTexture(2, 1, {0, 0, 0, 255, 255, 255, 255, 255});
    auto one = makeTexture(1, 1);
    // The one pixel samples u = 0.5, midway between the texel centres 0.25 and 0.75, so blue,
    // green and red are 127.5, stored as 128; alpha stays 1·1 + 1·0 = 1, stored as 255.
    drawTextureQuad(one, pair, true, fullCoords());
    EXPECT_EQ(pixelAt(*one, 0, 0), (std::vector<std::uint8_t>{128, 128, 128, 255}));
}

TEST_F(RasterizerTest, SourceAlphaBlendingMultipliesColourByAlphaOverTheClearColour) {
    // Red at alpha 0.2 (B, G, R, A bytes), over opaque black and over clear.
    const auto source = makeTexture(1, 1, {0, 0, 255, 51});
    auto overBlack = makeTexture(1, 1);
    drawTextureQuad(overBlack, source, true, fullCoords(), {0, 0, 0, 1});
    EXPECT_EQ(pixelAt(*overBlack, 0, 0), (std::vector<std::uint8_t>{0, 0, 51, 214}));
    auto overClear = makeTexture(1, 1);
    drawTextureQuad(overClear, source, true, fullCoords(), {0, 0, 0, 0});
    EXPECT_EQ(pixelAt(*overClear, 0, 0), (std::vector<std::uint8_t>{0, 0, 51, 10}));
}

TEST_F(RasterizerTest, DrawsWhoseArgumentsDoNotFitAreSkipped) {
    // Blending is off, so any draw that ran would leave red bytes; all zeros means every draw here
    // was skipped.
    auto pipeline = makePipeline(*library, "position_vertex", "solid_fragment", false);
    const float4 red{1, 0, 0, 1};
    const std::vector<float2> quad{{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
    auto target = makeTexture(4, 4);
    auto commandBuffer = queue->makeCommandBuffer();
    auto encoder = commandBuffer->makeRenderCommandEncoder(clearPass(target, {0, 0, 0, 0}));
    encoder->setRenderPipelineState(pipeline);
    // No colour bytes bound yet.
    encoder->setVertexBuffer(makeBuffer(quad), 0, 0);
    encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 3);
    encoder->setFragmentBytes(&red, sizeof red, 0);
    // An index past the four vertices, and vertices past the buffer.
    const std::vector<std::uint16_t> indices{0, 1, 9};
    encoder->drawIndexedPrimitives(mtl::PrimitiveType::triangle, 3, mtl::IndexType::uint16, makeBuffer(indices), 0);
    // Vertices 2, 3 and 4 are asked for, but the buffer holds only 0 … 3.
    encoder->drawPrimitives(mtl::PrimitiveType::triangle, 2, 3);
    // An index buffer shorter than the count.
    encoder->drawIndexedPrimitives(mtl::PrimitiveType::triangle, 6, mtl::IndexType::uint16, makeBuffer(indices), 0);
    encoder->endEncoding();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    EXPECT_EQ(bytesOf(*target), std::vector<std::uint8_t>(64, 0));
}

TEST_F(RasterizerTest, StripsScissorsAndIndirectDrawsDrawWhatTheyName) {
    auto pipeline = makePipeline(*library, "position_vertex", "solid_fragment", false);
    const float4 red{1, 0, 0, 1};
    // A 4 × 4 target; the quad over all of it as a strip (with a triangle of
    // no area, as strips are joined) and as a list.
    const std::vector<float2> corners{{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    // Encodes, then runs `beforeCommit` (after the encoding, before the pass runs).
    auto draw = [&](const std::function<void(mtl::RenderCommandEncoder&)>& encode,
                    const std::function<void()>& beforeCommit = [] {}) {
        auto target = makeTexture(4, 4);
        auto commandBuffer = queue->makeCommandBuffer();
        auto encoder = commandBuffer->makeRenderCommandEncoder(clearPass(target, {0, 0, 0, 0}));
        encoder->setRenderPipelineState(pipeline);
        encoder->setVertexBuffer(makeBuffer(corners), 0, 0);
        encoder->setFragmentBytes(&red, sizeof red, 0);
        encode(*encoder);
        encoder->endEncoding();
        // beforeCommit runs after endEncoding, so whatever it writes reaches the buffers only
        // after the draw was encoded.
        beforeCommit();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
        return bytesOf(*target);
    };
    const std::vector<std::uint8_t> redQuad = [] {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < 16; ++i) bytes.insert(bytes.end(), {0, 0, 255, 255});
        return bytes;
    }();
    // The list draw below asks for three indices, so it draws only 0 1 2; the strip's two
    // zero-area triangles must add nothing to that.
    const auto strip = makeBuffer(std::vector<std::uint32_t>{0, 1, 2, 2, 3});  // 0 1 2, 1 2 2 (none), 2 2 3 (none)
    const auto list = makeBuffer(std::vector<std::uint32_t>{0, 1, 2, 1, 3, 2});
    EXPECT_EQ(draw([&](auto& e) { e.drawIndexedPrimitives(mtl::PrimitiveType::triangleStrip, 5, mtl::IndexType::uint32, strip, 0); }),
              draw([&](auto& e) { e.drawIndexedPrimitives(mtl::PrimitiveType::triangle, 3, mtl::IndexType::uint32, list, 0); }));
    const auto wholeStrip = makeBuffer(std::vector<std::uint32_t>{0, 1, 2, 3});
    // Strip 0 1 2 3 gives triangles 0 1 2 and 1 2 3, which with corners top-left, bottom-left,
    // top-right, bottom-right cover the whole target.
    EXPECT_EQ(draw([&](auto& e) { e.drawIndexedPrimitives(mtl::PrimitiveType::triangleStrip, 4, mtl::IndexType::uint32, wholeStrip, 0); }),
              redQuad);

    // The scissor keeps the writes to columns 1 … 2 of rows 2 … 3.
    const auto scissored = draw([&](auto& e) {
        // The rect's height of 5 from row 2 reaches three rows past the 4 × 4 target; those rows
        // are clipped off.
        e.setScissorRect({1, 2, 2, 5});
        e.drawIndexedPrimitives(mtl::PrimitiveType::triangleStrip, 4, mtl::IndexType::uint32, wholeStrip, 0);
    });
    for (std::size_t y = 0; y < 4; ++y) {
        for (std::size_t x = 0; x < 4; ++x) {
            EXPECT_EQ(scissored[(y * 4 + x) * 4 + 2], (x >= 1 && x <= 2 && y >= 2) ? 255 : 0) << x << "," << y;
        }
    }

    // An indirect draw takes its count and first index as the buffer holds
    // them when the pass runs; a count of nothing draws nothing.
    mtl::DrawIndexedPrimitivesIndirectArguments args{};
    // The buffer starts as all zeros, so the first draw only gives the full quad if the arguments
    // are read when the pass runs.
    auto indirect = device->makeBuffer(&args, sizeof args);
    auto indirectDraw = [&](auto& e) {
        e.drawIndexedPrimitives(mtl::PrimitiveType::triangle, mtl::IndexType::uint32, list, 0, indirect, 0);
    };
    EXPECT_EQ(draw(indirectDraw,
                   [&] {
                       args = {6, 1, 0, 0, 0};
                       std::memcpy(indirect->contents(), &args, sizeof args);
                   }),
              redQuad);
    // args still holds what the callback set; starting at index 3 with three indices draws only
    // the list's second triangle (1 3 2), so the quad is not whole.
    args.indexStart = 3;
    args.indexCount = 3;
    std::memcpy(indirect->contents(), &args, sizeof args);
    EXPECT_NE(draw(indirectDraw), redQuad);
    // With no instances nothing is drawn and the target keeps its clear of zeros.
    args.instanceCount = 0;
    std::memcpy(indirect->contents(), &args, sizeof args);
    EXPECT_EQ(draw(indirectDraw), std::vector<std::uint8_t>(64, 0));
}

// Turned and scaled quads whose coordinates run past the texture, through
// every sampler and blending the stand-in offers, draw the pictures they drew
// before the sampling was made faster (within one level).
TEST_F(RasterizerTest, TurnedQuadsThroughEverySamplerKeepTheirReferencePictures) {
    const auto fixture = qmtest::referenceFixture(41, 29);
    const auto source = makeTexture(41, 29, fixture.bgra);
    // Rotates each corner by `angle` radians about the origin and scales it; turned(0, 1) leaves
    // the quad over the whole target.
    auto turned = [](float angle, float scale) {
        std::vector<float2> corners{{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
        for (auto& p : corners) {
            p = {scale * (p.x * std::cos(angle) - p.y * std::sin(angle)),
                 scale * (p.x * std::sin(angle) + p.y * std::cos(angle))};
        }
        return corners;
    };
    auto sampler = [](mtl::SamplerMinMagFilter filter, mtl::SamplerAddressMode address) {
        mtl::SamplerDescriptor descriptor;
        descriptor.minFilter = descriptor.magFilter = filter;
        descriptor.sAddressMode = descriptor.tAddressMode = address;
        return descriptor;
    };
    using Filter = mtl::SamplerMinMagFilter;
    using Address = mtl::SamplerAddressMode;
    // u runs from −0.2 to 1.25 and v from −0.15 to 1.1, so the quad's edges sample outside the
    // texture, where clampToZero reads zero and clampToEdge repeats the edge texels.
    const std::vector<float2> pastEdges{{-0.2f, 1.1f}, {-0.2f, -0.15f}, {1.25f, -0.15f}, {1.25f, 1.1f}};
    const struct {
        const char* name;
        std::size_t width, height;
        std::vector<float2> positions, coords;
        mtl::SamplerDescriptor sampler;
        bool sourceOver;
        mtl::ClearColor clear;
    } cases[] = {
        {"turned-linear-zero", 70, 52, turned(0.4f, 0.7f), pastEdges, sampler(Filter::linear, Address::clampToZero),
         true, {0.2, 0.4, 0.6, 1}},
        {"turned-linear-edge", 33, 40, turned(-1.0f, 0.9f), pastEdges, sampler(Filter::linear, Address::clampToEdge),
         false, {0, 0, 0, 0}},
        {"turned-nearest-edge", 64, 64, turned(2.5f, 0.8f), pastEdges, sampler(Filter::nearest, Address::clampToEdge),
         true, {0, 0, 0, 0}},
        {"upright-nearest-zero", 90, 30, turned(0, 1), pastEdges, sampler(Filter::nearest, Address::clampToZero),
         false, {1, 1, 1, 1}},
        {"upright-linear-minified", 17, 13, turned(0, 1), fullCoords(), sampler(Filter::linear, Address::clampToZero),
         true, {0, 0, 0, 0}},
    };
    // The stored pictures are found in data/passes, two directories up from this file's directory.
    const auto references = std::filesystem::path(__FILE__).parent_path() / "../../data/passes";
    for (const auto& c : cases) {
        auto target = makeTexture(c.width, c.height);
        drawTexturedQuad(target, source, c.positions, c.coords, c.sampler, c.sourceOver, c.clear);
        EXPECT_TRUE(qmtest::matchesReference(references, c.name, {c.width, c.height, bytesOf(*target)}));
    }
}

}  // namespace
