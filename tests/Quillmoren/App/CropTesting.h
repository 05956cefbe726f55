#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Quillmoren/App/CropType.h"
#include "Quillmoren/App/CropView.h"
#include "platform/cg/ColorSpace.h"
#include "platform/cg/Image.h"
#include "platform/testing/GeometryChecks.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

namespace qmtest {

using namespace quillmoren;

// The crop view as the crop screen lays it out on a phone: 390 × 600 points.
inline constexpr cg::Rect cropViewFrame{0, 0, 390, 600};
// Where a 3 : 4 photo lands in it, and a 1 : 3 one.
inline constexpr cg::Rect portraitArea{10, 160.0 / 3, 370, 1480.0 / 3};
inline constexpr cg::Rect tallArea{295.0 / 3, 10, 580.0 / 3, 580};
// Where "1:1" places its square on the portrait area.
inline constexpr cg::Rect squareOnPortrait{10, 115, 370, 370};

// The colour of tile (column, row) of a tiled photo: red says the column,
// green the row, so every tile differs from every other.
struct Tile {
    int column = 0, row = 0;
    bool operator==(const Tile&) const = default;
};
inline std::uint8_t tileRed(int column) { return static_cast<std::uint8_t>(30 + 40 * column); }
inline std::uint8_t tileGreen(int row) { return static_cast<std::uint8_t>(20 + 40 * row); }

// A bitmap of width × height pixels cut into columns × rows tiles of
// distinct opaque colours, as premultiplied B, G, R, A bytes.
inline std::shared_ptr<const cg::Image> tiledBitmap(std::size_t width, std::size_t height, int columns, int rows) {
    std::vector<std::uint8_t> bytes(width * height * 4);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            std::uint8_t* p = &bytes[(y * width + x) * 4];
            p[0] = 200;
            p[1] = tileGreen(static_cast<int>(y * static_cast<std::size_t>(rows) / height));
            p[2] = tileRed(static_cast<int>(x * static_cast<std::size_t>(columns) / width));
            p[3] = 255;
        }
    }
    return cg::Image::make(width, height, 8, 32, width * 4, cg::ColorSpace::deviceRGB(),
                           cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst,
                                                cg::BitmapInfo::byteOrder32Little),
                           std::move(bytes));
}

// A photo of `points` (a tenth of them in pixels: 3000 × 4000 points are
// 300 × 400 pixels), cut into 4 × 4 tiles.
inline std::shared_ptr<ui::Image> tiledPhoto(cg::Size points) {
    return ui::Image::make(tiledBitmap(static_cast<std::size_t>(points.width / 10),
                                       static_cast<std::size_t>(points.height / 10), 4, 4),
                           0.1);
}

// The tile that pixel (x, y) of a bitmap of B, G, R, A bytes shows.
inline Tile tileAt(const cg::Image& bitmap, std::size_t x, std::size_t y) {
    const std::uint8_t* p = bitmap.row(y) + x * 4;
    return {(p[2] - 30) / 40, (p[1] - 20) / 40};
}

// A window of the phone's size holding a crop view at its origin, so that
// window and crop view coordinates agree and fingers go through the
// window's own hit testing.
class CropViewFixture : public qmtest::HarnessTest {
protected:
    CropViewFixture() {
        cropView->setFrame(cropViewFrame);
        window->addSubview(cropView);
    }

    // Gives the crop view its photo (it is fitted at once) and lets the
    // window lay everything out.
    void show(const std::shared_ptr<ui::Image>& photo) {
        cropView->setImage(photo);
        harness.runUntilIdle();
    }
    void showPortrait() { show(tiledPhoto({3000, 4000})); }

    // What the crop screen does when a format is tapped.
    void choose(CropType type) {
        cropView->cropType = type;
        cropView->updateCropFrame();
        if (type != CropType::aspect_free) cropView->scrollView->setZoomScale(1);
        harness.runUntilIdle();
    }

    GridView& grid() const { return *cropView->gridView; }
    ui::ScrollView& scrollView() const { return *cropView->scrollView; }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<CropView> cropView = CropView::make();
    qmtest::TouchInjector fingers{*window};
};

// Points shown to two decimals, as the worked figures give them.
inline constexpr double twoDecimals = 0.005;

}  // namespace qmtest
