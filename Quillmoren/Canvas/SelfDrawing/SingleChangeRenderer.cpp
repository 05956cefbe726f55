#include "Quillmoren/Canvas/SelfDrawing/SingleChangeRenderer.h"

#include "platform/mtl/CommandBuffer.h"
#include "platform/ns/SharedSelf.h"

namespace quillmoren {

void SingleChangeRenderer::draw(mtk::View& view) {
    semaphore.wait();
    if (!hasChanges) return semaphore.signal();
    const DrawableFrame frame = beginDrawableFrame(view);
    const auto texture = frame ? sourceTexture() : nullptr;
    // Stopping here drops the encoder unended (its pass is discarded) and
    // leaves the drawable unpresented, for the pool to take back.
    if (!texture || !effectPipeline() || !indexBuffer) return semaphore.signal();
    encodeEffect(*frame.encoder, texture);
    frame.encoder->endEncoding();
    frame.commandBuffer->present(frame.drawable);
    frame.commandBuffer->addCompletedHandler([weak = ns::weakSelf(this)](mtl::CommandBuffer&) {
        if (const auto renderer = weak.lock()) {
            renderer->hasChanges = false;
            renderer->semaphore.signal();
        }
    });
    frame.commandBuffer->commit();
    frame.commandBuffer->waitUntilCompleted();
}

}  // namespace quillmoren
