// Faults the editor's description would have, each shown mended through real
// touches: a compare left switched, an effect applied twice after a reload,
// a stale image entering a history, a brush stroke outliving its session, and
// a brush size the slider does not show.
#include "Quillmoren/Services/AppConfig.h"
#include "platform/ca/MetalLayer.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/ImageView.h"
#include "tests/Quillmoren/Editor/EditorTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

class EditorMendedFaultsTest : public EditorTest {
protected:
    // AppConfig::shared() outlives each test, so the ad interval one test sets to 0 is put back to
    // 30 here.
    ~EditorMendedFaultsTest() override { AppConfig::shared().adExecutionInterval = 30; }

    // A held compare hides the live Metal layer so the image view beneath it shows; these two
    // helpers read that state.
    bool layerHidden() const { return canvas().bufferView->canvasMetalLayer->isHidden(); }
    std::shared_ptr<ui::Image> shownImage() const { return canvas().bufferView->imageView->image(); }
    // True as soon as any of the thirteen canvas controls is visible; a finished session must
    // leave all of them hidden.
    bool anyControlShown() const {
        for (const ui::View* control : std::initializer_list<const ui::View*>{
                 canvas().moveControl.get(), canvas().shrinkControl.get(), canvas().growControl.get(),
                 canvas().headControl.get(), canvas().noseControl.get(), canvas().eyeControl.get(),
                 canvas().neckControl.get(), canvas().lipsControl.get(), canvas().tallControl.get(),
                 canvas().slimControl.get(), canvas().breastControl.get(), canvas().waistControl.get(),
                 canvas().hipsControl.get()}) {
            if (!control->isHidden()) return true;
        }
        return false;
    }
    // What `render` commits on a canvas of its own that starts on `base`.
    std::vector<Bgra> expectedCommit(const std::shared_ptr<ui::Image>& base, CanvasRenderType type,
                                     const std::function<void(CanvasView&)>& render) {
        // A separate canvas started on base gives the pixels a single correct render commits, so a
        // double-applied effect in the editor shows up as a mismatch.
        auto reference = referenceCanvas(base);
        reference->renderType = type;
        render(*reference);
        const auto image = commitOf(*reference);
        // When nothing is committed an empty vector comes back, so the comparison fails instead of
        // dereferencing a null image.
        return image ? pixelsOf(*image) : std::vector<Bgra>{};
    }
};

// One head drag gives entries 0 and 1; the compare then shows entry 0, and an undo to entry 0
// leaves the release with nothing to compare against, yet it must still bring the live layer back.
TEST_F(EditorMendedFaultsTest, ACompareHeldWhileAnotherFingerUndoesToEntryZeroStillEnds) {
    makeEditor();
    openGroup(ToolType::face);
    drag(*editor->faceToolbar->headSlider, 1.2f);
    clearRecords();

    // Finger 0 holds the compare so the undo can come from a second finger while it is held.
    pressCompare(0);
    ASSERT_TRUE(layerHidden());
    undo(1);  // back to entry 0: the release finds nothing to compare
    releaseCompare(0);
    EXPECT_FALSE(layerHidden());
    EXPECT_EQ(shownImage(), localImage(0));
    EXPECT_EQ(selectionHaptics(), 3u) << "press, undo, release";

    // And a preview after it shows on the live layer.
    drag(*editor->faceToolbar->headSlider, 1.1f);
    // A layer still hidden here would mean the compare never ended and the preview went unseen.
    EXPECT_FALSE(layerHidden());
}

TEST_F(EditorMendedFaultsTest, ACancelledCompareEndsLikeARelease) {
    makeEditor();
    openGroup(ToolType::face);
    drag(*editor->faceToolbar->headSlider, 1.2f);
    clearRecords();
    pressCompare();
    ASSERT_TRUE(layerHidden());
    fingers->cancel();
    EXPECT_FALSE(layerHidden());
    // After the cancel the view shows entry 1, the current step, rather than the entry 0 shown
    // during the compare.
    EXPECT_EQ(shownImage(), localImage(1));
    // Two haptics: one for the press and one for the cancel.
    EXPECT_EQ(selectionHaptics(), 2u);

    // A compare covered by a presentation ends as its views leave the window.
    tapApply(*editor->faceToolbar);
    settle();
    pressCompare();
    ASSERT_TRUE(layerHidden());
    // Export presents a screen over the editor; once the transition finishes the canvas is no
    // longer in the window, and that alone must end the compare.
    editor->exportButtonItem->sendAction();
    qmtest::finishTransitions(harness, *window);
    EXPECT_FALSE(layerHidden());
}

