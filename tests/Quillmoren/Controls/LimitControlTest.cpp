/*
 * Checks the shared base of the controls. limitRect is the canvas bounds cut to the data source's
 * photo frame, or the control's own bounds when no data source is left. Unimplemented base
 * operations stop the program. A parameterised suite then runs the same resize, hit-testing and
 * bad-photo checks over a table of fifteen controls, each described by how it is placed, where its
 * shape's centre is read, and two flags.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Quillmoren/Controls/BreastControl.h"
#include "Quillmoren/Controls/CircleForceControl.h"
#include "Quillmoren/Controls/EyeControl.h"
#include "Quillmoren/Controls/HeadControl.h"
#include "Quillmoren/Controls/HipsControl.h"
#include "Quillmoren/Controls/HipsRotationControl.h"
#include "Quillmoren/Controls/LimitControl.h"
#include "Quillmoren/Controls/LipsControl.h"
#include "Quillmoren/Controls/MoveControl.h"
#include "Quillmoren/Controls/NeckControl.h"
#include "Quillmoren/Controls/NoseControl.h"
#include "Quillmoren/Controls/NoseRotationControl.h"
#include "Quillmoren/Controls/SlimControl.h"
#include "Quillmoren/Controls/TallControl.h"
#include "Quillmoren/Controls/WaistControl.h"
#include "Quillmoren/Controls/WaistRotationControl.h"
#include "tests/Quillmoren/Controls/ControlTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

using LimitRectTest = ControlTest;

// The limit is the intersection of the photo frame with the 400 × 600 canvas. For example, the
// photo (100, -50, 600, 800) spans x 100 to 700 and y -50 to 750, which cuts to (100, 0, 300,
// 600).
TEST_F(LimitRectTest, IsTheCanvasBoundsCutToThePhotosOnScreenRectangle) {
    struct Case {
        const char* what;
        std::optional<cg::Rect> photo;
        cg::Rect expected;
    };
    const Case cases[] = {
        {"no photo", std::nullopt, {0, 0, 400, 600}},
        {"letterboxed photo", cg::Rect{0, 100, 400, 300}, {0, 100, 400, 300}},
        {"zoomed in beyond the canvas", cg::Rect{-200, -300, 800, 1200}, {0, 0, 400, 600}},
        {"zoomed and panned", cg::Rect{100, -50, 600, 800}, {100, 0, 300, 600}},
    };
    auto control = place<EyeControl>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        canvas->photoFrame = c.photo;
        expectNear(control->limitRect(), c.expected);
    }
}

// Placed with a letterboxed photo, so the fallback is visible: without the data source the full
// 400 × 600 bounds come back instead of the photo frame.
TEST_F(LimitRectTest, FallsBackToTheControlsOwnBoundsWithoutADataSource) {
    auto control = place<EyeControl>(cg::Rect{0, 100, 400, 300});
    control->dataSource.reset();
    expectNear(control->limitRect(), {0, 0, 400, 600});

    // A data source that has gone counts as none.
    auto other = std::make_shared<CanvasStub>();
    other->photoFrame = cg::Rect{10, 10, 10, 10};
    control->dataSource = other;
    // Dropping the test's own pointer is enough for the stub to count as gone, so the control's
    // reference does not keep it alive.
    other.reset();
    expectNear(control->limitRect(), {0, 0, 400, 600});
}

// The parentheses are escaped because EXPECT_DEATH matches the message as a regular expression.
// MoveControl, although a subclass, still stops on reload.
TEST(LimitControlDeathTest, StopsWhenAskedForAnOperationNoSubclassProvides) {
    EXPECT_DEATH(LimitControl().reset(), "Fatal error: Subclasses must override the reset\\(\\) method");
    EXPECT_DEATH(LimitControl().reload(), "Fatal error: Subclasses must override the reload\\(\\) method");
    EXPECT_DEATH(MoveControl().reload(), "Subclasses must override the reload\\(\\) method");
}

// What every control shares, checked on each of them: where its shape sits,
// and whether a touch far from the shape reaches it.
struct EveryControl {
    std::string name;
    // Stored as a function returning the base type, so one table can hold every control type.
    std::function<std::shared_ptr<LimitControl>(ControlTest&)> place;
    // The shape's centre (or, for line pairs, the band's) in the control.
    std::function<cg::Point(LimitControl&)> shapeCentre;
    // True for controls that take a touch anywhere, such as at (3, 3), and whose shape follows the
    // finger rather than staying put.
    bool takesEveryTouch = false;
    // The canvas asks it to fit itself to the photo again after a zoom.
    bool reloads = false;
};

class EveryControlTest : public ControlTest, public ::testing::WithParamInterface<EveryControl> {};

template <class Control>
std::function<std::shared_ptr<LimitControl>(ControlTest&)> placing() {
    return [](ControlTest& test) -> std::shared_ptr<LimitControl> { return test.place<Control>(); };
}

// The static_cast is only valid because each table row pairs this function with its own control
// type.
template <class Control>
std::function<cg::Point(LimitControl&)> contentCentre() {
    return
        [](LimitControl& control) { return centreOf(static_cast<Control&>(control).contentLayer->frame()); };
}

// Fields are given by position: name, placing, shape centre, takesEveryTouch, reloads. Move and
// CircleForce take every touch; the rows with a fifth value of true are the ones reloaded in the
// bad-photo test.
const EveryControl everyControl[] = {
    {"Move", placing<MoveControl>(),
     [](LimitControl& c) { return centreOf(static_cast<MoveControl&>(c).highlightLayer->frame()); }, true},
    {"CircleForce", placing<CircleForceControl>(),
     [](LimitControl& c) { return centreOf(static_cast<CircleForceControl&>(c).highlightLayer->frame()); },
     true},
    {"Head", placing<HeadControl>(), contentCentre<HeadControl>()},
    {"Eye", placing<EyeControl>(), contentCentre<EyeControl>()},
    {"Breast", placing<BreastControl>(), contentCentre<BreastControl>(), false, true},
    {"Slim", placing<SlimControl>(),
     [](LimitControl& c) { return centreOf(static_cast<SlimControl&>(c).highlightLayer->frame()); }, false,
     true},
    {"Tall", placing<TallControl>(),
     [](LimitControl& c) { return centreOf(static_cast<TallControl&>(c).highlightLayer->frame()); }, false,
     true},
    {"Lips", placing<LipsControl>(), contentCentre<LipsControl>()},
    {"NoseRotation", placing<NoseRotationControl>(), contentCentre<NoseRotationControl>(), false, true},
    {"WaistRotation", placing<WaistRotationControl>(), contentCentre<WaistRotationControl>(), false, true},
    {"HipsRotation", placing<HipsRotationControl>(), contentCentre<HipsRotationControl>(), false, true},
    {"Neck", placing<NeckControl>(), contentCentre<NeckControl>()},
    {"Nose", placing<NoseControl>(), contentCentre<NoseControl>()},
    {"Waist", placing<WaistControl>(), contentCentre<WaistControl>(), false, true},
    {"Hips", placing<HipsControl>(), contentCentre<HipsControl>(), false, true},
};

// The canvas goes from 400 × 600 to 200 × 900, and the shape's centre scales on each axis
// separately; for example, (200, 300) becomes (100, 450).
TEST_P(EveryControlTest, KeepsItsShapeAtTheSameFractionsWhenTheCanvasIsResized) {
    auto control = GetParam().place(*this);
    const cg::Point before = GetParam().shapeCentre(*control);
    resizeCanvas(*control, {200, 900});
    expectNear(control->bounds(), {0, 0, 200, 900});
    const cg::Point after = GetParam().shapeCentre(*control);
    expectNear(after, {before.x / 400 * 200, before.y / 600 * 900});
}

// (3, 3) lies near the canvas corner, away from every shape in the table.
TEST_P(EveryControlTest, LetsTouchesAwayFromItsShapeThroughToTheCanvas) {
    auto control = GetParam().place(*this);
    const auto hit = window->hitTest({3, 3}, nullptr);
    if (GetParam().takesEveryTouch)
        EXPECT_EQ(hit.get(), control.get());
    else
        EXPECT_EQ(hit.get(), canvas.get());
    // On the shape itself the control takes the touch.
    EXPECT_EQ(window->hitTest(GetParam().shapeCentre(*control), nullptr).get(), control.get());
}

// Each limit gets a freshly placed control. The photo is then made empty, off the canvas, NaN or
// infinite, and layout is forced. A shape that does not follow the finger must keep exactly the
// same centre after both the layout and a two-step drag.
TEST_P(EveryControlTest, PlacesAndMovesNothingWhileThePhotoIsOffTheCanvasOrNotANumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        cg::Rect photo;
    } limits[] = {
        {"wholly right of and below the canvas", {500, 700, 300, 400}},
        {"wholly left of the canvas", {-400, 0, 300, 600}},
        {"of no width", {100, 100, 0, 400}},
        {"not a number", {nan, nan, nan, nan}},
        {"infinite", {-inf, -inf, inf, inf}},
    };
    for (const auto& limit : limits) {
        SCOPED_TRACE(limit.what);
        auto control = GetParam().place(*this);
        const cg::Point before = GetParam().shapeCentre(*control);
        canvas->photoFrame = limit.photo;
        // Only controls the canvas reloads after a zoom are reloaded here, so each control meets
        // the bad photo the way it would in use.
        if (GetParam().reloads) control->reload();
        control->setNeedsLayout();
        control->layoutIfNeeded();
        // A brush goes wherever the finger goes; every other shape stays.
        const bool stays = !GetParam().takesEveryTouch;
        if (stays) {
            EXPECT_EQ(GetParam().shapeCentre(*control), before) << "placed";
        }

        // The shape dragged by its middle, then a step back the other way.
        finger.down(before);
        finger.move({before.x + 40, before.y + 30});
        finger.move({before.x - 20, before.y - 10});
        finger.up();
        const cg::Point after = GetParam().shapeCentre(*control);
        // Brushes follow the finger, yet their centre must still stay finite whatever the photo
        // frame is.
        EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y));
        if (stays) {
            EXPECT_EQ(after, before) << "moved";
        }
    }
}

// Test names take the table's name, so a failure reads as, for example, .../Move.
INSTANTIATE_TEST_SUITE_P(Controls, EveryControlTest, ::testing::ValuesIn(everyControl),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace qmtest
