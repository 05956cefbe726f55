// Pictures of the bars, the popups and the shade as a person sees them:
// 390 × 844 at scale 3 over a photo-sized grey rectangle, each written to
// snapshots/toolbar-<name>.png of the build folder and checked against a
// few facts in pixels.
#include <gtest/gtest.h>

#include <QImage>

#include "Quillmoren/Editor/BarCell.h"
#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/GradientView.h"
#include "Quillmoren/Editor/OpacityPopupView.h"
#include "Quillmoren/Editor/SingleSlider.h"
#include "Quillmoren/Editor/WidthPopupView.h"
#include "platform/ca/GradientLayer.h"
#include "platform/ca/Layer.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "tests/Quillmoren/Editor/ToolbarTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

constexpr double scale = 3;
const QColor photoGrey(140, 140, 140);

QColor qcolor(const std::optional<ui::Color>& colour) {
    double r = 0, g = 0, b = 0, a = 0;
    if (colour) colour->getRed(r, g, b, a);
    return QColor::fromRgbF(float(r), float(g), float(b));
}

// The pixel under a point.
QColor at(const QImage& image, cg::Point point) {
    return image.pixelColor(int(point.x * scale), int(point.y * scale));
}

// Whether the pixel under a point is `colour`.
::testing::AssertionResult pixel(const QImage& image, cg::Point point, const QColor& colour, int tolerance) {
    return qmtest::pixelIs(image, int(point.x * scale), int(point.y * scale), colour, tolerance);
}

// Whether at least `share` of the pixels of a rectangle in points are `colour`.
::testing::AssertionResult has(const QImage& image, const cg::Rect& points, const QColor& colour,
                               double share, int tolerance = 12) {
    return qmtest::regionHas(image, qmtest::pixelsOf(points, scale), colour, share, tolerance);
}

class ToolbarSnapshotTest : public ToolbarTest {
protected:
    ToolbarSnapshotTest() { setScreen(390, scale); }

    // The bar at the bottom of the editor's dark background, a grey photo
    // above it that reaches down to `photoBottom` (where a group bar begins).
    void stage(const std::shared_ptr<ui::View>& bar, double photoBottom = 681) {
        host(bar);
        root->setBackgroundColor(ui::AssetCatalog::color("app_bgColor"));
        photo = std::make_shared<ui::View>(
            cg::Rect{0, 60, ui::Screen::main().bounds().width(), photoBottom - 60});
        photo->setBackgroundColor(ui::Color(photoGrey.redF(), photoGrey.greenF(), photoGrey.blueF(), 1));
        root->insertSubview(photo, 0);
    }

    // Lets running animations end, then paints and writes the window.
    QImage picture(const std::string& name) {
        harness.advance(1);
        layout();
        const QImage image = qmtest::snapshot(*window);
        EXPECT_EQ(image.size(), QSize(int(window->bounds().width() * scale), 844 * 3));
        EXPECT_FALSE(qmtest::writeSnapshot(image, "toolbar-" + name).empty());
        return image;
    }

    // A view's frame in window points.
    cg::Rect in(const ui::View& view) const { return view.convertTo(view.bounds(), nullptr); }

    // Facts every group bar shows: its background, white buttons and
    // title, the second cell in the accent colour and the first in white.
    void expectGroupBar(const QImage& image, const GroupToolbar& bar) {
        const cg::Rect frame = in(bar);
        EXPECT_TRUE(pixel(image, {5, frame.maxY() - 5}, qcolor(ui::AssetCatalog::color("app_fgColor")), 2));
        EXPECT_TRUE(has(image, in(*bar.cancelButton), Qt::white, 0.04));
        EXPECT_TRUE(has(image, in(*bar.applyButton), Qt::white, 0.04));
        EXPECT_TRUE(has(image, in(*bar.titleLabel), Qt::white, 0.1));
        const auto& second = static_cast<const BarCell&>(*bar.collectionView->cellForItem({0, 1}));
        const auto& first = static_cast<const BarCell&>(*bar.collectionView->cellForItem({0, 0}));
        EXPECT_TRUE(has(image, in(*second.imageView), accent, 0.04));
        EXPECT_TRUE(has(image, in(*second.titleLabel), accent, 0.05));
        EXPECT_TRUE(has(image, in(*first.imageView), Qt::white, 0.04));
        EXPECT_FALSE(has(image, in(*first.titleLabel), accent, 0.001));  // no accent to speak of
    }

