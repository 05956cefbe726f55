/*
 * Draws one frame per call behind the semaphore, encoding either the effect or the plain texture,
 * then blocks until the GPU finishes.
 */
#include "Quillmoren/Canvas/SelfDrawing/BrushRenderer.h"

#include "platform/mtl/CommandBuffer.h"

namespace quillmoren {

void BrushRenderer::draw(mtk::View& view) {
    semaphore.wait();
    // Each early return signals, so the wait above stays matched.
    if (!sourceTexture()) return semaphore.signal();
    const DrawableFrame frame = beginDrawableFrame(view);
    if (!frame) return semaphore.signal();
    if (shouldApplyEffect) {
        encodeEffect(*frame.encoder);
    } else {
        encodeTexture(*frame.encoder);
    }
    presentSignalling(frame)->waitUntilCompleted();
}

}  // namespace quillmoren
