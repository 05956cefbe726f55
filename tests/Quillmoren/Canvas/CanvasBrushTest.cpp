// Brush strokes on the canvas and the loupe that follows them.
#include <gtest/gtest.h>

#include <string>

#include "Quillmoren/Resources/Shaders/Uniforms.h"
#include "platform/testing/TextureRefusal.h"
#include "tests/Quillmoren/Canvas/CanvasTesting.h"

namespace qmtest {
namespace {

// The length of one display frame on the harness clock; strokes and loupe animations below advance
// time in multiples of it.
constexpr double frame = 1.0 / 60;
// Past the next display frame, wherever the clock lies between two.
constexpr double pastNextFrame = 1.5 * frame;

// Adds two helpers to the shared canvas fixture: a stroke made of a finger down, timed moves and a
// lift, and a check on the loupe, which is the mirror layer shown while a brush is down.
class CanvasBrushTest : public CanvasTest {
protected:
    // A stroke of `moves` steps of 4 points to the right, a frame apart.
    void stroke(cg::Point from, int moves) {
        // With `moves` 0 this is a plain down and up at `from`; with 20 the finger ends 80 points
        // to the right, having spent 20 frames on the way.
        fingers.down(from);
        for (int i = 1; i <= moves; ++i) {
            harness.advance(frame);
            fingers.move({from.x + 4 * i, from.y});
        }
        fingers.up();
    }

