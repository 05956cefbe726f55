#pragma once

// Self-drawing renderers on a paused Metal view of a few pixels, frames
// drawn one by one with draw(), a data source that counts its asks, and the
// pictures the frames present, read back as B, G, R, A bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Quillmoren/Canvas/SelfDrawing/Renderer.h"
#include "platform/mtk/View.h"
#include "platform/mtl/Device.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Textures.h"

namespace qmtest {

using namespace quillmoren;

using Bytes = std::vector<std::uint8_t>;

// Hands out one texture (or none) and counts the asks.
class CountingSource : public RendererDataSource {
public:
    std::shared_ptr<mtl::Texture> texture(Renderer&) override {
        ++asks;
        if (onAsk) onAsk();
        return current;
    }
    std::shared_ptr<mtl::Texture> current;
    int asks = 0;
    std::function<void()> onAsk;
};

// An opaque picture of `width` × `height` pixels whose every pixel differs
// from its neighbours, B, G, R, A, rows in order.
Bytes noisePicture(std::size_t width, std::size_t height, std::uint32_t seed = 1);
// The same picture with its rows in reverse order.
Bytes rowsReversed(const Bytes& picture, std::size_t width, std::size_t height);
// `count` pixels of one colour.
Bytes filled(std::size_t count, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a = 255);

class SelfDrawingTest : public qmtest::HarnessTest {
protected:
    // The drawable's pixels (the view is a third of this in points).
    static constexpr std::size_t width = 12, height = 18;

    SelfDrawingTest();
    ~SelfDrawingTest() override;

    // A renderer of type R for the view, built while the library lacks the
    // `hidden` functions, the view's delegate with the counting source as
    // its data source.
    template <class R>
    std::shared_ptr<R> make(const std::set<std::string>& hidden = {}) {
        device->setHiddenFunctionNamesForTesting(hidden);
        auto renderer = Renderer::make<R>(*view);
        device->setHiddenFunctionNamesForTesting({});
        renderer->dataSource = source;
        view->setDelegate(renderer);
        return renderer;
    }

    std::shared_ptr<mtl::Texture> texture(const Bytes& picture, std::size_t w = width, std::size_t h = height) const {
        return qmtest::makeTexture(*device, w, h, picture.data());
    }
    // Draws one frame and waits until the GPU has run all committed work.
    void frame() {
        view->draw();
        qmtest::finishGpuWork(*device);
    }
    std::size_t presents() const { return view->metalLayer()->presentCount(); }
    // The last presented picture.
    Bytes presented() const {
        const auto shown = view->metalLayer()->presentedTexture();
        return shown ? qmtest::textureBytes(*shown) : Bytes{};
    }

    std::shared_ptr<mtl::Device> device = mtl::Device::systemDefault();
    std::shared_ptr<mtk::View> view;
    std::shared_ptr<CountingSource> source = std::make_shared<CountingSource>();
};

}  // namespace qmtest
