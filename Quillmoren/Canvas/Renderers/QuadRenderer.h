#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Quillmoren/Canvas/ContextRenderer.h"
#include "Quillmoren/Canvas/Renderers/QuadPass.h"
#include "Quillmoren/Resources/Shaders/Uniforms.h"
#include "platform/ca/MetalLayer.h"
#include "platform/mtl/Buffer.h"
#include "platform/mtl/RenderPipelineState.h"
#include "platform/mtl/Texture.h"
#include "platform/ns/Semaphore.h"

namespace quillmoren {

// Where a pass puts its quad in its target.
struct QuadFit {
    // The source's sides stretched by these before the aspect fit, so the
    // quad takes the proportions that the effect gives the image.
    double widthFactor = 1, heightFactor = 1;
    // The quad covers the whole target, whatever the proportions.
    bool fill = false;
};

// What sets one quad renderer's passes apart, besides its uniforms.
struct QuadRendererSetup {
    const char* vertexFunctionName = "";
    const char* fragmentFunctionName = "";
    // The texture pass fits and binds firstVertexBuffer instead of
    // secondVertexBuffer (a renderer without a preview).
    bool texturePassUsesFirstVertexBuffer = false;
    // The texture pass binds the source's width and height, in pixels, as
    // vertex bytes 2.
    bool texturePassBindsSourceSize = false;
    // The preview returns once committed and keeps at most one frame on the
    // GPU: the next preview waits for it. Otherwise it waits until the GPU
    // has finished.
    bool previewKeepsOneFrameInFlight = false;
};

// A quad of two triangles textured with a source and fitted to its target
// with the source's aspect ratio kept, drawn into a drawable of a Metal layer
// (the live preview, over transparent bands) or into a texture (a bake or a
// commit, over opaque black bands). Every quad renderer derives from it and
// keeps only its shader functions, its uniforms and the signatures of its
// passes. Buffers and pipeline are built once, at construction; each pass
// rewrites the four positions of its own vertex buffer. Make a renderer whose
// preview keeps a frame in flight with std::make_shared: the frame's
// completion holds it weakly.
class QuadRenderer : public std::enable_shared_from_this<QuadRenderer> {
public:
    QuadRenderer(const QuadRenderer&) = delete;
    QuadRenderer& operator=(const QuadRenderer&) = delete;

    void makeBuffers();
    // The pipeline of the renderer's two functions, or absent (without a
    // message) when the library lacks one of them.
    void makePipelineState();
    // The aspect fit of a source into a target (sizes in pixels).
    void fitVertices(mtl::Buffer& buffer, double sourceWidth, double sourceHeight, double targetWidth,
                     double targetHeight);

    std::shared_ptr<ContextRenderer> context;
    ns::Semaphore semaphore{1};
    std::vector<quad::Float2> vertices = quad::vertices;
    std::vector<quad::Float2> coords = quad::coords;
    std::vector<std::uint16_t> indices = quad::indices;
    std::shared_ptr<mtl::Buffer> firstVertexBuffer;
    std::shared_ptr<mtl::Buffer> secondVertexBuffer;
    std::shared_ptr<mtl::Buffer> coordBuffer;
    std::shared_ptr<mtl::Buffer> indexBuffer;
    std::shared_ptr<mtl::RenderPipelineState> pipelineState;

protected:
    QuadRenderer(std::shared_ptr<ContextRenderer> context, const QuadRendererSetup& setup);
    ~QuadRenderer() = default;

    // The preview: draws into the drawable, cleared to (0, 0, 0, 0), fitted
    // into the drawable layer's drawableSize, and presents it. Nothing is
    // presented without a pipeline, a buffer or a command buffer; a drawable
    // pass that gets no encoder still presents and commits.
    void drawQuad(const std::shared_ptr<ca::MetalDrawable>& drawable,
                  const std::shared_ptr<mtl::Texture>& source, qmshaders::UniformBytes uniforms,
                  const QuadFit& fit = {});
    // The texture pass: draws into the target, cleared to opaque black,
    // keeping the source's row order with `flip` and reversing it without,
    // and returns when the GPU has finished. True when the pass was encoded
    // and committed; false, with the target as it was, when the pipeline or
    // a buffer is missing or no command buffer or encoder was made.
    bool renderQuad(const std::shared_ptr<mtl::Texture>& target, const std::shared_ptr<mtl::Texture>& source,
                    bool flip, qmshaders::UniformBytes uniforms, const QuadFit& fit = {});

private:
    void fitQuad(mtl::Buffer& buffer, const mtl::Texture& source, cg::Size target, const QuadFit& fit);

    QuadRendererSetup setup_;
};

}  // namespace quillmoren