    // The loupe counts as shown exactly when the mirror layer is not hidden; its frame and
    // animations are checked separately.
    bool loupeShown() const { return !canvas->mirrorMetalLayer->isHidden(); }
};

// Opening the photo already puts one image in the history, so each stroke must add exactly one
// more and report its commit before its end.
TEST_F(CanvasBrushTest, EveryStrokeCommitsOneImageAndEndsInOrder) {
    editor->open(patternImage(300, 400));
    editor->choose(ToolType::move);
    std::size_t expected = 1;
    // A tap with no move, a single step and a long drag must all commit, bake the working image
    // and leave no pending change.
    for (int moves : {0, 1, 20}) {
        editor->reports.clear();
        stroke({150, 300}, moves);
        EXPECT_EQ(historyCount(), ++expected) << moves << " moves";
        EXPECT_EQ(editor->reports, (std::vector<std::string>{"commit", "endMove"})) << moves << " moves";
        EXPECT_FALSE(canvas->hasChanges);
        EXPECT_NE(canvas->bufferTexture, nullptr);
    }
    EXPECT_TRUE(editor->didUseMove);

    // Shrink and grow end the same way, and reset the move brush's grid last.
    for (auto [tool, report] : {std::pair{ToolType::shrink, "endShrink"}, std::pair{ToolType::grow, "endGrow"}}) {
        editor->choose(tool);
        editor->reports.clear();
        log->clear();
        // Holding a shrink or grow brush for half a second keeps the loupe up; the lift must hide
        // it at once, with no animation left running.
        fingers.down({200, 300});
        harness.advance(0.5);
        EXPECT_TRUE(loupeShown());
        fingers.up();
        EXPECT_FALSE(loupeShown());
        EXPECT_FALSE(canvas->mirrorMetalLayer->hasRunningAnimations());
        EXPECT_EQ(editor->reports, (std::vector<std::string>{"commit", report}));
        // The last pass the lift logs is the grid reset, so it runs after the passes of the commit
        // that still needs the grid.
        const auto steps = log->steps();
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back().fragmentFunction, "reset_grid_kernel");
    }
    EXPECT_TRUE(editor->didUseShrink && editor->didUseGrow);
    // One commit each for the shrink stroke and the grow stroke.
    EXPECT_EQ(historyCount(), expected + 2);
}

TEST_F(CanvasBrushTest, AHeldShrinkGrowsStrongerWithTime) {
    editor->open(patternImage(300, 400));
    editor->choose(ToolType::shrink);
    fingers.down({195, 300});
    // Slot 3 of the latest shrink pass's uniforms; read again on each call so it sees the passes
    // drawn by the advance before it.
    const auto strength = [&] { return uniformsOf(stepsOf("shrink_fragment").back()).at(3); };
    harness.advance(2);
    // After 2 s of holding the strength reads 0.5, and after 4 s it reads 1.0.
    EXPECT_NEAR(strength(), 0.5, 1e-6);
    harness.advance(2);
    EXPECT_NEAR(strength(), 1.0, 1e-6);
    // Every event starts again from the working texture.
    for (const auto& step : stepsOf("shrink_fragment")) {
        // Each pass samples the working texture, not the result of the pass before, so a held
        // brush shows its current strength once rather than compounding every earlier pass.
        EXPECT_EQ(step.fragmentTextures.at(0), PassLog::infoOf(*canvas->relevantTexture));
    }
    fingers.up();
}

TEST_F(CanvasBrushTest, TheMoveBrushWorksInPixelsOfTheSourceAndTheLoupeInFractionsOfThePhoto) {
    // A 1500 × 2000 photo drawn 390 points wide scales 1500 / 390 ≈ 3.85 source pixels per point,
    // which is what the grid values below are measured in.
    editor->open(patternImage(1500, 2000));  // shown at (0, 40, 390, 520)
    editor->choose(ToolType::move);
    fingers.down({195, 300});
    fingers.move({205, 300});
    const auto update = stepsOf("update_grid_kernel");
    ASSERT_EQ(update.size(), 1u);
    const auto values = uniformsOf(update[0], qmshaders::GridUpdateUniforms::firstSlot);
    // The stroke's start (195, 300) in source pixels: x = 195 / 390 × 1500 = 750 and y = (300 −
    // 40) / 520 × 2000 = 1000.
    EXPECT_NEAR(values[0], 750, 1e-3);
    EXPECT_NEAR(values[1], 1000, 1e-3);
    // The current point (205, 300) in the same pixels; y is unchanged because the move was purely
    // sideways.
    EXPECT_NEAR(values[2], 205.0 / 390 * 1500, 1e-3);
    EXPECT_NEAR(values[3], 1000, 1e-3);
    // A length of 40 points given in source pixels: 40 / 390 × 1500.
    EXPECT_NEAR(values[4], 40.0 / 390 * 1500, 1e-3);  // ≈ 153.8

    // The loupe at the stroke's start: 120 points about (195, 300).
    const auto region = stepsOf("region_fragment").front();
    // The loupe's texture coordinates, four corners of two floats each; its top-left corner sits
    // 60 points left of and 60 above the touch.
    const auto coords = region.vertex(1).floats();
    ASSERT_EQ(coords.size(), 8u);
    EXPECT_NEAR(coords[0], 135.0 / 390, 1e-5);        // x
    // The coordinates run from the bottom, so the top edge is 1 − y; the loupe's top at y 240 lies
    // (240 − 40) / 520 down the photo.
    EXPECT_NEAR(1 - coords[1], 200.0 / 520, 1e-5);    // y, from the top
    EXPECT_NEAR(coords[4] - coords[0], 120.0 / 390, 1e-5);
    EXPECT_NEAR(coords[1] - coords[3], 120.0 / 520, 1e-5);
    // The loupe's target is 360 pixels square, three for each point of its 120-point side.
    EXPECT_EQ(region.target->width, 360u);
    EXPECT_EQ(region.target->height, 360u);
    fingers.up();
}

TEST_F(CanvasBrushTest, TheMoveBrushCommitsWhatItLastShowed) {
    editor->open(patternImage(300, 400));
    editor->choose(ToolType::move);
    fingers.down({150, 300});
    for (int i = 1; i <= 6; ++i) fingers.move({150.0 + 8 * i, 300.0 + 3 * i});
    // The steps show at the next display frame.
    harness.advance(pastNextFrame);
    finishGpu();
    const auto shown = pixelsOf(*canvas->tempTextureForManual);
    fingers.up();
    // The bake taken at the lift is the stroke texture exactly as last shown, with nothing
    // redrawn.
    EXPECT_EQ(pixelsOf(*canvas->bufferTexture), shown);
    // The committed image is top-down, the stroke texture bottom-up.
    const auto committed = pixelsOf(*editor->local->history.back().image);
    for (std::size_t row : {0u, 150u, 399u}) {
        for (std::size_t x : {0u, 160u, 299u}) {
            // Row r of the top-down commit is row 399 − r of the bottom-up stroke texture; corners
            // and middles are sampled so a missing flip or shift would show.
            EXPECT_EQ(committed[row * 300 + x], shown[(399 - row) * 300 + x]) << x << ", " << row;
        }
    }
}

TEST_F(CanvasBrushTest, MoveStepsWithinOneFrameDrawOnceAndGiveWhatDrawingEveryStepGives) {
    const auto photo = patternImage(300, 400);
    editor->open(photo);
    editor->choose(ToolType::move);
    // The same drag of 12 steps, with a display frame after every step or
    // after `perFrame` steps at a time; what it shows and commits, and how
    // often it drew the stroke (each frame draws it and its loupe).
    struct Stroke {
        std::vector<Bgra> shown, committed;
        std::size_t frames;
    };
    auto drag = [&](int perFrame) {
        log->clear();
        fingers.down({120, 250});
        for (int i = 1; i <= 12; ++i) {
            // The path zigzags by subtracting 0, 6 or 12 points in turn; step 2, for instance,
            // goes to (138, 248).
            fingers.move({120.0 + 9 * i, 250.0 + 5 * i - (i % 3) * 6});
            // With `perFrame` 12 only the last step is followed by a frame, so the whole drag
            // draws once.
            if (i % perFrame == 0) harness.advance(pastNextFrame);
        }
        finishGpu();
        Stroke stroke{pixelsOf(*canvas->tempTextureForManual), {}, 0};
        for (const auto& step : stepsOf("region_fragment")) {
            // Each frame draws the loupe from the stroke texture, so counting loupe passes that
            // sample it counts the frames that drew the stroke.
            stroke.frames += step.fragmentTextures.at(0) == PassLog::infoOf(*canvas->tempTextureForManual);
        }
        fingers.up();
        stroke.committed = pixelsOf(*editor->local->history.back().image);
        // Undoing each drag makes the next one start from the same photo, which the comparisons of
        // shown and committed pixels rely on.
        editor->undo();
        return stroke;
    };
    const Stroke everyStep = drag(1), fourAtATime = drag(4), allAtOnce = drag(12);
    EXPECT_EQ(everyStep.frames, 12u);
    EXPECT_EQ(fourAtATime.frames, 3u);
    EXPECT_EQ(allAtOnce.frames, 1u);
    EXPECT_EQ(fourAtATime.shown, everyStep.shown);
    EXPECT_EQ(allAtOnce.shown, everyStep.shown);
    EXPECT_EQ(fourAtATime.committed, everyStep.committed);
    EXPECT_EQ(allAtOnce.committed, everyStep.committed);
    EXPECT_NE(everyStep.committed, pixelsOf(*photo));

    // Steps not yet drawn when the finger lifts are in what the stroke commits.
    fingers.down({120, 250});
    // No frame passes during this drag, so nothing is drawn before the lift.
    for (int i = 1; i <= 12; ++i) fingers.move({120.0 + 9 * i, 250.0 + 5 * i - (i % 3) * 6});
    fingers.up();
    EXPECT_EQ(pixelsOf(*editor->local->history.back().image), everyStep.committed);
    harness.advance(frame);
    // A frame after the lift finds no pending change left over from the undrawn steps.
    EXPECT_EQ(canvas->hasChanges, false);
}

TEST_F(CanvasBrushTest, TheStrokeTextureIsKeptUntilTheImageChangesSize) {
    editor->open(patternImage(300, 400));
    editor->choose(ToolType::move);
    stroke({150, 300}, 2);
    const auto texture = canvas->tempTextureForManual;
    ASSERT_NE(texture, nullptr);
    editor->choose(ToolType::grow);
    stroke({150, 300}, 0);
    // A stroke with another brush on an image of the same size reuses the stroke texture.
    EXPECT_EQ(canvas->tempTextureForManual, texture);

    // A tall commit, applied: the image is now higher.
    editor->choose(ToolType::tall);
    editor->slide(1.25);
    editor->release();
    // Showing the committed image is what gives the canvas its new height of 400 × 1.25 = 500
    // rows.
    editor->show(editor->local->history.back().image);
    editor->choose(ToolType::shrink);
    stroke({150, 300}, 0);
    ASSERT_NE(canvas->tempTextureForManual, texture);
    EXPECT_EQ(canvas->tempTextureForManual->height(), 500u);
}

TEST_F(CanvasBrushTest, TheLoupeSitsInTheCornerAwayFromTheBrush) {
    editor->open(patternImage(300, 400));
    editor->choose(ToolType::move);
    struct Case {
        cg::Point centre;
        double x;
    } cases[] = {
        {{60, 60}, 265}, {{5, 5}, 265}, {{124.9, 124.9}, 265}, {{125, 60}, 5}, {{60, 125}, 5}, {{4.9, 60}, 5},
        {{200, 300}, 5},
    };
    for (const auto& c : cases) {
        // The control's position is a fraction of the 390 × 600 canvas view.
        canvas->moveControl->position = {c.centre.x / 390, c.centre.y / 600};
        canvas->editingDidBeginForMoveControl();
        // The left loupe covers (5, 5)–(125, 125); a brush centre inside it sends the loupe to the
        // right corner, x = 390 − 5 − 120 = 265. Centres at 124.9 are inside, while 125 or 4.9
        // fall outside and keep it left.
        EXPECT_EQ(canvas->mirrorMetalLayer->frame(), (cg::Rect{c.x, 5, 120, 120})) << c.centre;
        // At the start of a stroke it is there at once.
        EXPECT_FALSE(canvas->mirrorMetalLayer->hasRunningAnimations()) << c.centre;
        canvas->editingDidEndForMoveControl();
    }

    // During a drag it moves over 0.3 s, from the display frame that shows the step.
    fingers.down({200, 300});
    ASSERT_EQ(canvas->mirrorMetalLayer->frame().minX(), 5);
    fingers.move({60, 60});
    harness.advance(pastNextFrame);
    // The model frame takes the new corner at the frame that draws the step; only the presentation
    // moves gradually.
    EXPECT_EQ(canvas->mirrorMetalLayer->frame().minX(), 265);
    harness.advance(0.15);
    const double halfway = canvas->mirrorMetalLayer->presentation()->frame().minX();
    EXPECT_GT(halfway, 5);
    EXPECT_LT(halfway, 265);
    // 0.15 s and then 0.16 s add up to just over the 0.3 s the move lasts, so no animation should
    // still run.
    harness.advance(0.16);
    EXPECT_FALSE(canvas->mirrorMetalLayer->hasRunningAnimations());
    fingers.up();
}

TEST_F(CanvasBrushTest, TheLoupeAfterAnUndoShowsThePhotoNotTheLastStroke) {
    editor->open(patternImage(300, 400));
    editor->choose(ToolType::grow);
    fingers.down({195, 300});
    harness.advance(0.5);
    fingers.up();
    editor->undo();
    log->clear();
    fingers.down({195, 300});
    const auto region = stepsOf("region_fragment");
    ASSERT_EQ(region.size(), 1u);
    // After an undo the stroke texture still holds the undone stroke, so the first loupe must
    // sample the working texture instead.
    EXPECT_EQ(region[0].fragmentTextures.at(0), PassLog::infoOf(*canvas->relevantTexture));
    // Once the new stroke has drawn, the loupe follows the stroke.
    harness.advance(frame);
    EXPECT_EQ(stepsOf("region_fragment").back().fragmentTextures.at(0),
              PassLog::infoOf(*canvas->tempTextureForManual));
    fingers.up();
}

TEST_F(CanvasBrushTest, TheRingShowsInTheBrushColourWithoutAnimation) {
    editor->choose(ToolType::shrink);
    editor->slideBrushSize(100);
    canvas->highlightShrinkControl();
    const auto& ring = *canvas->shrinkControl->highlightLayer;
    // Highlighting colours the ring with the control's border colour immediately, with no
    // animation to wait for.
    EXPECT_EQ(ring.borderColor(), std::optional<cg::Color>(canvas->shrinkControl->borderColor));
    EXPECT_FALSE(ring.hasRunningAnimations());
    EXPECT_EQ(canvas->shrinkControl->radius, 100);
    editor->releaseBrushSize();
    // Releasing the size slider clears the ring again.
    EXPECT_EQ(ring.borderColor(), std::optional<cg::Color>(ui::Color::clear()));
    canvas->highlightMoveControl();
    canvas->highlightGrowControl();
    // Highlighting the grow control afterwards leaves the move control's ring in its colour.
    EXPECT_EQ(canvas->moveControl->highlightLayer->borderColor(),
              std::optional<cg::Color>(canvas->moveControl->borderColor));
}

// ---- What goes wrong ----

TEST_F(CanvasBrushTest, WithoutAnImageTheLoupeStillComesAndGoesAndNothingIsDrawn) {
    editor->choose(ToolType::move);
    fingers.down({195, 300});
    // The loupe still comes and goes, but no textures are made and no pass is logged, and only the
    // end of the move is reported, with no commit.
    EXPECT_TRUE(loupeShown());
    fingers.move({220, 320});
    fingers.up();
    EXPECT_FALSE(loupeShown());
    finishGpu();
    EXPECT_TRUE(log->steps().empty());
    EXPECT_FALSE(canvas->hasChanges || canvas->tempTextureForManual || canvas->mirrorTexture ||
                 canvas->commitTexture);
    EXPECT_EQ(editor->reports, (std::vector<std::string>{"endMove"}));
}

TEST_F(CanvasBrushTest, AStrokeThatCannotDrawChangesNothing) {
    editor->open(patternImage(300, 400));
    editor->choose(ToolType::shrink);
    finishGpu();
    // Taken after the opening's GPU work has finished, so only presents by the refused stroke
    // would change it.
    const std::size_t presents = canvas->bufferView->canvasMetalLayer->presentCount();
    {
        // No stroke texture of the photo's size.
        qmtest::TextureRefusal refusal(qmtest::TextureRefusal::ofSize(300, 400));
        fingers.down({195, 300});
        harness.advance(0.5);
        fingers.up();
    }
    finishGpu();
    EXPECT_EQ(canvas->tempTextureForManual, nullptr);
    EXPECT_EQ(canvas->bufferView->canvasMetalLayer->presentCount(), presents);
    EXPECT_FALSE(canvas->hasChanges);
    EXPECT_EQ(canvas->bufferTexture, nullptr);
    EXPECT_EQ(historyCount(), 1u);

    // A shrink brush without its shader draws nothing into the stroke texture.
    mtl::Device::systemDefault()->setHiddenFunctionNamesForTesting({"shrink_fragment"});
    canvas->shrinkRenderer = std::make_shared<quillmoren::ShrinkRendererNew>(
        std::make_shared<quillmoren::ContextRenderer>(mtl::PixelFormat::bgra8Unorm, 1));
    mtl::Device::systemDefault()->setHiddenFunctionNamesForTesting({});
    fingers.down({195, 300});
    harness.advance(0.5);
    fingers.up();
    finishGpu();
    EXPECT_EQ(canvas->bufferView->canvasMetalLayer->presentCount(), presents);
    EXPECT_FALSE(canvas->hasChanges);
    EXPECT_EQ(canvas->bufferTexture, nullptr);
    EXPECT_EQ(canvas->commitTexture, nullptr);
    EXPECT_EQ(historyCount(), 1u);
}

}  // namespace
}  // namespace qmtest
