#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Resources/Shaders/Uniforms.h"
#include "platform/ca/MetalLayer.h"
#include "platform/mtl/Buffer.h"
#include "platform/mtl/CommandBuffer.h"
#include "platform/mtl/RenderPassDescriptor.h"
#include "platform/mtl/RenderPipelineState.h"
#include "platform/ui/Color.h"

// The fixed quad and the steps of one pass over it, shared by every renderer
// that draws a textured quad.
namespace quillmoren::quad {

// Two 32-bit floats, as the shaders read positions, texture coordinates and
// points of uniforms.
using Float2 = qmshaders::float2;

// The fixed quad: top-left, bottom-left, bottom-right, top-right, with the
// coordinates of textures that hold the image bottom-up.
inline const std::vector<Float2> vertices{{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
inline const std::vector<Float2> coords{{0, 1}, {0, 0}, {1, 0}, {1, 1}};
inline const std::vector<std::uint16_t> indices{0, 1, 2, 0, 2, 3};

// A shared buffer holding a copy of `values`; absent when empty.
template <typename T>
std::shared_ptr<mtl::Buffer> makeBuffer(const ContextRenderer& context, const std::vector<T>& values) {
    return context.device->makeBuffer(values.data(), values.size() * sizeof(T));
}

// The render pipeline of two library functions with source-alpha blending
// of colour (and, when `blendAlpha`, of alpha; otherwise alpha is written as
// it comes). Absent, without a message, when a function is missing or they
// do not fit.
std::shared_ptr<mtl::RenderPipelineState> makePipelineState(const ContextRenderer& context,
                                                            const std::string& vertexFunction,
                                                            const std::string& fragmentFunction,
                                                            bool blendAlpha = true);
// The same for a device, library, pixel format and sample count of one's own.
std::shared_ptr<mtl::RenderPipelineState> makePipelineState(mtl::Device& device, const mtl::Library& library,
                                                            mtl::PixelFormat pixelFormat, std::size_t sampleCount,
                                                            const std::string& vertexFunction,
                                                            const std::string& fragmentFunction,
                                                            bool blendAlpha = true);

// The aspect fit: rewrites the buffer's four positions so the quad keeps the
// source's aspect ratio, spans the target along one axis and is centred on
// the other.
void fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight, double targetWidth,
                 double targetHeight);
// Writes (−sx, sy), (−sx, −sy), (sx, −sy), (sx, sy) over the buffer's positions.
void writeVertices(mtl::Buffer& buffer, float sx, float sy);

// A pass on `texture` that clears it to `clearColor` and stores the result.
mtl::RenderPassDescriptor passDescriptor(std::shared_ptr<mtl::Texture> texture, const ui::Color& clearColor);

// The vertically flipped viewport that keeps the source's row order in a
// texture pass.
mtl::Viewport flippedViewport(const mtl::Texture& target);

// The source's size as the shaders take it.
Float2 sizeOf(const mtl::Texture& texture);

// A point or a size of the canvas as two 32-bit floats of a uniform.
inline Float2 float2Of(cg::Point point) {
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}
inline Float2 float2Of(cg::Size size) {
    return {static_cast<float>(size.width), static_cast<float>(size.height)};
}

// The size a preview fits its quad into: the drawable layer's drawableSize,
// or the drawable's own texture once the layer is gone.
cg::Size fitSizeOf(const ca::MetalDrawable& drawable);

// One draw of the textured quad.
struct QuadPass {
    mtl::RenderPassDescriptor descriptor;
    std::shared_ptr<mtl::RenderPipelineState> pipeline;
    std::shared_ptr<mtl::Buffer> vertexBuffer, coordBuffer, indexBuffer;
    std::shared_ptr<mtl::Texture> source;
    // The flipped viewport of a texture pass that keeps the rows' order.
    std::optional<mtl::Viewport> viewport;
    // The source's width and height as vertex bytes 2, where a renderer binds them.
    std::optional<Float2> sourceSize;
    // The effect's uniforms, bound as fragment bytes slot by slot.
    qmshaders::UniformBytes uniforms;
};

struct EncodedPass {
    // Absent when the queue gives none or the pipeline or the index buffer is
    // missing: nothing is encoded then.
    std::shared_ptr<mtl::CommandBuffer> commandBuffer;
    // Whether an encoder was made and the quad drawn with it; without one the
    // command buffer is left empty.
    bool drawn = false;
};

// Makes a command buffer on the context's queue and encodes the pass into it.
EncodedPass encodeQuadPass(const ContextRenderer& context, const QuadPass& pass);

// Hands the owner's semaphore back once the command buffer has completed,
// unless the owner is gone by then: one frame in flight.
template <typename Owner>
void signalWhenCompleted(mtl::CommandBuffer& commandBuffer, std::weak_ptr<Owner> owner) {
    commandBuffer.addCompletedHandler([owner = std::move(owner)](mtl::CommandBuffer&) {
        if (const auto alive = owner.lock()) alive->semaphore.signal();
    });
}

}  // namespace quillmoren::quad
