// A real drag on every slider of every bar: what each sends its bar's
// delegate from press to release, released far below, cancelled, or
// pressed on the track away from the thumb.
#include <gtest/gtest.h>

#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/SingleSlider.h"
#include "platform/ca/Layer.h"
#include "tests/Quillmoren/Editor/ToolbarTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

// One slider of one bar and what it sends.
struct SliderCase {
    // value and thumb are closures over the slider, so they read its live state after each finger
    // move; minimum and maximum are read once, when the case is built.
    std::string name;
    std::shared_ptr<GroupToolbar> bar;
    // The item index selected in the bar's collection view to show this slider.
    std::size_t tool;
    std::shared_ptr<ui::Control> slider;
    std::function<double()> value;
    std::function<cg::Point()> thumb;  // its centre, in the slider's coordinates
    double minimum, maximum;
    // Empty for sliders that send no begin operation (the adjust bar's).
    std::optional<std::string> began;
    std::string changed;
    std::string ended;
    // Whether a cancelled touch still yields the ended operation.
    bool endsWhenCancelled;
};

// The texts of the operations, as the spy writes them.
std::string op(const std::string& operation, const std::string& arguments) {
    // For example, op("faceToolbarValueChanged", "head, v") gives "faceToolbarValueChanged(head,
    // v)", the form compared against spy->texts().
    return operation + "(" + arguments + ")";
}

// DoubleSlider exposes value and its bounds as fields and its thumb through thumbLayer's frame.
// Cases built here always expect an end on cancel.
SliderCase doubleCase(std::string name, std::shared_ptr<GroupToolbar> bar, std::size_t tool,
                      std::shared_ptr<DoubleSlider> slider, std::optional<std::string> began,
                      std::string changed, std::string ended) {
    // The lambdas capture the shared_ptr by value, so the slider lives as long as the case.
    return {std::move(name),
            std::move(bar),
            tool,
            slider,
            [slider] { return double(slider->value); },
            [slider] {
                const cg::Rect thumb = slider->thumbLayer->frame();
                return cg::Point{thumb.midX(), thumb.midY()};
            },
            double(slider->minimumValue),
            double(slider->maximumValue),
            std::move(began),
            std::move(changed),
            std::move(ended),
            true};
}

// For ui::Slider, read through accessor methods and thumbRect(); the caller chooses
// endsWhenCancelled.
SliderCase plainCase(std::string name, std::shared_ptr<GroupToolbar> bar, std::size_t tool,
                     std::shared_ptr<ui::Slider> slider, std::optional<std::string> began,
                     std::string changed, std::string ended, bool endsWhenCancelled) {
    return {std::move(name),
            std::move(bar),
            tool,
            slider,
            [slider] { return double(slider->value()); },
            [slider] {
                const cg::Rect thumb = slider->thumbRect();
                return cg::Point{thumb.midX(), thumb.midY()};
            },
            double(slider->minimumValue()),
            double(slider->maximumValue()),
            std::move(began),
            std::move(changed),
            std::move(ended),
            endsWhenCancelled};
}

