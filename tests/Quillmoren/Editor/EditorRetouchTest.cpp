// The retouch session. Nothing a user can tap opens it (the main bar has no
// Retouch item), so each test opens it as the main bar would, with a
// retouch item; everything after that goes through real touches.
#include "Quillmoren/Canvas/Retouch/RetouchCanvasView.h"
#include "Quillmoren/Editor/OpacityPopupView.h"
#include "Quillmoren/Editor/SingleSlider.h"
#include "Quillmoren/Editor/WidthPopupView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "tests/Quillmoren/Editor/EditorTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

using Strings = std::vector<std::string>;

// Fixture for the retouch tests. It gives short access to the retouch canvas, its command list and
// the retouch bar, plus a stroke helper, a prefix filter over printed lines and the three history
// tints.
class EditorRetouchTest : public EditorTest {
protected:
    void openRetouch() {
        // openToolGroup gets the item as if it had been tapped, and settle lets the opening finish
        // before a test reads any state.
        editor->openToolGroup(std::make_shared<ToolbarItem>(ToolType::retouch, "Retouch", nullptr));
        settle();
    }
    RetouchCanvasView& retouch() const { return *editor->retouchCanvasView; }
    // The retouch image view holds the command list, its current index and the output image, which
    // is what the tests read.
    RetouchImageView& commands() const { return *editor->retouchCanvasView->imageView; }
    RetouchToolbar& bar() const { return *editor->retouchToolbar; }
    // A level stroke across the middle of the photo.
    void retouchStroke(double y = 340) {
        // Five touch points from x 120 to 180 at one height. The tests expect this to add exactly
        // one command.
        fingers->down({120, y});
        for (double x : {135.0, 150.0, 165.0, 180.0}) fingers->move({x, y});
        fingers->up();
    }
    std::vector<std::string> lines(const char* prefix) const {
        std::vector<std::string> found;
        // rfind with a start position of 0 can only match at the beginning, so this keeps, in
        // print order, the lines that start with the prefix.
        for (const auto& line : harness.lines()) {
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        }
        return found;
    }
    // Undo, redo and compare tints, as alphas.
    std::vector<double> tints() const {
        // Read from the current editor state, in the order undo, redo, compare.
        const EditorState s = state();
        return {s.undoTint, s.redoTint, s.compareTint};
    }
};

TEST_F(EditorRetouchTest, OpeningHandsTheImageToTheRetouchCanvasWithSpotHealAndItsFirstBrush) {
    makeEditor();
    openRetouch();
    // Starts from the state of an opened group and overrides only what differs for retouch: the
    // tool and bar are both retouch, nothing is rendered on the main canvas, and the erase button
    // is fully visible.
    EditorState expected = openedState(ToolType::retouch);
    expected.tool = ToolType::retouch;
    expected.bar = ToolType::retouch;
    expected.render = CanvasRenderType::none;
    expected.eraseAlpha = 1;
    EXPECT_EQ(state(), expected) << "erase shows, disabled until a stroke exists";
    // Two history-mode lines, the same count the session tests expect when any group opens.
    EXPECT_EQ(modeLines().size(), 2u);
    EXPECT_EQ(lines("zoomScale:").size(), 1u) << "the brush width reached the canvas";
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(requests(), 0u);
    EXPECT_FALSE(retouch().isHidden());
    EXPECT_EQ(retouch().inputImage(), photo);
    EXPECT_EQ(retouch().renderMode, RetouchRenderMode::spotHeal);
    // The first brush, spot heal, starts with both widths at 20 and opacity at 100.
    EXPECT_EQ(retouch().lineWidth, 20);
    EXPECT_EQ(retouch().localLineWidth, 20);
    EXPECT_EQ(retouch().lineOpacity, 100);
    EXPECT_TRUE(bar().items[0]->selected);
    EXPECT_FALSE(bar().spotSliderWidth->isHidden());
}

