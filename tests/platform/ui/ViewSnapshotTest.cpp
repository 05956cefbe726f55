/*
 * Checks that ui::snapshotImage draws views the same way the harness renders them. The first test
 * paints only the top half of a window and compares the snapshot's scale, point size and chosen
 * pixels with qmtest::snapshot of that window. The second shows that a view's bounds origin
 * decides what is drawn, and that a view with no area gives no image.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "platform/cg/Image.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewSnapshot.h"
#include "platform/ui/Window.h"

namespace {

// Pixel coordinates below are point coordinates times this scale; at scale 3, pixel (100, 1500) is
// point (33.3, 500), below the root's 422-point height.
constexpr double scale = qmtest::Harness::screenScale;

ui::Color rgb(int r, int g, int b) {
    // Maps 8-bit channels to the 0–1 range of ui::Color, fully opaque.
    return {r / 255.0, g / 255.0, b / 255.0, 1};
}

class ViewSnapshotTest : public qmtest::HarnessTest {};

TEST_F(ViewSnapshotTest, AWindowsPictureIsItsPaintingAtTheScreensScale) {
    auto window = std::make_shared<ui::Window>();
    auto root = std::make_shared<ui::View>(window->bounds());
    root->setBackgroundColor(ui::Color::white());
    auto box = std::make_shared<ui::View>(cg::Rect{10, 20, 30, 40});
    box->setBackgroundColor(rgb(200, 30, 40));
    auto label = std::make_shared<ui::Label>(cg::Rect{50, 100, 200, 40});
    label->setText("Snapshot");
    root->addSubview(box);
    root->addSubview(label);
    // Half the window is left bare: nothing is painted there.
    root->setFrame({0, 0, 390, 422});
    window->addSubview(root);
    window->layoutIfNeeded();

    const auto image = ui::snapshotImage(*window);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), scale);
    // The image covers the whole window, the unpainted lower half included.
    EXPECT_EQ(image->size(), (cg::Size{390, 844}));
    const QImage picture = cg::toQImage(*image->cgImage()).convertToFormat(QImage::Format_ARGB32);
    const QImage painting = qmtest::snapshot(*window).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), painting.size());

    EXPECT_TRUE(qmtest::regionIs(picture, qmtest::pixelsOf({10, 20, 30, 40}, scale), QColor(200, 30, 40)));
    EXPECT_TRUE(qmtest::pixelIs(picture, 5, 5, Qt::white));
    EXPECT_EQ(qAlpha(picture.pixel(100, 1500)), 0);  // not opaque: the bare half stays clear
    // Pixel for pixel what the window shows, text included.
    for (const QPoint p :
         {QPoint(30, 60), QPoint(119, 179), QPoint(150, 360), QPoint(400, 300), QPoint(100, 1500)})
        EXPECT_EQ(picture.pixel(p), painting.pixel(p)) << p.x() << "," << p.y();
    EXPECT_EQ(picture.copy(qmtest::pixelsOf({50, 100, 200, 40}, scale)),
              painting.copy(qmtest::pixelsOf({50, 100, 200, 40}, scale)));
}

TEST_F(ViewSnapshotTest, AScrolledViewShowsWhatLiesInItsBounds) {
    auto view = std::make_shared<ui::View>(cg::Rect{0, 0, 100, 50});
    auto far = std::make_shared<ui::View>(cg::Rect{100, 0, 100, 50});
    far->setBackgroundColor(rgb(0, 0, 255));
    view->addSubview(far);
    // With the bounds origin at x = 100, the subview spanning x 100–200 covers the whole 100 × 50
    // view.
    view->setBounds({100, 0, 100, 50});

    const auto image = ui::snapshotImage(*view);
    ASSERT_TRUE(image);
    const QImage picture = cg::toQImage(*image->cgImage());
    EXPECT_TRUE(qmtest::regionIs(picture, picture.rect(), QColor(0, 0, 255)));

    // A zero-width view has nothing to draw, so the result is null.
    EXPECT_EQ(ui::snapshotImage(ui::View(cg::Rect{0, 0, 0, 10})), nullptr);
}

}  // namespace
