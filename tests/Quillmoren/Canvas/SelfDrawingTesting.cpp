/*
 * Builds test pictures as B, G, R, A byte vectors and sets up the fixture shared by the
 * self-drawing tests. The constructor makes a paused view whose drawable is exactly width × height
 * pixels. The destructor stops holding command buffers and waits for the GPU, so a test that held
 * its work leaves none running.
 */
#include "tests/Quillmoren/Canvas/SelfDrawingTesting.h"

#include <cstring>

namespace qmtest {

using namespace quillmoren;

// Each pixel advances a 32-bit state that wraps modulo 2^32 and takes its three high bytes as B,
// G, R. The same seed always gives the same picture.
Bytes noisePicture(std::size_t width, std::size_t height, std::uint32_t seed) {
    Bytes picture(width * height * 4);
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < width * height; ++i) {
        state = state * 1664525u + 1013904223u;
        picture[i * 4 + 0] = static_cast<std::uint8_t>(state >> 24);
        picture[i * 4 + 1] = static_cast<std::uint8_t>(state >> 16);
        picture[i * 4 + 2] = static_cast<std::uint8_t>(state >> 8);
        picture[i * 4 + 3] = 255;
    }
    return picture;
}

Bytes rowsReversed(const Bytes& picture, std::size_t width, std::size_t height) {
    Bytes out(picture.size());
    const std::size_t row = width * 4;
    // Output row y comes from input row height − 1 − y: with a height of 18, row 0 is the source's
    // row 17. The picture must hold width × height × 4 bytes.
    for (std::size_t y = 0; y < height; ++y) std::memcpy(&out[y * row], &picture[(height - 1 - y) * row], row);
    return out;
}

Bytes filled(std::size_t count, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a) {
    Bytes out(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        out[i * 4] = b;
        out[i * 4 + 1] = g;
        out[i * 4 + 2] = r;
        out[i * 4 + 3] = a;
    }
    return out;
}

SelfDrawingTest::SelfDrawingTest() {
    const double scale = qmtest::Harness::screenScale;
    // The view's size in points is the pixel size divided by the screen scale, so the drawable
    // comes out at width × height pixels. At scale 3, for example, 4 × 6 points give 12 × 18
    // pixels.
    view = std::make_shared<mtk::View>(cg::Rect(0, 0, width / scale, height / scale), device);
    view->setPaused(true);
    // Pixels that a frame leaves uncovered show opaque blue.
    view->setClearColor({0, 0, 1, 1});
}

SelfDrawingTest::~SelfDrawingTest() {
    // Holding is switched off before the wait, so the wait runs with no command buffers still
    // being held.
    device->holdCommandBuffersForTesting(false);
    qmtest::finishGpuWork(*device);
}

}  // namespace qmtest
