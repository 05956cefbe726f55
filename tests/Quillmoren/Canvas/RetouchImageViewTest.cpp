/*
 * Tests RetouchImageView's command history and rendering over a grey 100 × 100 photo. Heals come
 * in through addImageCommand and erases through addMaskCommand. Undo and redo are done as the
 * editor does them: currentCommandIndex moves, then redrawCommands, updateOutputImage and
 * updateHistoryButtons run in that order. A Recorder delegate collects the four button reports so
 * tests can check they always arrive together. Results are read from outputImage's bitmap, and the
 * erase preview from a window snapshot.
 */
#include "Quillmoren/Canvas/Retouch/RetouchImageView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RetouchTestSupport.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/ui/ArchiveGeometry.h"
#include "platform/ui/Window.h"

namespace {

using quillmoren::RetouchImageView;

// Records the reports as "undo 1", "redo 0", ... in the order they came.
class Recorder : public quillmoren::RetouchImageViewDelegate {
public:
    std::vector<std::string> calls;
    void setUndoButtonEnabled(bool on) override { calls.push_back(std::string("undo ") + (on ? "1" : "0")); }
    void setRedoButtonEnabled(bool on) override { calls.push_back(std::string("redo ") + (on ? "1" : "0")); }
    void setRecoverButtonEnabled(bool on) override { calls.push_back(std::string("recover ") + (on ? "1" : "0")); }
    void setEraseButtonEnabled(bool on) override { calls.push_back(std::string("erase ") + (on ? "1" : "0")); }
};

// grey is the colour SetUp paints the photo, so any pixel no command covers must read grey; red is
// the patch colour a heal uses by default.
const QColor grey(60, 60, 60), red(255, 0, 0), blue(0, 0, 255);

class RetouchImageViewTest : public qmtest::HarnessTest {
protected:
    // A 100 × 100 point view of a grey 100 × 100 photo.
    void SetUp() override {
        // The view's 100 points match the photo's 100 pixels, so patch rectangles and output
        // pixels share coordinates.
        view = std::make_shared<RetouchImageView>(cg::Rect(0, 0, 100, 100));
        view->delegate = recorder;
        view->setInputImage(ui::Image::make(qmtest::solid(100, 100, 60, 60, 60)));
        view->layoutIfNeeded();
    }

    void heal(const cg::Rect& rect, QColor colour = red) {
        // The patch is a solid bitmap of the rectangle's size; the size_t casts drop fractions, so
        // a 30.9-wide rectangle gives 30 columns.
        view->addImageCommand(qmtest::solid(static_cast<std::size_t>(rect.width()),
                                             static_cast<std::size_t>(rect.height()), colour.red(), colour.green(),
                                             colour.blue()),
                              rect);
    }
    // An erase stroke across the view at height y.
    void erase(double y = 30) {
        // A full-width line at height y, drawn 6 wide by addMaskCommand; erase(30) clears rows
        // near 30 but leaves row 40 untouched.
        cg::Path path;
        path.move({0, y});
        path.addLine({100, y});
        view->addMaskCommand(path, 6);
    }
    // The editor's undo and redo.
    void step(int by) {
        // Indexes run from -1 (nothing applied) to size - 1; a step past either end returns before
        // touching the view, so the recorder hears nothing.
        const auto next = view->currentCommandIndex + by;
        if (next < -1 || next >= static_cast<std::int64_t>(view->commands.size())) return;
        view->currentCommandIndex = next;
        // The command layer is replayed first, so the output render and the button reports reflect
        // the new index.
        view->redrawCommands();
        view->updateOutputImage();
        view->updateHistoryButtons();
    }
    QColor output(int x, int y) const { return qmtest::pixel(*view->outputImage->cgImage(), x, y); }
    // Checks only alpha, every fourth byte from offset 3 in the four-byte pixels; a layer with no
    // contents counts as clear.
    bool commandLayerIsClear() const {
        const auto& contents = view->drawCommandLayer->contents();
        if (!contents) return true;
        for (std::size_t i = 3; i < contents->data().size(); i += 4)
            if (contents->data()[i] != 0) return false;
        return true;
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<RetouchImageView> view;
};

TEST_F(RetouchImageViewTest, HistoryFollowsAddsUndosAndRedos) {
    enum Step { healStep, eraseStep, undo, redo };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::size_t count;
        std::int64_t index;
        // Compared against the last four reports only, since earlier steps report too.
        std::vector<std::string> lastReports;  // empty: nothing reported at all
    };
    const std::vector<std::string> allApplied = {"undo 1", "redo 0", "recover 1", "erase 1"};
    // Five heals (index 4), two undone (index 2), then a heal drops the two undone ones: 3 left
    // plus the new one gives count 4, index 3.
    const Case cases[] = {
        {"five, two undone, then a heal drops the two", {healStep, healStep, healStep, healStep, healStep, undo, undo, healStep},
         4, 3, allApplied},
        {"an erase on an empty list", {eraseStep}, 0, -1, {}},
        {"all undone, then an erase", {healStep, undo, eraseStep}, 1, 0, allApplied},
        {"partly undone", {healStep, healStep, undo}, 2, 0, {"undo 1", "redo 1", "recover 1", "erase 1"}},
        {"undone down to none", {healStep, healStep, undo, undo}, 2, -1, {"undo 0", "redo 1", "recover 0", "erase 0"}},
        {"redone", {healStep, undo, redo}, 1, 0, allApplied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new view, photo and index, while the same recorder is cleared at
        // the end of the loop.
        SetUp();
        for (Step s : c.steps) {
            switch (s) {
                case healStep: heal({10, 20, 30, 40}); break;
                case eraseStep: erase(); break;
                case undo: step(-1); break;
                case redo: step(+1); break;
            }
        }
        EXPECT_EQ(view->commands.size(), c.count);
        EXPECT_EQ(view->currentCommandIndex, c.index);
        const auto& calls = recorder->calls;
        if (c.lastReports.empty()) {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_GE(calls.size(), 4u);
            EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()), c.lastReports);
            // A count that is a multiple of four shows no change ever sent a partial set of
            // reports.
            EXPECT_EQ(calls.size() % 4, 0u);  // four reports per change, always together
        }
        recorder->calls.clear();
    }
}

