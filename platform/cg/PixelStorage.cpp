#include "platform/cg/PixelStorage.h"

#include <sys/mman.h>

#include <cstdlib>

namespace cg {
namespace {
constexpr std::size_t hugePage = std::size_t{2} << 20;
constexpr std::size_t mapFrom = std::size_t{1} << 20;
}  // namespace

std::shared_ptr<PixelStorage> PixelStorage::allocate(std::size_t bytes) {
    std::shared_ptr<PixelStorage> storage(new PixelStorage());
    storage->size_ = bytes;
    if (bytes < mapFrom) {
        storage->data_ = static_cast<std::uint8_t*>(std::calloc(bytes == 0 ? 1 : bytes, 1));
        if (storage->data_ == nullptr) return nullptr;
        return storage;
    }
    if (bytes > SIZE_MAX - 2 * hugePage) return nullptr;
    // One huge page more than needed, so the block can start on a huge-page boundary.
    const std::size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
    const std::size_t mappingSize = rounded + hugePage;
    void* mapping = mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    const auto start = (reinterpret_cast<std::uintptr_t>(mapping) + hugePage - 1) / hugePage * hugePage;
    madvise(reinterpret_cast<void*>(start), rounded, MADV_HUGEPAGE);
    storage->mapping_ = mapping;
    storage->mappingSize_ = mappingSize;
    storage->data_ = reinterpret_cast<std::uint8_t*>(start);
    return storage;
}

PixelStorage::~PixelStorage() {
    if (mapping_ != nullptr)
        munmap(mapping_, mappingSize_);
    else
        std::free(data_);
}

}  // namespace cg
