/*
 * Tests ui::View geometry and its view tree: autoresizing against a resized superview, when layout
 * is marked and run, hit testing, point conversion through transforms, subview and layer order
 * with their lifetimes, and setting a frame under a scale. CountingView counts layoutSubviews
 * calls and keeps the bounds size seen at the last one, so a test can tell whether layout ran and
 * at what size. Most tests build small trees by hand and lay them out directly; one lets the
 * harness end a turn so that a window lays itself out.
 */
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <numbers>

#include "platform/testing/Harness.h"
#include "platform/ui/Window.h"

namespace {

using ViewTest = qmtest::HarnessTest;
using Mask = ui::AutoresizingMask;

class CountingView : public ui::View {
public:
    using ui::View::View;
    int layouts = 0;
    cg::Size sizeAtLayout;
    // Records the bounds size during layout, so a test can check that the new size was already set
    // when layout ran.
    void layoutSubviews() override {
        ++layouts;
        sizeAtLayout = bounds().size;
    }
};

TEST_F(ViewTest, AutoresizingFollowsTheSuperviewAtOnceHiddenViewsIncluded) {
    const struct {
        Mask mask;
        cg::Rect expected;
    } cases[] = {
        {Mask::none, {10, 20, 30, 40}},
        {Mask::flexibleWidth | Mask::flexibleHeight, {10, 20, 130, 90}},
        {Mask::flexibleLeftMargin | Mask::flexibleTopMargin, {110, 70, 30, 40}},
        {Mask::flexibleRightMargin, {10, 20, 30, 40}},
        // Left margin 10 and width 30 share the 100 points as 10 : 30.
        {Mask::flexibleLeftMargin | Mask::flexibleWidth, {35, 20, 105, 40}},
    };
    for (const auto& c : cases) {
        auto superview = std::make_shared<ui::View>(cg::Rect{0, 0, 100, 100});
        auto view = std::make_shared<ui::View>(cg::Rect{10, 20, 30, 40});
        // Hidden, to show that autoresizing still applies to views that are not drawn.
        view->setHidden(true);
        view->setAutoresizingMask(c.mask);
        superview->addSubview(view);
        // Growing the superview from 100 × 100 to 200 × 150 leaves 100 points of extra width and
        // 50 of height for the flexible parts; with flexible width and height that gives 30 + 100
        // = 130 and 40 + 50 = 90.
        superview->setFrame({0, 0, 200, 150});
        EXPECT_EQ(view->frame(), c.expected) << "mask " << c.mask.rawValue;
    }
}

TEST_F(ViewTest, ASizeChangeMarksTheViewForLayoutWhichRunsOnHiddenViewsToo) {
    auto superview = std::make_shared<ui::View>(cg::Rect{0, 0, 100, 100});
    // Built with no frame, so its size starts at zero and becomes exactly what autoresizing adds.
    auto view = std::make_shared<CountingView>();
    view->setHidden(true);
    view->setAutoresizingMask(Mask::flexibleWidth | Mask::flexibleHeight);
    superview->addSubview(view);
    superview->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 1);  // a new view is laid out once
    EXPECT_FALSE(view->needsLayout());

    view->setCenter({50, 50});  // a move is no reason to lay out
    superview->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 1);

    // The superview grows by 200 × 100, so the zero-sized flexible view becomes 200 × 100. Its
    // size changed, so it needs layout again.
    superview->setBounds({0, 0, 300, 200});  // the subview grows with it
    EXPECT_TRUE(view->needsLayout());
    superview->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 2);
    EXPECT_EQ(view->sizeAtLayout, (cg::Size{200, 100}));
}

TEST_F(ViewTest, AWindowLaysItsTreeOutWhenTheTurnCommits) {
    auto window = std::make_shared<ui::Window>();
    auto view = std::make_shared<CountingView>(cg::Rect{0, 0, 10, 10});
    window->addSubview(view);
    // Adding the view lays nothing out by itself; layout runs when the harness lets the turn end,
    // and again after setNeedsLayout.
    harness.runUntilIdle();
    EXPECT_EQ(view->layouts, 1);
    view->setNeedsLayout();
    harness.runUntilIdle();
    EXPECT_EQ(view->layouts, 2);
}

TEST_F(ViewTest, HitTestingSkipsHiddenInertAndTransparentViewsAndAsksFrontToBack) {
    auto root = std::make_shared<ui::View>(cg::Rect{0, 0, 100, 100});
    auto back = std::make_shared<ui::View>(cg::Rect{0, 0, 100, 100});
    auto front = std::make_shared<ui::View>(cg::Rect{0, 0, 50, 50});
    root->addSubview(back);
    root->addSubview(front);
    EXPECT_EQ(root->hitTest({10, 10}, nullptr), front);
    EXPECT_EQ(root->hitTest({60, 60}, nullptr), back);
    EXPECT_EQ(root->hitTest({100, 50}, nullptr), nullptr);  // max edge is outside

    front->setHidden(true);
    EXPECT_EQ(root->hitTest({10, 10}, nullptr), back);
    front->setHidden(false);
    // 0.009 is below the alpha a view needs to be hit and 0.01 is not, so the cut-off lies between
    // the two.
    front->setAlpha(0.009);
    EXPECT_EQ(root->hitTest({10, 10}, nullptr), back);
    front->setAlpha(0.01);
    EXPECT_EQ(root->hitTest({10, 10}, nullptr), front);
    front->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({10, 10}, nullptr), back);
    back->setUserInteractionEnabled(false);
    // With both children refusing, the point falls to the root, which contains it and still takes
    // interaction.
    EXPECT_EQ(root->hitTest({10, 10}, nullptr), root);
}