TEST_F(RetouchImageViewTest, APatchLandsAtItsTopLeftRectangle) {
    // The patch covers x 10 to 39 and y 20 to 59; the four pixels checked below each lie one step
    // outside an edge and stay grey.
    heal({10, 20, 30, 40});
    const auto& out = *view->outputImage->cgImage();
    EXPECT_EQ(out.width(), 100u);
    EXPECT_EQ(view->outputImage->scale(), 1.0);
    EXPECT_EQ(output(10, 20), red);
    EXPECT_EQ(output(39, 59), red);
    for (auto [x, y] : {std::pair{9, 20}, {10, 19}, {40, 59}, {39, 60}}) EXPECT_EQ(output(x, y), grey) << x << ", " << y;
}

TEST_F(RetouchImageViewTest, AnEraseRemovesOnlyEarlierPatchesAndALaterHealRepaints) {
    heal({0, 0, 100, 100});
    // The red patch covers everything, so only the erase band lets the grey photo show.
    erase(30);
    EXPECT_EQ(output(50, 30), grey);  // the photo shows through along the stroke
    EXPECT_EQ(output(50, 40), red);
    // The blue patch spans x 40 to 59, y 25 to 34 and comes after the erase, so it paints over the
    // band; x 30 lies outside it and stays grey.
    heal({40, 25, 20, 10}, blue);
    EXPECT_EQ(output(50, 30), blue);
    EXPECT_EQ(output(30, 30), grey);
    // Undoing the first heal leaves the erase with nothing to erase.
    step(-1);
    // Three undos bring the index to -1: the erase then has no earlier patch to act on and the
    // layer ends empty.
    step(-1);
    step(-1);
    EXPECT_TRUE(commandLayerIsClear());
    EXPECT_EQ(output(50, 40), grey);
}

TEST_F(RetouchImageViewTest, AnEraseAfterEverythingIsUndoneLeavesTheLayerEmptyAndThePhotoShowing) {
    heal({10, 20, 30, 40});
    step(-1);
    EXPECT_TRUE(commandLayerIsClear());
    EXPECT_EQ(output(20, 30), grey);
    // An erase added with the index at -1 is still recorded, as the history test's single command
    // shows, but leaves nothing drawn.
    erase(30);
    ASSERT_EQ(view->commands.size(), 1u);
    EXPECT_TRUE(commandLayerIsClear());
    EXPECT_EQ(output(20, 30), grey);
}

TEST_F(RetouchImageViewTest, TheDisplayCopyHasTheViewsOnScreenSize) {
    // Scaled 0.5 across and 0.25 down, the view shows at 50 × 25, the size the display copy takes;
    // its pixel (10, 12) falls on photo x 20 inside the red half, (40, 12) on x 80 outside it.
    view->setTransform(cg::AffineTransform::makeScale(0.5, 0.25));
    heal({0, 0, 50, 100});
    ASSERT_TRUE(view->outputMirrorCGImage);
    EXPECT_EQ(view->outputMirrorCGImage->width(), 50u);
    EXPECT_EQ(view->outputMirrorCGImage->height(), 25u);
    EXPECT_EQ(qmtest::pixel(*view->outputMirrorCGImage, 10, 12), red);
    EXPECT_EQ(qmtest::pixel(*view->outputMirrorCGImage, 40, 12), grey);
}

TEST_F(RetouchImageViewTest, TheErasePreviewShowsThePhotoAlongTheStrokeUntilItsMaskGoes) {
    auto window = std::make_shared<ui::Window>(cg::Rect(0, 0, 100, 100));
    window->addSubview(view);
    heal({0, 0, 100, 100});
    cg::Path stroke;
    stroke.move({10, 50});
    stroke.addLine({90, 50});
    // A 10-wide preview along y 50: the snapshot shows grey there but red at y 20, away from the
    // stroke.
    view->showEraseMask(stroke, 10);
    harness.runUntilIdle();
    QImage shown = qmtest::snapshot(*window, 1.0);
    EXPECT_EQ(shown.pixelColor(50, 50), grey);
    EXPECT_EQ(shown.pixelColor(50, 20), red);
    EXPECT_EQ(view->commands.size(), 1u);  // a preview records nothing
    // The canvas removes the preview when the finger lifts.
    view->drawCommandLayer->setMask(nullptr);
    harness.runUntilIdle();
    shown = qmtest::snapshot(*window, 1.0);
    EXPECT_EQ(shown.pixelColor(50, 50), red);
}

