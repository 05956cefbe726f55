/*
 * Tests the rules PixelBuffer::create applies to size, format and attributes, the row padding of a
 * 32-bit BGRA buffer, and the fact that the base address is reachable only between lockBaseAddress
 * and unlockBaseAddress. The image test fills two rows through the locked base address, using
 * bytesPerRow as the row step, and unlocks. It then converts the buffer with
 * corevideo::createImage and checks that the image keeps the buffer's stride and sets the unused
 * fourth byte of each pixel to 255.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/corevideo/ImageConversion.h"
#include "platform/corevideo/PixelBuffer.h"

namespace {

using corevideo::PixelBuffer;

// Builds attributes whose width and height match the requested buffer, in 32-bit BGRA with Metal
// and CG image compatibility set; create compares them with its own arguments, so the last case
// (attributes for 4 × 2, buffer of 3 × 2) is refused.
corevideo::PixelBufferAttributes attributesFor(std::size_t width, std::size_t height) {
    corevideo::PixelBufferAttributes attributes;
    attributes.metalCompatibility = true;
    attributes.cgImageCompatibility = true;
    attributes.width = width;
    attributes.height = height;
    attributes.pixelFormatType = corevideo::kPixelFormatType32BGRA;
    return attributes;
}

TEST(PixelBufferTest, CreationChecksSizeFormatAndAttributes) {
    // Each row pairs one set of inputs with the return code expected: a zero width, a height of
    // 16385 and an unsupported format each fail before the empty attributes are looked at, as
    // their own codes show.
    struct Case {
        std::size_t width, height;
        std::uint32_t format;
        corevideo::PixelBufferAttributes attributes;
        corevideo::Return expected;
    } cases[] = {
        {3, 2, corevideo::kPixelFormatType32BGRA, attributesFor(3, 2), corevideo::kReturnSuccess},
        {0, 2, corevideo::kPixelFormatType32BGRA, {}, corevideo::kReturnInvalidSize},
        {3, 16385, corevideo::kPixelFormatType32BGRA, {}, corevideo::kReturnInvalidSize},
        {3, 2, 0x32767579 /* '2vuy' */, {}, corevideo::kReturnInvalidPixelFormat},
        {3, 2, corevideo::kPixelFormatType32BGRA, attributesFor(4, 2), corevideo::kReturnInvalidArgument},
    };
    for (const auto& c : cases) {
        // out starts non-null, so the check below proves that create clears the pointer on every
        // failure instead of leaving the earlier value in place.
        auto out = std::make_shared<PixelBuffer>(1, 1, corevideo::PixelBufferAttributes{});
        EXPECT_EQ(PixelBuffer::create(c.width, c.height, c.format, c.attributes, out), c.expected) << c.width;
        EXPECT_EQ(out != nullptr, c.expected == corevideo::kReturnSuccess);
    }
}

TEST(PixelBufferTest, RowsArePaddedAndTheBaseAddressIsGivenOnlyWhileLocked) {
    std::shared_ptr<PixelBuffer> buffer;
    ASSERT_EQ(PixelBuffer::create(3, 2, corevideo::kPixelFormatType32BGRA, attributesFor(3, 2), buffer),
              corevideo::kReturnSuccess);
    // Three BGRA pixels need 3 × 4 = 12 bytes, yet a row takes 64, so code that walks rows must
    // step by bytesPerRow and never by width × 4.
    EXPECT_EQ(buffer->bytesPerRow(), 64u);
    EXPECT_EQ(buffer->baseAddress(), nullptr);
    // An unlock with no matching lock is refused and changes nothing.
    EXPECT_EQ(buffer->unlockBaseAddress(0), corevideo::kReturnInvalidArgument);
    EXPECT_EQ(buffer->lockBaseAddress(0), corevideo::kReturnSuccess);
    EXPECT_NE(buffer->baseAddress(), nullptr);
    EXPECT_EQ(buffer->unlockBaseAddress(0), corevideo::kReturnSuccess);
    EXPECT_EQ(buffer->baseAddress(), nullptr);
}

TEST(PixelBufferTest, TheImageOfABufferKeepsRowsAndStrideAndFillsTheSkippedBytes) {
    std::shared_ptr<PixelBuffer> buffer;
    PixelBuffer::create(2, 2, corevideo::kPixelFormatType32BGRA, attributesFor(2, 2), buffer);
    buffer->lockBaseAddress(0);
    auto* base = static_cast<std::uint8_t*>(buffer->baseAddress());
    // The fourth bytes written here (0, 7, 40, 80) are all replaced by 255 in the image, so their
    // values do not matter.
    const std::uint8_t top[8] = {1, 2, 3, 0, 4, 5, 6, 7};
    const std::uint8_t bottom[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    std::memcpy(base, top, 8);
    // The second row starts bytesPerRow bytes after the first, not 8, because rows are padded.
    std::memcpy(base + buffer->bytesPerRow(), bottom, 8);
    buffer->unlockBaseAddress(0);

    const auto image = corevideo::createImage(*buffer);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 2u);
    EXPECT_EQ(image->bitsPerComponent(), 8u);
    EXPECT_EQ(image->bitsPerPixel(), 32u);
    // The image keeps the padded stride of the buffer, so row(1) lies bytesPerRow bytes after
    // row(0).
    EXPECT_EQ(image->bytesPerRow(), buffer->bytesPerRow());
    EXPECT_EQ(image->bitmapInfo(), 8198u);  // none-skip-first, 32-bit little-endian
    EXPECT_EQ(image->alphaInfo(), cg::ImageAlphaInfo::noneSkipFirst);
    const std::vector<std::uint8_t> row0(image->row(0), image->row(0) + 8), row1(image->row(1), image->row(1) + 8);
    EXPECT_EQ(row0, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
    EXPECT_EQ(row1, (std::vector<std::uint8_t>{10, 20, 30, 255, 50, 60, 70, 255}));
}

}  // namespace
