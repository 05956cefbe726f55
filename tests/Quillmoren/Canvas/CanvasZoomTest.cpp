// Zooming and panning the canvas, and the visible image rectangle it hands to
// its controls and its renders.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/Quillmoren/Canvas/CanvasTesting.h"

namespace qmtest {
namespace {

// Compares the four components separately within the tolerance, printing the actual rectangle on
// failure so it shows which edge drifted.
void expectNear(const cg::Rect& actual, const cg::Rect& expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.minX(), expected.minX(), tolerance) << actual;
    EXPECT_NEAR(actual.minY(), expected.minY(), tolerance) << actual;
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << actual;
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << actual;
}

class CanvasZoomTest : public CanvasTest {
protected:
    // Where the limit view, which marks the photo in the zoomed buffer view,
    // lies on the canvas.
    cg::Rect limitViewOnCanvas() const {
        const auto& limitView = *canvas->bufferView->limitView;
        // Converts the limit view's bounds through the zoomed scroll view into canvas coordinates,
        // giving the reference that limitFrame() must match.
        return limitView.convertTo(limitView.bounds(), canvas.get());
    }

    // Advances the harness so that scrolling and zooming started by a gesture finish before
    // anything is read.
    void settle() { harness.advance(3); }
};

TEST_F(CanvasZoomTest, TheVisibleImageRectangleFollowsTheImageTheZoomAndTheOffset) {
    // With no image, the visible rectangle is the whole canvas frame.
    EXPECT_EQ(canvas->limitFrame(), canvasFrame);

    editor->open(patternImage(300, 400));  // 3 : 4
    // 300 × 400 fitted to 390 × 600 is 390 × 520, with 40-point bands above and below.
    expectNear(canvas->limitFrame(), {0, 40, 390, 520});
    canvas->scrollView->setZoomScale(2);
    canvas->scrollView->setContentOffset({0, 80});
    EXPECT_EQ(canvas->scrollView->contentSize(), (cg::Size{780, 1200}));
    // At zoom 2 the content is 780 × 1200 and each band is 80 points; the −80 insets cut the bands
    // away, so the smallest vertical offset is 80, where the photo's top meets the canvas top: {0,
    // 0, 780, 1040}.
    EXPECT_EQ(canvas->scrollView->contentInset(), (ui::EdgeInsets{-80, 0, -80, 0}));
    EXPECT_EQ(canvas->scrollView->verticalRange().min, 80);  // the top-left limit
    expectNear(canvas->limitFrame(), {0, 0, 780, 1040});

    canvas->scrollView->setZoomScale(1);
    editor->show(patternImage(400, 300));  // 4 : 3
    // 400 × 300 fitted is 390 × 292.5, so its top is at (600 − 292.5) / 2 = 153.75.
    expectNear(canvas->limitFrame(), {0, 153.75, 390, 292.5});
    canvas->scrollView->setZoomScale(2);
    for (double ox : {0.0, 195.0, 390.0}) {
        canvas->scrollView->setContentOffset({ox, canvas->scrollView->contentOffset().y});
        // At zoom 2 the photo is 780 × 585, shorter than the canvas, so it stays centred at (600 −
        // 585) / 2 = 7.5 with the offset pinned at 300; only the horizontal offset moves minX, to
        // −ox.
        EXPECT_EQ(canvas->scrollView->contentOffset().y, 300);  // the only vertical offset
        expectNear(canvas->limitFrame(), {-ox, 7.5, 780, 585});
    }
}

TEST_F(CanvasZoomTest, TheRectangleIsWhereTheLimitViewLiesForPinchedZoomsAndDraggedOffsets) {
    // Portrait, landscape and square photos, each pinched from a 100-point spread to three wider
    // ones, must agree with the limit view after every gesture.
    for (cg::Size image : {cg::Size{300, 400}, cg::Size{400, 300}, cg::Size{400, 400}}) {
        editor->open(patternImage(static_cast<std::size_t>(image.width), static_cast<std::size_t>(image.height)));
        for (double to : {150.0, 250.0, 400.0}) {
            canvas->scrollView->setZoomScale(1);
            fingers.pinch({195, 300}, 100, to);
            settle();
            expectNear(canvas->limitFrame(), limitViewOnCanvas());
            // Dragged to the top-left end, then to the bottom-right end.
            for (int i = 0; i < 4; ++i) fingers.drag({60, 60}, {380, 590}, 8);
            settle();
            expectNear(canvas->limitFrame(), limitViewOnCanvas());
            const cg::Rect topLeft = canvas->limitFrame();
            if (topLeft.width() >= 390) {
                EXPECT_NEAR(topLeft.minX(), 0, 1e-6);
            }
            if (topLeft.height() >= 600) {
                EXPECT_NEAR(topLeft.minY(), 0, 1e-6);
            }
            // The reverse drags reach the bottom-right end, where a photo larger than the canvas
            // must end exactly at 390 or 600.
            for (int i = 0; i < 4; ++i) fingers.drag({380, 590}, {10, 10}, 8);
            settle();
            expectNear(canvas->limitFrame(), limitViewOnCanvas());
            const cg::Rect bottomRight = canvas->limitFrame();
            if (bottomRight.width() >= 390) {
                EXPECT_NEAR(bottomRight.maxX(), 390, 1e-6);
            }
            if (bottomRight.height() >= 600) {
                EXPECT_NEAR(bottomRight.maxY(), 600, 1e-6);
            }
        }
    }
}

TEST_F(CanvasZoomTest, ADragOrAPinchBakesAPendingPreviewFirst) {
    editor->open(patternImage(300, 400));
    editor->choose(ToolType::head);

    fingers.drag({40, 100}, {40, 200}, 4);
    settle();
    // Without a pending preview, a drag bakes nothing and reports nothing.
    EXPECT_TRUE(editor->reports.empty());

    editor->slide(1.3);
    ASSERT_TRUE(canvas->hasChanges);
    const cg::Point before = canvas->scrollView->contentOffset();
    fingers.drag({40, 100}, {40, 200}, 4);
    settle();
    // With a preview pending, the drag first reports face and then body, then bakes: the buffer
    // texture is set, the flag is cleared, and the editor's head value is back at 1.
    EXPECT_EQ(editor->reports, (std::vector<std::string>{"face", "body"}));
    // Both came before the scroll view moved.
    EXPECT_EQ(editor->offsetsAtReports, (std::vector<cg::Point>{before, before}));
    EXPECT_NE(canvas->bufferTexture, nullptr);
    EXPECT_FALSE(canvas->hasChanges);
    EXPECT_EQ(editor->face.head, 1);

    editor->reports.clear();
    editor->slide(0.8);
    fingers.pinch({195, 300}, 100, 200);
    // A pinch bakes the same way, with the reports made before any settling.
    EXPECT_EQ(editor->reports, (std::vector<std::string>{"face", "body"}));
    EXPECT_FALSE(canvas->hasChanges);
}

TEST_F(CanvasZoomTest, TheEndOfAZoomReloadsTheFiveBodyControlsOnly) {
    editor->open(patternImage(300, 400));
    // Each control half off the top of the photo.
    canvas->breastControl->position = {0.5, 0.02};
    canvas->waistControl->position = {0.5, 0.0};
    canvas->hipsControl->position = {0.5, 0.0};
    canvas->noseControl->position = {0.5, 0.0};
    canvas->eyeControl->position = {0.5, 0.02};
    // Laying out each control now records the tall line's frame before the zoom, so it can be
    // compared after the zoom.
    for (auto* control : std::initializer_list<ui::View*>{canvas->breastControl.get(), canvas->waistControl.get(),
                                                          canvas->hipsControl.get(), canvas->noseControl.get(),
                                                          canvas->eyeControl.get(), canvas->tallControl.get()}) {
        control->setNeedsLayout();
        control->layoutIfNeeded();
    }
    const cg::Rect tallLine = canvas->tallControl->topLineLayer->frame();
    fingers.pinch({195, 300}, 100, 200);
    settle();
    // The breast circle is pushed back inside the visible photo, the waist
    // and hips outlines pulled back in, the tall lines laid out again.
    EXPECT_NEAR(canvas->breastControl->position.y, 60.0 / 600, 1e-9);
    EXPECT_GT(canvas->waistControl->position.y, 0);
    EXPECT_GT(canvas->hipsControl->position.y, 0);
    EXPECT_NE(canvas->tallControl->topLineLayer->frame(), tallLine);
    // Face controls are left where they were.
    EXPECT_EQ(canvas->noseControl->position, (cg::Point{0.5, 0.0}));
    EXPECT_EQ(canvas->eyeControl->position, (cg::Point{0.5, 0.02}));
}

TEST_F(CanvasZoomTest, BrushesGoBackToZoomOneAndLockScrollingOtherToolsKeepTheZoom) {
    editor->open(patternImage(300, 400));
    for (int type = 0; type <= static_cast<int>(CanvasRenderType::highlights); ++type) {
        canvas->scrollView->setZoomScale(2);
        // Scrolling starts on for even types and off for odd ones, so each type is seen to set it
        // rather than keep it.
        canvas->scrollView->setScrollEnabled(type % 2 == 0);
        canvas->renderType = static_cast<CanvasRenderType>(type);
        canvas->updateScrollState();
        // Render types 1 to 3, the brushes, reset the zoom to 1 and lock scrolling; all others
        // keep zoom 2 and enable scrolling.
        const bool brush = type >= 1 && type <= 3;
        EXPECT_EQ(canvas->scrollView->zoomScale(), brush ? 1 : 2) << "render type " << type;
        EXPECT_EQ(canvas->scrollView->isScrollEnabled(), !brush) << "render type " << type;
        settle();
    }
}

TEST_F(CanvasZoomTest, TheLoupeTakesItsHomeAtTheFirstLayoutOnly) {
    EXPECT_EQ(canvas->mirrorMetalLayer->frame(), (cg::Rect{5, 5, 120, 120}));
    // The loupe is moved by hand; the later layout at a new size must not send it back to (5, 5),
    // while the scroll view follows the new 390 × 500 frame.
    canvas->mirrorMetalLayer->setFrame({265, 5, 120, 120});
    canvas->setFrame({0, 0, 390, 500});
    canvas->layoutIfNeeded();
    EXPECT_EQ(canvas->mirrorMetalLayer->frame(), (cg::Rect{265, 5, 120, 120}));
    EXPECT_EQ(canvas->scrollView->frame(), (cg::Rect{0, 0, 390, 500}));
}

TEST_F(CanvasZoomTest, AnImageOfAnotherShapeAtZoomTwoRefitsTheInsetsAndTheOffset) {
    editor->open(patternImage(300, 400));
    fingers.pinch({195, 300}, 100, 200);
    canvas->scrollView->setContentOffset({0, 80});
    // Undo to a landscape picture.
    editor->show(patternImage(400, 300));
    // The pinch from 100 to 200 leaves zoom 2; there the landscape photo is 780 × 585 within 1200
    // points of content, with 307.5-point bands, and the −300 insets leave 7.5 of each, so 300 is
    // the only vertical offset.
    EXPECT_EQ(canvas->scrollView->contentInset(), (ui::EdgeInsets{-300, 0, -300, 0}));
    EXPECT_EQ(canvas->scrollView->contentOffset().y, 300);
    expectNear(canvas->limitFrame(), {0, 7.5, 780, 585});
    expectNear(canvas->limitFrame(), limitViewOnCanvas());
    // No panning into the empty bands.
    fingers.drag({195, 100}, {195, 500}, 6);
    settle();
    EXPECT_EQ(canvas->scrollView->contentOffset().y, 300);
}

TEST_F(CanvasZoomTest, AResizedCanvasKeepsItsZoomRefitsThePhotoAndDrawsItsPreviewAgain) {
    editor->open(patternImage(300, 400));
    editor->choose(ToolType::contrast);
    canvas->scrollView->setZoomScale(2);
    // At zoom 2 on 390 × 600 the photo spans 780 × 1040 from y 80, so this offset puts its middle
    // (390, 600) at the canvas middle.
    canvas->scrollView->setContentOffset({195, 300});  // the middle of the photo in view
    editor->slideAdjust(&AdjustValues::contrast, 1.4);
    ASSERT_TRUE(canvas->hasChanges);

    // 600 × 500: the photo fits as 375 × 500, 750 × 1000 at zoom 2, its
    // middle still in the middle of the canvas.
    canvas->setFrame({0, 0, 600, 500});
    canvas->layoutIfNeeded();
    EXPECT_EQ(canvas->scrollView->zoomScale(), 2);
    EXPECT_EQ(canvas->scrollView->contentSize(), (cg::Size{1200, 1000}));
    EXPECT_EQ(canvas->scrollView->contentInset(), (ui::EdgeInsets{0, -225, 0, -225}));
    // The middle (375, 500) of the 750 × 1000 photo lands at the canvas middle (300, 250), putting
    // its corner at (−75, −250); the horizontal insets are (1200 − 750) / 2 = 225.
    expectNear(canvas->limitFrame(), {-75, -250, 750, 1000});
    expectNear(canvas->limitFrame(), limitViewOnCanvas());

    // The pending preview, drawn again at the new drawable size, not baked.
    const auto redrawn = presented();
    // The presented frame follows the new drawable size: 600 × 500 points at scale 3.
    EXPECT_EQ(redrawn->width(), 600u * 3);
    EXPECT_EQ(redrawn->height(), 500u * 3);
    EXPECT_TRUE(canvas->hasChanges);
    EXPECT_EQ(canvas->bufferTexture, nullptr);
    const auto again = pixelsOf(*redrawn);
    // Rendering the same adjustment again without baking must reproduce the redrawn frame pixel
    // for pixel.
    canvas->renderAdjust(editor->adjust, false, false);
    EXPECT_EQ(pixelsOf(*presented()), again);
}

TEST_F(CanvasZoomTest, ABakeThatChangesTheImagesHeightMovesTheRectangleWithThePicture) {
    const auto photo = patternImage(300, 400);
    editor->open(photo);
    editor->choose(ToolType::tall);
    editor->slide(1.05);
    canvas->renderTall(true, false, 1.05);
    // A tall stretch of 1.05 bakes the 400-row photo to 420 rows.
    ASSERT_EQ(canvas->bufferTexture->height(), 420u);
    EXPECT_EQ(canvas->bufferView->imageView->image()->size(), (cg::Size{300, 420}));
    // 300 × 420 fits 390 × 600 at a factor of 1.3, as 390 × 546, centred at (600 − 546) / 2 = 27.
    expectNear(canvas->limitFrame(), {0, 27, 390, 546}, 1e-9);
    expectNear(canvas->limitFrame(), limitViewOnCanvas());
    // The baked picture is the one the image view shows, upright.
    const auto shown = pixelsOf(*canvas->bufferView->imageView->image());
    const auto baked = pixelsOf(*canvas->bufferTexture);
    // The image view's first pixel, top-left with rows top-down, equals the texture's pixel at row
    // 419, column 0, so the texture's rows run bottom-up relative to the picture.
    EXPECT_EQ(shown.front(), baked[419 * 300]);
    // The bake changes what is shown, not the relevant image, which is still the original photo.
    EXPECT_EQ(canvas->relevantImage(), photo);

    // The next reload puts the photo back.
    canvas->reloadRelevantImage();
    // Reloading replaces the baked picture with the photo, and the rectangle returns to 390 × 520
    // at y 40.
    EXPECT_EQ(canvas->bufferView->imageView->image(), photo);
    expectNear(canvas->limitFrame(), {0, 40, 390, 520}, 1e-9);
}

}  // namespace
}  // namespace qmtest
