// The tool group sessions as a state machine, driven through the real bars:
// opening a group, its ends (Apply, and Cancel in every way an interstitial
// can answer), and what choosing tools, grabbing controls and panning do.
#include "Quillmoren/Canvas/Utility.h"
#include "Quillmoren/Editor/SingleSlider.h"
#include "platform/ns/UserDefaults.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/Textures.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/ScrollView.h"
#include "tests/Quillmoren/Editor/EditorTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

using Strings = std::vector<std::string>;

// Fixture for session tests that finds the slider of a group's first tool, used to check that
// opening a group chose it.
class EditorSessionTest : public EditorTest {
protected:
    // The slider of the group's first tool.
    ui::View& firstSlider(ToolType group) {
        // Adjust, and any group not listed, falls through to the brightness slider.
        switch (group) {
            case ToolType::manual:
                return *editor->manualToolbar->moveSlider;
            case ToolType::face:
                return *editor->faceToolbar->headSlider;
            case ToolType::body:
                return *editor->bodyToolbar->tallSlider;
            default:
                return *editor->adjustToolbar->brightnessSlider;
        }
    }
};

TEST_F(EditorSessionTest, OpeningAGroupSeedsTheLocalHistoryChoosesTheFirstToolSlidesTheBarInAndLogsItsEvent) {
    // Eight cases: four groups, each with and without a request on every tap, and each on a new
    // editor.
    for (ToolType group : {ToolType::manual, ToolType::face, ToolType::body, ToolType::adjust}) {
        for (bool everyTap : {false, true}) {
            SCOPED_TRACE(std::string(openEvent(group)) + (everyTap ? ", every tap" : ""));
            makeEditor(AdState::none, everyTap);
            bool barWasInView = false;
            // The hook records whether the bar was already in the view when a request came, for
            // the ordering check below.
            adProvider->onRequest = [&] { barWasInView = barOf(group).superview() != nullptr; };
            openGroup(group);

            EXPECT_EQ(state(), openedState(group));
            EXPECT_EQ(localImage(0), photo) << "the local history starts on the global image itself";
            EXPECT_EQ(modeLines(), (Strings{"model.historyMode = local", "model.historyMode = local"}));
            EXPECT_EQ(events(), (Strings{openEvent(group)}));
            // A request is made only with every-tap on and not for manual. For example, face with
            // every-tap gives 1 request; manual with every-tap gives 0.
            const bool asks = everyTap && group != ToolType::manual;
            ASSERT_EQ(requests(), asks ? 1u : 0u);
            if (asks) {
                // The opening request carries no completion, unlike a Cancel's request.
                EXPECT_FALSE(adProvider->requests[0].withCompletion);
                EXPECT_FALSE(barWasInView) << "the request comes before the bar slides in";
            }
            EXPECT_FALSE(firstSlider(group).isHidden());
            EXPECT_EQ(selectionHaptics(), 0u);
            // Undo and redo are hidden (alpha 0) for adjust and shown (alpha 1) for the other
            // three groups.
            const double buttons = group == ToolType::adjust ? 0 : 1;
            EXPECT_EQ(editor->undoButton->alpha(), buttons);
            EXPECT_EQ(editor->redoButton->alpha(), buttons);
        }
    }
}

// ---- The ends of a session ----

enum class End {
    // Six ways a face session ends. The Cancel ends differ in the ad state the editor starts in
    // and in what happens to a shown ad.
    apply,
    cancelNoneReady,
    cancelWithinInterval,
    cancelAdClosed,
    cancelAdFails,
    cancelEditorReleased
};
// No slider step, one step kept, or one step made and then undone.
enum class Steps { none, one, undone };

struct EndCase {
    End end;
    Steps steps;
};

// Indexes both name tables by the enum's underlying value, so the table order must match the enum
// order. For example, cancelAdFails with undone gives "CancelAdFailsWithStepUndone".
std::string endName(const ::testing::TestParamInfo<EndCase>& info) {
    const char* ends[] = {"Apply",          "CancelNoneReady", "CancelWithinInterval",
                          "CancelAdClosed", "CancelAdFails",   "CancelEditorReleased"};
    const char* steps[] = {"NoStep", "OneStep", "StepUndone"};
    return std::string(ends[int(info.param.end)]) + "With" + steps[int(info.param.steps)];
}

