/*
 * Tests DoubleSlider, a range slider that snaps to the middle of its range and plays a light
 * impact when a drag comes back there, and SingleSlider, which reports editing around the platform
 * slider. The fixture sets the range to 0.6…1.4 at value 1 in a window where touches go through
 * hit testing. Recorders capture the control events and impacts. Other tests check the hit area,
 * the layer geometry drawn from the value, the fatal stop on an empty range, and building from an
 * archive.
 */
#include <gtest/gtest.h>

#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/SingleSlider.h"
#include "platform/ca/Layer.h"
#include "platform/ns/Coder.h"
#include "platform/testing/ControlEventRecorder.h"
#include "platform/testing/HapticRecorder.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/ArchiveGeometry.h"
#include "platform/ui/Window.h"

namespace quillmoren {
namespace {

using Events = ui::ControlEvents;
constexpr Events editing = Events::editingDidBegin | Events::valueChanged | Events::editingDidEnd;

// A head-range slider, 250 × 53.5, at (0, 100) of a window: window and
// slider x agree, and y 126.75 is the thumb's middle.
class DoubleSliderTest : public qmtest::HarnessTest {
protected:
    // 100 + 53.5 / 2, the slider's vertical middle in window coordinates.
    static constexpr double y = 126.75;

    DoubleSliderTest() {
        slider->minimumValue = 0.6f;
        slider->maximumValue = 1.4f;
        slider->value = 1.0f;
        window->addSubview(slider);
        window->layoutIfNeeded();
    }

    std::size_t impacts() const { return haptics.played().size(); }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(cg::Rect{0, 0, 300, 300});
    std::shared_ptr<DoubleSlider> slider = std::make_shared<DoubleSlider>(cg::Rect{0, 100, 250, 53.5});
    qmtest::TouchInjector finger{*window};
    qmtest::HapticRecorder haptics;
};

TEST_F(DoubleSliderTest, SnapsToTheMiddleOfItsRangeAndKnocksOnlyWhenComingBack) {
    qmtest::ControlEventRecorder<> events(*slider, editing);
    finger.down({125, y});
    EXPECT_EQ(events.names(), (std::vector<std::string>{"editingDidBegin"}));
    const struct {
        double x;
        float value;
        std::size_t impacts;
    } moves[] = {{140, 1.048f, 0}, {127, 1.0f, 1}, {122, 1.0f, 1}, {90, 0.888f, 1},
                 {126, 1.0f, 2},   {300, 1.4f, 2}, {-40, 0.6f, 2}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move.x);
        finger.move({move.x, y});
        EXPECT_NEAR(slider->value, move.value, 1e-6);
        EXPECT_EQ(impacts(), move.impacts);
    }
    EXPECT_EQ(slider->value, 0.6f);  // the ends exactly, as the snapped middle
    // One valueChanged per move, seven in all, even when the snapped value did not change.
    EXPECT_EQ(events.count(Events::valueChanged), std::size(moves));  // also while the value stayed
    ASSERT_EQ(haptics.played().size(), 2u);
    EXPECT_EQ(haptics.played()[0].style, ui::ImpactFeedbackGenerator::FeedbackStyle::light);

