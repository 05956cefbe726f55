/*
 * Tests a slider's thumb placement, value clamping, touch handling and height under constraints.
 * The fixture lays out a 264-point slider running from 20 to 150 at x 0 of a window, so touches
 * given in window coordinates land at the same slider x. Control events are read from recorders
 * attached to the slider.
 */
#include <gtest/gtest.h>

#include "platform/testing/ControlEventRecorder.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Window.h"

namespace {

using Events = ui::ControlEvents;

// A 264-point slider from 20 to 150 at (0, 100) of a window, so window and
// slider x agree.
class SliderTest : public qmtest::HarnessTest {
protected:
    // Minimum is set before maximum, then the value: 85 is the middle of 20 to 150, so the thumb
    // starts centred at 132.
    SliderTest() {
        slider->setMinimumValue(20);
        slider->setMaximumValue(150);
        slider->setValue(85);
        window->addSubview(slider);
        window->layoutIfNeeded();
    }

    double thumbCentre() const { return slider->thumbRect().midX(); }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(cg::Rect{0, 0, 300, 300});
    std::shared_ptr<ui::Slider> slider = std::make_shared<ui::Slider>(cg::Rect{0, 100, 264, 31});
    qmtest::TouchInjector finger{*window};
};

TEST_F(SliderTest, TheThumbRunsFrom14ToWMinus14) {
    EXPECT_EQ(slider->intrinsicContentSize(), (cg::Size{ui::View::noIntrinsicMetric, 31}));
    // The centre runs linearly over 264 − 28 = 236 points starting at 14: for 85, 14 + (85 − 20) /
    // 130 × 236 = 132, and for 150, 14 + 236 = 250. The 28-point thumb's top is (31 − 28) / 2 =
    // 1.5.
    for (const auto& [value, centre] : {std::pair{20.0f, 14.0}, {85.0f, 132.0}, {150.0f, 250.0}}) {
        slider->setValue(value);
        EXPECT_EQ(thumbCentre(), centre) << value;
        EXPECT_EQ(slider->thumbRect(), (cg::Rect{centre - 14, 1.5, 28, 28}));
    }
}

TEST_F(SliderTest, PinnedBetweenALabelAndAnotherViewItTakesUpTheRoomAndTheLabelKeepsItsHeight) {
    auto root = std::make_shared<ui::View>(cg::Rect{0, 0, 300, 100});
    auto title = std::make_shared<ui::Label>();
    title->setText("FACE");
    auto lower = std::make_shared<ui::Slider>(), upper = std::make_shared<ui::Slider>();
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{title, upper, lower}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
    }
    ui::LayoutConstraint::activate({title->topAnchor().constraint(root->topAnchor()),
                                    title->leadingAnchor().constraint(root->leadingAnchor())});
    // Two sliders side by side from the title's bottom to the root's.
    for (const auto& slider : {upper, lower})
        ui::LayoutConstraint::activate({slider->topAnchor().constraint(title->bottomAnchor()),
                                        slider->bottomAnchor().constraint(root->bottomAnchor()),
                                        slider->leadingAnchor().constraint(root->leadingAnchor()),
                                        slider->widthAnchor().constraint(200)});
    // The test expects the label at exactly its intrinsic height and the sliders filling the rest
    // of the root's 100 points.
    root->layoutIfNeeded();
    const double titleHeight = title->intrinsicContentSize().height;
    EXPECT_EQ(title->frame().height(), titleHeight);
    EXPECT_DOUBLE_EQ(lower->frame().height(), 100 - titleHeight);
    EXPECT_EQ(lower->thumbRect().midY(), lower->bounds().midY());
}

TEST_F(SliderTest, ValuesClampAndBoundsPushEachOtherWithoutSendingAnything) {
    qmtest::ControlEventRecorder<> events(*slider);
    slider->setValue(200);
    EXPECT_EQ(slider->value(), 150);
    slider->setValue(-5);
    EXPECT_EQ(slider->value(), 20);
    // A minimum above the maximum takes the maximum along, and the value.
    slider->setMinimumValue(300);
    EXPECT_EQ(slider->maximumValue(), 300);
    EXPECT_EQ(slider->value(), 300);
    // Minimum, maximum, value, in that order, always end as asked.
    slider->setMinimumValue(0);
    slider->setMaximumValue(1);
    slider->setValue(0.5f);
    EXPECT_EQ(slider->minimumValue(), 0);
    EXPECT_EQ(slider->maximumValue(), 1);
    EXPECT_EQ(slider->value(), 0.5f);
    EXPECT_TRUE(events.records().empty());
}

TEST_F(SliderTest, ADragKeepsTheFingersOffsetClampsAtBothEndsAndSendsOnlyChanges) {
    qmtest::ControlEventRecorder<> events(
        *slider, Events::touchDown | Events::valueChanged | Events::touchUpInside | Events::touchUpOutside);
    finger.down({137, 115});  // 5 points right of the thumb's centre
    finger.move({137, 115});  // no change, no event
    finger.move({147, 115});
    // The 5-point grab offset is kept: a finger at 147 puts the centre at 142, a value of 20 + 128
    // / 236 × 130 ≈ 90.51, which is stored as a float and read back to the centre within 1e-4.
    EXPECT_NEAR(thumbCentre(), 142, 1e-4);  // through the 32-bit value
    finger.move({-400, 115});
    EXPECT_EQ(slider->value(), 20.0f);
    finger.move({-500, 115});  // still the minimum: nothing sent
    finger.move({900, 115});
    EXPECT_EQ(slider->value(), 150.0f);
    finger.up();
    // There is one valueChanged each for 147, for the minimum and for the maximum. The repeat at
    // 137 and the move to −500 send none, and lifting at x 900, outside the slider, gives
    // touchUpOutside.
    EXPECT_EQ(events.names(), (std::vector<std::string>{"touchDown", "valueChanged", "valueChanged",
                                                        "valueChanged", "touchUpOutside"}));
}

TEST_F(SliderTest, APressOffTheThumbIsRefusedAndTheValueDoesNotJump) {
    qmtest::ControlEventRecorder<> events(*slider);
    // 40 points right of the centre lies outside the thumb frame grown by 10 (108 to 156), so the
    // press, the move and the lift change nothing.
    finger.down({132 + 40, 115});
    finger.move({60, 115});
    finger.up();
    EXPECT_TRUE(events.records().empty());
    EXPECT_EQ(slider->value(), 85);
    // The thumb's frame grown by 10 is the edge: 24 from its centre is in, 25 is not.
    finger.down({132 - 24, 115});
    EXPECT_EQ(events.names(), (std::vector<std::string>{"touchDown"}));
    finger.up();
    events.clear();
    // At 156, the grown frame's right edge, the test expects the tap to send nothing, while the
    // press at its left edge, 108, was taken.
    finger.tap({132 + 24, 115});
    EXPECT_TRUE(events.records().empty());
}

}  // namespace
