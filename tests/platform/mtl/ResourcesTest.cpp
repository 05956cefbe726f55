/*
 * Tests how the GPU device creates resources and when it refuses to. They use `device`, `library`
 * and the helpers makeBuffer, makeTexture and bytesOf, which are called here without
 * qualification. Buffers, 2D textures, byte upload and readback, default-library function lookup,
 * and render and compute pipeline states are each built through the device. Every test checks both
 * the properties of what comes back and the inputs for which null comes back instead. No commands
 * are encoded; the tests only create objects and query their state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "tests/platform/mtl/GpuTestSupport.h"

namespace {

using ResourcesTest = qmtest::GpuTest;

// The device is compared by pointer, so two calls must return the same object, and that object
// must not be null.
TEST_F(ResourcesTest, TheSystemDefaultDeviceIsOneObject) {
    EXPECT_EQ(mtl::Device::systemDefault(), mtl::Device::systemDefault());
    EXPECT_NE(mtl::Device::systemDefault(), nullptr);
}

// Three floats make a 12-byte buffer (3 × 4). The bytes must match the source, but the buffer must
// not sit at the source's address, so the data was copied rather than aliased. A buffer made from
// a length alone must read as zeros, and a length of zero gives null whether or not source data is
// passed.
TEST_F(ResourcesTest, BuffersCopyOrZeroFillAndRefuseLengthZero) {
    const std::vector<float> values{1.5f, -2.0f, 3.25f};
    auto copy = makeBuffer(values);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->length(), 12u);
    EXPECT_EQ(std::memcmp(copy->contents(), values.data(), 12), 0);
    EXPECT_NE(copy->contents(), static_cast<const void*>(values.data()));

    auto zeros = device->makeBuffer(64);
    ASSERT_NE(zeros, nullptr);
    const auto* bytes = static_cast<const std::uint8_t*>(zeros->contents());
    // The bytes are unsigned, so their sum is 0 only if every one of the 64 bytes is 0.
    EXPECT_EQ(std::accumulate(bytes, bytes + 64, 0), 0);

    EXPECT_EQ(device->makeBuffer(0), nullptr);
    EXPECT_EQ(device->makeBuffer(values.data(), 0), nullptr);
}

// A texture is expected exactly when `made` is true. Width 1 and width 16384 succeed and 16385
// fails, so 16384 is the widest accepted among these cases. A zero width or height, the invalid
// format and a mipmapped request each give null.
TEST_F(ResourcesTest, TexturesAreMadeOnlyWithinTheirLimits) {
    struct Case {
        std::size_t width, height;
        mtl::PixelFormat format;
        bool mipmapped;
        bool made;
    } cases[] = {
        {1, 1, mtl::PixelFormat::bgra8Unorm, false, true},
        {16384, 1, mtl::PixelFormat::bgra8Unorm, false, true},
        {0, 10, mtl::PixelFormat::bgra8Unorm, false, false},
        {10, 0, mtl::PixelFormat::bgra8Unorm, false, false},
        {16385, 1, mtl::PixelFormat::bgra8Unorm, false, false},
        {4, 4, mtl::PixelFormat::invalid, false, false},
        {4, 4, mtl::PixelFormat::bgra8Unorm, true, false},
    };
    for (const auto& c : cases) {
        auto descriptor = mtl::TextureDescriptor::texture2DDescriptor(c.format, c.width, c.height, c.mipmapped);
        descriptor.usage = mtl::TextureUsage::shaderRead | mtl::TextureUsage::shaderWrite;
        auto texture = device->makeTexture(descriptor);
        EXPECT_EQ(texture != nullptr, c.made) << c.width << "x" << c.height;
        if (texture) {
            EXPECT_EQ(texture->width(), c.width);
            // The OR of the two usage flags set on the descriptor must read back as this single
            // raw value.
            EXPECT_EQ(static_cast<unsigned>(texture->usage()), 3u);
            // The descriptor never sets a storage mode, so shared is what a texture gets by
            // default here.
            EXPECT_EQ(texture->storageMode(), mtl::StorageMode::shared);
            // bgra8Unorm is the only format among the cases that succeed, so every texture made is
            // checked against the same raw format number.
            EXPECT_EQ(static_cast<unsigned>(texture->pixelFormat()), 80u);
        }
    }
}

// Each texel takes 4 bytes, so a row of 3 texels is 12 bytes. The upload uses a stride of 16, so
// each source row ends in 4 bytes of 0xEE. Only the 12 pixel bytes may be kept: bytesOf must
// return 24 packed bytes, where byte i of row y equals y*100+i.
TEST_F(ResourcesTest, ReplaceAndGetBytesHonourRowStridesAndRegions) {
    auto texture = makeTexture(3, 2);
    // Rows of 3 pixels padded to 16 bytes.
    std::vector<std::uint8_t> padded(32, 0xEE);
    for (int y = 0; y < 2; ++y) {
        for (int i = 0; i < 12; ++i) padded[y * 16 + i] = static_cast<std::uint8_t>(y * 100 + i);
    }
    texture->replace(mtl::Region::make2D(0, 0, 3, 2), 0, padded.data(), 16);
    std::vector<std::uint8_t> tight = bytesOf(*texture);
    for (int y = 0; y < 2; ++y) {
        for (int i = 0; i < 12; ++i) EXPECT_EQ(tight[y * 12 + i], y * 100 + i);
    }

    // A sub-region read into a wider stride leaves the padding alone.
    std::vector<std::uint8_t> out(2 * 20, 0x55);
    // The region starts at texel x=1, two texels wide, and is written with a stride of 20. out[0]
    // is byte 4 of row 0, which holds 4, and out[20] is row 1's byte 4, which holds 104. Each row
    // writes only 8 bytes, so out[8] keeps 0x55.
    texture->getBytes(out.data(), 20, mtl::Region::make2D(1, 0, 2, 2), 0);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[20], 104);
    EXPECT_EQ(out[8], 0x55);

    // Out of bounds, a short stride or another level change nothing.
    const std::vector<std::uint8_t> junk(64, 0xFF);
    // This region runs from x=2 to x=4, past the texture's width of 3.
    texture->replace(mtl::Region::make2D(2, 0, 2, 1), 0, junk.data(), 8);
    // A full row of 3 texels needs 12 bytes, but the stride given is 8.
    texture->replace(mtl::Region::make2D(0, 0, 3, 1), 0, junk.data(), 8);
    // Level 1 is asked for on a texture that makeTexture(3, 2) gave no such level. All three calls
    // must leave the bytes equal to `tight`.
    texture->replace(mtl::Region::make2D(0, 0, 1, 1), 1, junk.data(), 4);
    EXPECT_EQ(bytesOf(*texture), tight);
}

TEST_F(ResourcesTest, TheDefaultLibraryHoldsTheTextureFunctionsByName) {
    auto defaultLibrary = device->makeDefaultLibrary();
    ASSERT_NE(defaultLibrary, nullptr);
    auto vertex = defaultLibrary->makeFunction("texture_vertex");
    auto fragment = defaultLibrary->makeFunction("texture_fragment");
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(fragment, nullptr);
    EXPECT_EQ(vertex->functionType(), mtl::FunctionType::vertex);
    EXPECT_EQ(fragment->functionType(), mtl::FunctionType::fragment);
    // Lookup is by exact name: a name that differs only in letter case gives null.
    EXPECT_EQ(defaultLibrary->makeFunction("Texture_vertex"), nullptr);

    // After the hidden names are set, a library made by the device returns null for
    // texture_fragment, while texture_vertex still resolves.
    device->setHiddenFunctionNamesForTesting({"texture_fragment"});
    auto hiding = device->makeDefaultLibrary();
    EXPECT_NE(hiding->makeFunction("texture_vertex"), nullptr);
    EXPECT_EQ(hiding->makeFunction("texture_fragment"), nullptr);
}

// A render pipeline is made only when all of these hold: both functions exist, each sits in the
// slot of its own stage, the vertex outputs cover the varyings the fragment reads, the format is
// valid and the sample count is 1. In the table of test shaders, position_vertex passes 0 varyings
// and color_fragment takes 4, so that pair fails; solid_fragment takes none, so position_vertex
// can feed it.
TEST_F(ResourcesTest, PipelinesAreRefusedWhenFunctionsDoNotFit) {
    struct Case {
        const char* vertex;
        const char* fragment;
        mtl::PixelFormat format;
        std::size_t sampleCount;
        bool made;
    } cases[] = {
        {"color_vertex", "color_fragment", mtl::PixelFormat::bgra8Unorm, 1, true},
        {"position_vertex", "solid_fragment", mtl::PixelFormat::bgra8Unorm, 1, true},
        {"color_vertex", "missing", mtl::PixelFormat::bgra8Unorm, 1, false},
        {"missing", "color_fragment", mtl::PixelFormat::bgra8Unorm, 1, false},
        {"color_fragment", "color_fragment", mtl::PixelFormat::bgra8Unorm, 1, false},  // wrong kind
        {"color_vertex", "position_kernel", mtl::PixelFormat::bgra8Unorm, 1, false},   // wrong kind
        {"position_vertex", "color_fragment", mtl::PixelFormat::bgra8Unorm, 1, false},  // varyings missing
        {"color_vertex", "color_fragment", mtl::PixelFormat::invalid, 1, false},
        {"color_vertex", "color_fragment", mtl::PixelFormat::bgra8Unorm, 4, false},
    };
    for (const auto& c : cases) {
        mtl::RenderPipelineDescriptor descriptor;
        descriptor.vertexFunction = library->makeFunction(c.vertex);
        descriptor.fragmentFunction = library->makeFunction(c.fragment);
        descriptor.sampleCount = c.sampleCount;
        descriptor.colorAttachments[0].pixelFormat = c.format;
        std::string error;
        // The error text is written only into the failure message, so a refused pipeline's reason
        // shows in the output.
        EXPECT_EQ(device->makeRenderPipelineState(descriptor, &error) != nullptr, c.made)
            << c.vertex << " + " << c.fragment << ": " << error;
    }

    // Only a kernel function gives a compute pipeline state; a vertex function or null gives null.
    // This kernel's threadExecutionWidth must be 32.
    auto kernel = device->makeComputePipelineState(library->makeFunction("position_kernel"));
    ASSERT_NE(kernel, nullptr);
    EXPECT_EQ(kernel->threadExecutionWidth(), 32u);
    EXPECT_EQ(device->makeComputePipelineState(library->makeFunction("color_vertex")), nullptr);
    EXPECT_EQ(device->makeComputePipelineState(nullptr), nullptr);
}

}  // namespace