class EditorSessionEndTest : public EditorTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EditorSessionEndTest, EndsInIdleOnTheRightGlobalHistory) {
    const auto [end, steps] = GetParam();
    // Maps each end to its starting ad state: pacing for within-interval, failing for ad-fails,
    // ready for the two ends that show an ad, and none for Apply and none-ready.
    const AdState ad = end == End::cancelWithinInterval                                 ? AdState::pacing
                       : end == End::cancelAdFails                                      ? AdState::failing
                       : end == End::cancelAdClosed || end == End::cancelEditorReleased ? AdState::ready
                                                                                        : AdState::none;
    makeEditor(ad);
    openGroup(ToolType::face);
    std::shared_ptr<ui::Image> step;
    if (steps != Steps::none) {
        // A head drag to 1.2 adds the local step at index 1.
        drag(*editor->faceToolbar->headSlider, 1.2f);
        step = localImage(1);
        ASSERT_EQ(state().localCount, 2u);
    }
    if (steps == Steps::undone) undo();
    clearRecords();
    // Ad loads are counted from here, so only loads caused by the end are compared below.
    const std::size_t loadsBefore = ads.record().loads.size();

    // Apply asks for no ad. Every Cancel asks exactly once, with a completion.
    if (end == End::apply) {
        tapApply(*editor->faceToolbar);
        EXPECT_EQ(adProvider->requests.size(), 0u);
    } else {
        tapCancel(*editor->faceToolbar);
        ASSERT_EQ(adProvider->requests.size(), 1u);
        EXPECT_TRUE(adProvider->requests[0].withCompletion);
    }

    // An ad is shown only for the two ends that start with a ready ad. Every other end leaves
    // local mode before the tap returns.
    const bool adShown = end == End::cancelAdClosed || end == End::cancelEditorReleased;
    if (adShown) {
        // Under the ad the session stays open, its bar in place.
        qmtest::finishTransitions(harness, *window);
        ASSERT_TRUE(qmtest::ScriptedAds::shownAd(*window));
        EXPECT_EQ(model->historyMode(), HistoryMode::local);
        EXPECT_EQ(editor->faceToolbar->superview(), editor->view().get());
        EXPECT_TRUE(modeLines().empty());
    } else {
        EXPECT_EQ(model->historyMode(), HistoryMode::global) << "the session ends before the tap returns";
    }

    // Releases the editor while its ad is up, then dismisses the ad. Nothing of the session's end
    // may run: no mode line, still in local mode, still one global step.
    if (end == End::cancelEditorReleased) {
        const std::weak_ptr<EditorViewController> weakEditor = editor;
        // Keeps the ad, so its delegate can still be called after the editor is gone.
        const auto ad = adProvider->interstitialAd;
        releaseEditor();
        EXPECT_TRUE(weakEditor.expired());
        ad->fullScreenContentDelegate()->adDidDismissFullScreenContent(*ad);
        harness.runUntilIdle();
        EXPECT_TRUE(modeLines().empty());
        EXPECT_EQ(model->historyMode(), HistoryMode::local)
            << "nothing discards the session of a gone editor";
        EXPECT_EQ(global->history.size(), 1u);
        return;
    }
    if (end == End::cancelAdClosed) {
        // Closing the shown ad is what ends the session here.
        ASSERT_TRUE(qmtest::ScriptedAds::closeShownAd(harness, *window));
        EXPECT_EQ(model->historyMode(), HistoryMode::global);
    }
    settle();

    // Of the eighteen cases, only Apply with one step kept adds a global step. An undone step or
    // any Cancel leaves one step at index 0.
    const bool added = end == End::apply && steps == Steps::one;
    EXPECT_EQ(state(), idleState(added ? 2 : 1, added ? 1 : 0, ToolType::face));
    EXPECT_EQ(modeLines().size(), 1u);
    EXPECT_EQ(selectionHaptics(), 0u);
    if (added) {
        EXPECT_EQ(globalImage(1), step) << "the session's result enters the global history as it is";
    }
    // Whichever way the session ended, the local history's first image is the global history's
    // last one.
    EXPECT_EQ(localImage(0), model->globalHistoryProvider->history.back().image);
    EXPECT_EQ(canvas().relevantImage(), global->history.back().image);
    // The head slider is back at 1 for every end.
    EXPECT_EQ(editor->faceToolbar->headSlider->value, 1.0f);
    // The head event is logged on Apply after any head drag, even one that was undone. Cancel logs
    // only the opening event.
    const bool logsHead = end == End::apply && steps != Steps::none;
    EXPECT_EQ(events(), (logsHead ? Strings{"home_face", "face_head"} : Strings{"home_face"}));
    // A Cancel with no ad ready starts a load; one within the interval keeps
    // the ready ad; a closed or failed one is followed by the next load.
    const std::size_t loads = ads.record().loads.size() - loadsBefore;
    EXPECT_EQ(loads, end == End::apply || end == End::cancelWithinInterval ? 0u : 1u);
}

