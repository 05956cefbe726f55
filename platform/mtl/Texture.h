#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/cg/PixelStorage.h"
#include "platform/mtl/Types.h"

namespace mtl {

struct TextureDescriptor {
    TextureType textureType = TextureType::type2D;
    PixelFormat pixelFormat = PixelFormat::bgra8Unorm;
    std::size_t width = 1;
    std::size_t height = 1;
    std::size_t mipmapLevelCount = 1;
    TextureUsage usage = TextureUsage::shaderRead;
    StorageMode storageMode = StorageMode::shared;

    static TextureDescriptor texture2DDescriptor(PixelFormat format, std::size_t width, std::size_t height,
                                                 bool mipmapped);
};

// A 2D BGRA8Unorm texture in CPU memory, rows as stored (row 0 first), rows
// packed at width × 4 bytes. Made by Device.
class Texture {
public:
    // Largest side the device makes.
    static constexpr std::size_t maximumSide = 16384;

    explicit Texture(const TextureDescriptor& descriptor);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    TextureType textureType() const { return TextureType::type2D; }
    PixelFormat pixelFormat() const { return PixelFormat::bgra8Unorm; }
    std::size_t width() const { return width_; }
    std::size_t height() const { return height_; }
    std::size_t mipmapLevelCount() const { return 1; }
    TextureUsage usage() const { return usage_; }
    StorageMode storageMode() const { return StorageMode::shared; }

    // Copies rows of `bytes` (bytesPerRow apart, at least region width × 4)
    // into the region. A region outside the texture, a level other than 0 or a
    // too-short row stride changes nothing.
    void replace(const Region& region, std::size_t mipmapLevel, const void* bytes, std::size_t bytesPerRow);
    // Copies the region into `bytes`, rows bytesPerRow apart; the same checks.
    void getBytes(void* bytes, std::size_t bytesPerRow, const Region& region, std::size_t mipmapLevel) const;

    // The stand-in's own view of the storage, for the passes.
    std::uint8_t* storage() const { return data_; }
    std::size_t storageBytesPerRow() const { return width_ * 4; }
    // Counts writes by passes and by replace(); a drawable that nothing wrote
    // into is presented as zeros.
    std::uint64_t writeCount() const { return writes_.load(); }
    void noteWritten() { writes_.fetch_add(1); }

private:
    bool validRegion(const Region& region, std::size_t mipmapLevel, std::size_t bytesPerRow) const;

    std::size_t width_;
    std::size_t height_;
    TextureUsage usage_;
    // Zero-filled; a photo-sized texture comes in huge pages.
    std::shared_ptr<cg::PixelStorage> storage_;
    std::uint8_t* data_ = nullptr;
    std::atomic<std::uint64_t> writes_{0};
};

}  // namespace mtl
