/*
 * Runs the same checks on the slim and tall line-pair controls, through trait structs that map a
 * distance across the lines to a point, the two fractions and the layers. With the photo fixed at
 * (0, 100, 400, 400), the tests cover which part a touch grabs, how the fractions are clamped to 0
 * to 1 with at least 24 points between the lines, how the lines follow the photo only on reload,
 * what a drag does when there is no photo rectangle, and how the band's tint behaves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Quillmoren/Controls/SlimControl.h"
#include "Quillmoren/Controls/TallControl.h"
#include "platform/ui/AssetCatalog.h"
#include "tests/Quillmoren/Controls/ControlTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

using ui::ControlEvents;

// The photo covers (0, 100, 400, 400) of the 400 × 600 canvas. Distances `a`
// run across the lines from the photo's near side: slim along x from 0,
// tall along y from 100. Lines start at 0.3 and 0.7, that is a = 120 and 280.
constexpr cg::Rect photo{0, 100, 400, 400};

// Slim lines are vertical, 3 wide and the canvas's full 600 high. A slim drag records no
// editingDidEnd, while a tall drag does.
struct Slim {
    using Control = SlimControl;
    static cg::Point at(double a) { return {a, 300}; }
    static double first(const Control& c) { return c.leftPosition; }
    static double second(const Control& c) { return c.rightPosition; }
    static const std::shared_ptr<ca::Layer>& firstLine(const Control& c) { return c.leftLineLayer; }
    static const std::shared_ptr<ca::Layer>& secondThumb(const Control& c) { return c.rightCircleLayer; }
    // The line at `a` as a frame of the control.
    static cg::Rect line(double a) { return {a, 0, 3, 600}; }
    static cg::Point thumbCentre(double a) { return {a, 300}; }
    static std::vector<std::string> eventsOfADrag() { return {"editingDidBegin", "valueChanged"}; }
};

struct Tall {
    using Control = TallControl;
    // Distances start at the photo's top, 100, so a = 0 is y = 100.
    static cg::Point at(double a) { return {200, 100 + a}; }
    static double first(const Control& c) { return c.topPosition; }
    static double second(const Control& c) { return c.bottomPosition; }
    static const std::shared_ptr<ca::Layer>& firstLine(const Control& c) { return c.topLineLayer; }
    static const std::shared_ptr<ca::Layer>& secondThumb(const Control& c) { return c.bottomCircleLayer; }
    static cg::Rect line(double a) { return {0, 100 + a, 400, 3}; }
    static cg::Point thumbCentre(double a) { return {200, 100 + a}; }
    static std::vector<std::string> eventsOfADrag() {
        return {"editingDidBegin", "valueChanged", "editingDidEnd"};
    }
};

template <class Pair>
class LinePairTest : public ControlTest {
protected:
    using Control = typename Pair::Control;
    // Placed with the photo, so 0.3 and 0.7 land at a = 120 and 280.
    std::shared_ptr<Control> control = this->template place<Control>(photo);

    // Chosen at compile time because the two controls name their dragging flags differently.
    bool holdsFirst() const {
        if constexpr (std::is_same_v<Pair, Slim>)
            return control->draggingLeftCircle;
        else
            return control->draggingTopCircle;
    }
    bool holdsSecond() const {
        if constexpr (std::is_same_v<Pair, Slim>)
            return control->draggingRightCircle;
        else
            return control->draggingBottomCircle;
    }
};

using Pairs = ::testing::Types<Slim, Tall>;
TYPED_TEST_SUITE(LinePairTest, Pairs);

// The band runs from a = 120 to 280. A touch at 125 lies over the band yet takes the first thumb,
// so thumbs win over the band. A touch at 110 shows the thumb reaches outside the band. Lifting
// clears every flag.
TYPED_TEST(LinePairTest, ThumbsAreHitBeforeTheBand) {
    struct Case {
        const char* what;
        double a;
        int part;  // 1 first thumb, 2 second thumb, 3 band
    };
    const Case cases[] = {
        {"first thumb, outside the band", 110, 1},
        {"first thumb, over the band", 125, 1},
        {"second thumb, over the band", 275, 2},
        {"band", 200, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        this->finger.down(TypeParam::at(c.a));
        EXPECT_EQ(this->holdsFirst(), c.part == 1);
        EXPECT_EQ(this->holdsSecond(), c.part == 2);
        EXPECT_EQ(this->control->draggingBetweenLines, c.part == 3);
        this->finger.up();
        EXPECT_FALSE(this->holdsFirst() || this->holdsSecond() || this->control->draggingBetweenLines);
    }
    // Outside the band and the thumbs nothing is taken.
    EXPECT_EQ(this->window->hitTest(TypeParam::at(60), nullptr).get(), this->canvas.get());
}

// Each fraction is clamped to 0 to 1, and the lines stay 24 / 400 = 0.06 apart. The second thumb
// dragged onto the first line stops at 0.3 + 0.06 = 0.36. A band moved by +200 would give 0.8 and
// 1.2, so it is shifted back as a whole to 0.6 and 1, keeping its 0.4 width.
TYPED_TEST(LinePairTest, LinesStayInsideThePhotoAndAtLeast24PointsApart) {
    struct Case {
        const char* what;
        double from, to;
        double first, second;
    };
    const Case cases[] = {
        {"first thumb past the photo's side", 120, -100, 0, 0.7},
        {"second thumb past the photo's side", 280, 600, 0.3, 1},
        {"second thumb onto the first line", 280, 100, 0.3, 0.36},
        {"first thumb onto the second line", 120, 400, 0.64, 0.7},
        {"band against the far side", 200, 400, 0.6, 1},
        {"band against the near side", 200, -50, 0, 0.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        this->control->reset();
        this->finger.down(TypeParam::at(c.from));
        this->finger.move(TypeParam::at(c.to));
        this->finger.up();
        EXPECT_NEAR(TypeParam::first(*this->control), c.first, 1e-12);
        EXPECT_NEAR(TypeParam::second(*this->control), c.second, 1e-12);
    }
    // At the least distance, 18 points show between the two 3-point lines.
    this->control->reset();
    // The second thumb dragged to 0 stops at a = 144, and the band's frame runs from the first
    // line at 120 for 24 points.
    this->finger.drag(TypeParam::at(280), TypeParam::at(0));
    expectNear(this->control->highlightLayer->frame(), [] {
        const cg::Point from = TypeParam::at(120);
        return std::is_same_v<TypeParam, Slim> ? cg::Rect{from.x, 100, 24, 400}
                                               : cg::Rect{0, from.y, 400, 24};
    }());

    // A band as wide as the photo cannot move.
    this->finger.drag(TypeParam::at(120), TypeParam::at(-50));
    this->finger.drag(TypeParam::at(144), TypeParam::at(500));
    ASSERT_EQ(TypeParam::first(*this->control), 0);
    ASSERT_EQ(TypeParam::second(*this->control), 1);
    this->finger.drag(TypeParam::at(200), TypeParam::at(260));
    EXPECT_EQ(TypeParam::first(*this->control), 0);
    EXPECT_EQ(TypeParam::second(*this->control), 1);
}

// Before reload the lines keep their screen place at a = 120. After it they sit at 0.3 of the new
// photo: for slim, x = 100 + 0.3 · 200 = 160. For tall, y = 0.3 · 200 = 60, which is a = -40
// because the traits add 100. The fractions are unchanged.
TYPED_TEST(LinePairTest, LinesFollowThePhotoOnReloadOnly) {
    const cg::Rect newPhoto =
        std::is_same_v<TypeParam, Slim> ? cg::Rect{100, 0, 200, 600} : cg::Rect{0, 0, 400, 200};
    this->canvas->photoFrame = newPhoto;
    // A pan that does not zoom leaves the lines where they are on screen.
    expectNear(TypeParam::firstLine(*this->control)->frame(), TypeParam::line(120));
    this->control->reload();
    const double a = std::is_same_v<TypeParam, Slim> ? 100 + 0.3 * 200 : 0.3 * 200 - 100;
    expectNear(TypeParam::firstLine(*this->control)->frame(), TypeParam::line(a));
    const double b = std::is_same_v<TypeParam, Slim> ? 100 + 0.7 * 200 : 0.7 * 200 - 100;
    const cg::Point thumb = centreOf(TypeParam::secondThumb(*this->control)->frame());
    if constexpr (std::is_same_v<TypeParam, Slim>)
        expectNear(thumb, {b, 300});
    else
        expectNear(thumb, {200, 100 + b});
    EXPECT_EQ(TypeParam::first(*this->control), 0.3);
    EXPECT_EQ(TypeParam::second(*this->control), 0.7);
}

// The two photo frames are one wholly right of the canvas and one of zero height. A band drag then
// still sends one valueChanged, but the fractions and the band's frame stay exactly as they were.
TYPED_TEST(LinePairTest, KeepsItsFractionsWhenThereIsNoPhotoRectangleToFollow) {
    const cg::Rect before = this->control->highlightLayer->frame();
    for (const cg::Rect nothing : {cg::Rect{500, 0, 100, 100}, cg::Rect{0, 100, 400, 0}}) {
        this->canvas->photoFrame = nothing;
        this->control->reload();
        qmtest::ControlEventRecorder<> recorder(*this->control, ownEvents);
        this->finger.down(TypeParam::at(200));
        this->finger.move(TypeParam::at(260));
        this->finger.up();
        EXPECT_EQ(recorder.count(ControlEvents::valueChanged), 1u);
        EXPECT_EQ(TypeParam::first(*this->control), 0.3);
        EXPECT_EQ(TypeParam::second(*this->control), 0.7);
        EXPECT_EQ(this->control->highlightLayer->frame(), before);
    }
}

// Lifting and cancelling both clear the tint at once with no fade, and a cancelled drag records
// the same events as a lifted one.
TYPED_TEST(LinePairTest, TintsTheBandWhileHeldAndClearsItAtOnce) {
    const auto highlight = ui::AssetCatalog::color("app_acColor")->withAlphaComponent(0.4);
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "lifted");
        qmtest::ControlEventRecorder<> recorder(*this->control, ownEvents);
        this->finger.down(TypeParam::at(200));
        EXPECT_EQ(this->control->highlightLayer->backgroundColor(), highlight);
        this->finger.move(TypeParam::at(210));
        cancelled ? this->finger.cancel() : this->finger.up();
        EXPECT_EQ(this->control->highlightLayer->backgroundColor(), std::nullopt);
        EXPECT_FALSE(this->control->highlightLayer->hasRunningAnimations());
        EXPECT_EQ(recorder.names(), TypeParam::eventsOfADrag());
    }
}

using SlimControlTest = ControlTest;

// The left line spans all 600 points, but only its stretch within the photo, y 100 to 500, takes a
// touch; above and below it, touches fall through to the canvas.
TEST_F(SlimControlTest, ALineAboveOrBelowTheBandIsNotTaken) {
    auto control = place<SlimControl>(photo);
    expectNear(control->leftLineLayer->frame(), {120, 0, 3, 600});
    EXPECT_EQ(window->hitTest({121, 50}, nullptr).get(), canvas.get());
    EXPECT_EQ(window->hitTest({121, 550}, nullptr).get(), canvas.get());
    EXPECT_EQ(window->hitTest({121, 150}, nullptr).get(), control.get());
}

}  // namespace
}  // namespace qmtest
