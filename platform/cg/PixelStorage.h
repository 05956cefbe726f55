#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace cg {

// Zero-filled memory for pixels. Large blocks are mapped straight from the
// system and asked for as transparent huge pages: a photo-sized buffer then
// costs a few page faults instead of thousands. Hand the shared object to
// Image::wrap as the owner of the pixels.
class PixelStorage {
public:
    // Absent when the memory cannot be had.
    static std::shared_ptr<PixelStorage> allocate(std::size_t bytes);

    // ---- Reuse of large blocks ----
    // Large blocks that are let go are kept a while (up to 64 MB in all:
    // one camera picture, what a history step frees and then takes again)
    // and handed to the next allocation that fits, zeroed: pages already
    // mapped cost no page faults. For a caller that writes every byte
    // before reading any, the block comes as it was left, not zeroed.
    static std::shared_ptr<PixelStorage> allocateForOverwrite(std::size_t bytes);
    // ---- end of reuse of large blocks ----
    ~PixelStorage();
    PixelStorage(const PixelStorage&) = delete;
    PixelStorage& operator=(const PixelStorage&) = delete;

    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    PixelStorage() = default;
    static std::shared_ptr<PixelStorage> make(std::size_t bytes, bool zeroed);
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
};

}  // namespace cg
