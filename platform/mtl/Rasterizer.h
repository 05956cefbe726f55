#pragma once

#include "platform/mtl/PassRecord.h"

namespace mtl::detail {

// Runs a render pass: the clear, then each draw in order. A draw shades its
// vertices, then splits the target's rows into bands that the threads take
// one at a time; within a band every triangle is drawn in order, so the
// result does not depend on the number of threads.
//
// Coverage is taken at pixel centres with vertices snapped to 1/256 pixel and
// a top-left rule: an edge shared by two triangles covers each pixel centre on
// it exactly once. Triangles of either winding are drawn (no culling).
// Varyings are interpolated linearly across the window. Draws whose arguments
// do not fit what their functions declare are skipped.
void runRenderPass(const RenderPassRecord& pass, int threads);

}  // namespace mtl::detail
