#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "platform/mtl/Buffer.h"
#include "platform/mtl/RenderPassDescriptor.h"
#include "platform/mtl/RenderPipelineState.h"
#include "platform/ui/Color.h"

// The shared steps of the quad renderers: every renderer keeps its own
// fields and operations and calls these for the parts they have in common.
namespace quillmoren::quad {

// Two 32-bit floats, as the shaders read positions and texture coordinates.
struct Float2 {
    float x, y;
};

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

}  // namespace quillmoren::quad