    // The track left of the thumb in the accent colour, the thumb white.
    void expectSliderAt(const QImage& image, const ui::Slider& slider) {
        const cg::Rect thumb = slider.convertTo(slider.thumbRect(), nullptr);
        const cg::Rect track = in(slider);
        EXPECT_TRUE(pixel(image, {thumb.midX(), thumb.midY()}, Qt::white, 8));
        EXPECT_TRUE(has(image, {track.minX() + 4, track.midY() - 1, thumb.minX() - track.minX() - 8, 2},
                        accent, 0.9));
    }

    const QColor accent = qcolor(ui::AssetCatalog::color("app_acColor"));
    std::shared_ptr<ui::View> photo;
};

TEST_F(ToolbarSnapshotTest, TheMainBar) {
    auto bar = Toolbar::make();
    stage(bar);
    tapCell(*bar->collectionView, 1);
    const QImage image = picture("main");
    const cg::Rect frame = in(*bar);
    EXPECT_TRUE(pixel(image, {200, frame.minY() + 1}, qcolor(ui::AssetCatalog::color("app_grayColor")), 2));
    EXPECT_TRUE(pixel(image, {5, frame.maxY() - 5}, qcolor(ui::AssetCatalog::color("app_fgColor")), 2));
    for (const auto& cell : bar->collectionView->visibleCells()) {
        const auto& barCell = static_cast<const BarCell&>(*cell);
        EXPECT_TRUE(has(image, in(*barCell.imageView), Qt::white, 0.1));
        EXPECT_TRUE(has(image, in(*barCell.titleLabel), Qt::white, 0.05));
    }
    EXPECT_TRUE(pixel(image, {195, 300}, photoGrey, 2));
}

TEST_F(ToolbarSnapshotTest, TheFaceBar) {
    auto bar = FaceToolbar::make();
    stage(bar);
    open(*bar);
    tapCell(*bar->collectionView, 1);
    bar->noseSlider->setValue(0.6f);
    const QImage image = picture("face");
    expectGroupBar(image, *bar);
    expectSliderAt(image, *bar->noseSlider);
}

TEST_F(ToolbarSnapshotTest, TheBodyBar) {
    auto bar = BodyToolbar::make();
    stage(bar);
    open(*bar);
    tapCell(*bar->collectionView, 1);
    bar->slimSlider->value = 1.03f;
    bar->slimSlider->updateLayerFrames();
    const QImage image = picture("body");
    expectGroupBar(image, *bar);
    // The fill runs from the centre tick to the thumb; the thumb is white.
    const cg::Rect thumb = bar->slimSlider->convertTo(bar->slimSlider->thumbLayer->frame(), nullptr);
    const cg::Rect slider = in(*bar->slimSlider);
    EXPECT_TRUE(pixel(image, {thumb.midX(), thumb.midY()}, Qt::white, 8));
    EXPECT_TRUE(
        has(image, {slider.midX() + 3, slider.midY() - 1, thumb.minX() - slider.midX() - 4, 2}, accent, 0.9));
    EXPECT_TRUE(pixel(image, {slider.minX() + 20, slider.midY()},
                      qcolor(ui::AssetCatalog::color("app_grayColor")), 4));
}

TEST_F(ToolbarSnapshotTest, TheAdjustBarAt390AndAt320) {
    auto bar = AdjustToolbar::make();
    stage(bar);
    open(*bar);
    tapCell(*bar->collectionView, 1);
    bar->contrastSlider->value = 0.75f;
    bar->contrastSlider->updateLayerFrames();
    expectGroupBar(picture("adjust"), *bar);

    setScreen(320, scale);
    auto narrow = AdjustToolbar::make();
    stage(narrow);
    open(*narrow);
    tapCell(*narrow->collectionView, 1);
    const QImage image = picture("adjust-320");
    expectGroupBar(image, *narrow);
    // Ten points of background before the first cell; the fifth cell runs past the right edge.
    const cg::Rect strip = in(*narrow->collectionView);
    EXPECT_TRUE(qmtest::regionIs(image, qmtest::pixelsOf({0, strip.minY(), 10, strip.height()}, scale),
                                 qcolor(ui::AssetCatalog::color("app_fgColor")), 2));
    EXPECT_GT(cellFrame(*narrow->collectionView, 4).maxX(), 320);
}