TEST_F(RetouchImageViewTest, TheOutputKeepsTheRetouchWhileCompareHidesIt) {
    heal({10, 20, 30, 40});
    // Hiding the command layer, as compare does, must not stop the output from being rendered with
    // the retouch.
    view->drawCommandLayer->setHidden(true);  // compare held
    step(-1);
    step(+1);
    EXPECT_EQ(output(20, 30), red);
    EXPECT_TRUE(view->drawCommandLayer->isHidden());
}

TEST_F(RetouchImageViewTest, ANewPhotoLeavesTheHistoryAndRemovingAllCommandsStartsAfresh) {
    heal({10, 20, 30, 40});
    const auto replayed = view->drawCommandLayer->contents();
    const auto second = ui::Image::make(qmtest::solid(100, 100, 0, 200, 0));
    // A new photo replaces the output and background at once but keeps the commands and the
    // command layer's contents as they were.
    view->setInputImage(second);
    EXPECT_EQ(view->outputImage, second);
    EXPECT_EQ(view->backgroundLayer->contents(), second->cgImage());
    EXPECT_EQ(view->commands.size(), 1u);
    EXPECT_EQ(view->drawCommandLayer->contents(), replayed);

    // A mask is set first so the reset below can be seen clearing it.
    view->showEraseMask(cg::Path(), 4);
    recorder->calls.clear();
    view->removeAllCommands();
    EXPECT_TRUE(view->commands.empty());
    EXPECT_EQ(view->currentCommandIndex, -1);
    EXPECT_FALSE(view->drawCommandLayer->contents());
    EXPECT_FALSE(view->drawCommandLayer->mask());
    EXPECT_FALSE(view->outputMirrorCGImage);
    EXPECT_EQ(view->outputImage, second);
    // Removing all commands sends no button reports.
    EXPECT_TRUE(recorder->calls.empty());
    // An erase now records nothing; a heal starts the new history.
    erase();
    EXPECT_TRUE(view->commands.empty());
    heal({0, 0, 10, 10});
    EXPECT_EQ(view->currentCommandIndex, 0);
}

TEST_F(RetouchImageViewTest, JoiningASuperviewRendersTheOutputAndLayersFollowTheBounds) {
    heal({10, 20, 30, 40});
    auto parent = std::make_shared<ui::View>(cg::Rect(0, 0, 300, 300));
    view->setInputImage(ui::Image::make(qmtest::solid(100, 100, 60, 60, 60)));
    // Joining a superview renders again, so the output has the red patch rather than the plain
    // photo just set.
    parent->addSubview(view);
    EXPECT_EQ(output(20, 30), red);  // rendered again, not the photo just set

    // After layout all three layers take the view's new bounds.
    view->setBounds(cg::Rect(0, 0, 80, 50));
    view->layoutIfNeeded();
    for (const auto& layer : {view->contentLayer, view->backgroundLayer, view->drawCommandLayer})
        EXPECT_EQ(layer->frame(), cg::Rect(0, 0, 80, 50));
}

TEST_F(RetouchImageViewTest, BuiltFromAnArchiveItHasItsLayers) {
    ns::Coder coder;
    // The archive holds only the frame, under the key "frame".
    ui::encode(coder, cg::Rect(0, 0, 40, 30), "frame");
    auto archived = std::make_shared<RetouchImageView>(coder);
    EXPECT_EQ(archived->frame(), cg::Rect(0, 0, 40, 30));
    ASSERT_TRUE(archived->contentLayer && archived->backgroundLayer && archived->drawCommandLayer);
    EXPECT_EQ(archived->contentLayer->superlayer(), archived->layer().get());
    ASSERT_EQ(archived->contentLayer->sublayers().size(), 2u);
    EXPECT_EQ(archived->contentLayer->sublayers()[1], archived->drawCommandLayer);
    EXPECT_EQ(archived->currentCommandIndex, -1);
    EXPECT_EQ(archived->displayMode, quillmoren::RetouchDisplayMode::current);
    // Without a photo the render shows nothing, at the view's size.
    archived->layoutIfNeeded();
    // With no photo the output still comes out at the view's 40 × 30 size.
    archived->updateOutputImage();
    ASSERT_TRUE(archived->outputImage);
    EXPECT_EQ(archived->outputImage->size(), (cg::Size{40, 30}));
    // Without a size nothing is rendered.
    auto empty = std::make_shared<RetouchImageView>(ns::Coder{});
    empty->updateOutputImage();
    EXPECT_FALSE(empty->outputImage);
}

}  // namespace
