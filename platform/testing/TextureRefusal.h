#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/mtl/Device.h"

namespace qmtest {

// While it lives, the device refuses new textures: every one, or those that
// `refuses` picks (drawables of Metal layers included). The device makes
// textures again once it goes.
class TextureRefusal {
public:
    using Filter = std::function<bool(const mtl::TextureDescriptor&)>;

    explicit TextureRefusal(Filter refuses = [](const mtl::TextureDescriptor&) { return true; },
                            std::shared_ptr<mtl::Device> device = mtl::Device::systemDefault())
        : device_(std::move(device)) {
        device_->setTextureRefusalForTesting(std::move(refuses));
    }
    ~TextureRefusal() { device_->setTextureRefusalForTesting({}); }
    TextureRefusal(const TextureRefusal&) = delete;
    TextureRefusal& operator=(const TextureRefusal&) = delete;

    // A filter for textures of exactly this size.
    static Filter ofSize(std::size_t width, std::size_t height) {
        return [=](const mtl::TextureDescriptor& d) { return d.width == width && d.height == height; };
    }

private:
    std::shared_ptr<mtl::Device> device_;
};

}  // namespace qmtest
