/*
 * When constructed, builds two position buffers, the coordinate and index buffers and one pipeline
 * from the setup. It then runs the two passes subclasses call: drawQuad for a preview into a
 * drawable and renderQuad into a texture. Each pass fits the quad's positions to its target before
 * encoding, so a position buffer is rewritten every time. Previews clear to transparent and
 * texture passes to opaque black. Only the preview may leave a frame in flight, guarded by the
 * semaphore.
 */
#include "Quillmoren/Canvas/Renderers/QuadRenderer.h"

namespace quillmoren {

// setup_ is initialised before the body runs, so makePipelineState can read the shader names from
// it.
QuadRenderer::QuadRenderer(std::shared_ptr<ContextRenderer> context, const QuadRendererSetup& setup)
    : context(std::move(context)), setup_(setup) {
    makeBuffers();
    makePipelineState();
}

void QuadRenderer::makeBuffers() {
    firstVertexBuffer = quad::makeBuffer(*context, vertices);
    secondVertexBuffer = quad::makeBuffer(*context, vertices);
    coordBuffer = quad::makeBuffer(*context, coords);
    indexBuffer = quad::makeBuffer(*context, indices);
}

void QuadRenderer::makePipelineState() {
    pipelineState = quad::makePipelineState(*context, setup_.vertexFunctionName, setup_.fragmentFunctionName);
}

void QuadRenderer::fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight,
                               double targetWidth, double targetHeight) {
    quad::fitVertices(buffer, sourceWidth, sourceHeight, targetWidth, targetHeight);
}

void QuadRenderer::fitQuad(mtl::Buffer& buffer, const mtl::Texture& source, cg::Size target,
                           const QuadFit& fit) {
    // Fill ignores both sizes and writes the full ±1 quad.
    if (fit.fill) {
        quad::writeVertices(buffer, 1, 1);
        return;
    }
    // The factors scale the source's pixel size before the aspect fit; for example, widthFactor
    // 0.5 makes a 1000×500 source fit as if it were square.
    fitVertices(buffer, static_cast<double>(source.width()) * fit.widthFactor,
                static_cast<double>(source.height()) * fit.heightFactor, target.width, target.height);
}

void QuadRenderer::drawQuad(const std::shared_ptr<ca::MetalDrawable>& drawable,
                            const std::shared_ptr<mtl::Texture>& source, qmshaders::UniformBytes uniforms,
                            const QuadFit& fit) {
    // With one frame in flight, the previous frame may still read the
    // positions: wait for it before rewriting them, and hand the semaphore
    // back whenever no frame goes to the GPU.
    const bool oneFrameInFlight = setup_.previewKeepsOneFrameInFlight;
    if (oneFrameInFlight) semaphore.wait();
    const auto noFrame = [&] {
        if (oneFrameInFlight) semaphore.signal();
    };
    // Each early return goes through noFrame, so a semaphore taken above is given back.
    if (!firstVertexBuffer || !coordBuffer || !drawable || !source) return noFrame();
    auto descriptor = quad::passDescriptor(drawable->texture(), ui::Color::clear());
    fitQuad(*firstVertexBuffer, *source, quad::fitSizeOf(*drawable), fit);
    const auto pass =
        quad::encodeQuadPass(*context, {std::move(descriptor), pipelineState, firstVertexBuffer, coordBuffer,
                                        indexBuffer, source, std::nullopt, std::nullopt, uniforms});
    // Only a missing command buffer counts as no frame. Once a command buffer exists, it is
    // presented and committed even if nothing was drawn into it.
    if (!pass.commandBuffer) return noFrame();
    pass.commandBuffer->present(drawable);
    if (oneFrameInFlight) {
        // The handler holds the renderer weakly, which needs it to be owned by a shared_ptr. The
        // next preview blocks at the wait above until this one completes.
        quad::signalWhenCompleted(*pass.commandBuffer, weak_from_this());
        pass.commandBuffer->commit();
        return;
    }
    pass.commandBuffer->commit();
    pass.commandBuffer->waitUntilCompleted();
}

bool QuadRenderer::renderQuad(const std::shared_ptr<mtl::Texture>& target,
                              const std::shared_ptr<mtl::Texture>& source, bool flip,
                              qmshaders::UniformBytes uniforms, const QuadFit& fit) {
    // When the second buffer is chosen, a texture pass rewrites positions that a preview in flight
    // is not reading.
    const auto& positions = setup_.texturePassUsesFirstVertexBuffer ? firstVertexBuffer : secondVertexBuffer;
    if (!positions || !coordBuffer || !target || !source) return false;
    const cg::Size targetSize{static_cast<double>(target->width()), static_cast<double>(target->height())};
    fitQuad(*positions, *source, targetSize, fit);
    quad::QuadPass pass{
        quad::passDescriptor(target, ui::Color::black()),
        pipelineState,
        positions,
        coordBuffer,
        indexBuffer,
        source,
        flip ? std::optional(quad::flippedViewport(*target)) : std::nullopt,
        setup_.texturePassBindsSourceSize ? std::optional(quad::sizeOf(*source)) : std::nullopt,
        uniforms};
    const auto encoded = quad::encodeQuadPass(*context, pass);
    // Without an encoder nothing was drawn: nothing is committed.
    if (!encoded.drawn) return false;
    encoded.commandBuffer->commit();
    // Blocking here means the target holds the result on return, and the next call may rewrite the
    // position buffer.
    encoded.commandBuffer->waitUntilCompleted();
    return true;
}

}  // namespace quillmoren
