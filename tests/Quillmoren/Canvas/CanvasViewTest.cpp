// The canvas as a structure: what it builds, how it loads and shows an image,
// and how it shows, hides and resets its controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ns/Coder.h"
#include "platform/testing/DrawableHold.h"
#include "tests/Quillmoren/Canvas/CanvasTesting.h"

namespace qmtest {
namespace {

using ui::ControlEvents;

using CanvasViewTest = CanvasTest;

// The thirteen controls in field order.
std::vector<quillmoren::LimitControl*> controlsOf(const CanvasView& canvas) {
    // Order matters: index i is the control that render type i + 1 shows, and the layout checks
    // compare it position by position with the canvas's subviews after the scroll view.
    return {canvas.moveControl.get(),  canvas.shrinkControl.get(), canvas.growControl.get(),
            canvas.headControl.get(),  canvas.noseControl.get(),   canvas.eyeControl.get(),
            canvas.neckControl.get(),  canvas.lipsControl.get(),   canvas.tallControl.get(),
            canvas.slimControl.get(),  canvas.breastControl.get(), canvas.waistControl.get(),
            canvas.hipsControl.get()};
}

TEST_F(CanvasViewTest, BuildsItsViewsControlsAndRenderersOnce) {
    EXPECT_EQ(canvas->device, mtl::Device::systemDefault());
    EXPECT_EQ(canvas->context->pixelFormat, mtl::PixelFormat::bgra8Unorm);
    EXPECT_EQ(canvas->context->sampleCount, 1u);
    // Each of the fourteen renderers must exist right after construction; they are cast to const
    // void* so pointers of different renderer types fit one initializer list.
    for (const void* renderer :
         {(const void*)canvas->regionRenderer.get(), (const void*)canvas->textureRenderer.get(),
          (const void*)canvas->mirrorRenderer.get(), (const void*)canvas->moveRenderer.get(),
          (const void*)canvas->reshapeRenderer.get(), (const void*)canvas->shrinkRenderer.get(),
          (const void*)canvas->growRenderer.get(), (const void*)canvas->lipsRenderer.get(),
          (const void*)canvas->tallRenderer.get(), (const void*)canvas->slimRenderer.get(),
          (const void*)canvas->breastRenderer.get(), (const void*)canvas->waistRenderer.get(),
          (const void*)canvas->hipsRenderer.get(), (const void*)canvas->adjustRenderer.get()}) {
        EXPECT_NE(renderer, nullptr);
    }

    // The scroll view at the back, then the thirteen controls in field order,
    // all hidden, all reporting to the canvas.
    const auto controls = controlsOf(*canvas);
    const auto& subviews = canvas->subviews();
    // Fourteen subviews: the scroll view first, then the thirteen controls, so an added or
    // reordered subview fails here before the per-index checks.
    ASSERT_EQ(subviews.size(), 14u);
    EXPECT_EQ(subviews[0], canvas->scrollView);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        EXPECT_EQ(subviews[i + 1].get(), controls[i]) << i;
        auto* control = controls[i];
        EXPECT_TRUE(control->isHidden());
        EXPECT_EQ(control->frame(), canvasFrame);
        EXPECT_EQ(control->dataSource.lock().get(), static_cast<quillmoren::LimitControlDataSource*>(canvas.get()));
        // Only the first three controls (move, shrink, grow) register for begin, value change and
        // end; the other ten report only the start of editing.
        const ControlEvents expected = i < 3 ? ControlEvents::editingDidBegin | ControlEvents::valueChanged |
                                                   ControlEvents::editingDidEnd
                                             : ControlEvents::editingDidBegin;
        EXPECT_EQ(control->controlEvents(canvas.get()), expected) << i;
    }