// Builds the eighteen cases, six ends by three step states, in enum order, so each name comes from
// endName.
INSTANTIATE_TEST_SUITE_P(EveryEnd, EditorSessionEndTest, ::testing::ValuesIn([] {
                             std::vector<EndCase> cases;
                             for (End end :
                                  {End::apply, End::cancelNoneReady, End::cancelWithinInterval,
                                   End::cancelAdClosed, End::cancelAdFails, End::cancelEditorReleased}) {
                                 for (Steps steps : {Steps::none, Steps::one, Steps::undone}) {
                                     cases.push_back({end, steps});
                                 }
                             }
                             return cases;
                         }()),
                         endName);

// ---- Choosing tools ----

TEST_F(EditorSessionTest, ChoosingAnotherFaceToolBakesThePendingStepOnceAndTheNextRendersOverIt) {
    makeEditor();
    openGroup(ToolType::face);
    auto& bar = *editor->faceToolbar;
    drag(*bar.headSlider, 1.2f);
    EXPECT_TRUE(canvas().hasChanges);
    clearRecords();

    tapTool(bar, 2);  // Eye
    // Switching to Eye bakes the head preview into the buffer texture and resets the head slider,
    // without adding a local step. Undo and compare are already at full tint from the head step.
    EditorState expected = openedState(ToolType::face);
    expected.render = CanvasRenderType::eye;
    expected.localCount = 2;
    expected.localIndex = 1;
    expected.undoTint = expected.compareTint = 1;
    // The head flag stays set from the earlier step.
    expected.flags = {"head"};
    EXPECT_EQ(state(), expected) << "the bake adds no step";
    EXPECT_NE(canvas().bufferTexture, nullptr);
    EXPECT_EQ(bar.headSlider->value, 1.0f);
    EXPECT_FALSE(bar.eyeSlider->isHidden());
    EXPECT_TRUE(modeLines().empty());

    // The eye drag commits a third local step. It must match a reference canvas rendered the same
    // way and differ from the head-only step.
    drag(*bar.eyeSlider, 1.3f);
    ASSERT_EQ(local->history.size(), 3u);
    // The same on a canvas of its own: head baked at 1.2, eye committed at 1.3.
    auto reference = referenceCanvas(photo);
    reference->renderType = CanvasRenderType::head;
    reference->renderHead(true, false, 1.2f);
    reference->renderType = CanvasRenderType::eye;
    reference->renderEye(false, true, 1.3f);
    const auto expectedImage = commitOf(*reference);
    ASSERT_TRUE(expectedImage);
    // Compared by pixels, since the two images come from different canvases.
    EXPECT_EQ(pixelsOf(*localImage(2)), pixelsOf(*expectedImage));
    EXPECT_NE(pixelsOf(*localImage(2)), pixelsOf(*localImage(1)));
}

TEST_F(EditorSessionTest, ChoosingTheCurrentToolAgainBakesNothingButStillAsksForAnInterstitial) {
    makeEditor(AdState::none, true);
    openGroup(ToolType::face);
    drag(*editor->faceToolbar->headSlider, 1.2f);
    clearRecords();
    tapTool(*editor->faceToolbar, 0);  // Head again
    // Tapping head again leaves the preview live, the buffer empty and the slider at 1.2. With
    // every-tap on it still makes one request, and the local count stays at 2.
    EXPECT_TRUE(canvas().hasChanges);
    EXPECT_EQ(canvas().bufferTexture, nullptr);
    EXPECT_EQ(editor->faceToolbar->headSlider->value, 1.2f);
    EXPECT_EQ(requests(), 1u);
    EXPECT_EQ(state().localCount, 2u);
}

