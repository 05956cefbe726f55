/*
 * When constructed, builds four buffers holding the fixed quad's positions, the coordinate and
 * index buffers, two point buffers and three pipelines from the context. No method here writes to
 * them or draws with them.
 */
#include "Quillmoren/Canvas/Renderers/MoveRendererNew.h"

namespace quillmoren {

MoveRendererNew::MoveRendererNew(std::shared_ptr<ContextRenderer> context) : context(std::move(context)) {
    makeBuffers();
    makePipelineState();
}

void MoveRendererNew::makeBuffers() {
    firstVertexBuffer = quad::makeBuffer(*context, vertices);
    secondVertexBuffer = quad::makeBuffer(*context, vertices);
    thirdVertexBuffer = quad::makeBuffer(*context, vertices);
    originalVertexBuffer = quad::makeBuffer(*context, vertices);
    coordBuffer = quad::makeBuffer(*context, coords);
    indexBuffer = quad::makeBuffer(*context, indices);
    // Room for pointCapacity (1000) two-float points, made by length alone, with no contents
    // copied in.
    touchPointBuffer = context->device->makeBuffer(pointCapacity * sizeof(quad::Float2));
    movePointBuffer = context->device->makeBuffer(pointCapacity * sizeof(quad::Float2));
}

void MoveRendererNew::makePipelineState() {
    pipelineState = quad::makePipelineState(*context, "move_vertex", "move_fragment");
    pipelineState2 = quad::makePipelineState(*context, "move_vertex2", "move_fragment2");
    pipelineState3 = quad::makePipelineState(*context, "move_vertex3", "move_fragment3");
}

}  // namespace quillmoren
