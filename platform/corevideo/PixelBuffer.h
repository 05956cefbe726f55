#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/cg/PixelStorage.h"

namespace corevideo {

// Result codes of the pixel buffer calls.
using Return = std::int32_t;
inline constexpr Return kReturnSuccess = 0;
inline constexpr Return kReturnInvalidArgument = -6661;
inline constexpr Return kReturnAllocationFailed = -6662;
inline constexpr Return kReturnInvalidPixelFormat = -6680;
inline constexpr Return kReturnInvalidSize = -6681;

// Four-character pixel format codes.
inline constexpr std::uint32_t kPixelFormatType32BGRA = 0x42475241;  // 'BGRA'

// The creation attributes the program passes (the keys it sets).
struct PixelBufferAttributes {
    bool metalCompatibility = false;
    bool cgImageCompatibility = false;
    std::optional<std::size_t> width;
    std::optional<std::size_t> height;
    std::optional<std::uint32_t> pixelFormatType;
};

// A 32BGRA image in memory whose rows are padded to 64 bytes. Its base
// address is given out only while it is locked.
class PixelBuffer {
public:
    // Makes a buffer of width × height pixels into `out`. Fails (and leaves
    // `out` absent) for a zero or oversized side, a pixel format other than
    // 32BGRA, or attributes that disagree with the arguments.
    static Return create(std::size_t width, std::size_t height, std::uint32_t pixelFormatType,
                         const PixelBufferAttributes& attributes, std::shared_ptr<PixelBuffer>& out);

    std::size_t width() const { return width_; }
    std::size_t height() const { return height_; }
    std::uint32_t pixelFormatType() const { return kPixelFormatType32BGRA; }
    std::size_t bytesPerRow() const { return bytesPerRow_; }
    const PixelBufferAttributes& attributes() const { return attributes_; }

    // Locks nest; each lock needs its unlock.
    Return lockBaseAddress(std::uint64_t flags);
    Return unlockBaseAddress(std::uint64_t flags);
    // The first byte of row 0 while locked; absent otherwise.
    void* baseAddress();

    // The stand-in's own read access, for conversions.
    const std::uint8_t* bytes() const { return bytes_->data(); }

    PixelBuffer(std::size_t width, std::size_t height, const PixelBufferAttributes& attributes);

private:
    std::size_t width_;
    std::size_t height_;
    std::size_t bytesPerRow_;
    PixelBufferAttributes attributes_;
    // Zero-filled without a pass of its own: fresh pages arrive zero.
    std::shared_ptr<cg::PixelStorage> bytes_;
    int locks_ = 0;
};

}  // namespace corevideo
