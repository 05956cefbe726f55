/*
 * Runs the move brush's frame in order. It makes two source-sized textures once and seeds the
 * result with the source. When there is a move, it copies the result and applies the move into it,
 * waiting for the GPU. It then displays the result without waiting. Copies and passes go on the
 * same command queue, which orders each copy before the pass that reads it. The textures are not
 * remade when the source's size changes.
 */
#include "Quillmoren/Canvas/SelfDrawing/MoveRenderer.h"

#include "Quillmoren/Resources/Shaders/SelfDrawingUniforms.h"
#include "platform/mtl/CommandBuffer.h"
#include "platform/ns/SharedSelf.h"

namespace quillmoren {

void MoveRenderer::setup() {
    Renderer::setup();
    movePipelineState = makePipeline("view_move_fragment");
}

// Uses the renderer's pixel format, not the source's, and no mipmaps; gives null without a device.
std::shared_ptr<mtl::Texture> MoveRenderer::makeTexture(const mtl::Texture& source, mtl::TextureUsage usage) const {
    auto descriptor =
        mtl::TextureDescriptor::texture2DDescriptor(pixelFormat, source.width(), source.height(), false);
    descriptor.usage = usage;
    return device ? device->makeTexture(descriptor) : nullptr;
}

void MoveRenderer::copy(const std::shared_ptr<mtl::Texture>& from, const std::shared_ptr<mtl::Texture>& to) const {
    const auto commandBuffer = commandQueue ? commandQueue->makeCommandBuffer() : nullptr;
    const auto blit = commandBuffer ? commandBuffer->makeBlitCommandEncoder() : nullptr;
    // Without a blit encoder the copy is skipped, so the destination keeps its old contents.
    if (!blit) return;
    blit->copy(from, to);
    blit->endEncoding();
    commandBuffer->commit();
}

void MoveRenderer::draw(mtk::View& view) {
    semaphore.wait();
    const auto source = sourceTexture();
    // Signalling here frees the one in-flight slot when there is nothing to draw.
    if (!source) return semaphore.signal();
    // Made once, sized from the first source seen.
    if (!bufferTexture) bufferTexture = makeTexture(*source, mtl::TextureUsage::shaderRead);
    if (!finalTexture) {
        finalTexture = makeTexture(*source, mtl::TextureUsage::shaderRead | mtl::TextureUsage::renderTarget);
        // Seeds the result with the source, so the first display shows the unmoved image.
        if (finalTexture) copy(source, finalTexture);
    }
    // If either texture could not be made, the frame shows nothing and frees the slot.
    if (!bufferTexture || !finalTexture) return semaphore.signal();
    if (hasChanges) {
        // The queue runs the copy before the pass: each move reads the
        // previous result and writes the next.
        copy(finalTexture, bufferTexture);
        // A pass that fails before commit has no handler, so `hasChanges` stays true and the next
        // frame copies and tries again.
        if (!applyMove()) return semaphore.signal();
    }
    // Also reached without changes, so the view keeps showing the last result.
    display(view);
}

bool MoveRenderer::applyMove() {
    const auto commandBuffer = commandQueue ? commandQueue->makeCommandBuffer() : nullptr;
    if (!commandBuffer) return false;
    mtl::RenderPassDescriptor pass;
    auto& attachment = pass.colorAttachments[0];
    attachment.texture = finalTexture;
    attachment.loadAction = mtl::LoadAction::clear;
    attachment.storeAction = mtl::StoreAction::store;
    attachment.clearColor = {0, 0, 0, 1};
    const auto encoder = commandBuffer->makeRenderCommandEncoder(pass);
    if (!encoder) return false;
    // This frame always sends `pushes` as true.
    encodeMove(*encoder, true);
    encoder->endEncoding();
    // Captures the renderer weakly, so one released before completion is not kept alive, and the
    // reset is skipped.
    commandBuffer->addCompletedHandler([weak = ns::weakSelf(this)](mtl::CommandBuffer&) {
        if (const auto renderer = weak.lock()) {
            renderer->hasChanges = false;
            renderer->_translation = {0, 0};
        }
    });
    commandBuffer->commit();
    // After the wait the handler has run, so `hasChanges` and `_translation` are reset before the
    // display pass is encoded.
    commandBuffer->waitUntilCompleted();
    return true;
}

void MoveRenderer::display(mtk::View& view) {
    const DrawableFrame frame = beginDrawableFrame(view);
    // No frame means no handler will signal, so it signals here.
    if (!frame) return semaphore.signal();
    encodeFinalTexture(*frame.encoder);
    presentSignalling(frame);  // not waited for: the next frame's wait is
}

void MoveRenderer::encodeFinalTexture(mtl::RenderCommandEncoder& encoder) {
    // No uniforms: the plain texture pipeline over the accumulated result.
    encodeQuad(encoder, texturePipelineState, finalTexture);
}

void MoveRenderer::encodeMove(mtl::RenderCommandEncoder& encoder, bool pushes) {
    // Narrows the double geometry to floats for the shader.
    const qmshaders::MoveUniforms uniforms{
        {static_cast<float>(touchPoint.x), static_cast<float>(touchPoint.y)},
        static_cast<float>(touchRadius),
        {static_cast<float>(_translation.x), static_cast<float>(_translation.y)},
        pushes,
        aspectRatio};
    // Reads `bufferTexture`, the copy of the last result, while the pass writes `finalTexture`, so
    // no pass samples its own target.
    encodeQuad(encoder, movePipelineState, bufferTexture, qmshaders::UniformBytes::of(uniforms));
}

}  // namespace quillmoren
