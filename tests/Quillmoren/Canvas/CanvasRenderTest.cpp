// The face, body and colour tools: what reaches the shaders, and how
// previews, bakes and commits move the canvas and the history along.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Quillmoren/Canvas/Utility.h"
#include "platform/testing/DrawableHold.h"
#include "platform/testing/TextureRefusal.h"
#include "tests/Quillmoren/Canvas/CanvasTesting.h"

namespace qmtest {
namespace {

// Only the first `expected.size()` values are compared, since the uniforms may hold more; if there
// are fewer, the assertion stops the check before anything is indexed.
void expectFloats(const std::vector<float>& actual, const std::vector<double>& expected, double tolerance = 1e-4) {
    ASSERT_GE(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "value " << i;
}

class CanvasRenderTest : public CanvasTest {
protected:
    // The uniforms of the last pass of `function`.
    std::vector<float> lastUniforms(const std::string& function) {
        const auto steps = stepsOf(function);
        // An empty vector when `function` never ran, so the caller's size assertion fails instead
        // of `back()` being called on nothing.
        return steps.empty() ? std::vector<float>{} : uniformsOf(steps.back());
    }

    // A touch on a visible control's part: grabbing it.
    void grab(cg::Point at) {
        // A touch with no move in between, which the canvas takes as a grab of the control under
        // it.
        fingers.down(at);
        fingers.up();
    }
};

TEST_F(CanvasRenderTest, TheControlsGeometryReachesTheShadersAsFractionsOfTheVisibleImage) {
    // At zoom 1 the 300 × 400 photo fills 390 × 520 points from y 40, so a point in the view is a
    // fraction of 390 across and of 520 down from 40.
    editor->open(patternImage(300, 400));  // shown at (0, 40, 390, 520)
    editor->choose(ToolType::head);
    editor->slide(1.2);
    // Centre, radius and amount: a 60-point radius arrives as 60 / 390 of the shown width.
    expectFloats(lastUniforms("head_fragment"), {0.5, 0.5, 60.0 / 390, 1.2});

    editor->choose(ToolType::lips);
    canvas->lipsControl->position = {0.5, 0.4};
    editor->slide(0.7);
    // The lips centre alone is measured from the bottom edge.
    expectFloats(lastUniforms("lips_fragment"),
                 {0.5, 1 - (0.4 * 600 - 40) / 520, 160.0 / 390, 100.0 / 520, 0.7, canvas->lipsControl->curveOffset, 1});

    editor->choose(ToolType::nose);
    canvas->noseControl->rotationAngle = 0.25;
    editor->slide(0.5);
    // Centre, size, turn 0.25 and amount 0.5; 0.064 is taken as it is.
    expectFloats(lastUniforms("waist_rotation_fragment"), {0.5, 0.5, 100.0 / 390, 159.0 / 520, 0.25, 0.5, 0.064, 1});

    // The head's turn does not reach the effect; hips get no curve.
    editor->choose(ToolType::head);
    canvas->headControl->rotationAngle = 1;
    editor->slide(0.8);
    // The angle set on the head control leaves the head uniforms as they were.
    expectFloats(lastUniforms("head_fragment"), {0.5, 0.5, 60.0 / 390, 0.8});
    editor->choose(ToolType::hips);
    canvas->scrollView->setZoomScale(2);
    canvas->scrollView->setContentOffset({195, 300});
    editor->slide(0.6);
    // At zoom 2 about the middle the photo spans (−195, −220, 780, 1040).
    expectFloats(lastUniforms("hips_rotation_fragment"),
                 {(195 + 195) / 780.0, (300 + 220) / 1040.0, 190.0 / 780, 100.0 / 1040, 0, 0.6, 0, 2});

    // The adjust values go as they are, also to a texture pass.
    canvas->scrollView->setZoomScale(1);
    editor->choose(ToolType::brightness);
    editor->slideAdjust(&AdjustValues::brightness, 1.05);
    editor->slideAdjust(&AdjustValues::shadows, -0.25);
    editor->releaseAdjust();
    const auto adjust = stepsOf("adjust_fragment");
    // The logged passes comprise three previews, for the two slides and the release, and one
    // commit.
    ASSERT_EQ(adjust.size(), 4u);  // three previews, then the commit
    // Brightness goes in slot 0 and shadows in slot 3, untouched by any scaling.
    expectFloats(uniformsOf(adjust.back()), {1.05, 1, 1, -0.25, 0});
    // The commit renders at the photo's 300-pixel width, not the view's.
    EXPECT_EQ(adjust.back().target->width, 300u);
}

TEST_F(CanvasRenderTest, TallNeckAndSlimResizeTheirTargets) {
    const auto photo = patternImage(1000, 1333);
    struct Case {
        ToolType tool;
        double amount;
        std::size_t width, height;
    } cases[] = {
        {ToolType::tall, 1.25, 1000, 1666},
        {ToolType::neck, 1.25, 1000, 1666},
        {ToolType::slim, 0.75, 750, 1333},
        {ToolType::tall, 0.95, 1000, 1266},
    };
    for (const auto& c : cases) {
        editor->open(photo);
        editor->choose(c.tool);
        editor->slide(c.amount);
        editor->release();
        ASSERT_NE(canvas->commitTexture, nullptr);
        EXPECT_EQ(canvas->commitTexture->width(), c.width) << static_cast<int>(c.tool);
        EXPECT_EQ(canvas->commitTexture->height(), c.height) << static_cast<int>(c.tool);
        // The history gets an image of the commit texture's size, so later tools work on the
        // resized picture.
        EXPECT_EQ(editor->local->history.back().image->size(), (cg::Size{double(c.width), double(c.height)}));
    }
}

TEST_F(CanvasRenderTest, TallAndSlimLinesAndTheNeckReachTheRendererAsFractionsOfTheWholePhoto) {
    const auto photo = patternImage(300, 400);
    struct Case {
        const char* name;
        double zoom;
        cg::Point offset;
        double tallTop, tallBottom, slimLeft, slimRight;
    } cases[] = {
        {"zoom 1", 1, {0, 0}, 0.3, 0.7, 0.3, 0.7},
        {"zoom 2, top left", 2, {0, 80}, 180.0 / 1040, 420.0 / 1040, 0.15, 0.35},
        {"zoom 2, bottom right", 2, {390, 520}, 620.0 / 1040, 860.0 / 1040, 0.65, 0.85},
    };
    // Each tool on the photo as it was opened, zoomed and scrolled so.
    const auto start = [&](ToolType tool, const auto& c) {
        editor->open(photo);
        editor->choose(tool);
        canvas->scrollView->setZoomScale(c.zoom);
        canvas->scrollView->setContentOffset(c.offset);
    };
    for (const auto& c : cases) {
        start(ToolType::tall, c);
        editor->slide(1.02);
        // The shader measures the lines from the bottom.
        expectFloats(lastUniforms("tall_fragment"), {1 - c.tallTop, 1 - c.tallBottom, 1.02});
        start(ToolType::slim, c);
        editor->slide(0.98);
        expectFloats(lastUniforms("slim_fragment"), {c.slimLeft, c.slimRight, 0.98});

        // The neck's top and bottom edges, measured against the photo.
        start(ToolType::neck, c);
        canvas->neckControl->position = {0.5, 0.4};
        // Laying the layers out again after moving the control puts the outline read below at the
        // new position.
        canvas->neckControl->updateLayerFrames();
        const cg::Rect outline = canvas->neckControl->contentLayer->frame();
        const cg::Rect shown = canvas->limitFrame();
        editor->slide(1.03);
        // The neck uses the tall shader; its edges are the outline's top and bottom within the
        // shown photo, flipped to count from the bottom.
        expectFloats(lastUniforms("tall_fragment"), {1 - (outline.minY() - shown.minY()) / shown.height(),
                                                     1 - (outline.maxY() - shown.minY()) / shown.height(), 1.03});
    }
}

TEST_F(CanvasRenderTest, PreviewCommitBakeAndReloadStepThroughTheSessionStates) {
    const auto photo = patternImage(300, 400);
    editor->open(photo);
    editor->choose(ToolType::head);
    struct State {
        bool hasChanges;
        bool baked;
        std::size_t history;
    };
    const auto expectState = [&](const char* step, State s) {
        EXPECT_EQ(canvas->hasChanges, s.hasChanges) << step;
        EXPECT_EQ(canvas->bufferTexture != nullptr, s.baked) << step;
        EXPECT_EQ(historyCount(), s.history) << step;
    };
    expectState("clean", {false, false, 1});
    editor->slide(1.3);
    // A slide previews only: the canvas has changes, but nothing is baked or committed yet.
    expectState("previewing", {true, false, 1});
    editor->release();
    // The release commits to the history, yet the preview stays pending until something bakes it.
    expectState("committed, still previewing", {true, false, 2});
    const auto committed = canvas->commitTexture;
    // Grabbing the control bakes the pending preview into the working image.
    grab({195, 300});
    EXPECT_EQ(editor->reports, (std::vector<std::string>{"commit", "face"}));
    expectState("baked by the grab", {false, true, 2});
    // The bake holds what the commit showed, in the working texture's row order.
    const auto baked = pixelsOf(*canvas->bufferTexture);
    const auto image = pixelsOf(*committed);
    // The working texture is bottom-up: its row 0 is the commit's last row 399, and its row 200 is
    // the commit's row 399 − 200 = 199.
    EXPECT_EQ(baked[0], image[399 * 300]);
    EXPECT_EQ(baked[150 + 200 * 300], image[150 + 199 * 300]);
    // Loading an image drops the bake but keeps the history as it was.
    editor->show(photo);
    expectState("reloaded", {false, false, 2});
}

TEST_F(CanvasRenderTest, ACommittedPictureIsMadeOfTheCommitTexturesMemory) {
    editor->open(patternImage(300, 400));
    editor->choose(ToolType::head);
    editor->slide(1.2);
    editor->release();
    // The history image is made off the main work, so it must finish before its pixels are read.
    harness.finishBackgroundWork();
    const auto& committed = *editor->local->history.back().image->cgImage();
    const auto copied = quillmoren::Utility::makeImage(canvas->commitTexture);
    // No copy, and the pixels stay while the canvas keeps its last commit.
    EXPECT_EQ(committed.data().data(), canvas->commitTexture->storage());
    EXPECT_TRUE(committed.hasPixels());
    for (std::size_t y = 0; y < 400; ++y)
        ASSERT_TRUE(std::equal(committed.row(y), committed.row(y) + 1200, copied->row(y))) << y;
}

TEST_F(CanvasRenderTest, CommitsWithAndWithoutAPreviewOrABake) {
    editor->open(patternImage(300, 400));
    editor->choose(ToolType::brightness);

    // An adjust commit alone previews and replaces the commit only.
    canvas->renderAdjust({1.1, 1, 1, 0, 0}, false, true);
    EXPECT_TRUE(canvas->hasChanges);
    EXPECT_EQ(canvas->bufferTexture, nullptr);
    const auto first = canvas->commitTexture;
    ASSERT_NE(first, nullptr);

    // Both flags: the commit renders from the working texture the bake started from.
    const auto working = canvas->relevantTexture;
    log->clear();
    canvas->renderAdjust({1.1, 1, 1, 0, 0}, true, true);
    const auto passes = stepsOf("adjust_fragment");
    ASSERT_EQ(passes.size(), 2u);
    // Both the bake and the commit sample the working texture as it was before this call;
    // rendering the commit from the fresh bake would apply the adjustment twice.
    for (const auto& pass : passes) EXPECT_EQ(pass.fragmentTextures.at(0), PassLog::infoOf(*working));
    EXPECT_FALSE(canvas->hasChanges);
    EXPECT_NE(canvas->bufferTexture, nullptr);
    EXPECT_NE(canvas->commitTexture, first);

    // Two commits of one render: two images of it.
    canvas->commitChanges(true);
    canvas->commitChanges(true);
    ASSERT_EQ(historyCount(), 3u);
    // Each commit makes its own image object, even with the same pixels.
    EXPECT_NE(editor->local->history[1].image, editor->local->history[2].image);
    EXPECT_EQ(pixelsOf(*editor->local->history[1].image), pixelsOf(*editor->local->history[2].image));
    const auto image = editor->local->history[2].image;
    EXPECT_EQ(image->scale(), 1);
    EXPECT_EQ(image->imageOrientation(), ui::Image::Orientation::up);

    // Keeping the image changes nothing of the canvas; not keeping it reloads.
    const auto relevant = canvas->relevantImage();
    const auto relevantTexture = canvas->relevantTexture;
    const auto buffer = canvas->bufferTexture;
    // A preview-and-commit without a bake, so the canvas keeps its pending change.
    canvas->renderAdjust({1.0, 1.2, 1, 0, 0}, false, true);
    canvas->commitChanges(true);
    EXPECT_EQ(canvas->relevantImage(), relevant);
    EXPECT_EQ(canvas->relevantTexture, relevantTexture);
    EXPECT_EQ(canvas->bufferTexture, buffer);
    EXPECT_TRUE(canvas->hasChanges);
    EXPECT_NE(canvas->commitTexture, nullptr);
    // Not keeping the image loads the last history image and drops the bake and the pending
    // change.
    canvas->commitChanges(false);
    EXPECT_EQ(canvas->relevantImage(), editor->local->history.back().image);
    EXPECT_EQ(canvas->bufferTexture, nullptr);
    EXPECT_FALSE(canvas->hasChanges);
}

TEST_F(CanvasRenderTest, APreviewWithoutADrawableStillCountsAsPendingSoTheNextGrabBakes) {
    editor->open(patternImage(300, 400));
    editor->choose(ToolType::breast);
    // The comma runs `finishGpu` first, so presents still in flight from opening are counted in
    // the baseline.
    const std::size_t presents = (finishGpu(), canvas->bufferView->canvasMetalLayer->presentCount());
    {
        // While the hold lasts the layer gives out no drawable, so the preview draws nothing.
        qmtest::DrawableHold hold(*canvas->bufferView->canvasMetalLayer);
        editor->slide(1.3);
        // The change still counts as pending though nothing could be shown.
        EXPECT_TRUE(canvas->hasChanges);
        EXPECT_TRUE(stepsOf("head_fragment").empty());
    }
    finishGpu();
    EXPECT_EQ(canvas->bufferView->canvasMetalLayer->presentCount(), presents);
    canvas->showControl(ToolType::breast);
    grab({195, 300});
    // The grab bakes the pending change, the same as after a preview that was shown.
    EXPECT_EQ(editor->reports, (std::vector<std::string>{"body"}));
    EXPECT_NE(canvas->bufferTexture, nullptr);
    EXPECT_FALSE(canvas->hasChanges);
}

TEST_F(CanvasRenderTest, AtRestTheCommitAndTheBakeGiveThePictureBackPixelForPixel) {
    // Odd sizes, a different colour in each corner: any flip or offset shows.
    const auto corners = makeImage(5, 3, [](std::size_t x, std::size_t y) {
        if (x == 0 && y == 0) return Bgra{0, 0, 255, 255};
        if (x == 4 && y == 0) return Bgra{0, 255, 0, 255};
        if (x == 0 && y == 2) return Bgra{255, 0, 0, 255};
        if (x == 4 && y == 2) return Bgra{0, 255, 255, 255};
        return Bgra{static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(60 * y), 128, 255};
    });
    const auto original = pixelsOf(*corners);
    editor->open(corners);
    editor->choose(ToolType::brightness);
    // Releasing with no slide commits the default adjustment, which must reproduce the photo
    // exactly.
    editor->releaseAdjust();
    EXPECT_EQ(pixelsOf(*editor->local->history.back().image), original);

    // A bake, then a separate commit, both with default values.
    canvas->renderAdjust({}, true, false);
    canvas->renderAdjust({}, false, true);
    canvas->commitChanges(true);
    EXPECT_EQ(pixelsOf(*editor->local->history.back().image), original);

    // A shrink tap: strength 0.
    editor->choose(ToolType::shrink);
    // A tap holds the shrink for no time, so its strength is 0.
    fingers.tap({195, 300});
    // Four entries: the opened photo, the release, the kept commit and the tap.
    ASSERT_EQ(historyCount(), 4u);
    EXPECT_EQ(pixelsOf(*editor->local->history.back().image), original);
}

// ---- What goes wrong ----

TEST_F(CanvasRenderTest, ACommitThatCannotRenderLeavesNoOlderImageToBeAdded) {
    editor->open(patternImage(300, 400));
    editor->choose(ToolType::eye);
    editor->slide(1.2);
    editor->release();
    ASSERT_EQ(historyCount(), 2u);
    {
        // The device refuses the commit's target.
        qmtest::TextureRefusal refusal(qmtest::TextureRefusal::ofSize(300, 400));
        // The refusal covers only the commit's 300 × 400 target.
        editor->slide(1.3);
        editor->release();
    }
    // The failed commit drops the old commit texture, so nothing older can be added to the history
    // in its place.
    EXPECT_EQ(canvas->commitTexture, nullptr);
    EXPECT_EQ(historyCount(), 2u);

    // A 1 × 1 picture made 0.95 as tall: no target of zero rows.
    editor->open(makeImage(1, 1, [](auto, auto) { return Bgra{1, 2, 3, 255}; }));
    editor->choose(ToolType::tall);
    editor->slide(0.95);
    canvas->renderTall(true, false, 0.95);
    EXPECT_TRUE(canvas->hasChanges);
    EXPECT_EQ(canvas->bufferTexture, nullptr);
    editor->release();
    EXPECT_EQ(canvas->commitTexture, nullptr);
    // The history holds only the opened picture.
    EXPECT_EQ(historyCount(), 1u);
}

TEST_F(CanvasRenderTest, APassThatDrawsNothingKeepsTheWorkingImageAndCommitsNothing) {
    // A canvas whose shader library lacks the bulge.
    mtl::Device::systemDefault()->setHiddenFunctionNamesForTesting({"head_fragment"});
    canvas->removeFromSuperview();
    canvas = CanvasView::make();
    mtl::Device::systemDefault()->setHiddenFunctionNamesForTesting({});
    window->addSubview(canvas);
    canvas->setFrame(canvasFrame);
    canvas->layoutIfNeeded();
    // A fresh editor is bound to the new canvas, since the old one drives the removed canvas.
    editor = EditorDouble::make(canvas);

    editor->open(patternImage(300, 400));
    editor->choose(ToolType::tall);
    editor->slide(1.02);
    canvas->renderTall(true, false, 1.02);
    // A tall bake made first, so the failing head pass below has a working image to leave alone.
    const auto baked = canvas->bufferTexture;
    ASSERT_NE(baked, nullptr);

    editor->choose(ToolType::head);
    editor->slide(1.3);
    canvas->renderHead(true, false, 1.3);
    // The head pass draws nothing, so the bake it would have replaced stays and no change is left
    // pending.
    EXPECT_EQ(canvas->bufferTexture, baked);
    EXPECT_FALSE(canvas->hasChanges);
    editor->release();
    EXPECT_EQ(canvas->commitTexture, nullptr);
    EXPECT_EQ(historyCount(), 1u);
}

TEST_F(CanvasRenderTest, WithoutAnImageOrWithoutSizeNothingIsDrawnOrChanged) {
    // Round one has no image at all; round two has an image on a canvas of zero size.
    for (const bool zeroSize : {false, true}) {
        if (zeroSize) {
            canvas->setFrame(cg::Rect::zero());
            canvas->layoutIfNeeded();
            editor->open(patternImage(300, 400));
        }
        log->clear();
        const auto relevant = canvas->relevantTexture;
        for (const auto tool : {ToolType::head, ToolType::nose, ToolType::eye, ToolType::neck, ToolType::lips,
                                ToolType::tall, ToolType::slim, ToolType::breast, ToolType::waist, ToolType::hips}) {
            editor->choose(tool);
            editor->slide(1.1);
            editor->release();
            // The head render is called directly after every tool, so it too runs without an image
            // or without size.
            canvas->renderHead(true, true, 1.1);
        }
        canvas->renderAdjust({1.1, 1, 1, 0, 0}, true, true);
        canvas->renderMove(true, true);
        canvas->renderShrink(true, true);
        canvas->renderGrow(true, true);
        canvas->renderMirror();
        finishGpu();
        EXPECT_TRUE(log->steps().empty()) << zeroSize;
        EXPECT_FALSE(canvas->hasChanges) << zeroSize;
        EXPECT_EQ(canvas->relevantTexture, relevant);
        EXPECT_FALSE(canvas->bufferTexture || canvas->commitTexture || canvas->tempTextureForManual ||
                     canvas->mirrorTexture)
            << zeroSize;
        // The opened picture is in the history only in the second round.
        EXPECT_EQ(historyCount(), zeroSize ? 1u : 0u);
    }
}

TEST_F(CanvasRenderTest, WithoutADelegateTheReportsAreDropped) {
    editor->open(patternImage(300, 400));
    editor->choose(ToolType::waist);
    editor->slide(0.5);
    const auto history = editor->local;
    // The editor is the canvas's delegate; dropping it leaves the history kept through `history`
    // to show what the canvas would still report.
    editor.reset();
    canvas->renderWaist(false, true, 0.5);
    canvas->commitChanges(true);
    canvas->showControl(ToolType::waist);
    grab({195, 300});
    // The commit reached no one, so the history holds only the opened photo.
    EXPECT_EQ(history->history.size(), 1u);
    // The grab does not bake the preview, so the change stays pending.
    EXPECT_TRUE(canvas->hasChanges);  // nobody baked the preview
}

}  // namespace
}  // namespace qmtest