    // The scroll view zooms the buffer view between 1 and 5.
    const auto& scroll = *canvas->scrollView;
    EXPECT_EQ(scroll.frame(), canvasFrame);
    EXPECT_EQ(scroll.delegate().get(), static_cast<ui::ScrollViewDelegate*>(canvas.get()));
    EXPECT_EQ(scroll.minimumZoomScale(), 1);
    EXPECT_EQ(scroll.maximumZoomScale(), 5);
    EXPECT_EQ(scroll.zoomScale(), 1);
    EXPECT_FALSE(scroll.bouncesZoom());
    EXPECT_TRUE(scroll.alwaysBounceHorizontal() && scroll.alwaysBounceVertical());
    EXPECT_FALSE(scroll.showsHorizontalScrollIndicator() || scroll.showsVerticalScrollIndicator());
    EXPECT_EQ(scroll.contentInsetAdjustmentBehavior(), ui::ScrollView::ContentInsetAdjustmentBehavior::never);
    ASSERT_EQ(scroll.subviews().size(), 1u);
    EXPECT_EQ(scroll.subviews()[0], canvas->bufferView);

    // The buffer view: image view, hidden Metal view, limit view, and the
    // canvas layer above them; it takes no touches.
    const auto& buffer = *canvas->bufferView;
    EXPECT_FALSE(buffer.isUserInteractionEnabled());
    EXPECT_EQ(buffer.device, canvas->device);
    ASSERT_EQ(buffer.subviews().size(), 3u);
    EXPECT_EQ(buffer.subviews()[0], buffer.imageView);
    EXPECT_EQ(buffer.subviews()[1], buffer.metalView);
    EXPECT_EQ(buffer.subviews()[2], buffer.limitView);
    EXPECT_EQ(buffer.imageView->contentMode(), ui::View::ContentMode::scaleAspectFit);
    EXPECT_TRUE(buffer.metalView->isHidden());
    EXPECT_EQ(buffer.metalView->colorPixelFormat(), mtl::PixelFormat::bgra8Unorm);
    EXPECT_EQ(buffer.metalView->delegate().get(), static_cast<mtk::ViewDelegate*>(&*canvas->bufferView));
    EXPECT_EQ(buffer.layer()->sublayers().back(), buffer.canvasMetalLayer);
    EXPECT_EQ(buffer.canvasMetalLayer->device(), canvas->device);
    // Matches the harness screen scale of 3, so the layer's drawable is 1170 × 1800 pixels for the
    // 390 × 600 frame.
    EXPECT_EQ(buffer.canvasMetalLayer->contentsScale(), 3);
    EXPECT_EQ(buffer.canvasMetalLayer->frame(), canvasFrame);

