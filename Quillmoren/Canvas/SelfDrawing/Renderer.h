#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Quillmoren/Canvas/Renderers/ViewQuadResources.h"
#include "Quillmoren/Canvas/SelfDrawing/RendererDataSource.h"
#include "Quillmoren/Resources/Shaders/Uniforms.h"
#include "platform/mtk/View.h"
#include "platform/mtl/Device.h"
#include "platform/mtl/RenderCommandEncoder.h"
#include "platform/ns/Semaphore.h"

namespace quillmoren {

// The self-drawing family (this folder): renderers that a Metal view's own
// display loop draws, frame by frame, as the view's delegate; each is built
// with make<R>(view), and a CanvasRendererController holds one of each kind.
// The canvas never makes them: it draws through the quad renderers of
// Renderers/ when it chooses. Only the tests
// (tests/Quillmoren/Canvas/SelfDrawing*) and a benchmark
// (bench/SelfDrawingFrames.cpp) reach them.
//
// A renderer that draws itself into a Metal view as the view's delegate: at
// every frame it asks its data source for a texture and draws it, upright
// and filling the drawable, through the view's current pass (so the view's
// clear colour shows where nothing is drawn). It carries its own device,
// command queue, shader library, pixel format, sample count and sampler,
// taken from the view it is made for.
//
// This plain frame neither waits for the GPU nor keeps frames in flight.
// Subclasses draw an effect in frames of their own (single-change, brush
// and move frames), gated by `semaphore`: one frame in flight.
//
// Built with make<R>(view): the constructor takes the view's objects, then
// setup() builds the quad's buffers and the pipelines, a subclass's effect
// pipeline included. A shader function the library lacks leaves its
// pipeline absent, silently; a pass without it draws nothing.
class Renderer : public mtk::ViewDelegate,
                 public ViewQuadResources,
                 public std::enable_shared_from_this<Renderer> {
protected:
    // Only make() builds renderers.
    struct Token {
        explicit Token() = default;
    };

public:
    template <class R>
    static std::shared_ptr<R> make(mtk::View& view) {
        auto renderer = std::make_shared<R>(Token{}, view);
        static_cast<Renderer&>(*renderer).setup();
        return renderer;
    }

    Renderer(Token, mtk::View& view);
    ~Renderer() override = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    std::weak_ptr<RendererDataSource> dataSource;
    std::shared_ptr<mtl::RenderPipelineState> texturePipelineState;
    const long maxFramesInFlight = 1;
    ns::Semaphore semaphore{maxFramesInFlight};

    // Nothing: every frame draws over the whole drawable.
    void drawableSizeWillChange(mtk::View& view, cg::Size size) override;
    // The plain frame: the current drawable and pass, the texture pass, the
    // drawable presented and the work committed, even when the pass drew
    // nothing (the drawable then shows the clear colour).
    void draw(mtk::View& view) override;
    // The plain texture pass of the data source's texture; nothing without
    // a data source, a texture, the pipeline or the index buffer.
    virtual void encodeTexture(mtl::RenderCommandEncoder& encoder);

protected:
    // The quad's buffers and the plain pipeline; a subclass adds its own.
    virtual void setup();
    // A pipeline of the family's vertex stage and `fragmentFunction`.
    std::shared_ptr<mtl::RenderPipelineState> makePipeline(const char* fragmentFunction) const;
    // The data source's texture for this frame, or none.
    std::shared_ptr<mtl::Texture> sourceTexture();
    // What every pass binds and draws: the pipeline, vertex buffers 0 and 1,
    // the texture's size as vertex bytes 2 (unless `bindSize` is false),
    // sampler 0, the texture as fragment texture 0, then the effect's
    // uniforms, and the indexed quad. Nothing without the texture, the
    // pipeline or the index buffer.
    void encodeQuad(mtl::RenderCommandEncoder& encoder, const std::shared_ptr<mtl::RenderPipelineState>& pipeline,
                    const std::shared_ptr<mtl::Texture>& texture, qmshaders::UniformBytes uniforms = {},
                    bool bindSize = true);

    // The parts of a frame on the view's drawable: its current drawable and
    // pass, a command buffer of this renderer's queue and an encoder for the
    // pass. Empty (absent command buffer) when any is missing.
    struct DrawableFrame {
        std::shared_ptr<ca::MetalDrawable> drawable;
        std::shared_ptr<mtl::CommandBuffer> commandBuffer;
        std::shared_ptr<mtl::RenderCommandEncoder> encoder;
        explicit operator bool() const { return static_cast<bool>(encoder); }
    };
    DrawableFrame beginDrawableFrame(mtk::View& view);
    // Ends the frame's pass, presents its drawable and commits it with a
    // handler that holds the renderer and signals `semaphore`; returns the
    // committed buffer.
    std::shared_ptr<mtl::CommandBuffer> presentSignalling(const DrawableFrame& frame);
};

}  // namespace quillmoren
