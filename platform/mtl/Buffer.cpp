#include "platform/mtl/Buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace mtl {

Buffer::Buffer(std::size_t length, const void* bytes) : length_(length) {
    // Zeroed pages straight from the allocator; 16-byte aligned like any
    // allocation, so shaders can read their structures in place.
    data_ = std::calloc(length, 1);
    if (!data_) throw std::bad_alloc();
    if (bytes) std::memcpy(data_, bytes, length);
}

Buffer::~Buffer() { std::free(data_); }

}  // namespace mtl
