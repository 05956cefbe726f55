#pragma once

// Small synthetic textures and pixel access for the renderer tests. Pixels
// are B, G, R, A bytes; a texture holds an image bottom-up, so image row y is
// texture row height − 1 − y.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "platform/mtl/Device.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Textures.h"

namespace qmtest {

struct Pixel {
    std::uint8_t b = 0, g = 0, r = 0, a = 0;
    bool operator==(const Pixel&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(r " << int(p.r) << ", g " << int(p.g) << ", b " << int(p.b) << ", a " << int(p.a) << ")";
}

// Pixels of one texture, rows in storage order.
struct PixelImage {
    std::size_t width = 0, height = 0;
    std::vector<Pixel> data;

    PixelImage() = default;
    PixelImage(std::size_t w, std::size_t h, Pixel fill = {}) : width(w), height(h), data(w * h, fill) {}
    Pixel& at(std::size_t x, std::size_t row) { return data[row * width + x]; }
    const Pixel& at(std::size_t x, std::size_t row) const { return data[row * width + x]; }
    // PixelImage coordinates, y down from the top.
    Pixel& fromTop(std::size_t x, std::size_t y) { return at(x, height - 1 - y); }
    const Pixel& fromTop(std::size_t x, std::size_t y) const { return at(x, height - 1 - y); }
    bool operator==(const PixelImage&) const = default;
};

// An opaque image whose every pixel differs from its neighbours.
inline PixelImage noise(std::size_t width, std::size_t height, std::uint32_t seed = 1) {
    PixelImage image(width, height);
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& p : image.data) {
        state = state * 1664525u + 1013904223u;
        p = {static_cast<std::uint8_t>(state >> 24), static_cast<std::uint8_t>(state >> 16),
             static_cast<std::uint8_t>(state >> 8), 255};
    }
    return image;
}

// The same image with its rows in reverse order.
inline PixelImage flipped(const PixelImage& image) {
    PixelImage out(image.width, image.height);
    for (std::size_t row = 0; row < image.height; ++row) {
        for (std::size_t x = 0; x < image.width; ++x) out.at(x, row) = image.at(x, image.height - 1 - row);
    }
    return out;
}

// A fixture with a GPU context loaded from the bundle; it leaves the device as
// it found it.
class RendererTest : public HarnessTest {
protected:
    ~RendererTest() override {
        device->holdCommandBuffersForTesting(false);
        device->setHiddenFunctionNamesForTesting({});
        device->setThreadCount(0);
    }

    // A context whose library lacks the named functions.
    std::shared_ptr<quillmoren::ContextRenderer> contextWithout(std::set<std::string> names) {
        device->setHiddenFunctionNamesForTesting(std::move(names));
        auto made = std::make_shared<quillmoren::ContextRenderer>(mtl::PixelFormat::bgra8Unorm, 1);
        device->setHiddenFunctionNamesForTesting({});
        return made;
    }

    std::shared_ptr<mtl::Texture> makeTexture(std::size_t width, std::size_t height) const {
        return qmtest::makeTexture(*device, width, height);
    }

    std::shared_ptr<mtl::Texture> makeTexture(const PixelImage& image) const {
        return qmtest::makeTexture(*device, image.width, image.height,
                                   reinterpret_cast<const std::uint8_t*>(image.data.data()));
    }

    static PixelImage read(const mtl::Texture& texture) {
        PixelImage image(texture.width(), texture.height());
        texture.getBytes(image.data.data(), texture.width() * 4,
                         mtl::Region::make2D(0, 0, texture.width(), texture.height()), 0);
        return image;
    }

    // Returns once everything committed so far has run.
    void finishGpu() const { qmtest::finishGpuWork(*device); }

    std::shared_ptr<mtl::Device> device = mtl::Device::systemDefault();
    std::shared_ptr<quillmoren::ContextRenderer> context =
        std::make_shared<quillmoren::ContextRenderer>(mtl::PixelFormat::bgra8Unorm, 1);
};

}  // namespace qmtest
