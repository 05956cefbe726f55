// Undo, redo, compare and Save, on the global history while idle and on the
// local history inside a session, tapped and held for real.
#include "Quillmoren/Editor/SingleSlider.h"
#include "platform/cg/Image.h"
#include "platform/cg/TiledPixels.h"
#include "platform/ca/MetalLayer.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/testing/ShownScreens.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/Controllers/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "tests/Quillmoren/Editor/EditorTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

class EditorHistoryButtonsTest : public EditorTest {
protected:
    // One applied face session: the global history holds the photo and its result.
    void applyOneSession() {
        openGroup(ToolType::face);
        drag(*editor->faceToolbar->headSlider, 1.2f);
        tapApply(*editor->faceToolbar);
        settle();
        ASSERT_EQ(global->history.size(), 2u);
        clearRecords();
    }
    std::shared_ptr<ui::Image> shownImage() const { return canvas().bufferView->imageView->image(); }
    // Compare hides the Metal layer so that the image view's picture shows.
    bool layerHidden() const { return canvas().bufferView->canvasMetalLayer->isHidden(); }
};

TEST_F(EditorHistoryButtonsTest, AFreshEditorDimsEverythingAndItsButtonsDoNothing) {
    makeEditor();
    // One global entry at index 0. Undo, redo and compare have nothing to act on, so they play no
    // haptic, log no mode line and leave the layer shown.
    EXPECT_EQ(state(), idleState(1, 0, ToolType::none));
    EXPECT_EQ(modeLines(), std::vector<std::string>{});
    EXPECT_EQ(shownImage(), photo) << "the view appeared on the global current image";
    undo();
    redo();
    pressCompare();
    EXPECT_FALSE(layerHidden());
    releaseCompare();
    EXPECT_EQ(state(), idleState(1, 0, ToolType::none));
    EXPECT_EQ(selectionHaptics(), 0u);
    EXPECT_TRUE(modeLines().empty());
}

TEST_F(EditorHistoryButtonsTest, IdleUndoAndRedoWalkTheGlobalHistoryAndTheSaveItemFollows) {
    makeEditor();
    applyOneSession();
    EXPECT_EQ(state(), idleState(2, 1, ToolType::face));

    undo();
    EXPECT_EQ(state(), idleState(2, 0, ToolType::face));
    EXPECT_EQ(canvas().relevantImage(), photo);
    EXPECT_EQ(selectionHaptics(), 1u);
    EXPECT_EQ(modeLines(), (std::vector<std::string>{"model.historyMode = global"}));
    // At entry 0, undo changes nothing, plays no haptic and logs no line. At the last entry, redo
    // likewise does nothing, so the haptic count only reaches 2.
    undo();  // at entry 0: nothing
    EXPECT_EQ(selectionHaptics(), 1u);
    EXPECT_EQ(modeLines().size(), 1u);

    redo();
    EXPECT_EQ(state(), idleState(2, 1, ToolType::face));
    EXPECT_EQ(canvas().relevantImage(), globalImage(1));
    redo();  // at the last entry: nothing
    EXPECT_EQ(selectionHaptics(), 2u);
    EXPECT_EQ(modeLines().size(), 2u);
}

