#include <gtest/gtest.h>

#include <QColor>

#include "platform/ca/Layer.h"
#include "platform/ca/Transaction.h"
#include "platform/cg/BitmapContext.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"

namespace {

using LayerRenderTest = qmtest::HarnessTest;
using Rgba = std::array<int, 4>;

std::shared_ptr<ca::Layer> box(cg::Rect frame, std::optional<cg::Color> color) {
    auto layer = std::make_shared<ca::Layer>();
    layer->setFrame(frame);
    layer->setBackgroundColor(color);
    return layer;
}

// 20 × 10 points: on white, a bitmap whose top half is red and bottom half
// blue; a hidden green square; a black square masked to its left half; a
// black square under a mask of alpha 0.5.
std::shared_ptr<ca::Layer> tree() {
    auto root = box({0, 0, 40, 10}, cg::Color::white());
    auto picture = box({0, 0, 10, 10}, std::nullopt);
    std::vector<std::uint8_t> bytes = {255, 0, 0, 255, 0, 0, 255, 255};  // RGBA rows, top first
    picture->setContents(cg::Image::make(1, 2, 8, 32, 4, cg::ColorSpace::deviceRGB(),
                                         cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedLast, 0),
                                         std::move(bytes)));
    root->addSublayer(picture);
    auto hidden = box({10, 0, 10, 10}, cg::Color{0, 1, 0, 1});
    hidden->setHidden(true);
    root->addSublayer(hidden);
    auto masked = box({20, 0, 10, 10}, cg::Color::black());
    masked->setMask(box({0, 0, 5, 10}, cg::Color{1, 0, 0, 1}));  // its colour does not count
    root->addSublayer(masked);
    auto faint = box({30, 0, 10, 10}, cg::Color::black());
    faint->setMask(box({0, 0, 10, 10}, cg::Color::gray(1, 0.5)));
    root->addSublayer(faint);
    return root;
}

TEST_F(LayerRenderTest, RenderDrawsTheTreeUprightIntoAFlippedContextHonouringMasks) {
    const auto root = tree();
    auto context = cg::BitmapContext::make(nullptr, 40, 10, 8, 0, cg::ColorSpace::deviceRGB(),
                                           cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedLast, 0));
    ASSERT_TRUE(context);
    context->translateBy(0, 10);
    context->scaleBy(1, -1);
    root->render(*context);
    auto at = [&](int x, int row) {
        const std::uint8_t* p = context->data() + row * context->bytesPerRow() + x * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(5, 1), (Rgba{255, 0, 0, 255}));  // the bitmap's top row at the top
    EXPECT_EQ(at(5, 8), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(15, 5), (Rgba{255, 255, 255, 255}));  // the hidden square is skipped
    EXPECT_EQ(at(22, 5), (Rgba{0, 0, 0, 255}));        // under the mask
    EXPECT_EQ(at(27, 5), (Rgba{255, 255, 255, 255}));  // outside it
    const Rgba half = at(35, 5);
    EXPECT_NEAR(half[0], 128, 2);  // black at alpha 0.5 over white
    EXPECT_EQ(half[3], 255);
}

TEST_F(LayerRenderTest, TheWindowsPaintingHonoursMasksAlike) {
    const QImage image = qmtest::snapshot(*tree(), 1.0);
    EXPECT_EQ(image.pixelColor(22, 5), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(27, 5), QColor(Qt::white));
    EXPECT_NEAR(image.pixelColor(35, 5).red(), 128, 2);
}

// 20 × 10 points on white, under a layer at opacity 0.5: a black square
// masked to its left half, and a red square at opacity 0.5 of its own.
std::shared_ptr<ca::Layer> nestedApart() {
    auto root = box({0, 0, 20, 10}, cg::Color::white());
    auto outer = box({0, 0, 20, 10}, std::nullopt);
    outer->setOpacity(0.5);
    auto masked = box({0, 0, 10, 10}, cg::Color::black());
    masked->setMask(box({0, 0, 5, 10}, cg::Color::black()));
    outer->addSublayer(masked);
    auto faded = box({10, 0, 10, 10}, cg::Color{1, 0, 0, 1});
    faded->setOpacity(0.5);
    outer->addSublayer(faded);
    root->addSublayer(outer);
    return root;
}

TEST_F(LayerRenderTest, LayersPaintedApartWithinOneAnotherShowNothingOfAnEarlierPaint) {
    const QImage first = qmtest::snapshot(*nestedApart(), 1.0);
    EXPECT_NEAR(first.pixelColor(2, 5).red(), 128, 2);  // black at 0.5
    EXPECT_EQ(first.pixelColor(7, 5), QColor(Qt::white));
    EXPECT_NEAR(first.pixelColor(15, 5).green(), 191, 2);  // red at 0.25
    EXPECT_EQ(first.pixelColor(15, 5).red(), 255);

    // A larger tree of other colours painted apart in between.
    auto other = box({0, 0, 60, 30}, cg::Color::white());
    auto green = box({0, 0, 60, 30}, cg::Color{0, 1, 0, 1});
    green->setOpacity(0.7);
    green->setMask(box({0, 0, 60, 30}, cg::Color::black()));
    green->addSublayer(box({0, 0, 30, 30}, cg::Color{0, 0, 1, 1}));
    other->addSublayer(green);
    qmtest::snapshot(*other, 1.0);

    EXPECT_EQ(qmtest::snapshot(*nestedApart(), 1.0), first);
}

TEST_F(LayerRenderTest, RenderShowsModelValuesWhileAnAnimationRuns) {
    auto root = box({0, 0, 4, 4}, std::nullopt);
    auto square = box({0, 0, 4, 4}, cg::Color{1, 0, 0, 1});
    root->addSublayer(square);
    harness.runUntilIdle();  // commit, so that later changes animate
    square->setBackgroundColor(cg::Color{0, 0, 1, 1});
    ASSERT_TRUE(square->hasRunningAnimations());
    auto context = cg::BitmapContext::make(nullptr, 4, 4, 8, 0, cg::ColorSpace::deviceRGB(),
                                           cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedLast, 0));
    root->render(*context);
    EXPECT_EQ((Rgba{context->data()[0], context->data()[1], context->data()[2], context->data()[3]}),
              (Rgba{0, 0, 255, 255}));
    // The screen still shows where the animation stands.
    EXPECT_EQ(qmtest::snapshot(*root, 1.0).pixelColor(1, 1), QColor(Qt::red));
}

}  // namespace