TEST_F(EditorMendedFaultsTest, AnInterstitialClosingOverAnAdjustSessionDoesNotApplyBrightnessTwice) {
    AppConfig::shared().adExecutionInterval = 0;  // every request may show an ad
    // With the interval at 0 the opening's ad request can show one at once.
    makeEditor(AdState::ready, true);
    openGroup(ToolType::adjust);
    qmtest::finishTransitions(harness, *window);
    ASSERT_TRUE(qmtest::ScriptedAds::closeShownAd(harness, *window)) << "the opening's request showed one";
    // Waiting the interstitial's load delay lets the next ad load, so the Contrast tap can show
    // one too.
    harness.advance(ads.script(sdk::AdFormat::interstitial).loadDelay);

    drag(*editor->adjustToolbar->brightnessSlider, 1.05f);
    // Entry 0 plus the brightness step.
    ASSERT_EQ(local->history.size(), 2u);
    tapTool(*editor->adjustToolbar, 1);  // Contrast: another ad
    qmtest::finishTransitions(harness, *window);
    ASSERT_TRUE(qmtest::ScriptedAds::closeShownAd(harness, *window));
    // Closing the ad reloads the canvas from entry 1, which already has brightness in it; the
    // slider back at 1.0 shows brightness is not still pending on top.
    EXPECT_EQ(canvas().relevantImage(), localImage(1)) << "the canvas reloads the last step";
    EXPECT_EQ(editor->adjustToolbar->brightnessSlider->value, 1.0f);

    drag(*editor->adjustToolbar->contrastSlider, 1.2f);
    ASSERT_EQ(local->history.size(), 3u);
    // Entry 2 must equal contrast alone on entry 1; had brightness been applied again the pixels
    // would differ. double(1.2f) matches the float the slider holds rather than the double 1.2.
    EXPECT_EQ(pixelsOf(*localImage(2)),
              expectedCommit(localImage(1), CanvasRenderType::contrast, [](CanvasView& c) {
                  c.renderAdjust({1, double(1.2f), 1, 0, 0}, false, true);
              }));
}

// Head 1.2 makes entry 1 and 1.3 makes entry 2; the undo returns to entry 1 with the slider at
// 1.0, so the 1.1 drag must make entry 2 as head 1.1 applied once to entry 1.
TEST_F(EditorMendedFaultsTest, AfterAnUndoTheHeadSliderIsAtRestAndTheNextReleaseAppliesHeadOnce) {
    makeEditor();
    openGroup(ToolType::face);
    auto& head = *editor->faceToolbar->headSlider;
    drag(head, 1.2f);
    drag(head, 1.3f);
    undo();
    EXPECT_EQ(head.value, 1.0f);
    drag(head, 1.1f);
    ASSERT_EQ(local->history.size(), 3u);
    EXPECT_EQ(pixelsOf(*localImage(2)),
              expectedCommit(localImage(1), CanvasRenderType::head,
                             [](CanvasView& c) { c.renderHead(false, true, 1.1f); }));
}

TEST_F(EditorMendedFaultsTest, ASliderHeldThroughApplyLeavesNothingBehind) {
    for (ToolType group : {ToolType::face, ToolType::adjust}) {
        // Let go while Apply's picture is still being converted, or after.
        for (bool liftWhileConverting : {false, true}) {
            SCOPED_TRACE(std::string(group == ToolType::face ? "face" : "adjust") +
                         (liftWhileConverting ? ", lifted while converting" : ", lifted after"));
            makeEditor();
            openGroup(group);
            DoubleSlider& slider = group == ToolType::face ? *editor->faceToolbar->headSlider
                                                           : *editor->adjustToolbar->brightnessSlider;
            GroupToolbar& bar = group == ToolType::face ? static_cast<GroupToolbar&>(*editor->faceToolbar)
                                                        : static_cast<GroupToolbar&>(*editor->adjustToolbar);
            const float away = group == ToolType::face ? 1.2f : 1.05f;
            drag(slider, away);
            // This drag keeps finger 0 down, so the slider is still held when Apply is tapped.
            drag(slider, away + 0.02f, true, 0);
            {
                // While this guard lives the worker queue holds back Apply's conversion, so the
                // finger can move or lift before the picture is ready.
                ns::WorkerQueue::HoldForTesting converting;
                tap(*bar.applyButton, 1);
                moveTo(slider, away + 0.03f, 0);
                if (liftWhileConverting) fingers->up(0);
                // The held drag must not add a step once Apply has been tapped, so the local
                // history stays at entry 0 plus the first drag.
                EXPECT_EQ(local->history.size(), 2u) << "Apply was tapped: no further step";
            }
            harness.finishBackgroundWork();
            // Apply adds exactly one global entry; its image is kept to check that later moves do
            // not replace it.
            ASSERT_EQ(global->history.size(), 2u);
            const auto applied = global->history.back().image;

            if (!liftWhileConverting) {
                moveTo(slider, away + 0.04f, 0);
                // After Apply the canvas is idle, so moving the still-held slider must not start a
                // preview.
                EXPECT_FALSE(canvas().hasChanges) << "no preview on the idle canvas";
                fingers->up(0);
            }
            settle();
            EXPECT_EQ(global->history.size(), 2u);
            EXPECT_EQ(global->history.back().image, applied);
            EXPECT_FALSE(anyControlShown());
            EXPECT_TRUE(state().flags.empty());
            // The canvas must show exactly the applied image, not one with the late slider moves
            // in it.
            EXPECT_EQ(canvas().relevantImage(), applied);
        }
    }
}