// Builds 24 cases: five face, five body, five adjust, three manual and six retouch. Each bar is
// made once and shared by its cases, and every delegate is the one spy, so all calls land in a
// single record.
std::vector<SliderCase> everySlider(const std::shared_ptr<SpyDelegate>& spy) {
    std::vector<SliderCase> cases;
    auto face = FaceToolbar::make();
    face->delegate = spy;
    // Captures cases and face by reference; it is used only while this function runs.
    const auto faceDouble = [&](const char* type, std::size_t tool,
                                const std::shared_ptr<DoubleSlider>& slider) {
        cases.push_back(doubleCase(
            std::string("face ") + type, face, tool, slider, op("faceToolbarEditingDidBegin", type),
            op("faceToolbarValueChanged", type + std::string(", v")), op("faceToolbarEditingDidEnd", type)));
    };
    const auto faceSingle = [&](const char* type, std::size_t tool,
                                const std::shared_ptr<SingleSlider>& slider) {
        cases.push_back(plainCase(std::string("face ") + type, face, tool, slider,
                                  op("faceToolbarEditingDidBegin", type),
                                  op("faceToolbarValueChanged", type + std::string(", v")),
                                  op("faceToolbarEditingDidEnd", type), true));
    };
    faceDouble("head", 0, face->headSlider);
    faceSingle("nose", 1, face->noseSlider);
    faceDouble("eye", 2, face->eyeSlider);
    faceDouble("neck", 3, face->neckSlider);
    faceSingle("lips", 4, face->lipsSlider);

    auto body = BodyToolbar::make();
    body->delegate = spy;
    const auto bodyDouble = [&](const char* type, std::size_t tool,
                                const std::shared_ptr<DoubleSlider>& slider) {
        cases.push_back(doubleCase(
            std::string("body ") + type, body, tool, slider, op("bodyToolbarEditingDidBegin", type),
            op("bodyToolbarValueChanged", type + std::string(", v")), op("bodyToolbarEditingDidEnd", type)));
    };
    const auto bodySingle = [&](const char* type, std::size_t tool,
                                const std::shared_ptr<SingleSlider>& slider) {
        // Waist and hips end on the finger's release only.
        cases.push_back(plainCase(std::string("body ") + type, body, tool, slider,
                                  op("bodyToolbarEditingDidBegin", type),
                                  op("bodyToolbarValueChanged", type + std::string(", v")),
                                  op("bodyToolbarEditingDidEnd", type), false));
    };
    bodyDouble("tall", 0, body->tallSlider);
    bodyDouble("slim", 1, body->slimSlider);
    bodyDouble("breast", 2, body->headSlider);  // the breast slider, in the head slider's field
    bodySingle("waist", 3, body->waistSlider);
    bodySingle("hips", 4, body->hipsSlider);

    auto adjust = AdjustToolbar::make();
    adjust->delegate = spy;
    const std::pair<const char*, std::shared_ptr<DoubleSlider>> adjustSliders[] = {
        {"brightness", adjust->brightnessSlider},
        {"contrast", adjust->contrastSlider},
        {"saturation", adjust->saturationSlider},
        {"shadows", adjust->shadowsSlider},
        {"highlights", adjust->highlightsSlider}};
    // The tool index is the array position. No adjust case has a begin, and its change text is
    // "adjustToolbarValueChanged(bar)" for all five, so only the end operation names the slider.
    for (std::size_t tool = 0; tool < std::size(adjustSliders); ++tool) {
        const auto& [type, slider] = adjustSliders[tool];
        cases.push_back(doubleCase(std::string("adjust ") + type, adjust, tool, slider, std::nullopt,
                                   op("adjustToolbarValueChanged", "bar"),
                                   op("adjustToolbarEditingDidEnd", type)));
    }

    auto manual = ManualToolbar::make();
    manual->delegate = spy;
    const std::pair<const char*, std::shared_ptr<ui::Slider>> manualSliders[] = {
        {"move", manual->moveSlider}, {"shrink", manual->shrinkSlider}, {"grow", manual->growSlider}};
    for (std::size_t tool = 0; tool < std::size(manualSliders); ++tool) {
        const auto& [type, slider] = manualSliders[tool];
        cases.push_back(plainCase(std::string("manual ") + type, manual, tool, slider,
                                  op("manualToolbarSliderTouchDown", type),
                                  op("manualToolbarValueChanged", type + std::string(", v")),
                                  op("manualToolbarSliderTouchUp", type), false));
    }

    auto retouch = RetouchToolbar::make();
    retouch->delegate = spy;
    const struct {
        const char* type;
        std::shared_ptr<SingleSlider> width, opacity;
    } pairs[] = {{"spotHeal", retouch->spotSliderWidth, retouch->spotSliderOpacity},
                 {"smooth", retouch->smoothSliderWidth, retouch->smoothSliderOpacity},
                 {"whiten", retouch->whitenSliderWidth, retouch->whitenSliderOpacity}};
    // Width and opacity share their tool's index, giving two cases per tool. Begin and change
    // carry "v", while the end names the tool, e.g. "retouchToolbarWidthEditingDidEnd(spotHeal)".
    for (std::size_t tool = 0; tool < std::size(pairs); ++tool) {
        for (const char* kind : {"Width", "Opacity"}) {
            const auto& slider = std::string(kind) == "Width" ? pairs[tool].width : pairs[tool].opacity;
            const std::string prefix = std::string("retouchToolbar") + kind;
            cases.push_back(plainCase(std::string("retouch ") + pairs[tool].type + " " + kind, retouch, tool,
                                      slider, op(prefix + "EditingDidBegin", "v"),
                                      op(prefix + "ValueChanged", "v"),
                                      op(prefix + "EditingDidEnd", pairs[tool].type), false));
        }
    }
    return cases;
}

class SliderDragTest : public ToolbarTest {
protected:
    // Hosts the case's bar, selects its tool and forgets what that sent.
    void prepare(const SliderCase& c) {
        // Selecting item {0, tool} is what shows the slider. A failed ASSERT here returns only
        // from prepare, so the test's loop goes on to the next case.
        host(c.bar);
        c.bar->didSelectItemAt(*c.bar->collectionView, {0, c.tool});
        ASSERT_FALSE(c.slider->isHidden());
        // Cleared so that only the drag's own calls are checked.
        spy->clear();
    }
    // The finger works in window coordinates, so the thumb's centre is passed through inWindow.
    cg::Point thumb(const SliderCase& c) const { return inWindow(*c.slider, c.thumb()); }
    // 30 points towards the slider's middle from the thumb, so the value changes.
    double inward(const SliderCase& c) const { return c.thumb().x < c.slider->bounds().midX() ? 30 : -30; }
    // The values the change operations carried.
    std::vector<double> carried() const {
        // Calls without a value are skipped, so only change operations add to the list.
        std::vector<double> values;
        for (const auto& call : spy->calls)
            if (call.value) values.push_back(*call.value);
        return values;
    }
    // Whether the calls are the begin (if any), changes, then `last` when given.
    ::testing::AssertionResult shaped(const SliderCase& c, const std::optional<std::string>& last) const {
        // With began "b", changed "c" and last "e": [b, c, c, e] succeeds, [b, e] fails with "no
        // change", and [c, e] fails with "no begin first".
        std::vector<std::string> texts = spy->texts();
        std::size_t first = 0;
        if (c.began) {
            if (texts.empty() || texts.front() != *c.began)
                return ::testing::AssertionFailure() << "no begin first";
            first = 1;
        }
        std::size_t end = texts.size();
        if (last) {
            if (texts.size() <= first || texts.back() != *last)
                return ::testing::AssertionFailure() << "no end last";
            --end;
        }
        // At least one change must lie between the begin and the end.
        if (end <= first) return ::testing::AssertionFailure() << "no change";
        for (std::size_t i = first; i < end; ++i)
            if (texts[i] != c.changed) return ::testing::AssertionFailure() << "unexpected " << texts[i];
        return ::testing::AssertionSuccess();
    }

