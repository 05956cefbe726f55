#include <gtest/gtest.h>

#include <QColor>

#include "platform/ca/GradientLayer.h"
#include "platform/ca/Layer.h"
#include "platform/ca/Renderer.h"
#include "platform/ca/Transaction.h"
#include "platform/cg/ColorSpace.h"
#include "platform/cg/Image.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"

namespace {

using RendererTest = qmtest::HarnessTest;

std::shared_ptr<ca::Layer> box(cg::Rect frame, std::optional<cg::Color> color) {
    auto layer = std::make_shared<ca::Layer>();
    layer->setFrame(frame);
    layer->setBackgroundColor(color);
    return layer;
}

TEST_F(RendererTest, PaintsBackgroundsBordersClipsOpacityAndHiddenLayersAtTheScreenScale) {
    auto root = box({0, 0, 40, 20}, cg::Color::white());
    // A red square with a 2-point blue border.
    auto bordered = box({0, 0, 10, 10}, cg::Color{1, 0, 0, 1});
    bordered->setBorderWidth(2);
    bordered->setBorderColor(cg::Color{0, 0, 1, 1});
    root->addSublayer(bordered);
    // A clipping parent: its green child reaches beyond it, but only the
    // parent's bounds show.
    auto clip = box({10, 0, 10, 10}, std::nullopt);
    clip->setMasksToBounds(true);
    clip->addSublayer(box({5, 5, 20, 20}, cg::Color{0, 1, 0, 1}));
    root->addSublayer(clip);
    // Half-transparent black over white: a middle grey, overlaps included.
    auto faded = box({20, 0, 10, 10}, cg::Color::black());
    faded->setOpacity(0.5);
    faded->addSublayer(box({0, 0, 5, 5}, cg::Color::black()));
    root->addSublayer(faded);
    auto hidden = box({30, 0, 10, 10}, cg::Color{1, 0, 0, 1});
    hidden->setHidden(true);
    root->addSublayer(hidden);
    // An unclipped child drawn outside its parent.
    auto small = box({0, 10, 2, 2}, std::nullopt);
    small->addSublayer(box({30, 5, 4, 4}, cg::Color{0, 0, 1, 1}));
    root->addSublayer(small);

    const QImage image = qmtest::snapshot(*root, 2.0);
    ASSERT_EQ(image.size(), QSize(80, 40));
    // Regions in pixels, two to a point.
    EXPECT_TRUE(qmtest::regionIs(image, {4, 4, 12, 12}, Qt::red));  // inside the border
    EXPECT_TRUE(qmtest::regionIs(image, {0, 0, 20, 4}, Qt::blue));  // the border, inside the bounds
    EXPECT_TRUE(qmtest::regionIs(image, {0, 16, 20, 4}, Qt::blue));
    EXPECT_TRUE(qmtest::regionIs(image, {30, 10, 10, 10}, Qt::green));  // the child inside the clip
    EXPECT_TRUE(qmtest::regionIs(image, {40, 20, 20, 20}, Qt::white));  // the child cut off by the clip
    EXPECT_TRUE(qmtest::regionIs(image, {20, 0, 20, 10}, Qt::white));   // the clip's own empty corner
    EXPECT_TRUE(qmtest::regionIs(image, {40, 0, 20, 20}, QColor(127, 127, 127)));  // a group fades as one
    EXPECT_TRUE(qmtest::regionIs(image, {60, 0, 20, 20}, Qt::white));              // hidden
    EXPECT_TRUE(qmtest::regionIs(image, {60, 30, 8, 8}, Qt::blue));                // the unclipped child
    EXPECT_TRUE(qmtest::regionIs(image, {68, 20, 12, 20}, Qt::white));
    EXPECT_FALSE(qmtest::writeSnapshot(image, "renderer-basics").empty());
}

TEST_F(RendererTest, StretchesContentsOverTheBoundsAboveTheBackground) {
    // A 2 × 1 bitmap, premultiplied B, G, R, A: red, then half-transparent blue.
    const auto bitmap = cg::Image::make(
        2, 1, 8, 32, 8, cg::ColorSpace::deviceRGB(),
        cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little),
        {0, 0, 255, 255, 128, 0, 0, 128});
    auto root = box({0, 0, 20, 10}, cg::Color::white());
    auto picture = box({0, 0, 20, 10}, cg::Color{0, 1, 0, 1});
    picture->setContents(bitmap);
    root->addSublayer(picture);
    const QImage image = qmtest::snapshot(*root, 1.0);
    EXPECT_TRUE(qmtest::pixelIs(image, 2, 5, Qt::red));
    EXPECT_TRUE(qmtest::pixelIs(image, 18, 5, QColor(0, 127, 128)));  // blue at half over green

