#pragma once

#include <cstddef>
#include <memory>

#include "platform/mtl/Types.h"

namespace mtl {

// Memory shared by the CPU and the passes: contents() is the very memory that
// later command buffers read and write. Made by Device.
class Buffer {
public:
    Buffer(std::size_t length, const void* bytes);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    void* contents() const { return data_; }
    std::size_t length() const { return length_; }

private:
    void* data_ = nullptr;
    std::size_t length_ = 0;
};

}  // namespace mtl