TEST_F(EditorHistoryButtonsTest, AStepConvertsItsPictureOffTheMainThreadAndNothingTakesATapMeanwhile) {
    makeEditor();
    applyOneSession();
    const auto applied = globalImage(1);
    {
        // While this hold lasts, the worker queue runs no conversion. The step's index changes at
        // once, but its picture stays pending.
        ns::WorkerQueue::HoldForTesting converting;
        tap(*editor->undoButton);
        harness.runUntilIdle();
        EXPECT_EQ(global->currentIndex, 0);
        EXPECT_EQ(canvas().relevantImage(), applied) << "the canvas keeps its picture until the step's is ready";
        const EditorState waiting = state();
        // Neither a second step, nor a tool, nor the canvas takes a tap.
        tap(*editor->redoButton);
        tap(*editor->undoButton);
        tapMainBar(2);
        stroke();
        // Redo, undo, a tool tap and a canvas stroke are all ignored while the step waits, so the
        // whole state is unchanged.
        EXPECT_EQ(state(), waiting);
        EXPECT_EQ(selectionHaptics(), 0u);
        settle();
        ASSERT_TRUE(editor->steppingHistory && editor->steppingHistory->isShowing());
    }
    // Runs the held conversion. The busy indicator then goes and the canvas shows the reached
    // photo.
    harness.finishBackgroundWork();
    EXPECT_FALSE(editor->steppingHistory);
    EXPECT_EQ(state(), idleState(2, 0, ToolType::face));
    EXPECT_EQ(canvas().relevantImage(), photo);
    EXPECT_EQ(shownImage(), photo);
    EXPECT_EQ(selectionHaptics(), 1u);
    redo();
    EXPECT_EQ(state(), idleState(2, 1, ToolType::face)) << "the buttons take taps again";
    EXPECT_EQ(canvas().relevantImage(), applied);

    // An editor closed while its step converts is let go, and the step's end
    // finds nothing to show.
    const std::weak_ptr<const void> closed = editor, closedCanvas = editor->canvasView;
    {
        ns::WorkerQueue::HoldForTesting converting;
        tap(*editor->undoButton);
        releaseEditor();
    }
    harness.finishBackgroundWork();
    EXPECT_TRUE(closed.expired());
    EXPECT_TRUE(closedCanvas.expired());
}

TEST_F(EditorHistoryButtonsTest, InASessionTheButtonsFollowTheLocalHistoryAndSaveStaysAway) {
    makeEditor();
    applyOneSession();
    openGroup(ToolType::face);
    EditorState expected = openedState(ToolType::face);
    expected.globalCount = 2;
    expected.globalIndex = 1;
    // A session starts a one-entry local history, so undo is dimmed even though the global history
    // could step back.
    EXPECT_EQ(state(), expected) << "the local history has nothing to undo, whatever the global one holds";

    drag(*editor->faceToolbar->headSlider, 1.1f);
    expected.localCount = 2;
    expected.localIndex = 1;
    // Tints read 1 when the button can act and 0.3 when it is dimmed, as after the undo below.
    expected.undoTint = expected.compareTint = 1;
    expected.hasChanges = true;
    expected.flags = {"head"};
    EXPECT_EQ(state(), expected);
    clearRecords();

    undo();
    expected.localIndex = 0;
    expected.undoTint = expected.compareTint = 0.3;
    expected.redoTint = 1;
    expected.hasChanges = false;
    EXPECT_EQ(state(), expected);
    EXPECT_EQ(canvas().relevantImage(), localImage(0));
    EXPECT_EQ(selectionHaptics(), 1u);
    EXPECT_EQ(modeLines(), (std::vector<std::string>{"model.historyMode = local"}));
}

TEST_F(EditorHistoryButtonsTest, UndoAndRedoPutEverySliderBackToRest) {
    makeEditor();
    openGroup(ToolType::manual);
    stroke();
    drag(*editor->manualToolbar->moveSlider, 90);
    // Sliders of the other groups away from rest, as their sessions leave them.
    editor->faceToolbar->headSlider->value = 1.3f;
    editor->faceToolbar->noseSlider->setValue(0.5f);
    editor->bodyToolbar->headSlider->value = 1.2f;
    editor->bodyToolbar->hipsSlider->setValue(0.7f);
    editor->adjustToolbar->shadowsSlider->value = 0.2f;
    editor->manualToolbar->growSlider->setValue(90);

    for (bool useUndo : {true, false}) {
        SCOPED_TRACE(useUndo ? "undo" : "redo");
        if (useUndo) {
            undo();
        } else {
            // Moved just before the redo, to show that redo also resets it.
            editor->faceToolbar->eyeSlider->value = 0.7f;
            redo();
        }
        EXPECT_EQ(editor->faceToolbar->headSlider->value, 1.0f);
        EXPECT_EQ(editor->faceToolbar->eyeSlider->value, 1.0f);
        EXPECT_EQ(editor->faceToolbar->noseSlider->value(), 0.0f);
        EXPECT_EQ(editor->bodyToolbar->headSlider->value, 1.0f);
        EXPECT_EQ(editor->bodyToolbar->hipsSlider->value(), 0.0f);
        EXPECT_EQ(editor->adjustToolbar->shadowsSlider->value, 0.0f);
        EXPECT_EQ(editor->manualToolbar->moveSlider->value(), 40.0f);
        EXPECT_EQ(editor->manualToolbar->growSlider->value(), 40.0f);
        EXPECT_EQ(canvas().moveControl->radius, 40);
    }
}