TEST_F(EditorRetouchTest, TheBrushPopupsShowTheWholeValueWhileASliderIsDragged) {
    makeEditor();
    openRetouch();
    auto& width = *bar().spotSliderWidth;
    // The third argument keeps the finger down, so the popup stays up until fingers->up further
    // on.
    drag(width, 45.9f, true);
    ASSERT_GE(width.value(), 45.5f);
    ASSERT_LT(width.value(), 46.0f);
    // The value lies between 45.5 and 46, yet the title reads 45, so the shown number is
    // truncated, not rounded.
    EXPECT_EQ(editor->widthPopupView->titleLabel->text(), "45");
    EXPECT_EQ(editor->widthPopupView->width, double(width.value()));
    // At 0.075 s the popup is halfway through fading in, with a presentation opacity strictly
    // between 0 and 1. By 0.175 s it is fully shown and unscaled.
    harness.advance(0.075);
    EXPECT_GT(editor->widthPopupView->layer()->presentation()->opacity(), 0);
    EXPECT_LT(editor->widthPopupView->layer()->presentation()->opacity(), 1);
    harness.advance(0.1);
    EXPECT_EQ(editor->widthPopupView->alpha(), 1);
    EXPECT_TRUE(editor->widthPopupView->transform().isIdentity());
    fingers->up();
    // On release the canvas width is the slider value divided by 1.5; for example, about 45.9
    // gives about 30.6.
    EXPECT_EQ(retouch().lineWidth, double(width.value()) / 1.5);
    // 0.2 s after release the popup has faded out and shrunk to a tenth of its size.
    harness.advance(0.2);
    EXPECT_EQ(editor->widthPopupView->alpha(), 0);
    EXPECT_EQ(editor->widthPopupView->transform(), cg::AffineTransform::makeScale(0.1, 0.1));

    tapTool(bar(), 1);  // Smooth: its own pair
    // The smooth opacity popup also truncates, but adds a percent sign, so 45.9 reads "45%".
    auto& opacity = *bar().smoothSliderOpacity;
    drag(opacity, 45.9f, true);
    EXPECT_EQ(editor->opacityPopupView->titleLabel->text(), "45%");
    EXPECT_EQ(editor->opacityPopupView->opacity, double(opacity.value()));
    fingers->up();
    // Opacity reaches the canvas as the raw slider value, without the division that width gets.
    EXPECT_EQ(retouch().lineOpacity, double(opacity.value()));
    EXPECT_EQ(retouch().renderMode, RetouchRenderMode::smooth) << "a slider leaves the tool as it is";
}

TEST_F(EditorRetouchTest, UndoRedoAndCompareWorkOnTheCommandListWithAHapticOnEveryTap) {
    makeEditor();
    openRetouch();
    // Undo and redo on an empty command list still give one selection haptic each.
    undo();
    redo();
    EXPECT_EQ(selectionHaptics(), 2u) << "even with nothing to do";
    // With no commands, all three tints are 0.3.
    EXPECT_EQ(tints(), (std::vector<double>{0.3, 0.3, 0.3}));

    retouchStroke();
    ASSERT_EQ(commands().commands.size(), 1u);
    // After one stroke, undo and compare are at full alpha and redo is at 0.2.
    EXPECT_EQ(tints(), (std::vector<double>{1, 0.2, 1}));
    EXPECT_TRUE(editor->eraseButton->isEnabled());

    undo();
    // Undoing the only command leaves the index at -1. Undo and compare drop to 0.2, redo rises to
    // 1, and erase is disabled because no command is in effect.
    EXPECT_EQ(commands().currentCommandIndex, -1);
    EXPECT_EQ(tints(), (std::vector<double>{0.2, 1, 0.2}));
    EXPECT_FALSE(editor->eraseButton->isEnabled());
    redo();
    EXPECT_EQ(commands().currentCommandIndex, 0);
    EXPECT_EQ(selectionHaptics(), 4u);

    // Holding compare shows the original image. The press and its ending add one haptic each,
    // taking the count from 4 to 6.
    pressCompare();
    EXPECT_EQ(retouch().displayMode(), RetouchDisplayMode::original);
    fingers->cancel();
    EXPECT_EQ(retouch().displayMode(), RetouchDisplayMode::current)
        << "a cancelled press ends the compare too";
    EXPECT_EQ(selectionHaptics(), 6u);
    EXPECT_EQ(local->history.size(), 1u) << "the local history is not used";
    EXPECT_TRUE(modeLines().size() == 2u);
}

TEST_F(EditorRetouchTest, EraseTogglesWithItsConsoleLinesAndReturnsToTheChosenTool) {
    makeEditor();
    openRetouch();
    retouchStroke();
    ASSERT_TRUE(editor->eraseButton->isEnabled());
    // Cleared so that only the lines of the two erase toggles are collected.
    harness.clearLines();

    tap(*editor->eraseButton);
    // Selecting erase switches the render mode to erase and gives the button its selected border
    // colour.
    EXPECT_TRUE(editor->eraseButton->isSelected());
    EXPECT_EQ(retouch().renderMode, RetouchRenderMode::erase);
    EXPECT_EQ(editor->eraseButton->layer()->borderColor(),
              std::optional<cg::Color>(*editor->eraseButtonSelectedBorderColor));
    tapTool(bar(), 1);  // Smooth, erase still on
    EXPECT_EQ(retouch().renderMode, RetouchRenderMode::smooth);
    EXPECT_TRUE(editor->eraseButton->isSelected());
    tap(*editor->eraseButton);
    // Turning erase off keeps the tool chosen in the meantime, smooth here, rather than going back
    // to spot heal.
    EXPECT_FALSE(editor->eraseButton->isSelected());
    EXPECT_EQ(retouch().renderMode, RetouchRenderMode::smooth);
    EXPECT_EQ(editor->eraseButton->layer()->borderColor(),
              std::optional<cg::Color>(*editor->eraseButtonNormalBorderColor));
    // One line for each toggle, matched by prefix.
    EXPECT_EQ(lines("Erase mode"), (Strings{"Erase mode activated", "Erase mode deactivated"}));
}