TEST_F(EditorMendedFaultsTest, ABrushStrokeHeldThroughApplyOrCancelLeavesNothingBehind) {
    struct Brush {
        const char* name;
        std::size_t tool;  // its cell in the manual bar
        bool drags;        // move follows the finger; shrink and grow grow while held
    };
    // Move follows the finger; shrink and grow act while the finger stays down, so they are held
    // for a second instead.
    const Brush brushes[] = {{"move", 0, true}, {"shrink", 1, false}, {"grow", 2, false}};
    for (const Brush& brush : brushes) {
        for (const bool apply : {false, true}) {
            SCOPED_TRACE(std::string(brush.name) + (apply ? " through Apply" : " through Cancel"));
            makeEditor();
            const auto opened = pixelsOf(*global->history.back().image);
            openGroup(ToolType::manual);
            auto& bar = *editor->manualToolbar;
            tapTool(bar, brush.tool);
            const cg::Point middle = centreOf(canvas());
            // Move goes down at the middle and steps 8 points four times to 32 points right;
            // shrink and grow are held a full second.
            const auto paint = [&](std::int64_t finger) {
                fingers->down(middle, finger);
                if (brush.drags) {
                    for (int step = 1; step <= 4; ++step)
                        fingers->move({middle.x + 8 * step, middle.y}, finger);
                    // The steps show at the next display frame.
                    harness.advance(1.5 / 60);
                } else {
                    harness.advance(1);
                }
            };
            // One finished stroke: what the session holds without the held one.
            paint(0);
            fingers->up(0);
            ASSERT_EQ(local->history.size(), 2u);
            // The pixels of one finished stroke are what Apply should keep once the held stroke is
            // dropped.
            const auto finished = pixelsOf(*localImage(1));

            paint(0);
            ASSERT_TRUE(canvas().hasChanges) << "the held stroke shows";
            {
                // Through Apply the finger lifts while Apply's picture is
                // still being converted.
                std::optional<ns::WorkerQueue::HoldForTesting> converting;
                // Only the Apply path holds the conversion, so the lift happens while Apply's
                // picture is still pending; Cancel has nothing to convert.
                if (apply) converting.emplace();
                apply ? tap(*bar.applyButton, 1) : tap(*bar.cancelButton, 1);
                settle();
                // Moving after the session has ended must not paint anything.
                if (brush.drags) fingers->move({middle.x, middle.y + 40}, 0);
                harness.advance(1);
                fingers->up(0);
            }
            harness.finishBackgroundWork();
            settle();

            // Apply ends with two global entries and Cancel with one, so the expected state is
            // idleState(2, 1, manual) or idleState(1, 0, manual).
            const std::size_t count = apply ? 2 : 1;
            EXPECT_EQ(state(), idleState(count, std::int64_t(count) - 1, ToolType::manual));
            ASSERT_EQ(global->history.size(), count);
            const auto current = pixelsOf(*global->history.back().image);
            // Apply keeps the finished stroke but not the held one; Cancel returns to the photo as
            // it was opened.
            EXPECT_EQ(current, apply ? finished : opened);
            EXPECT_FALSE(canvas().hasChanges);
            EXPECT_EQ(pixelsOf(*canvas().relevantImage()), current);
        }
    }
}

