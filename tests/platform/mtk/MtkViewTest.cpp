/*
 * Checks that mtk::View tells its delegate the new drawable size, in pixels, only when a change of
 * frame actually changes that size, and that a scaling transform on a superview leaves the size
 * alone. The pixel size is the frame size in points multiplied by the scale of ui::Screen::main(),
 * which is shared state, so the first test changes it and sets it back before it ends.
 */
#include <gtest/gtest.h>

#include "platform/mtk/View.h"
#include "platform/ui/Screen.h"
#include "platform/testing/Harness.h"

namespace {

class SizeRecorder : public mtk::ViewDelegate {
public:
    // Records each size reported and counts calls to draw.
    void drawableSizeWillChange(mtk::View&, cg::Size size) override { sizes.push_back(size); }
    void draw(mtk::View&) override { ++draws; }
    std::vector<cg::Size> sizes;
    int draws = 0;
};

using MtkViewTest = qmtest::HarnessTest;

TEST_F(MtkViewTest, TellsItsDelegateWhenLayoutChangesTheDrawableSize) {
    ui::Screen::main().setScale(2);
    auto view = std::make_shared<mtk::View>(cg::Rect::zero(), mtl::Device::systemDefault());
    EXPECT_EQ(view->colorPixelFormat(), mtl::PixelFormat::bgra8Unorm);
    EXPECT_EQ(view->sampleCount(), 1u);
    auto recorder = std::make_shared<SizeRecorder>();
    view->setDelegate(recorder);
    view->setFrame({0, 0, 100, 50});
    view->setFrame({10, 10, 100, 50});  // moved only
    ASSERT_EQ(recorder->sizes.size(), 1u);
    // 100 × 50 points at scale 2 gives 200 × 100 pixels; the move that follows has the same size
    // and is not reported.
    EXPECT_EQ(recorder->sizes[0], (cg::Size{200, 100}));
    EXPECT_EQ(view->drawableSize(), (cg::Size{200, 100}));
    recorder.reset();
    view->setFrame({0, 0, 10, 10});  // the delegate is gone: nothing happens
    ui::Screen::main().setScale(0);
}

TEST_F(MtkViewTest, AZoomedSuperviewChangesNoSizeAndNothingDrawsOnTheClock) {
    // A hidden view of a zoomed content view, as a canvas holds one.
    auto content = std::make_shared<ui::View>();
    auto view = std::make_shared<mtk::View>(cg::Rect::zero(), mtl::Device::systemDefault());
    view->setHidden(true);
    content->addSubview(view);
    auto recorder = std::make_shared<SizeRecorder>();
    view->setDelegate(recorder);
    view->setFrame({0, 0, 390, 600});
    content->setTransform(cg::AffineTransform::makeScale(2, 2));
    harness.advance(1);
    ASSERT_EQ(recorder->sizes.size(), 1u);
    // 390 × 600 points at scale 3 gives 1170 × 1800; the 2× transform on content is not applied,
    // and the hidden view draws nothing while the clock advances.
    EXPECT_EQ(recorder->sizes[0], (cg::Size{1170, 1800}));  // the harness's screen scale is 3
    EXPECT_EQ(recorder->draws, 0);
}

}  // namespace
