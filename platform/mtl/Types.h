#pragma once

#include <cstddef>
#include <cstdint>

// Value types and enumerations of the GPU stand-in. Raw values follow the
// platform's, so numbers that the program prints or compares stay the same.
namespace mtl {

enum class PixelFormat : unsigned { invalid = 0, bgra8Unorm = 80 };

enum class TextureType : unsigned { type2D = 2 };

enum class TextureUsage : unsigned { unknown = 0, shaderRead = 1, shaderWrite = 2, renderTarget = 4 };
constexpr TextureUsage operator|(TextureUsage a, TextureUsage b) {
    return static_cast<TextureUsage>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(TextureUsage set, TextureUsage member) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(member)) == static_cast<unsigned>(member);
}

// Every resource lives in CPU memory that the passes read directly.
enum class StorageMode : unsigned { shared = 0 };

enum class ResourceOptions : unsigned { storageModeShared = 0 };

enum class LoadAction : unsigned { dontCare = 0, load = 1, clear = 2 };
enum class StoreAction : unsigned { dontCare = 0, store = 1 };

enum class PrimitiveType : unsigned { triangle = 3, triangleStrip = 4 };
enum class IndexType : unsigned { uint16 = 0, uint32 = 1 };

enum class BlendFactor : unsigned { zero = 0, one = 1, sourceAlpha = 4, oneMinusSourceAlpha = 5 };
enum class BlendOperation : unsigned { add = 0 };

enum class SamplerMinMagFilter : unsigned { nearest = 0, linear = 1 };
enum class SamplerMipFilter : unsigned { notMipmapped = 0, nearest = 1, linear = 2 };
enum class SamplerAddressMode : unsigned { clampToEdge = 0, clampToZero = 4 };

enum class FunctionType : unsigned { vertex = 1, fragment = 2, kernel = 3 };

enum class CommandBufferStatus : unsigned { notEnqueued = 0, enqueued = 1, committed = 2, scheduled = 3, completed = 4 };

struct ClearColor {
    double red = 0, green = 0, blue = 0, alpha = 1;
};

struct Origin {
    std::size_t x = 0, y = 0, z = 0;
};

struct Size {
    std::size_t width = 0, height = 0, depth = 1;
};

struct Region {
    Origin origin;
    Size size;
    static constexpr Region make2D(std::size_t x, std::size_t y, std::size_t width, std::size_t height) {
        return {{x, y, 0}, {width, height, 1}};
    }
};

// Maps normalised device coordinates to the attachment: x from originX
// (x = −1) to originX + width (x = 1), y from originY (y = 1) to
// originY + height (y = −1). A negative height turns the picture upside down.
struct Viewport {
    double originX = 0, originY = 0, width = 0, height = 0, znear = 0, zfar = 1;
    bool operator==(const Viewport&) const = default;
};

// The arguments of an indexed draw that the pass reads from a buffer when it
// runs, so GPU work before it can choose what it draws. The stand-in draws one
// instance (none when instanceCount is 0) from base vertex 0.
struct DrawIndexedPrimitivesIndirectArguments {
    std::uint32_t indexCount = 0;
    std::uint32_t instanceCount = 0;
    std::uint32_t indexStart = 0;
    std::int32_t baseVertex = 0;
    std::uint32_t baseInstance = 0;
};

// The pixels a draw may write: columns x … x + width − 1, rows y … y + height − 1.
struct ScissorRect {
    std::size_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScissorRect&) const = default;
};

}  // namespace mtl