TEST_F(EditorSessionTest, ABrushSwitchResetsOnlyWithAPreviewAndBrushesZoomBackAndStopScrolling) {
    makeEditor();
    // Zoomed in while idle.
    fingers->pinch({195, 340}, 100, 250);
    settle();
    ASSERT_GT(canvas().scrollView->zoomScale(), 1.5);

    openGroup(ToolType::manual);
    // One second lets the zoom return to 1. A manual brush group also turns scrolling off.
    harness.advance(1);
    EXPECT_EQ(canvas().scrollView->zoomScale(), 1);
    EXPECT_FALSE(canvas().scrollView->isScrollEnabled());
    auto& bar = *editor->manualToolbar;
    drag(*bar.moveSlider, 120);
    ASSERT_EQ(bar.moveSlider->value(), 120);

    // No preview: the sizes stay.
    tapTool(bar, 1);  // Shrink
    // With no stroke under way, the move size and its control radius both stay at 120.
    EXPECT_EQ(canvas().renderType, CanvasRenderType::shrink);
    EXPECT_EQ(bar.moveSlider->value(), 120);
    EXPECT_EQ(canvas().moveControl->radius, 120);
    EXPECT_FALSE(canvas().scrollView->isScrollEnabled());

    // A stroke under way is a preview: choosing Move then resets the
    // controls and the sizes, and bakes nothing.
    drag(*bar.shrinkSlider, 90);
    const cg::Point middle = centreOf(canvas());
    // Holding at the centre for half a second gives the canvas a live preview, with hasChanges
    // true.
    fingers->down(middle, 3);
    harness.advance(0.5);
    ASSERT_TRUE(canvas().hasChanges);
    tapTool(bar, 0);
    EXPECT_EQ(canvas().renderType, CanvasRenderType::move);
    // Choosing Move during that preview resets both sliders and the shrink radius to 40. It bakes
    // nothing: there is no buffer and still one local step.
    EXPECT_EQ(bar.moveSlider->value(), 40);
    EXPECT_EQ(bar.shrinkSlider->value(), 40);
    EXPECT_EQ(canvas().shrinkControl->radius, 40);
    EXPECT_EQ(canvas().bufferTexture, nullptr);
    EXPECT_EQ(state().localCount, 1u);
    fingers->up(3);

    // A face tool lets the canvas scroll again.
    tapApply(bar);
    settle();
    openGroup(ToolType::face);
    EXPECT_TRUE(canvas().scrollView->isScrollEnabled());
}

TEST_F(EditorSessionTest, AdjustToolsKeepAllFiveValuesAndTheNextReleaseRendersThemTogether) {
    makeEditor(AdState::none, true);
    openGroup(ToolType::adjust);
    auto& bar = *editor->adjustToolbar;
    drag(*bar.brightnessSlider, 1.05f);
    ASSERT_EQ(local->history.size(), 2u);
    clearRecords();

    tapTool(bar, 1);  // Contrast
    // Switching between adjust tools keeps the brightness preview unbaked and its slider at 1.05.
    // With every-tap on, it asks once.
    EXPECT_EQ(canvas().renderType, CanvasRenderType::contrast);
    EXPECT_TRUE(canvas().hasChanges) << "the brightness preview stays";
    EXPECT_EQ(canvas().bufferTexture, nullptr);
    EXPECT_EQ(bar.brightnessSlider->value, 1.05f);
    EXPECT_EQ(requests(), 1u);

    drag(*bar.contrastSlider, 1.2f);
    ASSERT_EQ(local->history.size(), 3u);
    // The new step carries both flags, and the two drags give two mode lines.
    EXPECT_EQ(state().flags, (Strings{"brightness", "contrast"}));
    EXPECT_EQ(modeLines().size(), 2u);
    auto reference = referenceCanvas(photo);
    reference->renderType = CanvasRenderType::contrast;
    // The float slider values are widened with double(float), so the reference gets exactly what
    // the sliders hold rather than 1.05 and 1.2 as doubles. The other three values are passed as
    // 1, 0 and 0.
    reference->renderAdjust({double(1.05f), double(1.2f), 1, 0, 0}, false, true);
    const auto expected = commitOf(*reference);
    ASSERT_TRUE(expected);
    EXPECT_EQ(pixelsOf(*localImage(2)), pixelsOf(*expected));
}

// ---- The canvas's calls ----

