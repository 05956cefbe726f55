/*
 * Checks the outline controls that resize about a fixed centre. Typed tests run the same hit,
 * resize, clamping and reset checks on the neck, nose and waist controls, each placed centred on
 * the canvas. Plain tests cover the waist and hips tint fade, their reload into the photo, and the
 * hips corner knob. Every touch goes through the window's hit testing, and a recorder lists the
 * events each control sends itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Quillmoren/Controls/HipsControl.h"
#include "Quillmoren/Controls/NeckControl.h"
#include "Quillmoren/Controls/NoseControl.h"
#include "Quillmoren/Controls/WaistControl.h"
#include "platform/ui/AssetCatalog.h"
#include "tests/Quillmoren/Controls/ControlTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

using ui::ControlEvents;

// The neck control and the two older outlines that share its four edge
// thumbs, each starting centred on the canvas at (200, 300).
template <class Control>
class EdgeThumbOutlineTest : public ControlTest {
protected:
    // Members initialise in declaration order, so the control is placed and laid out first, and
    // box must stay declared after size, which it reads.
    std::shared_ptr<Control> control = this->template place<Control>();
    const cg::Size size = Control::defaultContentSize;
    const cg::Rect box{200 - size.width / 2, 300 - size.height / 2, size.width, size.height};

    // The centres of the thumbs, each 12 points in from the middle of its edge.
    cg::Point top() const { return {200, box.minY() + 12}; }
    cg::Point bottom() const { return {200, box.maxY() - 12}; }
    cg::Point left() const { return {box.minX() + 12, 300}; }
    cg::Point right() const { return {box.maxX() - 12, 300}; }

    // Packs the five dragging flags into separate bits (top 1, bottom 2, left 4, right 8, body
    // 16), so one comparison checks both that the expected part is held and that no other part is.
    int held() const {
        const auto& c = *control;
        return (c.draggingTop ? 1 : 0) | (c.draggingBottom ? 2 : 0) | (c.draggingLeft ? 4 : 0) |
               (c.draggingRight ? 8 : 0) | (c.draggingForm ? 16 : 0);
    }
    // A single move between down and up, so each drag is one step and, in the resize test, sends
    // one valueChanged.
    void dragBy(cg::Point from, double dx, double dy) {
        this->finger.down(from);
        this->finger.move({from.x + dx, from.y + dy});
        this->finger.up();
    }
};

using Outlines = ::testing::Types<NeckControl, NoseControl, WaistControl>;
TYPED_TEST_SUITE(EdgeThumbOutlineTest, Outlines);

// A bare tap sends only editingDidBegin: with no move there is no valueChanged, and lifting sends
// no editingDidEnd. The final check shows that a point one left of the box falls through to the
// canvas.
TYPED_TEST(EdgeThumbOutlineTest, EachEdgeThumbIsHitBeforeTheBody) {
    const std::pair<cg::Point, int> cases[] = {
        {this->top(), 1},   {this->bottom(), 2},   {this->left(), 4},
        {this->right(), 8}, {{200, 300 - 30}, 16},  // inside, on no thumb
    };
    for (const auto& [point, part] : cases) {
        qmtest::ControlEventRecorder<> recorder(*this->control, ownEvents);
        this->finger.down(point);
        EXPECT_EQ(this->held(), part);
        this->finger.up();
        EXPECT_EQ(this->held(), 0);
        EXPECT_EQ(recorder.names(), std::vector<std::string>{"editingDidBegin"});
    }
    EXPECT_EQ(this->window->hitTest({this->box.minX() - 1, 300}, nullptr).get(), this->canvas.get());
}

// Resizing is symmetric, so moving a thumb by d changes its side by 2d: the top thumb moved down
// by 10 gives h - 20. The limit cases show that a height of exactly 72 is refused while a width of
// exactly 72 is accepted. In the last case the height would be h - 2(h + 40) = -h - 80.
TYPED_TEST(EdgeThumbOutlineTest, EdgeThumbsResizeAboutTheCentreWithinTheLeastSide) {
    const double w = this->size.width;
    const double h = this->size.height;
    struct Case {
        const char* what;
        cg::Point from;
        cg::Point by;
        cg::Size size;
    };
    const Case cases[] = {
        {"top down by 10", this->top(), {0, 10}, {w, h - 20}},
        {"bottom down by 10", this->bottom(), {0, 10}, {w, h + 20}},
        {"left out by 10", this->left(), {-10, 0}, {w + 20, h}},
        {"right in by 5", this->right(), {-5, 0}, {w - 10, h}},
        {"exactly 72 high is refused", this->top(), {0, (h - 72) / 2}, {w, h}},
        {"74 high is accepted", this->top(), {0, (h - 74) / 2}, {w, 74}},
        {"exactly 72 wide is accepted", this->left(), {(w - 72) / 2, 0}, {72, h}},
        {"70 wide is refused", this->left(), {(w - 70) / 2, 0}, {w, h}},
        // Far past the opposite edge the box would be turned inside out; the
        // signed height is compared, so it is refused.
        {"top thumb far past the bottom", this->top(), {0, h + 40}, {w, h}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the default w × h box, not from the result of the previous
        // case.
        this->control->reset();
        qmtest::ControlEventRecorder<> recorder(*this->control, ownEvents);
        this->dragBy(c.from, c.by.x, c.by.y);
        EXPECT_EQ(this->control->contentSize, c.size);
        expectNear(centreOf(this->control->contentLayer->frame()), {200, 300});
        // Refused resizes still send exactly one valueChanged, so only the size check tells an
        // accepted drag from a refused one.
        EXPECT_EQ(recorder.count(ControlEvents::valueChanged), 1u);
    }
}

// The body, dragged 400 to the left, is clamped with its left edge exactly on the photo's side,
// and its centre lands at side + w / 2 = 100. From there a taller box (top thumb up by 5) is
// refused, while the left thumb moved in by 5 narrows the box to w - 10.
TYPED_TEST(EdgeThumbOutlineTest, TheBodyStaysInsideThePhotoWhereALeftEdgeOnItsSideCountsAsOutside) {
    // A photo side where the outline's centre lands on a fraction of the
    // canvas that doubles hold exactly (100 / 400), so the left edge meets it
    // exactly.
    const double side = 100 - this->size.width / 2;
    this->canvas->photoFrame = cg::Rect{side, 0, 400 - side, 600};
    this->dragBy({200, 300 - 30}, -400, 0);
    const cg::Rect moved = this->control->contentLayer->frame();
    EXPECT_EQ(moved.minX(), side);
    // Heightening and widening are refused there; narrowing from the left is not.
    const double w = this->size.width;
    const double h = this->size.height;
    this->dragBy({moved.midX(), moved.minY() + 12}, 0, -5);
    EXPECT_EQ(this->control->contentSize, (cg::Size{w, h}));
    this->dragBy({moved.minX() + 12, moved.midY()}, 5, 0);
    EXPECT_EQ(this->control->contentSize, (cg::Size{w - 10, h}));

    this->control->reset();
    // Even though the body is dragged down by 200, it ends with its top on the photo's top at y =
    // 100.
    this->canvas->photoFrame = cg::Rect{0, 100, 400, 100};  // shorter than the outline
    this->dragBy({200, 300 - 30}, 30, 200);
    EXPECT_EQ(this->control->contentLayer->frame().minY(), 100);
}

// Reset undoes a resize and a body move together, restoring both the default frame and the
// fractional position (0.5, 0.5).
TYPED_TEST(EdgeThumbOutlineTest, ResetRestoresTheCentredDefaultOutline) {
    this->dragBy(this->top(), 0, 10);
    this->dragBy({200, 300}, 40, 40);
    this->control->reset();
    expectNear(this->control->contentLayer->frame(), this->box);
    EXPECT_EQ(this->control->position, (cg::Point{0.5, 0.5}));
}

using OlderOutlineTest = ControlTest;

// The accent colour at alpha 0.4 is set on touch with no animation. On lift the model colour is
// cleared at once, yet the presentation layer still shows a fill 0.1 s later, and by 0.3 s the
// fade has finished.
TEST_F(OlderOutlineTest, WaistAndHipsTintWhileHeldAndFadeOut) {
    const auto highlight = ui::AssetCatalog::color("app_acColor")->withAlphaComponent(0.4);
    auto check = [&](auto control) {
        harness.runUntilIdle();
        finger.down({200, 300});
        EXPECT_EQ(control->highlightLayer->fillColor(), highlight);
        EXPECT_FALSE(animating(*control->highlightLayer));  // shown at once
        finger.up();
        EXPECT_EQ(control->highlightLayer->fillColor(), std::nullopt);
        harness.advance(0.1);
        EXPECT_TRUE(animating(*control->highlightLayer));
        const auto shown = std::dynamic_pointer_cast<ca::ShapeLayer>(control->highlightLayer->presentation());
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(shown->fillColor(), std::nullopt);
        harness.advance(0.2);
        EXPECT_FALSE(animating(*control->highlightLayer));
        // Removed so that it cannot take the touch meant for the hips control placed next.
        control->removeFromSuperview();
    };
    check(place<WaistControl>());
    check(place<HipsControl>());
}

// Reload moves each outline back inside the new photo without resizing it. The 120 × 144 waist
// rises until its bottom meets the photo's bottom at 320 (176 + 144). The hips box is 186 wide
// against a photo 150 wide, so it is placed with its left edge on the photo's side at 250.
TEST_F(OlderOutlineTest, WaistAndHipsArePulledBackInsideThePhotoOnReload) {
    auto waist = place<WaistControl>();
    canvas->photoFrame = cg::Rect{0, 0, 400, 320};
    waist->reload();
    expectNear(waist->contentLayer->frame(), {140, 176, 120, 144});
    waist->removeFromSuperview();

    auto hips = place<HipsControl>();
    canvas->photoFrame = cg::Rect{250, 0, 150, 600};
    hips->reload();
    expectNear(hips->contentLayer->frame(), {250, 250, 186, 100});  // wider: left edges meet
}

// The knob changes both sides by twice its move: (10, 5) gives 206 × 110. A move of (-58, -24)
// reaches exactly 70 × 52, which is accepted. A height of 50 and a width of 69 are each refused,
// leaving 186 × 100.
TEST_F(OlderOutlineTest, HipsKnobResizesBothSidesAboutTheCentre) {
    auto control = place<HipsControl>();
    // The knob sits at (maxX - 24, maxY) of the 186 × 100 box (107, 250).
    const cg::Point knob{269, 350};
    struct Case {
        const char* what;
        cg::Point by;
        cg::Size size;
    };
    const Case cases[] = {
        {"larger", {10, 5}, {206, 110}},
        {"exactly 70 wide and 52 high", {-58, -24}, {70, 52}},
        {"exactly 50 high is refused", {0, -25}, {186, 100}},
        {"69 wide is refused", {-58.5, 0}, {186, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        control->reset();
        finger.down(knob);
        EXPECT_TRUE(control->draggingThumb);
        finger.move({knob.x + c.by.x, knob.y + c.by.y});
        finger.up();
        EXPECT_EQ(control->contentSize, c.size);
        expectNear(centreOf(control->contentLayer->frame()), {200, 300});
    }
    finger.down({200, 300});
    EXPECT_TRUE(control->draggingForm);
    finger.up();
}

}  // namespace
}  // namespace qmtest
