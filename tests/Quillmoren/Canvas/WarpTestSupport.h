#pragma once

// Small opaque images, textures made from them and measurements of where a
// warp moved things, for the effect renderers' tests.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "platform/ca/MetalLayer.h"
#include "platform/mtl/Device.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Textures.h"

namespace qmtest {

// BGRA bytes, rows as a texture stores them (row 0 = the image's bottom row
// for the canvas's textures).
struct WarpImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgra;

    WarpImage() = default;
    WarpImage(int w, int h) : width(w), height(h), bgra(static_cast<std::size_t>(w) * h * 4, 255) {}

    std::uint8_t* at(int x, int row) { return &bgra[(static_cast<std::size_t>(row) * width + x) * 4]; }
    const std::uint8_t* at(int x, int row) const {
        return &bgra[(static_cast<std::size_t>(row) * width + x) * 4];
    }
    void set(int x, int row, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
        auto* p = at(x, row);
        p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
    }
    // The same image with its rows in reverse order.
    WarpImage flipped() const {
        WarpImage out(width, height);
        for (int row = 0; row < height; ++row) {
            std::copy_n(at(0, height - 1 - row), width * 4, out.at(0, row));
        }
        return out;
    }
    bool operator==(const WarpImage&) const = default;
};

// A smooth, opaque pattern: blue follows x, green follows the row, red both.
inline WarpImage gradient(int width, int height) {
    WarpImage image(width, height);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            image.set(x, row, static_cast<std::uint8_t>(x % 256), static_cast<std::uint8_t>(row % 256),
                      static_cast<std::uint8_t>((x * 3 + row * 5) % 256));
        }
    }
    return image;
}

// Grey, with a dark disc of `radius` pixels centred on pixel (x, row).
inline WarpImage dot(int width, int height, int x, int row, double radius) {
    WarpImage image(width, height);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const bool inside = std::hypot(c - x, r - row) <= radius;
            const std::uint8_t v = inside ? 0 : 160;
            image.set(c, r, v, v, v);
        }
    }
    return image;
}

// Pixels passing `test`: how many, and their centroid (pixel centres).
struct Blob {
    int count = 0;
    double x = 0, row = 0;
};
inline Blob blob(const WarpImage& image, const std::function<bool(const std::uint8_t*)>& test) {
    Blob b;
    for (int row = 0; row < image.height; ++row) {
        for (int x = 0; x < image.width; ++x) {
            if (!test(image.at(x, row))) continue;
            ++b.count;
            b.x += x + 0.5;
            b.row += row + 0.5;
        }
    }
    if (b.count > 0) b.x /= b.count, b.row /= b.count;
    return b;
}
inline Blob darkPixels(const WarpImage& image) {
    return blob(image, [](const std::uint8_t* p) { return p[1] < 80; });
}
// Pixels that differ from `before` by more than `tolerance` in some channel.
inline Blob changedPixels(const WarpImage& before, const WarpImage& after, int tolerance = 2) {
    Blob b;
    for (int row = 0; row < before.height; ++row) {
        for (int x = 0; x < before.width; ++x) {
            const auto* p = before.at(x, row);
            const auto* q = after.at(x, row);
            bool changed = false;
            for (int k = 0; k < 4; ++k) changed = changed || std::abs(p[k] - q[k]) > tolerance;
            if (!changed) continue;
            ++b.count;
            b.x += x + 0.5;
            b.row += row + 0.5;
        }
    }
    if (b.count > 0) b.x /= b.count, b.row /= b.count;
    return b;
}

// A fixture with the program's GPU context; it leaves the device as it found it.
class WarpRendererTest : public HarnessTest {
protected:
    ~WarpRendererTest() override {
        device->holdCommandBuffersForTesting(false);
        device->setHiddenFunctionNamesForTesting({});
    }

    std::shared_ptr<quillmoren::ContextRenderer> makeContext() {
        return std::make_shared<quillmoren::ContextRenderer>(mtl::PixelFormat::bgra8Unorm, 1);
    }

    std::shared_ptr<mtl::Texture> texture(int width, int height) {
        return qmtest::makeTexture(*device, static_cast<std::size_t>(width), static_cast<std::size_t>(height));
    }
    std::shared_ptr<mtl::Texture> texture(const WarpImage& image) {
        return qmtest::makeTexture(*device, static_cast<std::size_t>(image.width),
                                   static_cast<std::size_t>(image.height), image.bgra.data());
    }
    static WarpImage imageOf(const mtl::Texture& t) {
        WarpImage image(static_cast<int>(t.width()), static_cast<int>(t.height()));
        image.bgra = qmtest::textureBytes(t);
        return image;
    }

    // Returns once everything committed so far has completed.
    void finishGpuWork() { qmtest::finishGpuWork(*device); }

    // A Metal layer whose drawables are width × height pixels.
    std::shared_ptr<ca::MetalLayer> layer(double width, double height) {
        return qmtest::metalLayer(device, width, height);
    }

    std::shared_ptr<mtl::Device> device = mtl::Device::systemDefault();
    std::shared_ptr<quillmoren::ContextRenderer> context = makeContext();
};

}  // namespace qmtest
