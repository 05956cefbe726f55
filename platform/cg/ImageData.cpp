/*
 * Copies an image's bytes into newly allocated pixel storage, returning null when that allocation
 * fails.
 */
#include "platform/cg/ImageData.h"

#include <cstring>

namespace cg {

std::shared_ptr<PixelStorage> copyImageData(const Image& image) {
    const auto bytes = image.data();
    auto copy = PixelStorage::allocate(bytes.size());
    if (!copy) return nullptr;
    std::memcpy(copy->data(), bytes.data(), bytes.size());
    return copy;
}

}  // namespace cg