// The other side of the mend above: a touch that the window cancels (it lost
// its input, or the system took the touch) within the session ends the
// stroke as a lift does.
TEST_F(EditorMendedFaultsTest, ABrushStrokeCancelledByTheWindowIsCommittedAsALiftedOne) {
    struct Brush {
        const char* name;
        std::size_t tool;
        bool drags;
    };
    const Brush brushes[] = {{"move", 0, true}, {"shrink", 1, false}, {"grow", 2, false}};
    enum class End { lifted, focusLost, touchCancelled };
    for (const Brush& brush : brushes) {
        // Filled by the lifted run, which comes first in the loop, so the two cancelled runs have
        // a state and pixels to match.
        std::optional<EditorState> liftedState;
        std::vector<Bgra> liftedPixels;
        for (const End end : {End::lifted, End::focusLost, End::touchCancelled}) {
            SCOPED_TRACE(std::string(brush.name) + (end == End::lifted      ? " lifted"
                                                    : end == End::focusLost ? " focus lost"
                                                                            : " touch cancelled"));
            makeEditor();
            openGroup(ToolType::manual);
            tapTool(*editor->manualToolbar, brush.tool);
            const cg::Point middle = centreOf(canvas());
            fingers->down(middle);
            if (brush.drags) {
                for (int step = 1; step <= 4; ++step) fingers->move({middle.x + 8 * step, middle.y});
                harness.advance(1.5 / 60);
            } else {
                harness.advance(1);
            }
            ASSERT_TRUE(canvas().hasChanges);
            switch (end) {
                case End::lifted: fingers->up(); break;
                // Cancelling every touch in the window stands for the window losing its input.
                case End::focusLost: window->cancelAllTouches(); break;
                case End::touchCancelled: fingers->cancel(); break;
            }
            settle();

            ASSERT_EQ(local->history.size(), 2u) << "one stroke, one image";
            EXPECT_FALSE(canvas().hasChanges);
            // No leftover mirror layer may stay on screen over the committed image.
            EXPECT_TRUE(canvas().mirrorMetalLayer->isHidden());
            const auto pixels = pixelsOf(*localImage(1));
            if (end == End::lifted) {
                liftedState = state();
                liftedPixels = pixels;
                EXPECT_NE(pixels, pixelsOf(*localImage(0))) << "the stroke changed the photo";
            } else {
                EXPECT_EQ(state(), *liftedState);
                EXPECT_EQ(pixels, liftedPixels);
            }
        }
    }
}

// Hiding the head control while its slider moves leaves a drag of the control
// by another finger going: it follows that finger throughout.
TEST_F(EditorMendedFaultsTest, AHeadControlHeldByOneFingerFollowsItWhileAnotherMovesTheHeadSlider) {
    makeEditor();
    openGroup(ToolType::face);
    ASSERT_EQ(canvas().renderType, CanvasRenderType::head);
    auto& head = *canvas().headControl;
    // The circle's centre in window points.
    const auto centre = [&] {
        const cg::Size size = canvas().bounds().size;
        return canvas().convertTo(cg::Point{head.position.x * size.width, head.position.y * size.height}, nullptr);
    };
    const cg::Point grabbed = centre();
    const auto expectMovedBy = [&](double dx, double dy) {
        // The tolerance only absorbs floating point rounding, so the circle must sit exactly under
        // the finger.
        EXPECT_NEAR(centre().x, grabbed.x + dx, 1e-9);
        EXPECT_NEAR(centre().y, grabbed.y + dy, 1e-9);
    };
    fingers->down(grabbed, 0);
    fingers->move({grabbed.x + 10, grabbed.y + 5}, 0);
    expectMovedBy(10, 5);

    // The slider is dragged and held by finger 1 while finger 0 keeps holding the control.
    drag(*editor->faceToolbar->headSlider, 1.2f, true, 1);
    ASSERT_TRUE(head.isHidden()) << "the slider hides the control while it moves";
    fingers->move({grabbed.x + 30, grabbed.y + 20}, 0);
    // The control is hidden but its tracking of finger 0 must go on.
    EXPECT_TRUE(head.isTracking());
    expectMovedBy(30, 20);

    fingers->up(1);
    // Lifting the slider's finger shows the control again without ending finger 0's drag.
    EXPECT_FALSE(head.isHidden());
    fingers->move({grabbed.x + 40, grabbed.y + 20}, 0);
    expectMovedBy(40, 20);
    fingers->up(0);
    EXPECT_FALSE(head.isTracking());
}

TEST_F(EditorMendedFaultsTest, AnUndoPutsTheMoveBrushBackToTheSizeItsSliderShows) {
    makeEditor();
    openGroup(ToolType::manual);
    drag(*editor->manualToolbar->moveSlider, 120);
    // The move control's radius follows the slider, within half a point of rounding.
    ASSERT_NEAR(canvas().moveControl->radius, 120, 0.5);
    stroke();
    undo();
    // Undoing the stroke puts the slider back to 40, and the brush radius must follow it rather
    // than keep 120.
    EXPECT_EQ(editor->manualToolbar->moveSlider->value(), 40);
    EXPECT_EQ(canvas().moveControl->radius, 40);
    const auto& ring = *canvas().moveControl->highlightLayer;
    // The ring's width is twice the radius: 2 × 40 = 80.
    EXPECT_EQ(ring.bounds().width(), 80);
    EXPECT_EQ(ring.borderColor(), std::optional<cg::Color>(ui::Color::clear())) << "the ring stays hidden";
}

}  // namespace
}  // namespace qmtest
