// The editor's answer to the bars of the groups it never opens, shown by
// opening one the way a group bar opens and ending it with Cancel or Apply.
#include <functional>

#include "Quillmoren/Controls/BreastControl.h"
#include "Quillmoren/Controls/CircleForceControl.h"
#include "Quillmoren/Controls/EyeControl.h"
#include "Quillmoren/Controls/HeadControl.h"
#include "Quillmoren/Controls/HipsRotationControl.h"
#include "Quillmoren/Controls/LipsControl.h"
#include "Quillmoren/Controls/MoveControl.h"
#include "Quillmoren/Controls/NeckControl.h"
#include "Quillmoren/Controls/NoseRotationControl.h"
#include "Quillmoren/Controls/SlimControl.h"
#include "Quillmoren/Controls/TallControl.h"
#include "Quillmoren/Controls/WaistRotationControl.h"
#include "Quillmoren/Editor/GradientView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "tests/Quillmoren/Editor/EditorTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

// Fixture that mounts a placeholder bar on the editor's view by hand and counts the canvas's
// visible brush controls, so one Cancel or Apply tap can be checked from both sides.
class EditorPlaceholderBarsTest : public EditorTest {
protected:
    // As the editor opens a group bar: below the view, the buttons and the
    // shade to ride on its top, then the slide.
    void open(const std::shared_ptr<TitledToolbar>& bar) {
        const auto root = editor->view();
        // The bar is placed only by the constraints below; without this the autoresizing mask
        // would add constraints of its own that clash with them.
        bar->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(bar);
        // The bar's bottom starts below the root's bottom by the bar's own intrinsic height, so
        // the bar begins wholly off screen. The test then expects showSubtoolbar and settle to
        // bring its bottom to the screen's bottom.
        editor->constraintToBottomForSubtoolbar =
            bar->bottomAnchor().constraint(root->bottomAnchor(), bar->intrinsicContentSize().height);
        ui::LayoutConstraint::activate({
            bar->leadingAnchor().constraint(root->leadingAnchor()),
            bar->trailingAnchor().constraint(root->trailingAnchor()),
            editor->constraintToBottomForSubtoolbar,
        });
        // Undo, redo and erase are 8 points above the bar's top, and recover and the gradient view
        // are flush with it. These constraints are only stored on the editor here, not activated.
        editor->constraintToSubtoolbarForUndoButton = editor->undoButton->bottomAnchor().constraint(bar->topAnchor(), -8);
        editor->constraintToSubtoolbarForRedoButton = editor->redoButton->bottomAnchor().constraint(bar->topAnchor(), -8);
        editor->constraintToSubtoolbarForEraseButton = editor->eraseButton->bottomAnchor().constraint(bar->topAnchor(), -8);
        editor->constraintToSubtoolbarForRecoverButton = editor->recoverButton->bottomAnchor().constraint(bar->topAnchor());
        editor->constraintToSubtoolbarForGradientView = editor->gradientView->bottomAnchor().constraint(bar->topAnchor());
        // Lays out while the bar is still below the screen, so the slide that follows starts from
        // there.
        root->layoutIfNeeded();
        editor->showSubtoolbar();
        settle();
    }

    // The canvas as a brush session leaves it: the move brush shown, no scrolling.
    void renderMove() {
        // The render type is set before the two updates, and afterwards the test expects exactly
        // one control shown.
        canvas().renderType = CanvasRenderType::move;
        canvas().updateControlsVisibility();
        canvas().updateScrollState();
    }

    // Counts how many of the canvas's thirteen brush controls are not hidden. The test expects 1
    // after renderMove and 0 after Cancel or Apply.
    std::size_t visibleControls() const {
        const CanvasView& c = canvas();
        const ui::View* all[] = {c.moveControl.get(),  c.shrinkControl.get(), c.growControl.get(),
                                 c.headControl.get(),  c.noseControl.get(),   c.eyeControl.get(),
                                 c.neckControl.get(),  c.lipsControl.get(),   c.tallControl.get(),
                                 c.slimControl.get(),  c.breastControl.get(), c.waistControl.get(),
                                 c.hipsControl.get()};
        std::size_t shown = 0;
        for (const auto* control : all) shown += control->isHidden() ? 0 : 1;
        return shown;
    }
};

// Makes a bar of the given type with the editor as its delegate. The signature matches the Make
// function type, so each instantiation can sit in one array.
template <class Bar>
std::shared_ptr<TitledToolbar> make(const std::shared_ptr<EditorViewController>& editor) {
    auto bar = Bar::make();
    bar->delegate = editor;
    return bar;
}

TEST_F(EditorPlaceholderBarsTest, CancelOrApplySlidesTheBarOutAndTheMainBarBackAndRendersNothing) {
    using Make = std::function<std::shared_ptr<TitledToolbar>(const std::shared_ptr<EditorViewController>&)>;
    // Four bar types, each run with Cancel and then with Apply, make eight cases. Each case gets a
    // new editor.
    const Make bars[] = {make<FiltersToolbar>, make<FormsToolbar>, make<BackgroundToolbar>, make<TextToolbar>};
    for (const auto& makeBar : bars) {
        for (const bool apply : {false, true}) {
            makeEditor();
            // A history of two steps, one undone, so that a change would show.
            global->add(makePhoto(40, 40));
            model->undo();
            // Taken after the undo, so the final comparison catches any change to the histories,
            // indices or mode that the tap might make.
            const EditorState before = state();
            const auto bar = makeBar(editor);
            SCOPED_TRACE(bar->titleLabel->text() + (apply ? " Apply" : " Cancel"));
            renderMove();
            ASSERT_EQ(visibleControls(), 1u);
            open(bar);
            ASSERT_EQ(bar->frame().maxY(), screenSize.height);
            // While the placeholder bar is up, the main bar must be pushed below the screen.
            ASSERT_GT(editor->toolbar->frame().minY(), screenSize.height - 1);
            // Events and requests counted after this come from the tap alone.
            clearRecords();

            tap(apply ? *bar->applyButton : *bar->cancelButton);
            // These three checks run before settle, so the render reset, the hidden controls and
            // the restored scrolling must all happen within the tap itself.
            EXPECT_EQ(canvas().renderType, CanvasRenderType::none);
            EXPECT_EQ(visibleControls(), 0u);
            EXPECT_TRUE(canvas().scrollView->isScrollEnabled());
            settle();
            // Only after settle has the bar left the view hierarchy and the main bar returned to
            // the screen's bottom.
            EXPECT_EQ(bar->superview(), nullptr);
            EXPECT_EQ(editor->toolbar->frame().maxY(), screenSize.height);
            EXPECT_EQ(state(), before);  // histories, indices and mode as they were
            EXPECT_TRUE(events().empty());
            EXPECT_EQ(requests(), 0u);
        }
    }
}

}  // namespace
}  // namespace qmtest
