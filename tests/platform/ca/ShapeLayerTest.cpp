/*
 * Tests a shape layer: its default fill, stroke and line settings, how it stores a path, and how
 * it paints onto a white root through the snapshot helper.
 */
#include "platform/ca/ShapeLayer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"

namespace {

using ShapeLayerTest = qmtest::HarnessTest;

TEST_F(ShapeLayerTest, StartsFilledBlackWithoutStrokeAndKeepsThePathAsSet) {
    ca::ShapeLayer layer;
    EXPECT_EQ(layer.fillColor(), cg::Color::black());
    EXPECT_EQ(layer.strokeColor(), std::nullopt);
    EXPECT_EQ(layer.lineWidth(), 1);
    EXPECT_EQ(layer.lineCap(), ca::LineCap::butt);
    EXPECT_EQ(layer.lineJoin(), ca::LineJoin::miter);

    cg::Path path;
    path.move({1, 2});
    // The element's points[1] holds the first argument, {5, 6}.
    path.addQuadCurve({5, 6}, {3, 4});
    layer.setPath(path);
    ASSERT_TRUE(layer.path());
    ASSERT_EQ(layer.path()->elements().size(), 2u);
    EXPECT_EQ(layer.path()->elements()[1].type, cg::PathElementType::addQuadCurveToPoint);
    EXPECT_EQ(layer.path()->elements()[1].points[1], (cg::Point{5, 6}));
}

TEST_F(ShapeLayerTest, PaintsFillThenStrokeAndAnAbsentFillIsNoFill) {
    auto root = std::make_shared<ca::Layer>();
    root->setBounds({0, 0, 40, 20});
    root->setBackgroundColor(cg::Color::white());
    cg::Path square;
    // The square spans 4 to 16 in each 20 × 20 shape. A 2-wide stroke centred on its left edge
    // covers 3 to 5, so pixel 4 is blue and pixel 10 is fill.
    square.addRect({4, 4, 12, 12});
    const auto addShape = [&](double x, std::optional<cg::Color> fill) {
        auto shape = std::make_shared<ca::ShapeLayer>();
        shape->setFrame({x, 0, 20, 20});
        shape->setPath(square);
        shape->setFillColor(fill);
        shape->setStrokeColor(cg::Color{0, 0, 1, 1});
        shape->setLineWidth(2);
        root->addSublayer(shape);
    };
    addShape(0, cg::Color{1, 0, 0, 1});
    // The second shape starts at x 20, so its stroke shows at 24 and its unfilled inside at 30.
    addShape(20, std::nullopt);
    const QImage image = qmtest::snapshot(*root, 1.0);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(4, 10), QColor(Qt::blue));  // the stroke, centred on the edge
    EXPECT_EQ(image.pixelColor(30, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(24, 10), QColor(Qt::blue));
}

}  // namespace
