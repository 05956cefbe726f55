#pragma once

#include "Quillmoren/Canvas/CanvasView.h"
#include "platform/testing/RealWindow.h"
#include "platform/ui/View.h"

namespace qmtest {

// A click on the middle of `view`, through the X server.
inline void click(RealWindow& real, const ui::View& view) {
    const cg::Rect r = view.convertTo(view.bounds(), nullptr);
    real.press({r.midX(), r.midY()});
    real.release({r.midX(), r.midY()});
}

// Lets every GPU frame of `canvas` reach its layer, then the window paint it.
inline void showCanvas(RealWindow& real, const quillmoren::CanvasView& canvas) {
    auto commandBuffer = canvas.context->commandQueue->makeCommandBuffer();
    commandBuffer->commit();
    commandBuffer->waitUntilCompleted();
    real.waitForPaint();
}

}  // namespace qmtest
