/*
 * Checks that a basic animation changes only a layer's presentation copy and never its model
 * value. The cases are an endless auto-reversing sweep, a finite repeated sweep that ends back on
 * the model value, and a second animation under the same key that replaces the first. It also
 * checks that a key path the layer does not know is ignored, and that an animated mask is painted
 * where the animation stands.
 */
#include "platform/ca/BasicAnimation.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "platform/ca/Layer.h"
#include "platform/ca/Renderer.h"
#include "platform/testing/Harness.h"

namespace {

using BasicAnimationTest = qmtest::HarnessTest;

// Builds an animation of position.x from 0 to `to`. A repeat count of 0, as in the fade and mask
// cases below, still runs the animation once.
ca::BasicAnimation sweep(double to, double duration, bool autoreverses, double repeats) {
    ca::BasicAnimation animation;
    animation.keyPath = "position.x";
    animation.fromValue = 0;
    animation.toValue = to;
    animation.duration = duration;
    animation.autoreverses = autoreverses;
    animation.repeatCount = repeats;
    return animation;
}

TEST_F(BasicAnimationTest, AnAutoReversingSweepRepeatsForeverOverTheModelValue) {
    auto layer = std::make_shared<ca::Layer>();
    layer->setPosition({7, 5});
    layer->addAnimation(sweep(100, 3, true, ca::BasicAnimation::repeatForever), "sweep");
    EXPECT_EQ(layer->position(), (cg::Point{7, 5}));  // the model value stays
    // With a 3 s duration that auto-reverses, one cycle out and back takes 6 s. Sampled every 1.5
    // s, it reads 0, then 50 at 1.5 s, 100 at 3 s, 0 again at 6 s, and so on.
    const double expected[] = {0, 50, 100, 50, 0, 50, 100};
    for (int step = 0; step < 7; ++step) {
        EXPECT_NEAR(layer->presentation()->position().x, expected[step], 1e-6) << step * 1.5 << " s";
        EXPECT_EQ(layer->presentation()->position().y, 5);
        EXPECT_TRUE(layer->hasRunningAnimations());
        harness.advance(1.5);
    }
    // A repeatForever count never ends, however far the clock runs.
    harness.advance(1000);
    EXPECT_TRUE(layer->hasRunningAnimations());

    // Removed by its key, the model value shows again.
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"sweep"});
    layer->removeAnimation("sweep");
    EXPECT_EQ(layer->animation("sweep"), nullptr);
    EXPECT_FALSE(layer->hasRunningAnimations());
    EXPECT_EQ(layer->presentation()->position(), (cg::Point{7, 5}));
}

TEST_F(BasicAnimationTest, AFiniteAnimationEndsOnTheModelValueAndASameKeyReplacesIt) {
    auto layer = std::make_shared<ca::Layer>();
    layer->addAnimation(sweep(10, 1, false, 2), "move");
    harness.advance(1.25);
    // At 1.25 s the first 1 s run is over and the second is a quarter done: 10 × 0.25 = 2.5.
    EXPECT_NEAR(layer->presentation()->position().x, 2.5, 1e-9);  // second run
    harness.advance(0.75);
    EXPECT_FALSE(layer->hasRunningAnimations());
    // After two 1 s runs the presentation falls back to the model x, which this layer left at 0.
    EXPECT_EQ(layer->presentation()->position().x, 0);

    auto fade = sweep(0, 2, false, 0);
    fade.keyPath = "opacity";
    fade.fromValue = 1;
    layer->addAnimation(fade, "move");
    layer->addAnimation(fade, "move");
    EXPECT_EQ(layer->animationKeys().size(), 1u);
    harness.advance(0.5);
    // The fade runs opacity from 1 to 0 over 2 s, so a quarter in it reads 1 − 0.25 = 0.75.
    EXPECT_NEAR(layer->presentation()->opacity(), 0.75, 1e-9);
    layer->removeAllAnimations();
    EXPECT_TRUE(layer->animationKeys().empty());

    // A key path the layer does not know changes nothing.
    auto unknown = sweep(10, 1, false, 0);
    unknown.keyPath = "bounds.origin.z";
    layer->addAnimation(unknown, "odd");
    harness.advance(0.5);
    EXPECT_EQ(layer->presentation()->position().x, 0);
}

TEST_F(BasicAnimationTest, PaintingShowsAnAnimatedMaskAtItsAnimatedPlace) {
    // A red layer masked by a layer whose right edge sweeps across it.
    auto root = std::make_shared<ca::Layer>();
    root->setBounds({0, 0, 20, 10});
    auto red = std::make_shared<ca::Layer>();
    red->setFrame({0, 0, 20, 10});
    red->setBackgroundColor(cg::Color{1, 0, 0, 1});
    root->addSublayer(red);
    auto mask = std::make_shared<ca::Layer>();
    // The anchor is at the top right and the position is (0, 0), so the mask starts wholly left of
    // the red layer with its right edge at x = 0. The sweep carries that edge to x = 20 over 2 s.
    mask->setAnchorPoint({1, 0});
    mask->setBounds({0, 0, 20, 10});
    mask->setPosition({0, 0});
    mask->setBackgroundColor(cg::Color{1, 0, 0, 1});
    red->setMask(mask);
    mask->addAnimation(sweep(20, 2, false, 0), "sweep");
    harness.advance(1);  // the mask's right edge at x = 10
    const QImage image = ca::Renderer::render(*root, 1);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(15, 5).alpha(), 0);
}

}  // namespace
