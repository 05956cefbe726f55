#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Canvas/QuadRenderer.h"
#include "platform/ca/MetalLayer.h"
#include "platform/mtl/CommandBuffer.h"

// The encoding steps that the effect renderers share once their quad is
// fitted: a command buffer, one encoder drawing the textured quad with the
// effect's uniforms as fragment bytes 0, 1, …, and nothing else.
namespace quillmoren::quad {

// One uniform: its bytes are copied into the pass when it is encoded.
struct Uniform {
    template <typename T>
    Uniform(const T& value) : data(&value), length(sizeof(T)) {}  // NOLINT: uniforms convert implicitly
    const void* data;
    std::size_t length;
};

struct QuadPass {
    mtl::RenderPassDescriptor descriptor;
    std::shared_ptr<mtl::RenderPipelineState> pipeline;
    std::shared_ptr<mtl::Buffer> vertexBuffer, coordBuffer, indexBuffer;
    std::shared_ptr<mtl::Texture> source;
    // The flipped viewport of a texture pass that keeps the rows' order.
    std::optional<mtl::Viewport> viewport;
    // The source's width and height as vertex bytes 2, where a renderer binds them.
    std::optional<Float2> sourceSize;
};

// Makes a command buffer on the context's queue and encodes the pass into it.
// Absent, with nothing encoded, when the queue gives no command buffer or the
// pipeline or the index buffer is missing. When no encoder can be made the
// command buffer comes back empty, so the caller still presents and commits.
std::shared_ptr<mtl::CommandBuffer> encodeQuadPass(const ContextRenderer& context, const QuadPass& pass,
                                                   std::initializer_list<Uniform> uniforms);

// The source's size as the shaders take it.
Float2 sizeOf(const mtl::Texture& texture);

// The size a preview fits its quad into: the drawable layer's drawableSize,
// or the drawable's own texture once the layer is gone.
cg::Size fitSizeOf(const ca::MetalDrawable& drawable);

}  // namespace quillmoren::quad