    // The loupe: above the scroll view, below the controls, hidden.
    const auto& sublayers = canvas->layer()->sublayers();
    // Index of a layer among the canvas's sublayers; a missing layer yields sublayers.size(),
    // which breaks the adjacency checks below rather than passing them.
    const auto at = [&](const ca::Layer* layer) {
        return std::find_if(sublayers.begin(), sublayers.end(), [&](auto& l) { return l.get() == layer; }) -
               sublayers.begin();
    };
    // The loupe sits directly above the scroll view and directly below the move control, the
    // lowest of the thirteen controls.
    EXPECT_EQ(at(canvas->mirrorMetalLayer.get()), at(canvas->scrollView->layer().get()) + 1);
    EXPECT_EQ(at(canvas->moveControl->layer().get()), at(canvas->mirrorMetalLayer.get()) + 1);
    const auto& loupe = *canvas->mirrorMetalLayer;
    EXPECT_TRUE(loupe.isHidden());
    EXPECT_EQ(loupe.borderWidth(), 3);
    EXPECT_EQ(loupe.borderColor(), std::optional<cg::Color>(ui::Color::white()));
    EXPECT_EQ(loupe.cornerRadius(), 8);
    EXPECT_TRUE(loupe.masksToBounds());
    EXPECT_EQ(loupe.contentsScale(), 3);
    EXPECT_EQ(loupe.frame(), (cg::Rect{5, 5, 120, 120}));
}

TEST_F(CanvasViewTest, TheHiddenMetalViewReportsItsSizeOnceAtTheFirstLayoutAndNotOnZoom) {
    // Construction and the fixture's one layout produce a single size report: 390 × 600 points at
    // scale 3 gives 1170 × 1800 pixels.
    EXPECT_EQ(harness.lines(), std::vector<std::string>{"drawableSizeWillChange = (1170.0, 1800.0)"});
    EXPECT_EQ(canvas->bufferView->metalView->drawableSize(), (cg::Size{1170, 1800}));
    editor->open(patternImage(300, 400));
    harness.clearLines();
    // Zooming in code and then by pinch must change the zoom without any further size report,
    // since the hidden view's size does not follow the zoom.
    canvas->scrollView->setZoomScale(3);
    canvas->layoutIfNeeded();
    fingers.pinch({195, 300}, 100, 60);
    harness.advance(1);
    EXPECT_NE(canvas->scrollView->zoomScale(), 3);
    EXPECT_TRUE(harness.lines().empty());
}

TEST_F(CanvasViewTest, BeforeItsFirstLayoutTheCanvasLayerIsAThousandPointsSquare) {
    const auto fresh = CanvasView::make();
    // Before any layout the canvas layer has a fixed 1000-point square frame and the loupe has no
    // frame at all; its home comes from the first layout.
    EXPECT_EQ(fresh->bufferView->canvasMetalLayer->frame(), (cg::Rect{0, 0, 1000, 1000}));
    EXPECT_EQ(fresh->mirrorMetalLayer->frame(), cg::Rect::zero());
    // The plain buffer view has nothing in it.
    quillmoren::BufferView plain;
    EXPECT_TRUE(plain.subviews().empty());
    // A default-built buffer view holds none of its pointers; layoutSubviews must still return
    // with all of them absent.
    EXPECT_FALSE(plain.device || plain.imageView || plain.metalView || plain.limitView || plain.canvasMetalLayer);
    plain.layoutSubviews();
}

TEST(CanvasViewDeathTest, NeitherClassBuildsFromAnArchive) {
    // The threadsafe style re-executes the test binary for each death check, so the expected abort
    // happens in a child without forking a process that may already run other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The message is matched as a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(CanvasView{ns::Coder()}, "Fatal error: init\\(coder:\\) has not been implemented");
    EXPECT_DEATH(quillmoren::BufferView{ns::Coder()}, "Fatal error: init\\(coder:\\) has not been implemented");
}

TEST_F(CanvasViewTest, OnlyTheRenderTypesOfMoveToHipsShowAControl) {
    const auto controls = controlsOf(*canvas);
    const auto shown = [&] {
        std::vector<int> out;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (!controls[i]->isHidden()) out.push_back(static_cast<int>(i));
        }
        return out;
    };
    for (int type = 0; type <= static_cast<int>(CanvasRenderType::highlights); ++type) {
        for (auto* control : controls) control->setHidden(false);
        canvas->renderType = static_cast<CanvasRenderType>(type);
        canvas->updateControlsVisibility();
        // Render types 1 through 13 show exactly control type − 1, e.g. type 4 shows index 3, the
        // head control; type 0 and any type past 13 hide all thirteen.
        const std::vector<int> expected = type >= 1 && type <= 13 ? std::vector<int>{type - 1} : std::vector<int>{};
        EXPECT_EQ(shown(), expected) << "render type " << type;
    }

    // Showing and hiding by tool type reaches the face and body controls only.
    for (int tool = 0; tool <= static_cast<int>(ToolType::flip); ++tool) {
        for (auto* control : controls) control->setHidden(true);
        canvas->showControl(static_cast<ToolType>(tool));
        // Tools 15 through 24 map to control tool − 12, e.g. tool 15 to index 3 (head) and tool 24
        // to index 12 (hips); the move, shrink and grow controls are never shown by tool.
        const std::vector<int> expected = tool >= 15 && tool <= 24 ? std::vector<int>{tool - 12} : std::vector<int>{};
        EXPECT_EQ(shown(), expected) << "tool " << tool;
        for (auto* control : controls) control->setHidden(false);
        canvas->hideControl(static_cast<ToolType>(tool));
        // Hiding by tool hides just the control that showing would have shown, leaving 12 visible
        // for tools 15 to 24 and all 13 for any other tool.
        EXPECT_EQ(shown().size(), 13u - expected.size()) << "tool " << tool;
    }
}