TEST_F(EditorHistoryButtonsTest, OnlyAnUndoWithTheMoveBrushChosenDropsTheStrokeTexture) {
    makeEditor();
    openGroup(ToolType::manual);
    stroke();
    stroke();
    ASSERT_NE(canvas().tempTextureForManual, nullptr);
    // Index 1 on the manual bar is Shrink and index 0 is Move.
    tapTool(*editor->manualToolbar, 1);  // Shrink
    undo();
    EXPECT_NE(canvas().tempTextureForManual, nullptr) << "undo with shrink chosen";
    tapTool(*editor->manualToolbar, 0);  // Move
    redo();
    EXPECT_NE(canvas().tempTextureForManual, nullptr) << "redo with move chosen";
    undo();
    EXPECT_EQ(canvas().tempTextureForManual, nullptr) << "undo with move chosen";
}

TEST_F(EditorHistoryButtonsTest, CompareShowsTheFirstEntryByIdentityNotByPixels) {
    makeEditor();
    // A second entry with the photo's very pixels, as another image object.
    global->add(makePhoto());
    model->setHistoryMode(HistoryMode::global);
    clearRecords();

    pressCompare();
    EXPECT_EQ(shownImage(), photo);
    EXPECT_TRUE(layerHidden());
    EXPECT_EQ(selectionHaptics(), 1u);
    releaseCompare();
    EXPECT_EQ(shownImage(), globalImage(1));
    EXPECT_FALSE(layerHidden());
    EXPECT_EQ(selectionHaptics(), 2u);

    // Released outside the button: the same.
    pressCompare();
    // The press moves off the button before lifting. The picture still comes back, and the four
    // haptics mean one per press and one per release.
    fingers->move({195, 300});
    fingers->up();
    EXPECT_FALSE(layerHidden());
    EXPECT_EQ(shownImage(), globalImage(1));
    EXPECT_EQ(selectionHaptics(), 4u);
    EXPECT_TRUE(modeLines().empty());
}

TEST_F(EditorHistoryButtonsTest, CompareHidesABodyControlWhileHeldButLeavesAFaceControl) {
    makeEditor();
    openGroup(ToolType::face);
    drag(*editor->faceToolbar->headSlider, 1.2f);
    ASSERT_FALSE(canvas().headControl->isHidden());
    pressCompare();
    EXPECT_TRUE(layerHidden());
    EXPECT_EQ(shownImage(), localImage(0));
    // In a face session the head control stays visible under compare, while in the body session
    // below the tall control hides until release.
    EXPECT_FALSE(canvas().headControl->isHidden());
    releaseCompare();
    EXPECT_EQ(shownImage(), localImage(1));
    tapApply(*editor->faceToolbar);
    settle();

    openGroup(ToolType::body);
    drag(*editor->bodyToolbar->tallSlider, 1.03f);
    ASSERT_FALSE(canvas().tallControl->isHidden());
    pressCompare();
    EXPECT_TRUE(canvas().tallControl->isHidden());
    EXPECT_EQ(shownImage(), localImage(0));
    releaseCompare();
    EXPECT_FALSE(canvas().tallControl->isHidden());
    EXPECT_FALSE(layerHidden());
    EXPECT_EQ(shownImage(), localImage(1));
}