TEST_F(EditorRetouchTest, ApplyAddsTheResultOnlyWithACommandInEffectAndCancelNothing) {
    // Each case runs on a new editor. The lines field is the expected count of history-mode lines
    // right after the tap: 3 for either case with a stroke in effect, 2 for the others.
    const struct {
        const char* what;
        bool stroke, undoIt, apply;
        std::size_t lines;
    } cases[] = {
        {"apply with a stroke", true, false, true, 3},
        {"apply with the stroke undone", true, true, true, 2},
        {"apply with nothing", false, false, true, 2},
        {"cancel with a stroke", true, false, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeEditor();
        openRetouch();
        if (c.stroke) retouchStroke();
        if (c.undoIt) undo();
        // Read before the tap so it can be compared with the canvas image and the global image
        // afterwards.
        const auto output = commands().outputImage;
        clearRecords();
        if (c.apply) {
            tapApply(bar());
        } else {
            tapCancel(bar());
        }
        // Checked before settle: whichever way it ends, retouch asks for no interstitial.
        EXPECT_EQ(modeLines().size(), c.lines);
        EXPECT_EQ(requests(), 0u);
        settle();
        // Of the four cases, only "apply with a stroke" has added set, since it needs Apply, a
        // stroke and no undo.
        const bool added = c.apply && c.stroke && !c.undoIt;
        // When added, the state is idle with two global steps at index 1; otherwise one step at
        // index 0. The local history stays at one entry at index 0 in both.
        EditorState expected = idleState(added ? 2 : 1, added ? 1 : 0, ToolType::none);
        expected.localCount = 1;
        expected.localIndex = 0;
        // Invisible, and left enabled as the last report of the commands had it.
        expected.eraseEnabled = c.stroke && !c.undoIt;
        EXPECT_EQ(state(), expected);
        EXPECT_TRUE(retouch().isHidden());
        EXPECT_EQ(retouch().renderMode, RetouchRenderMode::none);
        // The main canvas shows the retouch output when it was added and the original photo
        // otherwise.
        EXPECT_EQ(canvas().relevantImage(), added ? output : photo);
        if (added) {
            EXPECT_EQ(globalImage(1), output) << "the retouch result itself";
        }
        EXPECT_TRUE(events().empty());
    }
}

TEST_F(EditorRetouchTest, ZoomAndOffsetGoOverToTheRetouchCanvasAndBack) {
    makeEditor();
    // A pinch on the main canvas while idle; the test requires the zoom to end above 1.5.
    fingers->pinch({195, 300}, 100, 220);
    settle();
    const double zoom = canvas().scrollView->zoomScale();
    const cg::Point offset = canvas().scrollView->contentOffset();
    ASSERT_GT(zoom, 1.5);
    openRetouch();
    // Opening retouch copies the zoom and offset across exactly.
    EXPECT_EQ(retouch().scrollView->zoomScale(), zoom);
    EXPECT_EQ(retouch().scrollView->contentOffset(), offset);
    EXPECT_FALSE(canvas().hasChanges) << "copying in code begins no scroll";

    // A pinch inside retouch changes the zoom. Cancel must then carry the new zoom and offset back
    // to the main canvas, not restore the old ones.
    fingers->pinch({195, 300}, 200, 120);
    settle();
    const double back = retouch().scrollView->zoomScale();
    const cg::Point backOffset = retouch().scrollView->contentOffset();
    ASSERT_NE(back, zoom);
    tapCancel(bar());
    EXPECT_EQ(canvas().scrollView->zoomScale(), back);
    EXPECT_EQ(canvas().scrollView->contentOffset(), backOffset);
}

TEST_F(EditorRetouchTest, ASecondOpeningStartsFromAnEmptyCommandList) {
    makeEditor();
    openRetouch();
    retouchStroke();
    tapApply(bar());
    settle();
    openRetouch();
    // Reopening after Apply clears the command list and sets the index to -1. The input image
    // becomes the applied result, global image 1.
    EXPECT_TRUE(commands().commands.empty());
    EXPECT_EQ(commands().currentCommandIndex, -1);
    EXPECT_EQ(retouch().inputImage(), globalImage(1));
    EXPECT_EQ(tints(), (std::vector<double>{0.3, 0.3, 0.3}));
    // Erase starts disabled but fully visible, as on a first opening.
    EXPECT_FALSE(editor->eraseButton->isEnabled());
    EXPECT_EQ(editor->eraseButton->alpha(), 1);
}

// With the threadsafe style, each death statement runs in a new run of the test binary, so the
// child makes its own editor and opens retouch before reaching the call.
class EditorRetouchDeathTest : public EditorRetouchTest {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(EditorRetouchDeathTest, ABrushForAToolThatIsNoRetouchToolStopsTheProgram) {
    makeEditor();
    openRetouch();
    // Head is not a retouch tool and none is no tool at all, so each call must end with a message
    // matching "Fatal error".
    EXPECT_DEATH(editor->updateRetouchBrush(ToolType::head), "Fatal error");
    EXPECT_DEATH(editor->retouchToolbarWidthEditingDidEnd(ToolType::none), "Fatal error");
}

}  // namespace
}  // namespace qmtest