TEST_F(CanvasViewTest, ResettingTheControlsPutsEveryOneBack) {
    canvas->moveControl->radius = 90;
    canvas->shrinkControl->position = {0.1, 0.2};
    canvas->headControl->position = {0.2, 0.3};
    canvas->lipsControl->position = {0.7, 0.8};
    canvas->tallControl->topPosition = 0.1;
    canvas->hipsControl->position = {0.9, 0.9};
    // Every control changed above must return: the brush radius to its default, the point controls
    // to the middle (0.5, 0.5), and the tall control's top line to 0.3.
    canvas->resetControls();
    EXPECT_EQ(canvas->moveControl->radius, quillmoren::BrushControl::defaultRadius);
    EXPECT_EQ(canvas->shrinkControl->position, (cg::Point{0.5, 0.5}));
    EXPECT_EQ(canvas->headControl->position, (cg::Point{0.5, 0.5}));
    EXPECT_EQ(canvas->lipsControl->position, (cg::Point{0.5, 0.5}));
    EXPECT_EQ(canvas->tallControl->topPosition, 0.3);
    EXPECT_EQ(canvas->hipsControl->position, (cg::Point{0.5, 0.5}));
}

// ---- Loading and showing the image ----

TEST_F(CanvasViewTest, AnAssignmentFollowedByTheEditorsReloadConvertsOnce) {
    // A committed picture (no alpha) is reported once per conversion.
    const std::string unsupported = "❌ Unsupported alphaInfo: 6";
    // A picture without alpha makes each conversion log the unsupported-alpha line once, so the
    // count of logged lines counts conversions.
    const auto committed = patternImage(300, 400, cg::ImageAlphaInfo::noneSkipFirst);
    harness.clearLines();
    canvas->setRelevantImage(committed);
    const auto texture = canvas->relevantTexture;
    const auto clone = canvas->cloneRelevantTexture;
    ASSERT_TRUE(texture && clone);
    EXPECT_EQ(texture, clone) << "one texture serves as both; each conversion is still reported";
    // The reload logs a second line, yet both texture pointers stay the ones the assignment made.
    canvas->reloadRelevantImage();
    EXPECT_EQ(canvas->relevantTexture, texture);
    EXPECT_EQ(canvas->cloneRelevantTexture, clone);
    EXPECT_EQ(harness.lines(), (std::vector<std::string>{unsupported, unsupported}));
    EXPECT_EQ(canvas->bufferView->imageView->image(), committed);

    // The setter converts even the same object; an explicit reload of a new
    // object converts it.
    canvas->setRelevantImage(committed);
    // Assigning the very same image again still converts it and yields a new texture.
    EXPECT_NE(canvas->relevantTexture, texture);
    const auto other = patternImage(300, 400, cg::ImageAlphaInfo::noneSkipFirst);
    harness.clearLines();
    // With no texture, the reload converts the current image and logs two lines; the editor's show
    // then adds two more, four in all.
    canvas->relevantTexture.reset();  // as if nothing had been converted yet
    canvas->reloadRelevantImage();
    EXPECT_NE(canvas->relevantTexture, nullptr);
    EXPECT_EQ(harness.lines().size(), 2u);
    editor->show(other);
    EXPECT_EQ(harness.lines().size(), 4u);

    // An explicit reload starts afresh: the bake is gone.
    editor->choose(ToolType::head);
    editor->slide(1.3);
    // Baking the head warp fills the buffer texture; the reload must drop it and clear the
    // pending-change flag, so the next render starts from the loaded image.
    canvas->renderHead(true, false, 1.3);
    ASSERT_NE(canvas->bufferTexture, nullptr);
    canvas->reloadRelevantImage();
    EXPECT_EQ(canvas->bufferTexture, nullptr);
    EXPECT_FALSE(canvas->hasChanges);
}

