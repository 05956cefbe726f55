// Where the editor's views stand at rest, with a group bar slid in, and
// after it has slid out again; and that nothing reopens during the slide.
#include "Quillmoren/Editor/GradientView.h"
#include "Quillmoren/Editor/OpacityPopupView.h"
#include "Quillmoren/Editor/PaddingButton.h"
#include "Quillmoren/Editor/WidthPopupView.h"
#include "platform/ui/Button.h"
#include "tests/Quillmoren/Editor/EditorTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

// The two 0.15 s steps of a slide, give or take the clock's rounding.
constexpr double slideTime = 0.3 + 1e-6;

cg::Rect onScreen(const ui::View& view) {
    return view.convertTo(view.bounds(), nullptr);
}

class EditorLayoutTest : public EditorTest {
protected:
    void expectAtRest() {
        EXPECT_EQ(onScreen(canvas()), (cg::Rect{0, 0, 390, 681}));
        EXPECT_EQ(onScreen(*editor->toolbar), (cg::Rect{0, 784, 390, 60}));
        EXPECT_EQ(onScreen(*editor->undoButton).maxY(), 776);
        EXPECT_EQ(onScreen(*editor->redoButton).maxY(), 776);
        EXPECT_EQ(onScreen(*editor->undoButton).minX(), 16);
        EXPECT_EQ(onScreen(*editor->redoButton).minX(), onScreen(*editor->undoButton).maxX() + 8);
        EXPECT_EQ(onScreen(*editor->eraseButton), (cg::Rect{148, 743, 94, 33}));
        EXPECT_EQ(onScreen(*editor->recoverButton).maxY(), 784);
        EXPECT_EQ(onScreen(*editor->recoverButton).maxX(), 374);
        EXPECT_EQ(onScreen(*editor->gradientView), (cg::Rect{0, 736, 390, 48}));
        EXPECT_EQ(onScreen(*editor->widthPopupView), (cg::Rect{140, 427, 110, 110}));
        EXPECT_EQ(onScreen(*editor->opacityPopupView), (cg::Rect{140, 427, 110, 110}));
    }
};

TEST_F(EditorLayoutTest, AtRestTheMainBarIsAtTheBottomWithTheButtonsAndShadeOnItsTop) {
    makeEditor();
    expectAtRest();
    // The z-order is the order of building: canvas at the back, popups in front.
    const auto& subviews = editor->view()->subviews();
    const std::vector<std::shared_ptr<ui::View>> expected{
        editor->canvasView,     editor->retouchCanvasView, editor->toolbar,       editor->gradientView,
        editor->undoButton,     editor->redoButton,        editor->recoverButton, editor->eraseButton,
        editor->widthPopupView, editor->opacityPopupView};
    EXPECT_TRUE(subviews == expected);
    EXPECT_TRUE(editor->retouchCanvasView->isHidden());
    EXPECT_EQ(onScreen(*editor->retouchCanvasView), onScreen(canvas()));
    EXPECT_EQ(editor->gradientView->alpha(), 0.3);
    EXPECT_FALSE(editor->gradientView->isUserInteractionEnabled());
    EXPECT_EQ(editor->eraseButton->alpha(), 0);
    EXPECT_FALSE(editor->eraseButton->isEnabled());
    EXPECT_EQ(editor->widthPopupView->alpha(), 0);
    EXPECT_EQ(editor->opacityPopupView->alpha(), 0);
}

TEST_F(EditorLayoutTest, AGroupBarSlidesUpInPlaceOfTheMainBarAndBackOutAfterApply) {
    makeEditor();
    tapMainBar(1);
    // Halfway through the first step the main bar is on its way down, the
    // face bar still below the screen.
    harness.advance(0.075);
    const double mainBarTop = editor->toolbar->layer()->presentation()->frame().minY();
    EXPECT_GT(mainBarTop, 784);
    EXPECT_LT(mainBarTop, 844);
    harness.advance(slideTime - 0.075);
    EXPECT_EQ(onScreen(*editor->faceToolbar), (cg::Rect{0, 681, 390, 163}));
    EXPECT_EQ(onScreen(*editor->toolbar).minY(), 844);
    EXPECT_EQ(onScreen(*editor->undoButton).maxY(), 673);
    EXPECT_EQ(onScreen(*editor->redoButton).maxY(), 673);
    EXPECT_EQ(onScreen(*editor->eraseButton), (cg::Rect{148, 640, 94, 33}));
    EXPECT_EQ(onScreen(*editor->recoverButton).maxY(), 681);
    EXPECT_EQ(onScreen(*editor->gradientView), (cg::Rect{0, 633, 390, 48}));
    EXPECT_EQ(onScreen(canvas()), (cg::Rect{0, 0, 390, 681}));
    // The group bar lies above everything.
    EXPECT_EQ(editor->view()->subviews().back(), editor->faceToolbar);

    tapApply(*editor->faceToolbar);
    EXPECT_EQ(editor->faceToolbar->superview(), editor->view().get()) << "the bar slides out first";
    harness.advance(slideTime);
    EXPECT_EQ(editor->faceToolbar->superview(), nullptr);
    expectAtRest();
}

TEST_F(EditorLayoutTest, ATapOnTheMainBarWhileItSlidesBackOpensNothing) {
    makeEditor();
    openGroup(ToolType::body);
    tapCancel(*editor->bodyToolbar);
    for (double at : {0.05, 0.1, 0.1}) {
        harness.advance(at);
        tapMainBar(1);
        tapMainBar(2);
    }
    harness.advance(0.1);
    EXPECT_EQ(state(), [] {
        EditorState idle;
        idle.globalCount = 1;
        idle.localCount = 1;
        idle.tool = ToolType::body;
        return idle;
    }());
    EXPECT_EQ(events(), (std::vector<std::string>{"home_body"}));
    expectAtRest();
}

}  // namespace
}  // namespace qmtest
