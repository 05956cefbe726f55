/*
 * Checks that a HapticRecorder keeps each feedback played while it exists, with its kind, its
 * impact style if any, and the harness time it was played. Feedback played before the recorder is
 * made, or after it is destroyed, is neither recorded nor an error.
 */
#include "platform/ui/FeedbackGenerator.h"

#include <gtest/gtest.h>

#include "platform/testing/HapticRecorder.h"
#include "platform/testing/Harness.h"

namespace {

using FeedbackGeneratorTest = qmtest::HarnessTest;
using Kind = ui::FeedbackGenerator::Kind;
using Style = ui::ImpactFeedbackGenerator::FeedbackStyle;

TEST_F(FeedbackGeneratorTest, TheRecorderKeepsEachFeedbackWithItsKindStyleAndTime) {
    ui::ImpactFeedbackGenerator light(Style::light), medium(Style::medium);
    ui::SelectionFeedbackGenerator selection;
    // Played before any recorder exists, so played() will not contain it.
    light.impactOccurred();  // before any recorder: played to nobody
    {
        qmtest::HapticRecorder recorder;
        const double start = harness.now();
        // prepare is not a feedback of its own: only the three occurred calls are recorded.
        light.prepare();
        light.impactOccurred();
        harness.advance(0.5);
        selection.selectionChanged();
        medium.impactOccurred();
        const auto& played = recorder.played();
        ASSERT_EQ(played.size(), 3u);
        EXPECT_EQ(played[0].kind, Kind::impact);
        EXPECT_EQ(played[0].style, Style::light);
        EXPECT_DOUBLE_EQ(played[0].time, start);
        EXPECT_EQ(played[1].kind, Kind::selection);
        // A selection feedback carries no style.
        EXPECT_EQ(played[1].style, std::nullopt);
        // Times come from the harness clock, so advancing it moves the next time by exactly 0.5.
        EXPECT_DOUBLE_EQ(played[1].time, start + 0.5);
        EXPECT_EQ(played[2].style, Style::medium);
    }
    medium.impactOccurred();  // the recorder is gone: nothing breaks
}

}  // namespace
