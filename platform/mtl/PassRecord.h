#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "platform/mtl/Buffer.h"
#include "platform/mtl/ComputePipelineState.h"
#include "platform/mtl/RenderPassDescriptor.h"
#include "platform/mtl/RenderPipelineState.h"
#include "platform/mtl/SamplerState.h"
#include "platform/mtl/ShaderInterface.h"
#include "platform/mtl/Texture.h"

// What encoders record and the GPU thread runs. Internal to the stand-in.
namespace mtl::detail {

// A buffer bound at an offset, or bytes copied at encode time.
struct BufferSlot {
    std::shared_ptr<Buffer> buffer;
    std::size_t offset = 0;
    std::shared_ptr<std::byte[]> bytes;
    std::size_t bytesLength = 0;

    bool bound() const { return (buffer && offset <= buffer->length()) || bytes; }
    shader::BufferArgument argument() const;
};

// The argument table of one stage at the moment of a draw or dispatch.
struct StageBindings {
    std::array<BufferSlot, shader::kMaxBufferSlots> buffers;
    std::array<std::shared_ptr<Texture>, shader::kMaxTextureSlots> textures;
    std::array<std::shared_ptr<SamplerState>, shader::kMaxSamplerSlots> samplers;

    void setBuffer(std::shared_ptr<Buffer> buffer, std::size_t offset, std::size_t index);
    void setBytes(const void* bytes, std::size_t length, std::size_t index);
    void setTexture(std::shared_ptr<Texture> texture, std::size_t index);
    void setSampler(std::shared_ptr<SamplerState> sampler, std::size_t index);

    // Whether the bound arguments satisfy what `function` declares, with
    // vertex ids up to (excluding) `vertexEnd` for per-vertex buffers.
    bool fits(const Function& function, std::size_t vertexEnd) const;
    shader::Arguments arguments() const;
};

struct DrawCommand {
    std::shared_ptr<RenderPipelineState> pipeline;
    StageBindings vertex;
    StageBindings fragment;
    std::optional<Viewport> viewport;
    std::optional<ScissorRect> scissor;
    PrimitiveType primitiveType = PrimitiveType::triangle;
    bool indexed = false;
    std::size_t vertexStart = 0;
    std::size_t vertexCount = 0;
    std::shared_ptr<Buffer> indexBuffer;
    std::size_t indexBufferOffset = 0;
    IndexType indexType = IndexType::uint16;
    std::size_t indexCount = 0;
    // Where an indirect draw finds its index count and first index.
    std::shared_ptr<Buffer> indirectBuffer;
    std::size_t indirectBufferOffset = 0;
};

struct RenderPassRecord {
    RenderPassDescriptor descriptor;
    std::vector<DrawCommand> draws;
};

struct DispatchCommand {
    std::shared_ptr<ComputePipelineState> pipeline;
    StageBindings bindings;
    Size threads;  // launched threads along each axis
};

struct ComputePassRecord {
    std::vector<DispatchCommand> dispatches;
};

struct TextureCopy {
    std::shared_ptr<Texture> source;
    std::shared_ptr<Texture> destination;
};

struct BlitPassRecord {
    std::vector<TextureCopy> copies;
};

using PassRecord = std::variant<RenderPassRecord, ComputePassRecord, BlitPassRecord>;

// Runs one pass on the calling thread, spreading it over `threads` threads.
void runPass(const PassRecord& pass, int threads);

}  // namespace mtl::detail
