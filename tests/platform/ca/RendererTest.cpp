#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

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

// Premultiplied B, G, R, A pixels of `width` × `height`: `left` on the left
// half, `right` on the right.
std::vector<std::uint8_t> halves(int width, int height, QRgb left, QRgb right) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb c = x < width / 2 ? left : right;
            pixels.insert(pixels.end(), {std::uint8_t(qBlue(c)), std::uint8_t(qGreen(c)), std::uint8_t(qRed(c)), 255});
        }
    }
    return pixels;
}

std::shared_ptr<const cg::Image> halvesImage(int width, int height, QRgb left, QRgb right) {
    return cg::Image::make(
        width, height, 8, 32, std::size_t(width) * 4, cg::ColorSpace::deviceRGB(),
        cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst, cg::BitmapInfo::byteOrder32Little),
        halves(width, height, left, right));
}

// A photo scaled into a small layer and a large ring are kept at device
// resolution between paints; what shows still follows every change.
TEST_F(RendererTest, ScaledDownContentsAndLargeRingsFollowEveryChangeBetweenPaints) {
    auto root = box({0, 0, 400, 300}, cg::Color::white());
    auto picture = box({10.25, 20.5, 320, 240}, std::nullopt);
    const auto first = halvesImage(1280, 960, qRgb(255, 0, 0), qRgb(0, 0, 255));  // held on to
    picture->setContents(first);
    root->addSublayer(picture);

    // The pixels QPainter gives drawing the image there itself, within rounding.
    QImage expected(400, 300, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    {
        std::vector<std::uint8_t> bytes = halves(1280, 960, qRgb(255, 0, 0), qRgb(0, 0, 255));
        const QImage source(bytes.data(), 1280, 960, 1280 * 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&expected);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(10.25, 20.5, 320, 240), source);
    }
    for (int pass = 0; pass < 4; ++pass) {  // drawn, then made, then kept
        const QImage image = qmtest::snapshot(*root, 1.0);
        int worst = 0;
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 400; ++x) {
                const QColor a = image.pixelColor(x, y), b = expected.pixelColor(x, y);
                worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                  std::abs(a.blue() - b.blue())});
            }
        }
        EXPECT_LE(worst, 2) << "pass " << pass;
    }

    // Another image of the same size while the first lives, then the layer moved.
    picture->setContents(halvesImage(1280, 960, qRgb(0, 255, 0), qRgb(0, 0, 255)));
    EXPECT_TRUE(qmtest::pixelIs(qmtest::snapshot(*root, 1.0), 50, 90, Qt::green));
    picture->setFrame({60, 50, 320, 240});
    QImage image = qmtest::snapshot(*root, 1.0);
    EXPECT_TRUE(qmtest::pixelIs(image, 50, 90, Qt::white));
    EXPECT_TRUE(qmtest::pixelIs(image, 100, 150, Qt::green));
    picture->setContents(nullptr);

    // A ring of radius 120: drawn, moved, recoloured.
    auto ring = box({20.4, 30.3, 240, 240}, std::nullopt);
    ring->setCornerRadius(120);
    ring->setBorderWidth(4);
    ring->setBorderColor(cg::Color{0, 0, 1, 1});
    root->addSublayer(ring);
    for (int pass = 0; pass < 3; ++pass) image = qmtest::snapshot(*root, 1.0);  // drawn, then kept
    EXPECT_TRUE(qmtest::regionIs(image, {139, 31, 4, 2}, Qt::blue));   // the top of the ring
    EXPECT_TRUE(qmtest::regionIs(image, {22, 149, 2, 4}, Qt::blue));   // its left
    EXPECT_TRUE(qmtest::regionIs(image, {130, 140, 20, 20}, Qt::white));  // inside
    ring->setFrame({100, 30, 240, 240});
    image = qmtest::snapshot(*root, 1.0);
    EXPECT_TRUE(qmtest::regionIs(image, {22, 149, 2, 4}, Qt::white));
    EXPECT_TRUE(qmtest::regionIs(image, {101, 149, 2, 4}, Qt::blue));
    ring->setBorderColor(cg::Color{1, 0, 0, 1});
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_TRUE(qmtest::regionIs(qmtest::snapshot(*root, 1.0), {101, 149, 2, 4}, Qt::red)) << "pass " << pass;
    }
    // A bound scale that changes the ring's size in pixels.
    EXPECT_TRUE(qmtest::regionIs(qmtest::snapshot(*root, 2.0), {203, 298, 4, 8}, Qt::red));
}

TEST_F(RendererTest, ATreeCoversAnAreaOpaquelyOnlyWhereAnUnclippedOpaqueSquareBackgroundFillsAllOfIt) {
    struct Case {
        const char* what;
        std::function<void(ca::Layer& screen, ca::Layer& backdrop)> change;
        bool covers;
        bool settled = true;  // the change's implicit animation run to its end
    };
    const Case cases[] = {
        {"an opaque backdrop two levels down", [](ca::Layer&, ca::Layer&) {}, true},
        {"a backdrop moved off a corner", [](ca::Layer&, ca::Layer& b) { b.setFrame({1, 0, 100, 200}); }, false},
        {"a backdrop larger than the area", [](ca::Layer&, ca::Layer& b) { b.setFrame({-5, -5, 110, 210}); }, true},
        {"a translucent colour", [](ca::Layer&, ca::Layer& b) { b.setBackgroundColor(cg::Color{0, 0, 0, 0.5}); }, false},
        {"no colour", [](ca::Layer&, ca::Layer& b) { b.setBackgroundColor(std::nullopt); }, false},
        {"rounded corners", [](ca::Layer&, ca::Layer& b) { b.setCornerRadius(4); }, false},
        {"hidden", [](ca::Layer&, ca::Layer& b) { b.setHidden(true); }, false},
        {"a screen half faded", [](ca::Layer& s, ca::Layer&) { s.setOpacity(0.5); }, false},
        {"a screen clipped to less", [](ca::Layer& s, ca::Layer&) {
             s.setMasksToBounds(true);
             s.setBounds({0, 0, 100, 150});
         }, false},
        {"a screen clipped to all of it", [](ca::Layer& s, ca::Layer&) { s.setMasksToBounds(true); }, true},
        {"a backdrop turned", [](ca::Layer&, ca::Layer& b) {
             b.setAffineTransform(cg::AffineTransform::makeRotation(0.01));
         }, false},
        {"a backdrop scaled up", [](ca::Layer&, ca::Layer& b) {
             b.setAffineTransform(cg::AffineTransform::makeScale(2, 2));
         }, true},
        {"a backdrop changing colour (shown as it was a moment ago)",
         [](ca::Layer&, ca::Layer& b) { b.setBackgroundColor(cg::Color::white()); }, false, false},
    };
    for (const Case& c : cases) {
        auto window = box({0, 0, 100, 200}, std::nullopt);
        auto screen = box({0, 0, 100, 200}, std::nullopt);
        auto backdrop = box({0, 0, 100, 200}, cg::Color::black());
        window->addSublayer(box({0, 0, 10, 10}, cg::Color::white()));  // a small opaque layer covers nothing
        window->addSublayer(screen);
        screen->addSublayer(backdrop);
        harness.runUntilIdle();
        c.change(*screen, *backdrop);
        if (c.settled) harness.advance(1);
        EXPECT_EQ(ca::Renderer::coversOpaquely(*window, {0, 0, 100, 200}), c.covers) << c.what;
    }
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