    // The release ends editing and clears the flag: a drag from the middle
    // knocks only once it has left the band and come back.
    finger.move({125, y});
    finger.up();
    EXPECT_EQ(events.names().back(), "editingDidEnd");
    EXPECT_FALSE(slider->hasExitedMagneticRange);
    haptics.clear();
    finger.down({125, y});
    // Small moves that never leave the band give no impact.
    finger.move({127, y});
    finger.move({124, y});
    EXPECT_EQ(impacts(), 0u);
    finger.move({60, y});
    finger.move({126, y});
    EXPECT_EQ(impacts(), 1u);
    finger.cancel();
    EXPECT_EQ(events.names().back(), "editingDidEnd");  // a cancelled drag ends editing too
    EXPECT_FALSE(slider->hasExitedMagneticRange);
}

TEST_F(DoubleSliderTest, AValueExactlyOneBandFromTheMiddleNeitherSnapsNorCountsAsOutside) {
    // In 0…100 the band is 3 wide, 7.5 points. A value exactly 3 from the middle is kept as it is,
    // and the drag still counts as inside, so the return gives no impact.
    slider->minimumValue = 0;
    slider->maximumValue = 100;
    slider->value = 50;
    slider->updateLayerFrames();
    finger.down({125, y});
    finger.move({117.5, y});  // 47 = the middle − 3
    EXPECT_EQ(slider->value, 47.0f);
    EXPECT_FALSE(slider->hasExitedMagneticRange);
    finger.move({125, y});
    EXPECT_EQ(slider->value, 50.0f);
    finger.up();
    EXPECT_EQ(impacts(), 0u);
}

TEST_F(DoubleSliderTest, TakesTouchesOnlyWithinTenPointsOfItsThumb) {
    // The thumb is 20 × 20, centred on the middle x 125 and on y 26.75.
    EXPECT_EQ(slider->thumbLayer->frame(), (cg::Rect{115, 16.75, 20, 20}));
    qmtest::ControlEventRecorder<> events(*slider, Events::allEvents);
    // Half-open: ten points left of the thumb is in, eleven is out; ten to the right is already out.
    EXPECT_EQ(window->hitTest({104, y}, nullptr), window);
    EXPECT_EQ(window->hitTest({145, y}, nullptr), window);
    EXPECT_EQ(window->hitTest({125, 100 + 6.75}, nullptr), slider);
    EXPECT_EQ(window->hitTest({125, 100 + 6.74}, nullptr), window);
    finger.tap({104, y});
    finger.tap({145, y});
    EXPECT_TRUE(events.records().empty());
    EXPECT_EQ(slider->value, 1.0f);
    finger.down({105, y});
    // editingDidBegin is sent before touchDown.
    EXPECT_EQ(events.names(), (std::vector<std::string>{"editingDidBegin", "touchDown"}));
    finger.up();
}

TEST_F(DoubleSliderTest, DrawsTrackFillTickAndThumbFromItsValueWhenAsked) {
    const auto& sublayers = slider->layer()->sublayers();
    EXPECT_EQ(sublayers,
              (std::vector<std::shared_ptr<ca::Layer>>{slider->trackLayer, slider->targetLayer,
                                                       slider->decorateLayou, slider->thumbLayer}));
    EXPECT_EQ(slider->trackLayer->frame(), (cg::Rect{0, 23.75, 250, 6}));
    // The track is 6 high and centred on y 26.75. The 4 × 10 tick marks the middle of the range at
    // x 125.
    EXPECT_EQ(slider->decorateLayou->frame(), (cg::Rect{123, 21.75, 4, 10}));
    const struct {
        float value;
        double thumbX;
        cg::Rect fill;
    } cases[] = {
        {0.6f, -10, {0, 23.75, 125, 6}}, {1.0f, 115, {125, 23.75, 0, 6}}, {1.4f, 240, {125, 23.75, 125, 6}}};
    for (const auto& c : cases) {
        slider->value = c.value;
        slider->updateLayerFrames();
        EXPECT_EQ(slider->thumbLayer->frame().minX(), c.thumbX) << c.value;
        EXPECT_EQ(slider->targetLayer->frame(), c.fill) << c.value;
        EXPECT_FALSE(slider->thumbLayer->hasRunningAnimations());
    }
    // A value set alone redraws nothing.
    slider->value = 1.0f;
    // Without updateLayerFrames the thumb stays where it was last drawn.
    EXPECT_EQ(slider->thumbLayer->frame().minX(), 240);

    // Track and fill colours apply at once, the thumb's colour when the layers are set up.
    slider->setTrackColor(ui::Color::red());
    slider->setTargetColor(ui::Color::green());
    slider->thumbColor = ui::Color::black();
    EXPECT_EQ(slider->trackLayer->backgroundColor(), cg::Color(ui::Color::red()));
    EXPECT_EQ(slider->targetLayer->backgroundColor(), cg::Color(ui::Color::green()));
    EXPECT_EQ(slider->decorateLayou->backgroundColor(), cg::Color(ui::Color::green()));
    // The thumb stays white because thumbColor is read only when the layers are set up. The tick
    // takes the target colour.
    EXPECT_EQ(slider->thumbLayer->backgroundColor(), cg::Color(ui::Color::white()));
}

TEST_F(DoubleSliderTest, ARangeWithoutWidthStopsTheProgram) {
    // gtest's threadsafe style runs the death test in a freshly started child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    slider->maximumValue = slider->minimumValue;
    EXPECT_DEATH(slider->updateLayerFrames(), "Fatal error: DoubleSlider: the maximum value must exceed");
    slider->maximumValue = 0;
    EXPECT_DEATH(slider->updateLayerFrames(), "maximum value must exceed");
}

TEST_F(DoubleSliderTest, BothSlidersBuildFromAnArchiveAsFromAFrame) {
    ns::Coder coder;
    ui::encode(coder, {10, 20, 250, 53.5}, "frame");
    DoubleSlider archived(coder);
    archived.layoutIfNeeded();
    EXPECT_EQ(archived.frame(), (cg::Rect{10, 20, 250, 53.5}));
    EXPECT_EQ(archived.value, 1.0f);
    EXPECT_EQ(archived.layer()->sublayers().size(), 4u);
    EXPECT_EQ(archived.thumbLayer->frame(), (cg::Rect{115, 16.75, 20, 20}));  // 1 in 0 … 2: the middle
    SingleSlider single(coder);
    EXPECT_EQ(single.frame(), (cg::Rect{10, 20, 250, 53.5}));
}

// The platform slider that also reports editing, 250 wide at (0, 100).
class SingleSliderTest : public qmtest::HarnessTest {
protected:
    SingleSliderTest() {
        window->addSubview(slider);
        window->layoutIfNeeded();
    }
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(cg::Rect{0, 0, 300, 300});
    std::shared_ptr<SingleSlider> slider = std::make_shared<SingleSlider>(cg::Rect{0, 100, 250, 31});
    qmtest::TouchInjector finger{*window};
};

TEST_F(SingleSliderTest, ReportsAnAcceptedDragAsEditingAndARefusedPressNotAtAll) {
    qmtest::ControlEventRecorder<> events(*slider, editing | Events::touchUpInside);
    // Value 0 puts the thumb at x 14, so a press at 200 is refused and sends nothing.
    finger.tap({200, 115});  // far from the thumb at 14
    EXPECT_TRUE(events.records().empty());

    finger.down({14, 115});
    finger.move({100, 115});
    finger.move({120, 115});
    finger.up();
    // editingDidEnd comes before touchUpInside.
    EXPECT_EQ(events.names(), (std::vector<std::string>{"editingDidBegin", "valueChanged", "valueChanged",
                                                        "editingDidEnd", "touchUpInside"}));

    events.clear();
    finger.down({slider->thumbRect().midX(), 115});
    finger.move({60, 115});
    finger.cancel();
    // A cancel ends editing without touchUpInside.
    EXPECT_EQ(events.names(), (std::vector<std::string>{"editingDidBegin", "valueChanged", "editingDidEnd"}));
}

}  // namespace
}  // namespace quillmoren
