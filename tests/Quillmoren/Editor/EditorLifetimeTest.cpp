// The editor lets everything go once it is released, also halfway through a
// slide or under an interstitial, and it stops where its description says.
#include "Quillmoren/Editor/GradientView.h"
#include "Quillmoren/Editor/OpacityPopupView.h"
#include "Quillmoren/Editor/WidthPopupView.h"
#include "platform/ns/Coder.h"
#include "platform/ns/NotificationCenter.h"
#include "platform/testing/Transitions.h"
#include "tests/Quillmoren/Editor/BundleWithout.h"
#include "tests/Quillmoren/Editor/EditorTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

class EditorLifetimeTest : public EditorTest {};

TEST_F(EditorLifetimeTest, AReleasedEditorLetsItsViewsBarsAndObserverGoAndItsPendingStepsDoNothing) {
    enum class When { idle, midSlide, underAnAd };
    for (When when : {When::idle, When::midSlide, When::underAnAd}) {
        SCOPED_TRACE(int(when));
        makeEditor(when == When::underAnAd ? AdState::ready : AdState::none);
        // Weak pointers watch the editor and what it built without keeping them alive, so after
        // releaseEditor each must have expired unless something outside the editor still holds it.
        std::vector<std::weak_ptr<const void>> owned{
            editor,
            editor->canvasView,
            editor->retouchCanvasView,
            editor->toolbar,
            editor->manualToolbar,
            editor->bodyToolbar,
            editor->retouchToolbar,
            editor->adjustToolbar,
            editor->widthPopupView,
            editor->opacityPopupView,
            editor->gradientView,
            editor->undoButton,
            editor->exportButtonItem,
        };
        // The face bar is watched apart from the rest because, under an ad, it stays alive past
        // the editor's release.
        const std::weak_ptr<const void> faceBar = editor->faceToolbar;
        if (when == When::midSlide) {
            tapMainBar(1);
            // 0.1 s falls inside the first 0.15 s step of the slide, so the editor is released
            // with its animation steps still pending.
            harness.advance(0.1);
        } else if (when == When::underAnAd) {
            openGroup(ToolType::face);
            tapCancel(*editor->faceToolbar);
            qmtest::finishTransitions(harness, *window);
            ASSERT_TRUE(qmtest::ScriptedAds::shownAd(*window));
        }
        // Kept so its delegate can still be told the ad closed after the editor is gone.
        const auto ad = adProvider->interstitialAd;
        releaseEditor();
        // Clearing the records here means the checks below see only what happens after the
        // release.
        clearRecords();

        for (const auto& weak : owned) EXPECT_TRUE(weak.expired());
        // Under the ad, its completion holds the face bar until the ad is over.
        EXPECT_EQ(faceBar.expired(), when != When::underAnAd);
        // The notification and the second of clock time give any observer or step the dead editor
        // left behind its chance to run; no new lines and one history entry show that they did
        // nothing.
        ns::NotificationCenter::defaultCenter().post(didUpdateHistoryModeNotification, model);
        harness.advance(1);
        if (when == When::underAnAd) {
            ad->fullScreenContentDelegate()->adDidDismissFullScreenContent(*ad);
            harness.runUntilIdle();
            EXPECT_TRUE(faceBar.expired());
        }
        EXPECT_TRUE(harness.lines().empty());
        EXPECT_EQ(global->history.size(), 1u);
    }
}

class EditorDeathTest : public EditorTest {
protected:
    // The threadsafe style re-runs the test binary for each death check rather than only forking,
    // which gtest advises when other threads may exist.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(EditorDeathTest, BuildingItFromAnArchiveStopsTheProgram) {
    EXPECT_DEATH(EditorViewController{ns::Coder()}, "Fatal error: init\\(coder:\\) has not been implemented");
}

TEST_F(EditorDeathTest, AMissingShadeColourStopsTheProgramWhenTheViewLoads) {
    // Each shade colour is removed on its own, and the program must stop naming whichever one is
    // missing.
    for (const std::string colour : {"app_gtColor1", "app_gtColor2"}) {
        // BundleWithout lives only inside the death statement, so the missing colour exists just
        // in the process that is meant to die.
        EXPECT_DEATH(
            {
                BundleWithout without({}, QString::fromStdString(colour));
                makeEditor();
            },
            "Fatal error: the colour " + colour + " is missing");
    }
}

}  // namespace
}  // namespace qmtest