TEST_F(EditorSessionTest, GrabbingAControlBakesAPendingPreviewAndAlwaysResetsTheSliders) {
    makeEditor();
    openGroup(ToolType::face);
    auto& bar = *editor->faceToolbar;
    // The tests treat the canvas centre as the spot where a tap grabs the control.
    const cg::Point control = centreOf(canvas());

    // Without a preview: nothing to bake.
    fingers->tap(control);
    EXPECT_EQ(canvas().bufferTexture, nullptr);
    EXPECT_FALSE(canvas().hasChanges);
    EXPECT_EQ(bar.headSlider->value, 1.0f);

    drag(*bar.headSlider, 1.2f);
    ASSERT_TRUE(canvas().hasChanges);
    // With a head preview, a tap on the control bakes the preview into the buffer, clears
    // hasChanges and resets the slider.
    fingers->tap(control);
    EXPECT_FALSE(canvas().hasChanges);
    EXPECT_NE(canvas().bufferTexture, nullptr);
    EXPECT_EQ(bar.headSlider->value, 1.0f);
    EXPECT_EQ(state().localCount, 2u) << "a bake adds no step";
}

TEST_F(EditorSessionTest, APanBakesAFacePreviewButLeavesAnAdjustPreview) {
    makeEditor();
    openGroup(ToolType::face);
    drag(*editor->faceToolbar->headSlider, 1.2f);
    // A vertical drag near the left edge pans. In a face session it bakes the preview just as
    // grabbing a control does.
    fingers->drag({40, 100}, {40, 200}, 4);
    settle();
    EXPECT_FALSE(canvas().hasChanges);
    EXPECT_NE(canvas().bufferTexture, nullptr);
    EXPECT_EQ(editor->faceToolbar->headSlider->value, 1.0f);
    tapApply(*editor->faceToolbar);
    settle();

    openGroup(ToolType::adjust);
    drag(*editor->adjustToolbar->brightnessSlider, 1.05f);
    // The same pan in adjust keeps the preview live, leaves the buffer empty and keeps the slider
    // at 1.05.
    fingers->drag({40, 100}, {40, 200}, 4);
    settle();
    EXPECT_TRUE(canvas().hasChanges);
    EXPECT_EQ(canvas().bufferTexture, nullptr);
    EXPECT_EQ(editor->adjustToolbar->brightnessSlider->value, 1.05f);
}

// ---- Brushes ----

TEST_F(EditorSessionTest, AStrokeIsOneStepAndSetsItsBrushesFlag) {
    makeEditor();
    openGroup(ToolType::manual);
    clearRecords();
    // One stroke with manual's first tool adds one local step, sets the move flag and prints one
    // mode line.
    stroke();
    EditorState expected = openedState(ToolType::manual);
    expected.localCount = 2;
    expected.localIndex = 1;
    expected.undoTint = expected.compareTint = 1;
    expected.flags = {"move"};
    EXPECT_EQ(state(), expected);
    EXPECT_EQ(modeLines().size(), 1u);

    // Shrink held for two seconds, then lifted: one more step.
    tapTool(*editor->manualToolbar, 1);
    fingers->down(centreOf(canvas()));
    harness.advance(2);
    EXPECT_EQ(local->history.size(), 2u) << "holding previews only";
    EXPECT_TRUE(canvas().hasChanges);
    fingers->up();
    // Lifting commits shrink as the third step and clears the preview. After two seconds of
    // holding, the strength is about 0.5.
    EXPECT_EQ(local->history.size(), 3u);
    EXPECT_FALSE(canvas().hasChanges);
    EXPECT_NEAR(canvas().shrinkControl->strength, 0.5, 0.05);
    EXPECT_EQ(state().flags, (Strings{"move", "shrink"}));
}

