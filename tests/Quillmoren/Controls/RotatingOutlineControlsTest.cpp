/*
 * Typed tests drive the nose, waist and hips rotation outlines with a simulated finger on a test
 * canvas. They check that the rotate knob turns and scales the box, that dragging the body moves
 * it with its centre clamped to the photo, which part a touch hits first, that a reload clamps the
 * turned box, and that the highlight fades. The fixture places one control per test at its default
 * size, so every expected point is an offset from the fixed centre. A second suite checks the edge
 * thumbs, which only the nose and waist outlines have.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Quillmoren/Controls/HipsRotationControl.h"
#include "Quillmoren/Controls/NoseRotationControl.h"
#include "Quillmoren/Controls/WaistRotationControl.h"
#include "platform/ui/AssetCatalog.h"
#include "tests/Quillmoren/Controls/ControlTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

using ui::ControlEvents;
constexpr double pi = std::numbers::pi;
// The canvas point where each placed outline is centred; around() adds offsets to it.
constexpr cg::Point centre{200, 300};

// Rotates an offset about the origin by the standard matrix, e.g. turned({1, 0}, π/2) gives about
// {0, 1}; with y pointing down this turns clockwise on screen.
cg::Point turned(cg::Point p, double angle) {
    return {p.x * std::cos(angle) - p.y * std::sin(angle), p.x * std::sin(angle) + p.y * std::cos(angle)};
}
cg::Point around(cg::Point offset) {
    return {centre.x + offset.x, centre.y + offset.y};
}

// Each outline starts at the canvas's centre, unturned, at its default size.
template <class Control>
class RotatingOutlineTest : public ControlTest {
protected:
    std::shared_ptr<Control> control = this->template place<Control>();
    const cg::Size size = Control::defaultContentSize;
    const double least = Control::minimumSize;

    // The offset from the box's centre to its corner at positive x and y, where the unturned knob
    // sits (the first test checks this).
    cg::Point corner() const { return {size.width / 2, size.height / 2}; }
    // The point the finger must press to grab the rotate thumb, the middle of its layer's frame.
    cg::Point knob() const { return centreOf(control->rotateThumbLayer->frame()); }
};

using Outlines = ::testing::Types<NoseRotationControl, WaistRotationControl, HipsRotationControl>;
TYPED_TEST_SUITE(RotatingOutlineTest, Outlines);

// The knob is dragged round a circle whose radius is the corner's distance, so the box turns
// without growing, and the knob must land exactly under each finger position.
TYPED_TEST(RotatingOutlineTest, TheKnobTurnsTheBoxSoThatItStaysUnderTheFinger) {
    auto& control = *this->control;
    expectNear(this->knob(), around(this->corner()));
    qmtest::ControlEventRecorder<> recorder(control, ownEvents);
    this->finger.down(this->knob());
    EXPECT_TRUE(control.draggingRotation);
    for (double angle : {pi / 4, pi / 2, pi, 3 * pi / 2}) {
        const cg::Point to = around(turned(this->corner(), angle));
        this->finger.move(to);
        expectNear(this->knob(), to, 1e-9);
        EXPECT_NEAR(control.contentSize.width, this->size.width, 1e-9);
        EXPECT_NEAR(control.contentSize.height, this->size.height, 1e-9);
    }
    // Once the finger crosses the direction straight left of the centre the
    // angle reads 2π less, with no visible jump.
    EXPECT_NEAR(control.rotationAngle, -pi / 2, 1e-9);
    // For a pure rotation, b holds the angle's sine, so sin(−π/2) = −1 shows the layer was given
    // the wrapped angle.
    EXPECT_NEAR(control.contentLayer->affineTransform().b, -1, 1e-9);
    this->finger.up();
    // The down gives editingDidBegin and each of the four moves gives one valueChanged; the
    // release adds nothing to the events recorded.
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"editingDidBegin", "valueChanged", "valueChanged",
                                                          "valueChanged", "valueChanged"}));
    this->control->reset();
    EXPECT_EQ(control.rotationAngle, 0);
    EXPECT_EQ(control.contentSize, this->size);
    // The position reads as the centre divided by the canvas size: (200, 300) gives (0.5, 0.5), as
    // (400, 100) gives (1, 100/600) in the body test.
    EXPECT_EQ(control.position, (cg::Point{0.5, 0.5}));
}

// Taking the knob to 1.5 times the corner's offset scales both sides by 1.5. Taking it to {1, 1},
// almost onto the centre, would shrink the box far below the least side, so the shorter side stops
// at minimumSize and the ratio is kept.
TYPED_TEST(RotatingOutlineTest, TheKnobScalesTheBoxKeepingItsShapeDownToTheLeastSide) {
    auto& control = *this->control;
    this->finger.down(this->knob());
    this->finger.move(around({this->corner().x * 1.5, this->corner().y * 1.5}));
    EXPECT_NEAR(control.contentSize.width, this->size.width * 1.5, 1e-9);
    EXPECT_NEAR(control.contentSize.height, this->size.height * 1.5, 1e-9);
    this->finger.move(around({1, 1}));
    this->finger.up();
    const double ratio = this->size.width / this->size.height;
    EXPECT_NEAR(std::min(control.contentSize.width, control.contentSize.height), this->least, 1e-9);
    EXPECT_NEAR(control.contentSize.width / control.contentSize.height, ratio, 1e-9);
    if constexpr (std::is_same_v<TypeParam, HipsRotationControl>) {
        EXPECT_NEAR(control.contentSize.width, 133, 1e-9);
    }
}

// With the photo at y 100…500, the finger drags the body towards (900, −300). The centre stops at
// the photo's top-right corner (400, 100), its maxX and minY.
TYPED_TEST(RotatingOutlineTest, TheBodyKeepsItsCentreInsideThePhoto) {
    this->canvas->photoFrame = cg::Rect{0, 100, 400, 400};
    this->finger.down(centre);
    EXPECT_TRUE(this->control->draggingForm);
    this->finger.move({900, -300});
    expectNear(this->control->position, {1, 100.0 / 600});
    expectNear(centreOf(this->control->contentLayer->frame()), {400, 100});
    this->finger.up();
}

TYPED_TEST(RotatingOutlineTest, TheKnobIsHitFirstAndAnyPointOfTheTurnedBoxsBoundingBoxMovesIt) {
    auto& control = *this->control;
    // Setting the angle directly needs updateLayerFrames before the layers show the turn. The
    // content layer's frame is then the upright box around the turned outline.
    control.rotationAngle = pi / 4;
    control.updateLayerFrames();
    const cg::Rect box = control.contentLayer->frame();
    // A corner of the upright bounding box lies outside the turned box.
    this->finger.down({box.minX() + 2, box.minY() + 2});
    EXPECT_TRUE(control.draggingForm);
    this->finger.up();
    // The knob reaches beyond the bounding box.
    const cg::Point outside{this->knob().x + 11, this->knob().y + 11};
    // Eleven points beyond the knob's middle lies outside the bounding box, yet the rotation drag
    // still starts, so the knob's hit area is checked before the body's.
    this->finger.down(outside);
    EXPECT_TRUE(control.draggingRotation);
    this->finger.up();
    EXPECT_FALSE(control.draggingRotation || control.draggingForm);
    // Two points outside the bounding box, the touch falls through to the canvas.
    EXPECT_EQ(this->window->hitTest({box.minX() - 2, box.minY() - 2}, nullptr).get(), this->canvas.get());
}

// At a quarter turn the content size is unchanged while the upright frame swaps width and height.
// A photo only 320 high then makes reload move the box until its turned frame ends at y 320,
// leaving the angle exactly as it was.
TYPED_TEST(RotatingOutlineTest, AQuarterTurnKeepsTheSizeAndReloadClampsTheTurnedBoundingBox) {
    auto& control = *this->control;
    control.rotationAngle = pi / 2;
    control.updateLayerFrames();
    EXPECT_EQ(control.contentSize, this->size);
    const cg::Rect upright = control.contentLayer->frame();
    EXPECT_NEAR(upright.width(), this->size.height, 1e-9);
    EXPECT_NEAR(upright.height(), this->size.width, 1e-9);

    this->canvas->photoFrame = cg::Rect{0, 0, 400, 320};
    control.reload();
    EXPECT_NEAR(control.contentLayer->frame().maxY(), 320, 1e-9);
    EXPECT_NEAR(control.rotationAngle, pi / 2, 0);
}

// The accent fill at alpha 0.4 shows the moment the body is pressed, without animation. A lift or
// a cancel sets the fill to none and fades it out: the fade is still running after 0.1 s and has
// finished by 0.3 s.
TYPED_TEST(RotatingOutlineTest, TheHighlightShowsAtOnceAndFadesOutWhenLetGo) {
    auto& control = *this->control;
    const auto highlight = ui::AssetCatalog::color("app_acColor")->withAlphaComponent(0.4);
    const bool nose = std::is_same_v<TypeParam, NoseRotationControl>;
    // The nose has no area between its curves to fill.
    EXPECT_EQ(control.highlightLayer->path().has_value(), !nose);
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "lifted");
        // This lets the previous pass's fade finish before the next press.
        this->harness.runUntilIdle();
        this->finger.down(centre);
        EXPECT_EQ(control.highlightLayer->fillColor(), highlight);
        EXPECT_FALSE(animating(*control.highlightLayer));
        cancelled ? this->finger.cancel() : this->finger.up();
        EXPECT_FALSE(control.draggingForm);
        EXPECT_EQ(control.highlightLayer->fillColor(), std::nullopt);
        this->harness.advance(0.1);
        EXPECT_TRUE(animating(*control.highlightLayer));
        this->harness.advance(0.2);
        EXPECT_FALSE(animating(*control.highlightLayer));
    }
}

// The nose and waist outlines also have an edge thumb in the middle of each
// side, which sets that one dimension from the finger's distance to the centre.
template <class Control>
using EdgeThumbRotatingTest = RotatingOutlineTest<Control>;
using EdgeOutlines = ::testing::Types<NoseRotationControl, WaistRotationControl>;
TYPED_TEST_SUITE(EdgeThumbRotatingTest, EdgeOutlines);

// A thumb's edge midpoint moves with the finger, and the dimension becomes twice its distance from
// the centre. Up 20 gives a half height of h/2 + 20, so h + 40; sideways 60 gives 2·hypot(60,
// h/2). Taken to the centre, the side stops at 80. The box's centre never moves.
TYPED_TEST(EdgeThumbRotatingTest, EdgeThumbsSizeOneDimensionFromTheHandlesDistanceToTheCentre) {
    const double w = this->size.width;
    const double h = this->size.height;
    const cg::Point top = around({0, -h / 2 + 12});  // thumb centres, 12 in from the edges
    const cg::Point right = around({w / 2 - 12, 0});
    struct Case {
        const char* what;
        cg::Point from;
        cg::Point by;
        cg::Size size;
    };
    const Case cases[] = {
        {"top thumb up by 20", top, {0, -20}, {w, h + 40}},
        {"top thumb down to the centre", top, {0, h / 2 - 12}, {w, 80}},
        {"top thumb sideways also heightens", top, {60, 0}, {w, 2 * std::hypot(60, h / 2)}},
        {"right thumb out by 15", right, {15, 0}, {w + 30, h}},
        {"right thumb to the centre", right, {-w / 2 + 12, 0}, {80, h}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        this->control->reset();
        this->finger.down(c.from);
        this->finger.move({c.from.x + c.by.x, c.from.y + c.by.y});
        this->finger.up();
        EXPECT_NEAR(this->control->contentSize.width, c.size.width, 1e-9);
        EXPECT_NEAR(this->control->contentSize.height, c.size.height, 1e-9);
        expectNear(centreOf(this->control->contentLayer->frame()), centre, 1e-9);
    }

    // Wherever the box has been moved and turned, a thumb starts from the
    // current size without a jump.
    this->control->reset();
    // The body is dragged off the centre and the box turned a quarter turn before the right thumb
    // is used.
    this->finger.drag(centre, {150, 250});
    this->control->rotationAngle = pi / 2;
    this->control->updateLayerFrames();
    // The thumb lies inside turned layers, so its bounds are mapped into the control's own layer.
    // As with the knob, finger points share those coordinates.
    const cg::Point thumb = centreOf(this->control->rightThumbLayer->convertTo(
        this->control->rightThumbLayer->bounds(), this->control->layer().get()));
    this->finger.down(thumb);
    EXPECT_TRUE(this->control->draggingRight);
    this->finger.move({thumb.x, thumb.y + 1});  // along the turned width
    this->finger.up();
    // One point along the turned width moves the edge out by 1, so the width grows by 2. The
    // height is not touched at all, hence the exact check.
    EXPECT_NEAR(this->control->contentSize.width, w + 2, 1e-9);
    EXPECT_EQ(this->control->contentSize.height, h);
}

}  // namespace
}  // namespace qmtest
