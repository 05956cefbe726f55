/*
 * Creates the quad's position, coordinate and index buffers and the mirror pipeline from the
 * context when it is constructed. Nothing here encodes a pass, so the fields stay as they were
 * built.
 */
#include "Quillmoren/Canvas/Renderers/MirrorRenderer.h"

namespace quillmoren {

MirrorRenderer::MirrorRenderer(std::shared_ptr<ContextRenderer> context) : context(std::move(context)) {
    makeBuffers();
    makePipelineState();
}

void MirrorRenderer::makeBuffers() {
    vertexBuffer = quad::makeBuffer(*context, vertices);
    coordBuffer = quad::makeBuffer(*context, coords);
    indexBuffer = quad::makeBuffer(*context, indices);
}

void MirrorRenderer::makePipelineState() {
    pipelineState = quad::makePipelineState(*context, "mirror_vertex", "mirror_fragment");
}

}  // namespace quillmoren