TEST_F(EditorSessionTest, ASizeSliderShowsTheRingAtTheNewSizeWhileHeld) {
    makeEditor();
    openGroup(ToolType::manual);
    auto& bar = *editor->manualToolbar;
    auto& move = *canvas().moveControl;
    // Positions are fractions of the canvas size. Move at x 0.3 must stay at 0.3 of the width
    // while its size slider is held.
    move.position = {0.3, 0.4};
    const auto ringCentre = [](const BrushControl& brush) {
        const cg::Rect ring = brush.highlightLayer->frame();
        return cg::Point{ring.midX(), ring.midY()};
    };
    const cg::Size canvasSize = canvas().bounds().size;

    // A held drag to 100 shows the ring border, makes the ring's width twice the radius and brings
    // the radius close to 100.
    drag(*bar.moveSlider, 100, true);
    EXPECT_EQ(move.highlightLayer->borderColor(), std::optional<cg::Color>(move.borderColor));
    EXPECT_NEAR(move.highlightLayer->frame().width(), 2 * move.radius, 1e-9);
    EXPECT_NEAR(move.radius, 100, 0.5);
    EXPECT_NEAR(ringCentre(move).x, 0.3 * canvasSize.width, 1e-6) << "the move ring stays where it is";
    fingers->up();
    // Lifting the finger clears the ring border.
    EXPECT_EQ(move.highlightLayer->borderColor(), std::optional<cg::Color>(ui::Color::clear()));

    tapTool(bar, 1);
    auto& shrink = *canvas().shrinkControl;
    // Unlike move, a held shrink size drag recentres the control to 0.5, 0.5, so its ring sits at
    // the canvas centre.
    shrink.position = {0.2, 0.2};
    drag(*bar.shrinkSlider, 60, true);
    EXPECT_NEAR(shrink.radius, 60, 0.5);
    EXPECT_EQ(shrink.position, (cg::Point{0.5, 0.5}));
    EXPECT_NEAR(ringCentre(shrink).x, canvasSize.width / 2, 1e-6);
    EXPECT_NEAR(ringCentre(shrink).y, canvasSize.height / 2, 1e-6);
    EXPECT_EQ(shrink.highlightLayer->borderColor(), std::optional<cg::Color>(shrink.borderColor));
    // Moves back onto the slider's point for 60 and then lifts outside the slider; the ring must
    // still be cleared.
    fingers->move(pointFor(*bar.shrinkSlider, 60), 0);
    fingers->up({195, 500});  // released outside
    EXPECT_EQ(shrink.highlightLayer->borderColor(), std::optional<cg::Color>(ui::Color::clear()));
}

TEST_F(EditorSessionTest, ApplyConvertsItsPictureOffTheMainThreadThenTakesItsStepsInOrder) {
    makeEditor();
    openGroup(ToolType::face);
    drag(*editor->faceToolbar->headSlider, 1.2f);
    const auto step = localImage(1);
    const EditorState open = state();
    clearRecords();
    {
        // While this hold exists, the test expects none of Apply's work to run, so its effects are
        // held back until finishBackgroundWork.
        ns::WorkerQueue::HoldForTesting converting;
        tap(*editor->faceToolbar->applyButton);
        EXPECT_EQ(state(), open) << "nothing of Apply has run yet";
        EXPECT_TRUE(harness.lines().empty());
        // Meanwhile the bar, the canvas and the history buttons take no tap.
        tap(*editor->faceToolbar->cancelButton);
        tap(*editor->faceToolbar->applyButton);
        tap(*editor->undoButton);
        tapTool(*editor->faceToolbar, 1);
        // None of those taps changed the state or made a request.
        EXPECT_EQ(state(), open);
        EXPECT_EQ(requests(), 0u);
        settle();
        // After settle the applying indicator is up while the conversion is still held, and a
        // snapshot of that screen is written.
        ASSERT_TRUE(editor->applying->isShowing());
        EXPECT_FALSE(qmtest::writeSnapshot(qmtest::snapshot(*window), "editor-applying").empty());
    }
    // Lets the held conversion run, then settles the main-thread steps. Applying is cleared and
    // the state is idle with two global steps at index 1.
    harness.finishBackgroundWork();
    settle();
    EXPECT_FALSE(editor->applying);
    EXPECT_EQ(state(), idleState(2, 1, ToolType::face));
    EXPECT_EQ(globalImage(1), step);
    // What Apply prints and logs, in the order it always has: the picture's
    // two conversions, the mode, the tool's event.
    EXPECT_EQ(harness.lines(), (Strings{"❌ Unsupported alphaInfo: 6", "❌ Unsupported alphaInfo: 6",
                                        "model.historyMode = global", "--->", "face_head"}));
    // The canvas holds the step as the main thread converts it.
    const auto converted = Utility::makeTexture(step, canvas().device);
    ASSERT_TRUE(converted && canvas().relevantTexture);
    // Compared by bytes: a texture made again from the same step must match the one the canvas
    // holds.
    EXPECT_EQ(qmtest::textureBytes(*canvas().relevantTexture), qmtest::textureBytes(*converted));
}

}  // namespace
}  // namespace qmtest