TEST_F(ToolbarSnapshotTest, TheManualBar) {
    auto bar = ManualToolbar::make();
    stage(bar);
    open(*bar);
    tapCell(*bar->collectionView, 1);
    bar->shrinkSlider->setValue(90);
    const QImage image = picture("manual");
    expectGroupBar(image, *bar);
    expectSliderAt(image, *bar->shrinkSlider);
}

TEST_F(ToolbarSnapshotTest, TheRetouchBar) {
    auto bar = RetouchToolbar::make();
    stage(bar);
    open(*bar);
    tapCell(*bar->collectionView, 1);
    bar->smoothSliderWidth->setValue(70);
    bar->smoothSliderOpacity->setValue(40);
    const QImage image = picture("retouch");
    expectGroupBar(image, *bar);
    expectSliderAt(image, *bar->smoothSliderWidth);
    expectSliderAt(image, *bar->smoothSliderOpacity);
    EXPECT_TRUE(has(image, in(*bar->imageViewWidth), Qt::white, 0.05, 40));
    EXPECT_TRUE(has(image, in(*bar->imageViewOpacity), Qt::white, 0.05, 40));
}

TEST_F(ToolbarSnapshotTest, ThePopups) {
    stage(Toolbar::make());
    const cg::Rect place{140, 427, 110, 110};  // centred, 60 points below the middle
    const cg::Point centre{195, 482};
    auto width = std::make_shared<WidthPopupView>(place);
    root->addSubview(width);
    width->titleLabel->setText("20");
    QImage image = picture("popup-width-20");
    EXPECT_LT(at(image, centre).lightness(), 60);
    EXPECT_TRUE(pixel(image, {centre.x + 8, centre.y}, Qt::white, 3));  // beyond the 5-point dot
    EXPECT_TRUE(pixel(image, {place.minX() + 0.5, place.minY() + 0.5}, photoGrey, 3));  // the rounded corner
    EXPECT_TRUE(has(image, in(*width->titleLabel), qcolor(ui::AssetCatalog::color("app_fgColor")), 0.05, 30));

    width->width = 100;
    width->titleLabel->setText("100");
    width->layoutGradientLayer();
    image = picture("popup-width-100");
    EXPECT_LT(at(image, {centre.x + 8, centre.y}).lightness(), 200);
    EXPECT_TRUE(pixel(image, {centre.x + 28, centre.y}, Qt::white, 3));
    width->removeFromSuperview();

    auto opacity = std::make_shared<OpacityPopupView>(place);
    root->addSubview(opacity);
    for (const int percent : {0, 50, 100}) {
        opacity->opacity = percent;
        opacity->titleLabel->setText(std::to_string(percent) + "%");
        opacity->layoutGradientLayer();
        image = picture("popup-opacity-" + std::to_string(percent));
        // The dot's middle: white at 0, half way at 50, black at 100.
        EXPECT_NEAR(at(image, centre).lightness(), 255 - 2.55 * percent, 12) << percent;
    }
}

TEST_F(ToolbarSnapshotTest, TheShadeAboveTheMainBar) {
    auto bar = Toolbar::make();
    stage(bar, 784);
    auto shade = std::make_shared<GradientView>();
    shade->setColors({*ui::AssetCatalog::color("app_gtColor1"), *ui::AssetCatalog::color("app_gtColor2")});
    shade->gradientLayer->setStartPoint({0.5, 0});
    shade->gradientLayer->setEndPoint({0.5, 1});
    shade->setAlpha(0.3);
    shade->setUserInteractionEnabled(false);
    shade->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(shade);
    ui::LayoutConstraint::activate({shade->leadingAnchor().constraint(root->leadingAnchor()),
                                    shade->trailingAnchor().constraint(root->trailingAnchor()),
                                    shade->heightAnchor().constraint(48),
                                    shade->bottomAnchor().constraint(bar->topAnchor())});
    const QImage image = picture("shade");
    const cg::Rect frame = in(*shade);
    EXPECT_EQ(frame, (cg::Rect{0, 736, 390, 48}));
    // Clear at the top, a third darker at the bottom.
    EXPECT_TRUE(pixel(image, {195, frame.minY() + 0.4}, photoGrey, 3));
    EXPECT_TRUE(pixel(image, {195, frame.maxY() - 0.4}, photoGrey.darker(100 * 10 / 7), 4));
    EXPECT_LT(at(image, {195, frame.midY()}).lightness(), photoGrey.lightness());
}

}  // namespace
}  // namespace qmtest
