/*
 * Builds texture descriptors and backs each Texture with pixel storage of width × height × 4
 * bytes. replace and getBytes check a region, then copy it row by row between that storage and
 * caller memory, and spread the rows over OpenMP threads once the region reaches 4 MiB. replace
 * also bumps the write count that passes use.
 */
#include "platform/mtl/Texture.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace mtl {
namespace {

// Copies of at least this many bytes spread over the cores.
constexpr std::size_t kSpreadBytes = std::size_t{1} << 22;

}  // namespace

TextureDescriptor TextureDescriptor::texture2DDescriptor(PixelFormat format, std::size_t width, std::size_t height,
                                                         bool mipmapped) {
    TextureDescriptor descriptor;
    descriptor.pixelFormat = format;
    descriptor.width = width;
    descriptor.height = height;
    std::size_t levels = 1;
    if (mipmapped) {
        // Counts halvings of the larger side down to 1. A 100 × 60 texture gives 100, 50, 25, 12,
        // 6, 3, 1, so 7 levels.
        for (std::size_t side = width > height ? width : height; side > 1; side /= 2) ++levels;
    }
    descriptor.mipmapLevelCount = levels;
    return descriptor;
}

Texture::Texture(const TextureDescriptor& descriptor)
    : width_(descriptor.width), height_(descriptor.height), usage_(descriptor.usage) {
    storage_ = cg::PixelStorage::allocate(width_ * height_ * 4);
    // A null allocation is reported as an exception, so data_ is never null in a constructed
    // texture.
    if (!storage_) throw std::bad_alloc();
    data_ = storage_->data();
}

Texture::~Texture() = default;

bool Texture::validRegion(const Region& region, std::size_t mipmapLevel, std::size_t bytesPerRow) const {
    const auto& o = region.origin;
    const auto& s = region.size;
    // The origin is checked first, so width_ − o.x and height_ − o.y cannot wrap. A zero-sized
    // region at the far edge passes.
    return mipmapLevel == 0 && o.z == 0 && s.depth == 1 && o.x <= width_ && o.y <= height_ &&
           s.width <= width_ - o.x && s.height <= height_ - o.y && bytesPerRow >= s.width * 4;
}

void Texture::replace(const Region& region, std::size_t mipmapLevel, const void* bytes, std::size_t bytesPerRow) {
    if (!bytes || !validRegion(region, mipmapLevel, bytesPerRow)) return;
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    const std::size_t rowBytes = region.size.width * 4;
    const auto rows = static_cast<long long>(region.size.height);
#pragma omp parallel for schedule(static) if (rowBytes * region.size.height >= kSpreadBytes)
    for (long long row = 0; row < rows; ++row) {
        const auto r = static_cast<std::size_t>(row);
        std::memcpy(data_ + (region.origin.y + r) * storageBytesPerRow() + region.origin.x * 4, from + r * bytesPerRow,
                    rowBytes);
    }
    // Counted once per accepted call, even when the region is empty.
    noteWritten();
}

void Texture::getBytes(void* bytes, std::size_t bytesPerRow, const Region& region, std::size_t mipmapLevel) const {
    if (!bytes || !validRegion(region, mipmapLevel, bytesPerRow)) return;
    auto* to = static_cast<std::uint8_t*>(bytes);
    const std::size_t rowBytes = region.size.width * 4;
    const auto rows = static_cast<long long>(region.size.height);
#pragma omp parallel for schedule(static) if (rowBytes * region.size.height >= kSpreadBytes)
    for (long long row = 0; row < rows; ++row) {
        const auto r = static_cast<std::size_t>(row);
        std::memcpy(to + r * bytesPerRow, data_ + (region.origin.y + r) * storageBytesPerRow() + region.origin.x * 4,
                    rowBytes);
    }
}

}  // namespace mtl
