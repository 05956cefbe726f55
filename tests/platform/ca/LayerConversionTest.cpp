#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "platform/ca/Layer.h"
#include "platform/testing/Harness.h"

namespace {

using LayerConversionTest = qmtest::HarnessTest;

constexpr double most = std::numeric_limits<double>::max();

bool finite(cg::Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}
bool finite(const cg::Rect& r) {
    return finite(r.origin) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

// A 10 × 10 layer centred on (50, 50) of a root, under `transform`.
std::shared_ptr<ca::Layer> placed(ca::Layer& root, const cg::AffineTransform& transform) {
    auto layer = std::make_shared<ca::Layer>();
    layer->setBounds({0, 0, 10, 10});
    layer->setPosition({50, 50});
    layer->setAffineTransform(transform);
    root.addSublayer(layer);
    return layer;
}

// Finite points and rectangles stay finite through transforms that collapse
// an axis, that nearly do (their inverses overflow a double), or that blow
// up (their products do), both ways and between two layers.
TEST_F(LayerConversionTest, FinitePointsStayFiniteThroughEveryTransform) {
    struct Case {
        std::string name;
        cg::AffineTransform transform;
    };
    const std::vector<Case> cases = {
        {"scaled to nothing across", cg::AffineTransform::makeScale(0, 1)},
        {"scaled to nothing", cg::AffineTransform::makeScale(0, 0)},
        {"scaled almost to nothing", cg::AffineTransform::makeScale(1e-300, 1e-300)},
        {"turned and scaled almost to nothing",
         cg::AffineTransform::makeRotation(std::numbers::pi / 4).scaledBy(1e-300, 1e-300)},
        {"scaled up past any screen", cg::AffineTransform::makeScale(1e300, 1e300)},
    };
    const std::vector<cg::Point> points = {{0, 0}, {1e10, 1e10}, {-1e300, 1e300}, {most, -most}};
    auto root = std::make_shared<ca::Layer>();
    auto plain = placed(*root, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = placed(*root, c.transform);
        for (const cg::Point p : points) {
            EXPECT_TRUE(finite(layer->convertFrom(p, nullptr))) << p;
            EXPECT_TRUE(finite(layer->convertTo(p, nullptr))) << p;
            EXPECT_TRUE(finite(layer->convertFrom(p, plain.get()))) << p;
            EXPECT_TRUE(finite(plain->convertFrom(p, layer.get()))) << p;
            EXPECT_TRUE(finite(layer->convertFrom(cg::Rect(p, {1, 1}), nullptr))) << p;
            EXPECT_TRUE(finite(layer->convertTo(cg::Rect(p, {1, 1}), plain.get()))) << p;
        }
        layer->removeFromSuperlayer();
    }
}

// A layer scaled to nothing on an axis has no room for any point: every
// point converts to the farthest finite one, outside its bounds, so it takes
// no touch; its own points still land on the line it is squeezed to.
TEST_F(LayerConversionTest, ALayerScaledToNothingHoldsNoPoint) {
    auto root = std::make_shared<ca::Layer>();
    auto collapsed = placed(*root, cg::AffineTransform::makeScale(0, 1));
    for (const cg::Point p : {cg::Point{50, 50}, cg::Point{45, 45}, cg::Point{0, 0}}) {
        const cg::Point inside = collapsed->convertFrom(p, nullptr);
        EXPECT_EQ(inside, (cg::Point{most, most})) << p;
        EXPECT_FALSE(collapsed->contains(inside)) << p;
    }
    EXPECT_EQ(collapsed->convertTo(cg::Point{0, 10}, nullptr), (cg::Point{50, 55}));
    // Not-finite points pass through as they come; null rectangles stay null.
    EXPECT_TRUE(std::isinf(collapsed->convertFrom(cg::Point{INFINITY, 0}, nullptr).x));
    EXPECT_TRUE(collapsed->convertFrom(cg::Rect::null(), nullptr).isNull());
}

}  // namespace