    // Built as the fixture is constructed, after ToolbarTest, so the spy passed here already
    // exists.
    std::vector<SliderCase> cases = everySlider(spy);
};

// The 24 checks that every slider was built. Each drag goes 600 points left in three steps, then
// 600 right, far past either end of any slider.
TEST_F(SliderDragTest, EverySliderReachesItsExactEndsAndReportsTheDragFromPressToRelease) {
    ASSERT_EQ(cases.size(), 24u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c);
        const cg::Point start = thumb(c);
        finger->down(start);
        for (int step = 1; step <= 3; ++step) finger->move({start.x - 200.0 * step, start.y});
        // Exact equality: the slider must clamp to its bound, not just come close to it.
        EXPECT_EQ(c.value(), c.minimum);
        // A slider that starts at its minimum sends no change on the way there.
        const std::vector<double> left = carried();
        // A change was sent on the way left, so the last value carried must be exactly the
        // minimum.
        if (!left.empty()) {
            EXPECT_EQ(left.back(), c.minimum);
        }
        for (int step = 1; step <= 3; ++step) finger->move({start.x + 200.0 * step, start.y});
        EXPECT_EQ(c.value(), c.maximum);
        finger->up();
        // A full drag must read: begin if the case has one, at least one change, then the end.
        EXPECT_TRUE(shaped(c, c.ended)) << ::testing::PrintToString(spy->texts());
        const std::vector<double> values = carried();
        if (!values.empty()) {
            EXPECT_EQ(values.back(), c.maximum);
        }
    }
}

// The finger first moves inward and then drops 100 points below the slider's bottom edge before
// release; the end must still come.
TEST_F(SliderDragTest, AReleaseFarBelowTheSliderStillEndsTheDrag) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c);
        const cg::Point start = thumb(c);
        const double below = inWindow(*c.slider, {0, c.slider->bounds().maxY()}).y + 100;
        finger->down(start);
        // A move of 30 points towards the middle, so at least one change is sent before the finger
        // leaves the slider.
        finger->move({start.x + inward(c), start.y});
        finger->move({start.x + inward(c), below});
        finger->up();
        EXPECT_TRUE(shaped(c, c.ended)) << ::testing::PrintToString(spy->texts());
    }
}

TEST_F(SliderDragTest, ACancelledDragEndsOnlyWhereTheSliderReportsEditingEnded) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c);
        const cg::Point start = thumb(c);
        finger->down(start);
        finger->move({start.x + inward(c), start.y});
        // A cancel, not a release: whether an end follows depends on endsWhenCancelled.
        finger->cancel();
        EXPECT_TRUE(shaped(c, c.endsWhenCancelled ? std::optional(c.ended) : std::nullopt))
            << ::testing::PrintToString(spy->texts());
        const auto texts = spy->texts();
        // The end must occur exactly once, or not at all, depending on endsWhenCancelled.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), c.ended), c.endsWhenCancelled ? 1 : 0);
    }
}

// A press on the track beside the thumb, then a 60-point drag: no call may be sent and the value
// must not move.
TEST_F(SliderDragTest, APressOnTheTrackAwayFromTheThumbSendsNothingAndMovesNothing) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c);
        const cg::Point centre = c.thumb();
        // Takes the point 40 to the right if it is still inside the bounds, else 40 to the left.
        // With the thumb at x 10 on a 300-wide slider, the press is at x 50.
        const double x = centre.x + 40 < c.slider->bounds().width() ? centre.x + 40 : centre.x - 40;
        const double before = c.value();
        const cg::Point press = inWindow(*c.slider, {x, centre.y});
        finger->down(press);
        finger->move({press.x + 60, press.y});
        finger->up();
        // prepare cleared the spy, so any call here came from this press.
        EXPECT_TRUE(spy->calls.empty()) << ::testing::PrintToString(spy->texts());
        EXPECT_EQ(c.value(), before);
    }
}

}  // namespace
}  // namespace qmtest