TEST_F(ViewTest, ASubviewOutsideItsSuperviewIsNotHit) {
    auto root = std::make_shared<ui::View>(cg::Rect{0, 0, 100, 100});
    auto small = std::make_shared<ui::View>(cg::Rect{0, 0, 10, 10});
    auto child = std::make_shared<ui::View>(cg::Rect{20, 20, 10, 10});
    root->addSubview(small);
    small->addSubview(child);
    // (25, 25) lies within child's frame in root coordinates, but small does not contain it, so
    // child is never asked and the root is hit.
    EXPECT_EQ(root->hitTest({25, 25}, nullptr), root);
}

TEST_F(ViewTest, PointsConvertThroughTurnedViews) {
    auto root = std::make_shared<ui::View>(cg::Rect{0, 0, 400, 400});
    auto turned = std::make_shared<ui::View>(cg::Rect{100, 100, 100, 50});
    turned->setTransform(cg::AffineTransform::makeRotation(std::numbers::pi / 2));
    auto inner = std::make_shared<ui::View>(cg::Rect{10, 10, 20, 20});
    root->addSubview(turned);
    turned->addSubview(inner);
    // The turned view's centre (150, 125) stays; its top left corner turns
    // a quarter clockwise about it.
    const cg::Point corner = turned->convertTo(cg::Point{0, 0}, root.get());
    EXPECT_NEAR(corner.x, 175, 1e-9);
    EXPECT_NEAR(corner.y, 75, 1e-9);
    // Going out to the root and back must return the same point, so convertFrom undoes convertTo
    // through the rotation.
    const cg::Point back = inner->convertFrom(inner->convertTo(cg::Point{3, 4}, root.get()), root.get());
    EXPECT_NEAR(back.x, 3, 1e-9);
    EXPECT_NEAR(back.y, 4, 1e-9);
    // From inner to its direct superview only inner's frame offset applies, because inner has no
    // transform of its own.
    EXPECT_EQ(inner->convertTo(cg::Point{0, 0}, turned.get()), (cg::Point{10, 10}));
    // With a null view the window's (the root's) coordinates are meant.
    EXPECT_EQ(inner->convertTo(cg::Point{0, 0}, nullptr), inner->convertTo(cg::Point{0, 0}, root.get()));
}

TEST_F(ViewTest, SubviewsKeepTheirLayersInTheirOrderAndGoWithTheirSuperview) {
    auto root = std::make_shared<ui::View>();
    auto a = std::make_shared<ui::View>(), b = std::make_shared<ui::View>(), c = std::make_shared<ui::View>();
    root->addSubview(a);
    root->addSubview(c);
    // b lands between a and c, and the layer tree follows the same order.
    root->insertSubviewBelow(b, c.get());
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<ui::View>>{a, b, c}));
    EXPECT_EQ(root->layer()->sublayers(), (std::vector<std::shared_ptr<ca::Layer>>{a->layer(), b->layer(), c->layer()}));
    root->bringSubviewToFront(a.get());
    EXPECT_EQ(root->layer()->sublayers().back(), a->layer());

    std::weak_ptr<ui::View> weakB = b;
    std::weak_ptr<ca::Layer> weakLayer = b->layer();
    // Once the test's own reference is dropped, releasing the root frees b and its layer; a, still
    // held here, is left with no superview.
    b.reset();
    root.reset();
    EXPECT_TRUE(weakB.expired());
    EXPECT_TRUE(weakLayer.expired());
    EXPECT_EQ(a->superview(), nullptr);
}

TEST_F(ViewTest, AFrameSetUnderAScaleSetsTheCentreAndTheBoundsAtTheScale) {
    auto superview = std::make_shared<ui::View>(cg::Rect{0, 0, 400, 400});
    auto view = std::make_shared<CountingView>(cg::Rect{0, 0, 100, 50});
    superview->addSubview(view);
    view->setTransform(cg::AffineTransform::makeScale(2, 2));
    // Under a 2× scale the frame size is halved into the bounds, 300 × 200 to 150 × 100. The
    // centre is the frame's middle, (10 + 150, 20 + 100).
    view->setFrame({10, 20, 300, 200});
    EXPECT_EQ(view->bounds(), (cg::Rect{0, 0, 150, 100}));
    EXPECT_EQ(view->center(), (cg::Point{160, 120}));
    EXPECT_EQ(view->frame(), (cg::Rect{10, 20, 300, 200}));

    // The same size again, to within rounding: the bounds stay, so no layout.
    superview->layoutIfNeeded();
    const int layouts = view->layouts;
    // Halving 300 × (1 + 1e-13) gives a width that differs from 150 only by rounding, so the
    // bounds are kept and no layout is marked. The centre still moves, bringing the frame's origin
    // to 0.
    view->setFrame({0, 0, 300 * (1 + 1e-13), 200});
    EXPECT_EQ(view->bounds(), (cg::Rect{0, 0, 150, 100}));
    EXPECT_FALSE(view->needsLayout());
    EXPECT_NEAR(view->frame().origin.x, 0, 1e-9);
    superview->layoutIfNeeded();
    EXPECT_EQ(view->layouts, layouts);
}

}  // namespace