TEST_F(CanvasViewTest, TheCanvasLayerShowsTheImageFittedAndAnAbsentImageKeepsTheTextures) {
    const auto red = makeImage(300, 400, [](auto, auto) { return Bgra{0, 0, 255, 255}; });
    editor->open(red);
    const auto shown = presented();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width(), 1170u);
    const auto pixels = pixelsOf(*shown);
    // 3 : 4 on 390 × 600 points: the picture spans y 40 … 560, the bands are clear.
    EXPECT_EQ(pixels[900 * 1170 + 585], (Bgra{0, 0, 255, 255}));
    EXPECT_EQ(pixels[60 * 1170 + 585], (Bgra{0, 0, 0, 0}));

    editor->choose(ToolType::head);
    editor->slide(1.2);
    canvas->renderHead(true, false, 1.2);
    editor->slide(1.1);
    const auto texture = canvas->relevantTexture;
    const auto baked = canvas->bufferTexture;
    // The bake at 1.2 plus the pending slide to 1.1 leave hasChanges set; a null image clears only
    // the image view, keeps both textures and the flag, and the visible rectangle falls back to
    // the whole canvas.
    canvas->setRelevantImage(nullptr);
    EXPECT_EQ(canvas->bufferView->imageView->image(), nullptr);
    EXPECT_EQ(canvas->relevantTexture, texture);
    EXPECT_EQ(canvas->bufferTexture, baked);
    EXPECT_TRUE(canvas->hasChanges);
    EXPECT_EQ(canvas->limitFrame(), canvasFrame);
}

TEST_F(CanvasViewTest, APictureThatCannotBeConvertedLeavesTheImageViewShowingItAlone) {
    editor->open(patternImage(300, 400));
    editor->choose(ToolType::head);
    editor->slide(1.3);
    editor->release();
    // Opening plus one released slide make two history entries and a commit texture, which the
    // cases below must not disturb.
    ASSERT_EQ(historyCount(), 2u);
    ASSERT_NE(canvas->commitTexture, nullptr);

    // One image has no bitmap and the other is one pixel wider than the largest texture side, so
    // neither can become a texture.
    struct Case {
        const char* name;
        std::shared_ptr<ui::Image> image;
    } cases[] = {
        {"no bitmap", ui::Image::makeWithoutBitmap({300, 400})},
        {"past the texture limit",
         makeImage(mtl::Texture::maximumSide + 1, 1, [](auto, auto) { return Bgra{}; })},
    };
    for (const auto& c : cases) {
        editor->show(c.image);
        // A failed conversion leaves no texture, while the image view still shows the new picture
        // on its own.
        EXPECT_EQ(canvas->relevantTexture, nullptr) << c.name;
        EXPECT_EQ(canvas->bufferView->imageView->image(), c.image) << c.name;
        // The canvas layer no longer covers the image view with the old picture.
        const auto frame = pixelsOf(*presented());
        // The canvas layer must present a fully clear frame, not the previous photo, so the image
        // view underneath is what is seen.
        EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](const Bgra& p) { return p == Bgra{0, 0, 0, 0}; }))
            << c.name;
        // Nothing renders, and the slider's release adds no older commit.
        log->clear();
        editor->slide(1.2);
        editor->release();
        canvas->renderMirror();
        EXPECT_TRUE(log->steps().empty()) << c.name;
        // The release must not commit the old texture, so there is no commit texture and no third
        // history entry.
        EXPECT_EQ(canvas->commitTexture, nullptr) << c.name;
        EXPECT_EQ(historyCount(), 2u) << c.name;
    }
}

}  // namespace
}  // namespace qmtest