TEST_F(EditorHistoryButtonsTest, DuringAnAdjustSessionUndoAndRedoAreInvisibleAndUntouchable) {
    makeEditor();
    openGroup(ToolType::adjust);
    // During an adjust session undo and redo are at alpha 0. A tap on undo leaves the local index
    // and plays no haptic.
    EXPECT_EQ(editor->undoButton->alpha(), 0);
    EXPECT_EQ(editor->redoButton->alpha(), 0);
    drag(*editor->adjustToolbar->brightnessSlider, 1.05f);
    ASSERT_EQ(local->currentIndex, 1);
    clearRecords();
    undo();
    EXPECT_EQ(local->currentIndex, 1);
    EXPECT_EQ(selectionHaptics(), 0u);

    tapCancel(*editor->adjustToolbar);
    harness.advance(0.15);
    // A presentation opacity between 0 and 1 at 0.15 s shows the buttons fade back in rather than
    // jump.
    EXPECT_GT(editor->undoButton->layer()->presentation()->opacity(), 0);
    EXPECT_LT(editor->undoButton->layer()->presentation()->opacity(), 1);
    settle();
    EXPECT_EQ(editor->undoButton->alpha(), 1);
    EXPECT_EQ(editor->redoButton->alpha(), 1);
}

TEST_F(EditorHistoryButtonsTest, SaveLogsItsEventPresentsTheExportScreenAndItsCloseReloadsTheCanvas) {
    makeEditor();
    applyOneSession();
    ASSERT_EQ(editor->navigationItem().rightBarButtonItem(), editor->exportButtonItem);
    EXPECT_EQ(editor->exportButtonItem->tintColor(), std::optional<ui::Color>(ui::Color::white()));
    EXPECT_EQ(editor->exportButtonItem->systemItem(), ui::BarButtonItem::SystemItem::save);

    editor->exportButtonItem->sendAction();
    EXPECT_EQ(events().back(), "home_Save");
    qmtest::finishTransitions(harness, *window);
    auto shown = qmtest::topPresented<ExportStandIn>(*window);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
    EXPECT_EQ(wireframe->exportDelegate.lock(), editor);
    // A full-screen presentation takes the editor's view out of the window.
    EXPECT_EQ(editor->view()->window(), nullptr) << "covered full screen";

    // Meanwhile the canvas is shown another image; coming back reloads it.
    canvas().setRelevantImage(photo);
    const auto delegate = wireframe->exportDelegate.lock();
    delegate->exportViewControllerDidClose(shown);
    // Drops the test's own hold on the export screen, so the expired check below shows that
    // nothing else keeps it.
    shown.reset();
    qmtest::finishTransitions(harness, *window);
    EXPECT_EQ(qmtest::topPresented<ExportStandIn>(*window), nullptr);
    EXPECT_EQ(canvas().relevantImage(), globalImage(1));
    EXPECT_EQ(state(), idleState(2, 1, ToolType::face));
    EXPECT_TRUE(wireframe->exports.back().expired());
}

TEST_F(EditorHistoryButtonsTest, AStepLetsThePixelsOfThePictureItLeftGoOnceTheCanvasShowsTheOneItReached) {
    makeEditor();
    applyOneSession();
    openGroup(ToolType::face);
    drag(*editor->faceToolbar->headSlider, 1.3f);
    tapApply(*editor->faceToolbar);
    settle();
    ASSERT_EQ(global->history.size(), 3u);
    // Settles tiling and background work so the middle picture is in its tiled resting state
    // before its pixels are checked.
    cg::TiledPixels::finishSettling();
    harness.finishBackgroundWork();
    // Looked at without a hold on the picture, which would keep its pixels.
    const cg::Image& middle = *globalImage(1)->cgImage();
    ASSERT_TRUE(middle.isKeptAsTiles());
    EXPECT_FALSE(middle.hasPixels()) << "off screen";

    undo();  // reads the middle picture back from its tiles for the canvas
    EXPECT_TRUE(middle.hasPixels()) << "on the canvas";
    undo();
    ASSERT_EQ(canvas().relevantImage(), globalImage(0));
    EXPECT_FALSE(middle.hasPixels()) << "nothing but the histories hold the picture the step left";
}

}  // namespace
}  // namespace qmtest
