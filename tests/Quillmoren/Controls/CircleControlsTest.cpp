/*
 * Checks the head, eye and breast circle controls: which part a touch grabs, how dragging the
 * body, knob or thumb moves, sizes and turns the circle, and how the circle is kept within the
 * photo. Tests place a control on the fixture's 400 × 600 canvas, optionally over a photo
 * rectangle. They then drive a simulated finger and compare positions, radii and layer frames in
 * canvas points. expectHits runs its touches one after another on a single placed control, so each
 * case starts from whatever state the previous lift left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Quillmoren/Controls/BreastControl.h"
#include "Quillmoren/Controls/EyeControl.h"
#include "Quillmoren/Controls/HeadControl.h"
#include "platform/ui/AssetCatalog.h"
#include "tests/Quillmoren/Controls/ControlTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

using ui::ControlEvents;
constexpr double pi = std::numbers::pi;

// Default circles sit at the canvas's centre (200, 300) with radius 60.
enum class Part { none, knobOrThumb, body };

// Head controls expose draggingRotation, and eye and breast controls expose draggingThumb. The
// requires check picks whichever member exists at compile time, and that flag wins over
// draggingForm.
template <class Control>
Part heldPart(const Control& control) {
    if constexpr (requires { control.draggingRotation; }) {
        if (control.draggingRotation) return Part::knobOrThumb;
    } else {
        if (control.draggingThumb) return Part::knobOrThumb;
    }
    return control.draggingForm ? Part::body : Part::none;
}

struct HitCase {
    const char* what;
    cg::Point touch;
    Part part;
};

class CircleControlTest : public ControlTest {
protected:
    // Puts a finger down at each point in turn and checks the part it holds
    // and that editing did begin came only when a part was hit.
    template <class Control>
    void expectHits(std::initializer_list<HitCase> cases) {
        auto control = place<Control>();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            qmtest::ControlEventRecorder<> recorder(*control, ownEvents);
            finger.down(c.touch);
            EXPECT_EQ(heldPart(*control), c.part);
            // A touch that grabs nothing must send no editingDidBegin.
            EXPECT_EQ(recorder.count(ControlEvents::editingDidBegin), c.part == Part::none ? 0u : 1u);
            finger.up();
            EXPECT_EQ(heldPart(*control), Part::none);
            // In every case, a lift without movement sends no editingDidEnd.
            EXPECT_EQ(recorder.count(ControlEvents::editingDidEnd), 0u);
        }
    }
};

// The knob is centred (60, 60) from the circle's centre and reaches past the box, so (268, 368)
// still hits it. The body hit uses the square box, not the circle: (141, 241) is about 83 from the
// centre yet grabs the body.
TEST_F(CircleControlTest, HeadKnobTakesPrecedenceOverTheOutline) {
    expectHits<HeadControl>({
        {"knob, also inside the outline's box", {255, 355}, Part::knobOrThumb},
        {"knob, outside the box", {268, 368}, Part::knobOrThumb},
        {"outline", {200, 300}, Part::body},
        {"corner of the box", {141, 241}, Part::body},
        {"elsewhere", {100, 100}, Part::none},
    });
}

// The eye thumb is centred 36 along each axis from the centre. The breast thumb sits on the rim at
// 45 degrees, 60/√2 ≈ 42.4 along each axis.
TEST_F(CircleControlTest, EyeAndBreastThumbsTakePrecedenceOverTheBody) {
    expectHits<EyeControl>({
        {"thumb inside the lower right of the box", {236, 336}, Part::knobOrThumb},
        {"body", {200, 300}, Part::body},
        {"corner of the box", {141, 241}, Part::body},
        {"elsewhere", {100, 100}, Part::none},
    });
    expectHits<BreastControl>({
        {"thumb on the rim at 45 degrees", {242.4, 342.4}, Part::knobOrThumb},
        {"body", {200, 300}, Part::body},
        {"elsewhere", {100, 100}, Part::none},
    });
}

// The knob starts 60√2 from the centre, and the radius is the knob's distance divided by √2.
// Moving it to (140, 360) keeps that distance and turns it 90 degrees. Moving it to (200, 310),
// only 10 away, clamps the distance to 40. The radius becomes 40/√2, the knob is drawn 40 along
// the new direction, and that direction is 45 degrees past the starting one.
TEST_F(CircleControlTest, HeadKnobTurnsAndSizesTheOutlineDownToTheLeastKnobDistance) {
    auto control = place<HeadControl>();
    qmtest::ControlEventRecorder<> recorder(*control, ownEvents);
    finger.down({260, 360});  // the knob's centre
    finger.move({140, 360});  // a quarter turn clockwise about the centre
    EXPECT_NEAR(control->rotationAngle, pi / 2, 1e-9);
    EXPECT_NEAR(control->radius, 60, 1e-9);
    expectNear(centreOf(control->rotateThumbLayer->frame()), {140, 360});

    finger.move({200, 310});  // almost onto the centre
    EXPECT_NEAR(control->radius, 40 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(control->rotationAngle, pi / 4, 1e-9);
    expectNear(centreOf(control->rotateThumbLayer->frame()), {200, 340});  // 40 from the centre
    finger.up();

    // There is one valueChanged per move, and the lift adds no editingDidEnd.
    EXPECT_EQ(recorder.names(),
              (std::vector<std::string>{"editingDidBegin", "valueChanged", "valueChanged"}));
    // The outline turns with the knob; reset keeps the turn.
    const auto turn = control->contentLayer->affineTransform();
    // The content layer's transform carries the rotation, so its b entry is the sine of the angle.
    EXPECT_NEAR(turn.b, std::sin(pi / 4), 1e-9);
    control->reset();
    EXPECT_EQ(control->position, (cg::Point{0.5, 0.5}));
    EXPECT_EQ(control->radius, 60);
    EXPECT_NEAR(control->rotationAngle, pi / 4, 1e-9);
}

// The photo spans y 100 to 500. A drag far outside clamps the centre to the nearest photo point,
// (0, 500), while the position stays a fraction of the canvas: 500/600.
TEST_F(CircleControlTest, HeadOutlineKeepsItsCentreInsideThePhoto) {
    auto control = place<HeadControl>(cg::Rect{0, 100, 400, 400});
    finger.down({200, 300});
    finger.move({-300, 1000});
    expectNear(control->position, {0, 500.0 / 600});
    expectNear(centreOf(control->contentLayer->frame()), {0, 500});
    finger.move({150, 280});  // back inside: it follows again
    expectNear(control->position, {150.0 / 400, 280.0 / 600});
    finger.up();
}

// The 120-point box is clamped into the photo. Below a photo ending at 500, its top lands at 380;
// left of a photo starting at 50, its left lands at 50. Over a photo only 100 tall, the box's top
// meets the photo's top at 100.
TEST_F(CircleControlTest, EyeAndBreastBodiesStayWhollyInsideThePhoto) {
    struct Case {
        const char* what;
        cg::Rect photo;
        cg::Point to;
        cg::Rect box;
    };
    const Case cases[] = {
        {"dragged below the photo", {0, 100, 400, 400}, {200, 900}, {140, 380, 120, 120}},
        {"dragged to the left", {50, 0, 350, 600}, {-400, 300}, {50, 240, 120, 120}},
        {"taller than the photo: top edges meet", {0, 100, 400, 100}, {300, -100}, {240, 100, 120, 120}},
    };
    auto dragBody = [&](auto control, const Case& c) {
        // Counts the calls of one target registered for value changed and
        // touch drag inside together.
        auto calls = std::make_shared<int>(0);
        struct Target {
            std::shared_ptr<int> calls;
            void fired() { ++*calls; }
        };
        auto target = std::make_shared<Target>(Target{calls});
        control->addTarget(target, &Target::fired,
                           ControlEvents::valueChanged | ControlEvents::touchDragInside);
        finger.down({200, 300});
        // Beyond the bounds and their margin, so that no automatic drag
        // inside comes beside the control's own pair.
        finger.move(c.to);
        finger.up();
        expectNear(control->contentLayer->frame(), c.box);
        EXPECT_EQ(*calls, 1);  // both events in one call
        control->removeFromSuperview();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dragBody(place<EyeControl>(c.photo), c);
        dragBody(place<BreastControl>(c.photo), c);
    }
}

// The radius is the finger's distance from the centre (200, 300): at least the 24-point thumb, at
// most the room to the photo's nearest side. (300, 300) gives 100. A photo top at 200 leaves 100
// of room, so (350, 300) still gives 100. (205, 300) gives 5, raised to 24. A photo top at 290
// leaves 10, which wins over the thumb size.
TEST_F(CircleControlTest, EyeAndBreastThumbsSizeFromTheFingersDistanceWithinTheRoomToTheNearestSide) {
    struct Case {
        const char* what;
        cg::Rect photo;
        cg::Point to;
        double radius;
    };
    const Case cases[] = {
        {"outwards with room", {0, 0, 400, 600}, {300, 300}, 100},
        {"outwards near the top of the photo", {0, 200, 400, 400}, {350, 300}, 100},
        {"inwards stops at the thumb size", {0, 0, 400, 600}, {205, 300}, 24},
        {"inwards with less room than the thumb", {0, 290, 400, 300}, {205, 300}, 10},
        // Left to us: no room at all (the centre on or beyond a side after a
        // zoom) refuses the resize rather than giving a radius of zero or less.
        {"centre on the photo's top side", {0, 300, 400, 300}, {300, 300}, 60},
        {"centre beyond the photo's top side", {0, 350, 400, 200}, {300, 300}, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto eye = place<EyeControl>(c.photo);
        qmtest::ControlEventRecorder<> recorder(*eye, ownEvents);
        finger.down({236, 336});
        finger.move(c.to);
        finger.up();
        EXPECT_NEAR(eye->radius, c.radius, 1e-9);
        // Each drag sends exactly one valueChanged, even a refused resize that keeps radius 60.
        EXPECT_EQ(recorder.count(ControlEvents::valueChanged), 1u);
        eye->removeFromSuperview();

        auto breast = place<BreastControl>(c.photo);
        finger.down({242.4, 342.4});
        finger.move(c.to);
        finger.up();
        EXPECT_NEAR(breast->radius, c.radius, 1e-9);
        breast->removeFromSuperview();
    }
}

// While the thumb is held, the highlight is the catalogue's colour at 0.4 alpha. Lift and cancel
// both remove it without an animation and clear the drag state.
TEST_F(CircleControlTest, BreastHighlightShowsWhileHeldAndClearsAtOnce) {
    const auto highlight = ui::AssetCatalog::color("app_acColor")->withAlphaComponent(0.4);
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "lifted");
        auto control = place<BreastControl>();
        finger.down({242.4, 342.4});
        EXPECT_EQ(control->highlightLayer->backgroundColor(), highlight);
        cancelled ? finger.cancel() : finger.up();
        EXPECT_EQ(control->highlightLayer->backgroundColor(), std::nullopt);
        EXPECT_FALSE(control->highlightLayer->hasRunningAnimations());
        EXPECT_FALSE(control->draggingThumb);
        EXPECT_EQ(control->initialFrame, cg::Rect::zero());
        control->removeFromSuperview();
    }
}

// Reload reads the canvas's photoFrame again. With the photo now ending at y 280, the 120-point
// box moves up until its bottom meets 280: top 160, centre y 220.
TEST_F(CircleControlTest, BreastIsPushedBackInsideThePhotoOnReload) {
    auto control = place<BreastControl>();
    canvas->photoFrame = cg::Rect{0, 0, 400, 280};
    control->reload();
    expectNear(control->contentLayer->frame(), {140, 160, 120, 120});
    expectNear(control->position, {0.5, 220.0 / 600});
}

TEST_F(CircleControlTest, ResetBringsBackTheCentredDefaultCircle) {
    auto control = place<EyeControl>();
    finger.drag({200, 300}, {100, 100});
    // This drag grabs the thumb at its new place, the moved centre (100, 100) plus the 36-point
    // offset, so that the radius changes before reset.
    finger.drag({136, 136}, {250, 100});
    ASSERT_NE(control->radius, 60);
    control->reset();
    EXPECT_EQ(control->position, (cg::Point{0.5, 0.5}));
    EXPECT_EQ(control->radius, 60);
    expectNear(control->contentLayer->frame(), {140, 240, 120, 120});
    // The thumb frame is in the content layer's coordinates: centre (96, 96), which is 36 along
    // each axis from the box's centre (60, 60).
    expectNear(control->thumbLayer->frame(), {84, 84, 24, 24});
}

// The path builders are static and need no canvas. Each check pins the outline at one radius.
TEST(CircleControlPaths, OutlinesScaleWithTheRadius) {
    const auto head = HeadControl::headPath(150);
    EXPECT_EQ(head.elements().front().points[0], (cg::Point{32, 107}));
    expectNear(head.boundingBox(), {-2.9, 2, 279.8, 300});
    const auto eye = EyeControl::eyePath(30);
    expectNear(eye.boundingBox(), {0.5, 11.5, 59.25, 37.5});
}

}  // namespace
}  // namespace qmtest
