#pragma once

#include <memory>

#include "platform/mtl/Device.h"

namespace mtk {

// Loads textures for a device. The program makes one and never asks it for
// anything, so it only keeps its device.
class TextureLoader {
public:
    explicit TextureLoader(std::shared_ptr<mtl::Device> device) : device_(std::move(device)) {}
    const std::shared_ptr<mtl::Device>& device() const { return device_; }

private:
    std::shared_ptr<mtl::Device> device_;
};

}  // namespace mtk
