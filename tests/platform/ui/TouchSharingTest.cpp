// How a canvas shares touches between its scroll view and the controls laid
// over it as siblings: a control takes the touches that hit its parts, the
// scroll view every other, and a control that claims its whole area (a
// brush) takes them all. Everything goes through the window's hit testing.
#include <gtest/gtest.h>

#include <memory>

#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace {

// A control over the whole canvas that answers only on `part` (all of it
// when absent), counting what it tracks.
class PartControl : public ui::Control {
public:
    using ui::Control::Control;
    std::optional<cg::Rect> part;
    int begins = 0, moves = 0, ends = 0;

    bool pointInside(cg::Point point, const ui::Event*) const override {
        return part ? part->contains(point) : bounds().contains(point);
    }
    bool beginTracking(const ui::Touch&, const ui::Event*) override { return ++begins, true; }
    bool continueTracking(const ui::Touch&, const ui::Event*) override { return ++moves, true; }
    void endTracking(const ui::Touch*, const ui::Event*) override { ++ends; }
};

class Zooming : public ui::ScrollViewDelegate {
public:
    std::shared_ptr<ui::View> content;
    std::shared_ptr<ui::View> viewForZooming(ui::ScrollView&) override { return content; }
};

class TouchSharingTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        window->addSubview(canvas);
        scrollView->setMaximumZoomScale(5);
        scrollView->setAlwaysBounceHorizontal(true);
        scrollView->setAlwaysBounceVertical(true);
        zooming->content = std::make_shared<ui::View>(cg::Rect{0, 0, 390, 600});
        zooming->content->setUserInteractionEnabled(false);
        scrollView->addSubview(zooming->content);
        scrollView->setDelegate(zooming);
        canvas->addSubview(scrollView);
        face->part = cg::Rect{150, 250, 90, 100};
        canvas->addSubview(face);
        canvas->addSubview(brush);
        brush->setHidden(true);
    }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(cg::Rect{0, 0, 390, 600});
    std::shared_ptr<ui::View> canvas = std::make_shared<ui::View>(cg::Rect{0, 0, 390, 600});
    std::shared_ptr<ui::ScrollView> scrollView = std::make_shared<ui::ScrollView>(cg::Rect{0, 0, 390, 600});
    std::shared_ptr<Zooming> zooming = std::make_shared<Zooming>();
    std::shared_ptr<PartControl> face = std::make_shared<PartControl>(cg::Rect{0, 0, 390, 600});
    std::shared_ptr<PartControl> brush = std::make_shared<PartControl>(cg::Rect{0, 0, 390, 600});
    qmtest::TouchInjector fingers{*window};
};

TEST_F(TouchSharingTest, AControlPartTakesTheDragAndBesideItTheScrollViewPans) {
    // On the part: the control drags, the photo stays.
    fingers.drag({195, 300}, {120, 200}, 6);
    EXPECT_EQ(face->begins, 1);
    EXPECT_EQ(face->moves, 6);
    EXPECT_EQ(face->ends, 1);
    EXPECT_EQ(scrollView->contentOffset(), (cg::Point{0, 0}));

    // Beside it: the scroll view pans, and the finger stays its own when it
    // crosses the part.
    fingers.down({60, 100});
    fingers.move({150, 250});
    fingers.move({200, 300});
    EXPECT_NE(scrollView->contentOffset(), (cg::Point{0, 0}));
    fingers.up();
    EXPECT_EQ(face->begins, 1);
}

TEST_F(TouchSharingTest, AVisibleBrushTakesEveryTouchSoNothingPansOrZooms) {
    face->setHidden(true);
    brush->setHidden(false);
    fingers.drag({60, 100}, {200, 300}, 4);
    fingers.pinch({195, 300}, 100, 250);
    EXPECT_EQ(brush->begins, 2);  // the drag, and the pinch's first finger (it takes one touch)
    EXPECT_EQ(scrollView->contentOffset(), (cg::Point{0, 0}));
    EXPECT_EQ(scrollView->zoomScale(), 1);
    // Ctrl + wheel over the brush reaches no scroll view either.
    fingers.ctrlWheel({195, 300}, 4);
    harness.advance(ui::Window::zoomBurstTimeout + 0.05);
    EXPECT_EQ(scrollView->zoomScale(), 1);
}

TEST_F(TouchSharingTest, APinchNeedsBothFingersOnTheScrollView) {
    // The second finger lands on the control's part: the control gets it and
    // the scroll view, with one finger, does not zoom.
    fingers.down({60, 300}, 1);
    fingers.down({195, 300}, 2);
    fingers.move({20, 300}, 1);
    fingers.move({235, 300}, 2);
    fingers.up(1);
    fingers.up(2);
    EXPECT_EQ(face->begins, 1);
    EXPECT_EQ(face->moves, 1);
    EXPECT_EQ(scrollView->zoomScale(), 1);

    // Both beside the part: the scroll view takes both and zooms.
    fingers.pinch({195, 120}, 100, 200);
    EXPECT_DOUBLE_EQ(scrollView->zoomScale(), 2);
    EXPECT_EQ(face->begins, 1);
}

}  // namespace
