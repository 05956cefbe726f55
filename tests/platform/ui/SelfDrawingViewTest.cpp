#include <gtest/gtest.h>

#include <QColor>

#include "platform/ca/Layer.h"
#include "platform/cg/BitmapContext.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/ui/GraphicsImageContext.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {

using SelfDrawingViewTest = qmtest::HarnessTest;

// Fills the top-left quarter of its bounds red, through the current context.
class QuarterView : public ui::View {
public:
    using ui::View::View;
    int draws = 0;
    cg::Rect drawnRect;
    void draw(const cg::Rect& rect) override {
        ++draws;
        drawnRect = rect;
        auto context = ui::graphicsGetCurrentContext();
        if (!context) return;
        context->setFillColor({1, 0, 0, 1});
        context->fill(cg::Rect(0, 0, rect.size.width / 2, rect.size.height / 2));
    }
};

TEST_F(SelfDrawingViewTest, DrawingReachesTheLayerAtTheNextDisplayPass) {
    auto window = std::make_shared<ui::Window>(cg::Rect(0, 0, 40, 20));
    auto view = std::make_shared<QuarterView>(cg::Rect(10, 0, 20, 20));
    window->addSubview(view);
    view->setNeedsDisplay();
    view->setNeedsDisplay();
    EXPECT_TRUE(view->needsDisplay());
    EXPECT_EQ(view->draws, 0);  // not before the pass
    harness.runUntilIdle();
    EXPECT_EQ(view->draws, 1);  // once, however often it was marked
    EXPECT_FALSE(view->needsDisplay());
    EXPECT_EQ(view->drawnRect, cg::Rect(0, 0, 20, 20));
    ASSERT_TRUE(view->layer()->contents());
    EXPECT_EQ(view->layer()->contents()->width(), 60u);  // at the screen's scale
    EXPECT_EQ(view->layer()->contentsScale(), 3.0);

    // The window's painting shows it, y down: red at the view's top left.
    const QImage painted = qmtest::snapshot(*window, 1.0);
    EXPECT_EQ(painted.pixelColor(12, 2), QColor(Qt::red));
    EXPECT_EQ(painted.pixelColor(12, 15).alpha(), 0);
    EXPECT_EQ(painted.pixelColor(25, 2).alpha(), 0);
    // So does rendering into a flipped bitmap context.
    auto context = cg::BitmapContext::make(nullptr, 40, 20, 8, 0, cg::ColorSpace::deviceRGB(), 8194);
    context->translateBy(0, 20);
    context->scaleBy(1, -1);
    window->layer()->render(*context);
    EXPECT_EQ(context->data()[(2 * 40 + 12) * 4 + 2], 255);  // red, in B, G, R, A order

    // Nothing is drawn again until the view is marked again.
    harness.runUntilIdle();
    EXPECT_EQ(view->draws, 1);
}

TEST_F(SelfDrawingViewTest, ViewsThatDoNotDrawKeepTheirContents) {
    auto plain = std::make_shared<ui::View>(cg::Rect(0, 0, 10, 10));
    const auto given = cg::Image::make(1, 1, 8, 32, 4, cg::ColorSpace::deviceRGB(), 8194, {0, 0, 255, 255});
    plain->layer()->setContents(given);
    plain->setNeedsDisplay();
    harness.runUntilIdle();
    EXPECT_EQ(plain->layer()->contents(), given);
}

TEST_F(SelfDrawingViewTest, AViewMarkedWhileBeingMadeDrawsOnceItJoinsATree) {
    struct Eager : QuarterView {
        explicit Eager(const cg::Rect& frame) : QuarterView(frame) { setNeedsDisplay(); }
    };
    auto eager = std::make_shared<Eager>(cg::Rect(0, 0, 4, 4));
    harness.runUntilIdle();
    EXPECT_EQ(eager->draws, 0);
    auto parent = std::make_shared<ui::View>(cg::Rect(0, 0, 4, 4));
    parent->addSubview(eager);
    harness.runUntilIdle();
    EXPECT_EQ(eager->draws, 1);

    // With no size there is nothing to draw into: it shows nothing.
    eager->setFrame(cg::Rect::zero());
    eager->setNeedsDisplay();
    harness.runUntilIdle();
    EXPECT_EQ(eager->layer()->contents(), nullptr);
}

}  // namespace
