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
    // Large blocks that are let go are kept a while (up to 256 MB in all:
    // four camera pictures, what an edit frees and then takes again) and
    // handed to the next allocation that fits, zeroed: pages already mapped
    // cost no page faults, which a fresh picture-sized block pays thousands
    // of on the thread that first writes it. For a caller that writes every
    // byte before reading any, the block comes as it was left, not zeroed.
    static std::shared_ptr<PixelStorage> allocateForOverwrite(std::size_t bytes);
    // Maps and touches blocks for allocations of `bytes` until `count` of
    // them are kept (as far as the pool has room): run off the main thread
    // ahead of the edits of a new picture, so that its first edits do not
    // wait for the pages.
    static void keepReady(std::size_t bytes, std::size_t count);
    // Unmaps the kept blocks, before work that needs the memory for
    // something else (encoding a file).
    static void letGoOfKeptBlocks();
    // ---- end of reuse of large blocks ----
    ~PixelStorage();
    PixelStorage(const PixelStorage&) = delete;
    PixelStorage& operator=(const PixelStorage&) = delete;

    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    PixelStorage() = default;
    // `pooled`: a kept block may serve; otherwise the block is mapped anew.
    static std::shared_ptr<PixelStorage> make(std::size_t bytes, bool zeroed, bool pooled = true);
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
};

}  // namespace cg
