/*
 * Checks and builds 32BGRA pixel buffers whose rows are rounded up to 64 bytes. It gates access to
 * their bytes behind a nesting lock count.
 */
#include "platform/corevideo/PixelBuffer.h"

#include <new>

namespace corevideo {
namespace {

// As large as a texture can be.
constexpr std::size_t kMaximumSide = 16384;

}  // namespace

PixelBuffer::PixelBuffer(std::size_t width, std::size_t height, const PixelBufferAttributes& attributes)
    : width_(width),
      height_(height),
      bytesPerRow_((width * 4 + 63) / 64 * 64),
      attributes_(attributes),
      bytes_(cg::PixelStorage::allocate(bytesPerRow_ * height)) {
    // The constructor reports an allocation failure by throwing; create does not catch it.
    if (!bytes_) throw std::bad_alloc();
}

Return PixelBuffer::create(std::size_t width, std::size_t height, std::uint32_t pixelFormatType,
                           const PixelBufferAttributes& attributes, std::shared_ptr<PixelBuffer>& out) {
    // out is cleared first, so every failing return leaves it empty.
    out.reset();
    if (width == 0 || height == 0 || width > kMaximumSide || height > kMaximumSide) return kReturnInvalidSize;
    if (pixelFormatType != kPixelFormatType32BGRA) return kReturnInvalidPixelFormat;
    // Only attributes that are set are compared; absent ones are ignored.
    if ((attributes.width && *attributes.width != width) || (attributes.height && *attributes.height != height) ||
        (attributes.pixelFormatType && *attributes.pixelFormatType != pixelFormatType)) {
        return kReturnInvalidArgument;
    }
    out = std::make_shared<PixelBuffer>(width, height, attributes);
    return kReturnSuccess;
}

Return PixelBuffer::lockBaseAddress(std::uint64_t) {
    ++locks_;
    return kReturnSuccess;
}

Return PixelBuffer::unlockBaseAddress(std::uint64_t) {
    // An unlock without a matching lock is rejected, so the count never goes below zero. The flags
    // are not read.
    if (locks_ == 0) return kReturnInvalidArgument;
    --locks_;
    return kReturnSuccess;
}

// Gives null unless at least one lock is held.
void* PixelBuffer::baseAddress() { return locks_ > 0 ? bytes_->data() : nullptr; }

}  // namespace corevideo
