#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/ca/Layer.h"
#include "platform/testing/GeometryChecks.h"
#include "platform/testing/Harness.h"

namespace {

using LayerTest = qmtest::HarnessTest;

constexpr double degrees = std::numbers::pi / 180;

std::shared_ptr<ca::Layer> makeLayer(cg::Rect bounds, cg::Point position, double angle = 0) {
    auto layer = std::make_shared<ca::Layer>();
    layer->setBounds(bounds);
    layer->setPosition(position);
    layer->setAffineTransform(cg::AffineTransform::makeRotation(angle));
    return layer;
}

using qmtest::expectNear;

TEST_F(LayerTest, FrameOfATurnedLayerIsTheBoxAroundItCentredOnItsPosition) {
    const auto layer = makeLayer({0, 0, 120, 120}, {200, 300}, 30 * degrees);
    const cg::Rect frame = layer->frame();
    const double side = 120 * (std::cos(30 * degrees) + std::sin(30 * degrees));
    EXPECT_NEAR(frame.width(), side, 1e-9);
    EXPECT_NEAR(frame.height(), side, 1e-9);
    EXPECT_NEAR(side, 163.9, 0.05);
    EXPECT_NEAR(frame.midX(), 200, 1e-9);
    EXPECT_NEAR(frame.midY(), 300, 1e-9);
}

TEST_F(LayerTest, FrameSetterPlacesAnUntransformedLayerByItsAnchor) {
    auto layer = std::make_shared<ca::Layer>();
    layer->setAnchorPoint({0, 1});
    layer->setBounds({5, 5, 1, 1});
    layer->setFrame({10, 20, 30, 40});
    EXPECT_EQ(layer->position(), (cg::Point{10, 60}));
    EXPECT_EQ(layer->bounds(), (cg::Rect{5, 5, 30, 40}));  // the origin of the bounds stays
    EXPECT_EQ(layer->frame(), (cg::Rect{10, 20, 30, 40}));
}

TEST_F(LayerTest, PointsConvertThroughTwoTurnedLayers) {
    auto root = makeLayer({0, 0, 400, 400}, {200, 200});
    // A parent turned a quarter clockwise about its centre (100, 100) in root.
    auto parent = makeLayer({0, 0, 200, 200}, {100, 100}, 90 * degrees);
    // A child turned 45° about its centre, which sits at (50, 50) of the parent.
    auto child = makeLayer({0, 0, 20, 20}, {50, 50}, 45 * degrees);
    // A sibling of the parent, moved and with its bounds origin shifted.
    auto other = makeLayer({-10, -10, 100, 100}, {300, 300});
    root->addSublayer(parent);
    parent->addSublayer(child);
    root->addSublayer(other);

    // The child's centre is the parent's (50, 50): 50 left and above the
    // parent's centre, which the quarter turn carries to 50 right and above.
    expectNear(child->convertTo(cg::Point{10, 10}, root.get()), {150, 50});
    expectNear(child->convertTo(cg::Point{10, 10}, nullptr), {150, 50});
    // The child's right edge midpoint turns by 90° + 45° in all.
    const double r = 10 * std::cos(135 * degrees), s = 10 * std::sin(135 * degrees);
    expectNear(child->convertTo(cg::Point{20, 10}, root.get()), {150 + r, 50 + s});
    // Straight into a sibling's space, and back.
    const cg::Point inOther = other->convertFrom(cg::Point{20, 10}, child.get());
    expectNear(inOther, {150 + r - 300 + 40, 50 + s - 300 + 40});
    expectNear(child->convertFrom(inOther, other.get()), {20, 10});
    // Rectangles convert to the box around the converted rectangle.
    const cg::Rect box = root->convertFrom(child->bounds(), child.get());
    EXPECT_NEAR(box.width(), 20 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(box.midX(), 150, 1e-9);
}

TEST_F(LayerTest, ContainsIsHalfOpen) {
    auto layer = makeLayer({10, 20, 30, 40}, {0, 0});
    const struct {
        cg::Point point;
        bool inside;
    } cases[] = {
        {{10, 20}, true},      {{39.999, 59.999}, true}, {{40, 30}, false},
        {{20, 60}, false},     {{9.999, 30}, false},     {{20, 19.999}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(layer->contains(c.point), c.inside) << c.point;
}

TEST_F(LayerTest, SublayersKeepTheirOrderMoveBetweenParentsAndGoWithTheirOwner) {
    auto a = std::make_shared<ca::Layer>(), b = std::make_shared<ca::Layer>();
    auto c = std::make_shared<ca::Layer>(), d = std::make_shared<ca::Layer>();
    auto parent = std::make_shared<ca::Layer>();
    parent->addSublayer(a);
    parent->addSublayer(c);
    parent->insertSublayerBelow(b, c.get());
    parent->insertSublayerAbove(d, c.get());
    EXPECT_EQ(parent->sublayers(), (std::vector<std::shared_ptr<ca::Layer>>{a, b, c, d}));
    parent->addSublayer(a);  // re-adding moves it to the top
    EXPECT_EQ(parent->sublayers(), (std::vector<std::shared_ptr<ca::Layer>>{b, c, d, a}));

    auto other = std::make_shared<ca::Layer>();
    other->addSublayer(b);
    EXPECT_EQ(b->superlayer(), other.get());
    EXPECT_EQ(parent->sublayers().size(), 3u);

    std::weak_ptr<ca::Layer> weak = c;
    c.reset();
    parent.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(a->superlayer(), nullptr);
}

TEST_F(LayerTest, GeometryThatIsNotANumberStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto layer = std::make_shared<ca::Layer>();
    EXPECT_DEATH(layer->setPosition({std::nan(""), 0}), "Fatal error: Layer position is not a number");
    EXPECT_DEATH(layer->setBounds({0, 0, std::nan(""), 1}), "Fatal error: Layer bounds is not a number");
    EXPECT_DEATH(layer->setAffineTransform(cg::AffineTransform::makeRotation(std::nan(""))),
                 "Fatal error: Layer transform is not a number");
}

}  // namespace
