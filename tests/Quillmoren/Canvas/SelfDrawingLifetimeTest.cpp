// Frames in flight on a held GPU, and who keeps the renderers alive.
#include <thread>

#include "Quillmoren/Canvas/SelfDrawing/CanvasRendererController.h"
#include "tests/Quillmoren/Canvas/SelfDrawingTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

using SelfDrawingLifetimeTest = SelfDrawingTest;

TEST_F(SelfDrawingLifetimeTest, AMoveFrameWaitsForThePreviousDisplayToComplete) {
    auto renderer = make<MoveRenderer>();
    source->current = texture(noisePicture(width, height));
    device->holdCommandBuffersForTesting(true);
    view->draw();  // the copy and the display, both held
    EXPECT_EQ(renderer->semaphore.value(), 0);
    const std::size_t shown = presents();

    // When the next frame gets past its wait and asks for the source, the
    // previous display must have been presented and signalled.
    std::size_t presentsAtAsk = 0;
    source->onAsk = [&] { presentsAtAsk = presents(); };
    std::thread next([&] { view->draw(); });
    device->releaseHeldCommandBuffersForTesting();
    device->holdCommandBuffersForTesting(false);
    next.join();
    EXPECT_EQ(presentsAtAsk, shown + 1);
    qmtest::finishGpuWork(*device);
    EXPECT_EQ(renderer->semaphore.value(), 1);
}

TEST_F(SelfDrawingLifetimeTest, AHeldDisplayKeepsItsMoveRendererUntilItsHandlerRan) {
    auto renderer = make<MoveRenderer>();
    source->current = texture(noisePicture(width, height));
    device->holdCommandBuffersForTesting(true);
    renderer->hasChanges = false;
    view->draw();
    const std::weak_ptr<MoveRenderer> weak = renderer;
    renderer.reset();  // the view holds its delegate weakly
    EXPECT_FALSE(weak.expired()) << "the display's handler holds it";
    device->releaseHeldCommandBuffersForTesting();
    device->holdCommandBuffersForTesting(false);
    qmtest::finishGpuWork(*device);
    EXPECT_TRUE(weak.expired());
}

TEST_F(SelfDrawingLifetimeTest, TheControllerHoldsItsRenderersUntilItGoes) {
    auto controller = std::make_unique<CanvasRendererController>(make<Renderer>());
    controller->moveRenderer = make<MoveRenderer>();
    controller->waistRenderer = make<WaisRenderer>();
    controller->highlightRenderer = make<HighlightsRenderer>();
    const std::weak_ptr<Renderer> renderers[] = {controller->renderer, controller->moveRenderer,
                                                 controller->waistRenderer, controller->highlightRenderer};
    for (const auto& weak : renderers) EXPECT_FALSE(weak.expired());
    controller.reset();
    for (const auto& weak : renderers) EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace qmtest