    // Rounded corners cut the contents only where the layer masks to bounds.
    picture->setBackgroundColor(std::nullopt);
    picture->setCornerRadius(5);
    EXPECT_TRUE(qmtest::pixelIs(qmtest::snapshot(*root, 1.0), 0, 0, Qt::red));
    picture->setMasksToBounds(true);
    EXPECT_TRUE(qmtest::pixelIs(qmtest::snapshot(*root, 1.0), 0, 0, Qt::white));
    EXPECT_TRUE(qmtest::pixelIs(qmtest::snapshot(*root, 1.0), 2, 5, Qt::red));
}

TEST_F(RendererTest, ContentsGravityFitsOrFillsKeepingTheAspectRatioAndFillIsClipped) {
    // A 4 × 2 bitmap, red on the left half and blue on the right, in a
    // square layer inside a larger root.
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 2; ++i)
        pixels.insert(pixels.end(), {0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255});
    const auto bitmap = cg::Image::make(
        4, 2, 8, 32, 16, cg::ColorSpace::deviceRGB(),
        cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little), pixels);
    auto root = box({0, 0, 80, 40}, cg::Color::white());
    auto picture = box({20, 0, 40, 40}, std::nullopt);
    picture->setContents(bitmap);
    root->addSublayer(picture);

    picture->setContentsGravity(ca::ContentsGravity::resizeAspect);
    QImage image = qmtest::snapshot(*root, 1.0);
    EXPECT_TRUE(qmtest::pixelIs(image, 30, 5, Qt::white));  // letterboxed: the band above
    EXPECT_TRUE(qmtest::pixelIs(image, 29, 20, Qt::red));
    EXPECT_TRUE(qmtest::pixelIs(image, 51, 20, Qt::blue));
    EXPECT_TRUE(qmtest::pixelIs(image, 30, 35, Qt::white));

    picture->setContentsGravity(ca::ContentsGravity::resizeAspectFill);
    image = qmtest::snapshot(*root, 1.0);
    EXPECT_TRUE(qmtest::pixelIs(image, 25, 1, Qt::red));  // covered top to bottom
    EXPECT_TRUE(qmtest::pixelIs(image, 55, 38, Qt::blue));
    EXPECT_TRUE(qmtest::pixelIs(image, 10, 20, Qt::white));  // the 80-point-wide picture is cut at the bounds
    EXPECT_TRUE(qmtest::pixelIs(image, 70, 20, Qt::white));

    EXPECT_EQ(ca::placeContents(ca::ContentsGravity::resize, {0, 0, 40, 40}, {2, 1}), (cg::Rect{0, 0, 40, 40}));
    EXPECT_EQ(ca::placeContents(ca::ContentsGravity::resizeAspect, {0, 0, 40, 40}, {1, 2}),
              (cg::Rect{10, 0, 20, 40}));
}

TEST_F(RendererTest, PaintsTheValuesShownWhileAnimating) {
    auto root = box({0, 0, 10, 10}, cg::Color::white());
    auto square = box({0, 0, 10, 10}, cg::Color::black());
    root->addSublayer(square);
    harness.runUntilIdle();
    square->setOpacity(0);  // fades out over a quarter second
    harness.advance(0.125);
    EXPECT_TRUE(qmtest::pixelIs(qmtest::snapshot(*root, 1.0), 5, 5, QColor(127, 127, 127)));
    EXPECT_TRUE(ca::Renderer::hasRunningAnimations(*root));
    harness.advance(0.125);
    EXPECT_TRUE(qmtest::pixelIs(qmtest::snapshot(*root, 1.0), 5, 5, Qt::white));
}

TEST_F(RendererTest, PaintsGradientsAcrossTheBounds) {
    auto gradient = std::make_shared<ca::GradientLayer>();
    gradient->setFrame({0, 0, 100, 10});
    gradient->setColors({cg::Color::black(), cg::Color::white()});
    gradient->setStartPoint({0, 0.5});
    gradient->setEndPoint({1, 0.5});
    const QImage image = qmtest::snapshot(*gradient, 1.0);
    EXPECT_LT(image.pixelColor(2, 5).red(), 15);
    EXPECT_NEAR(image.pixelColor(50, 5).red(), 128, 4);
    EXPECT_GT(image.pixelColor(97, 5).red(), 240);

    // Radial: from the centre out to the ellipse through the end point.
    gradient->setFrame({0, 0, 100, 50});
    gradient->setType(ca::GradientType::radial);
    gradient->setStartPoint({0.5, 0.5});
    gradient->setEndPoint({1, 1});
    const QImage radial = qmtest::snapshot(*gradient, 1.0);
    EXPECT_LT(radial.pixelColor(50, 25).red(), 15);
    EXPECT_NEAR(radial.pixelColor(75, 25).red(), 128, 6);  // halfway out across
    EXPECT_NEAR(radial.pixelColor(50, 37).red(), 128, 12);  // and halfway down
    EXPECT_GT(radial.pixelColor(99, 25).red(), 240);
}

}  // namespace
