/*
 * Draws one frame into the view's drawable, with the effect or with the plain texture as
 * shouldApplyEffect chooses, presents it and waits until the GPU has finished.
 */
#include "Quillmoren/Canvas/BrushRenderer.h"

#include "platform/mtl/CommandBuffer.h"

namespace quillmoren {

void BrushRenderer::draw(mtk::View& view) {
    semaphore.wait();
    if (!sourceTexture()) return semaphore.signal();
    const DrawableFrame frame = beginDrawableFrame(view);
    if (!frame) return semaphore.signal();
    if (shouldApplyEffect) {
        encodeEffect(*frame.encoder);
    } else {
        encodeTexture(*frame.encoder);
    }
    frame.encoder->endEncoding();
    frame.commandBuffer->present(frame.drawable);
    frame.commandBuffer->addCompletedHandler(
        [renderer = self<BrushRenderer>()](mtl::CommandBuffer&) { renderer->semaphore.signal(); });
    frame.commandBuffer->commit();
    frame.commandBuffer->waitUntilCompleted();
}

}  // namespace quillmoren
