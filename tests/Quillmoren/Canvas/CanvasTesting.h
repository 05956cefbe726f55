#pragma once

// A 390 × 600 canvas in a window at the harness's screen scale (3), driven by
// the editor double; the passes of its GPU queue are logged, so tests read
// what reached each shader.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Quillmoren/Canvas/CanvasView.h"
#include "platform/cg/ColorSpace.h"
#include "platform/cg/Image.h"
#include "platform/testing/Harness.h"
#include "platform/testing/PassLog.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Window.h"
#include "tests/Quillmoren/Canvas/EditorDouble.h"

namespace qmtest {

inline constexpr cg::Rect canvasFrame{0, 0, 390, 600};

struct Bgra {
    std::uint8_t b = 0, g = 0, r = 0, a = 255;
    bool operator==(const Bgra&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Bgra& p) {
    return out << "(r " << int(p.r) << ", g " << int(p.g) << ", b " << int(p.b) << ", a " << int(p.a) << ")";
}

// An opaque picture, rows top-down, `pixel(x, y)` giving each pixel.
template <class Pixel>
std::shared_ptr<ui::Image> makeImage(std::size_t width, std::size_t height, Pixel pixel,
                                     cg::ImageAlphaInfo alpha = cg::ImageAlphaInfo::premultipliedFirst) {
    std::vector<std::uint8_t> bytes(width * height * 4);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const Bgra p = pixel(x, y);
            std::uint8_t* out = &bytes[(y * width + x) * 4];
            out[0] = p.b, out[1] = p.g, out[2] = p.r, out[3] = p.a;
        }
    }
    return ui::Image::make(cg::Image::make(width, height, 8, 32, width * 4, cg::ColorSpace::deviceRGB(),
                                           cg::BitmapInfo::make(alpha, cg::BitmapInfo::byteOrder32Little),
                                           std::move(bytes)));
}

// A smooth opaque pattern, so that warps move visible detail.
inline std::shared_ptr<ui::Image> patternImage(std::size_t width, std::size_t height,
                                               cg::ImageAlphaInfo alpha = cg::ImageAlphaInfo::premultipliedFirst) {
    return makeImage(
        width, height,
        [&](std::size_t x, std::size_t y) {
            return Bgra{static_cast<std::uint8_t>(x * 255 / width), static_cast<std::uint8_t>(y * 255 / height),
                        static_cast<std::uint8_t>((x + y) % 64 * 4), 255};
        },
        alpha);
}

// A texture's pixels, rows in storage order.
inline std::vector<Bgra> pixelsOf(const mtl::Texture& texture) {
    std::vector<Bgra> pixels(texture.width() * texture.height());
    texture.getBytes(pixels.data(), texture.width() * 4, mtl::Region::make2D(0, 0, texture.width(), texture.height()),
                     0);
    return pixels;
}

// An image's pixels, rows top-down.
inline std::vector<Bgra> pixelsOf(const ui::Image& image) {
    const auto& bitmap = *image.cgImage();
    std::vector<Bgra> pixels(bitmap.width() * bitmap.height());
    for (std::size_t y = 0; y < bitmap.height(); ++y) {
        std::memcpy(&pixels[y * bitmap.width()], bitmap.row(y), bitmap.width() * 4);
    }
    return pixels;
}

// The floats of the uniform slots of a step, from `firstSlot` on, in order.
inline std::vector<float> uniformsOf(const qmtest::PassLog::Step& step, std::size_t firstSlot = 0) {
    std::vector<float> out;
    for (const auto& [index, slot] : step.fragmentSlots) {
        if (index < firstSlot) continue;
        for (float value : slot.floats()) out.push_back(value);
    }
    return out;
}

class CanvasTest : public qmtest::HarnessTest {
protected:
    CanvasTest() {
        // As the editor builds it: a zero frame, then sized by layout.
        window->addSubview(canvas);
        canvas->setFrame(canvasFrame);
        canvas->layoutIfNeeded();
    }

    ~CanvasTest() override {
        mtl::Device::systemDefault()->setHiddenFunctionNamesForTesting({});
    }

    // Returns once everything committed so far has run and its frames have
    // reached their layers.
    void finishGpu() {
        auto commandBuffer = canvas->context->commandQueue->makeCommandBuffer();
        commandBuffer->commit();
        commandBuffer->waitUntilCompleted();
        harness.runUntilIdle();
    }

    const qmtest::PassLog& passes() const { return *log; }
    std::vector<qmtest::PassLog::Step> stepsOf(const std::string& function) const { return log->stepsOf(function); }

    std::shared_ptr<mtl::Texture> presented() {
        finishGpu();
        return canvas->bufferView->canvasMetalLayer->presentedTexture();
    }

    std::size_t historyCount() const { return editor->local->history.size(); }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(canvasFrame);
    std::shared_ptr<CanvasView> canvas = CanvasView::make();
    std::shared_ptr<EditorDouble> editor = EditorDouble::make(canvas);
    std::unique_ptr<qmtest::PassLog> log = std::make_unique<qmtest::PassLog>(canvas->context->commandQueue);
    qmtest::TouchInjector fingers{*window};
};

}  // namespace qmtest
