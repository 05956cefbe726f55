#pragma once

#include <memory>

#include "Quillmoren/Canvas/SelfDrawing/Renderer.h"

namespace quillmoren {

// The move brush, which keeps its result: at the first frame with a source
// it makes `bufferTexture` (shader read) and `finalTexture` (shader read and
// render target) of the source's size, kept for its lifetime, and copies the
// source into `finalTexture`. With `hasChanges`, a frame copies
// `finalTexture` into `bufferTexture` and draws the move pass from it into
// `finalTexture`, waiting for it (so moves accumulate); the pass's handler
// sets `hasChanges` false and `_translation` to (0, 0). Every frame then
// shows `finalTexture` in the view's drawable, committed without waiting:
// its handler signals `semaphore`, so the next frame waits for it.
class MoveRenderer : public Renderer {
public:
    using Renderer::Renderer;

    std::shared_ptr<mtl::Texture> bufferTexture;
    std::shared_ptr<mtl::Texture> finalTexture;
    bool hasChanges = false;
    // How far the content under the brush moves, in fractions of the image
    // (y down).
    cg::Point _translation;
    // The image's width over its height, which keeps the brush round.
    float aspectRatio = 1;
    // The brush's centre in fractions of the image (y from its top edge)
    // and its radius as a fraction of the image's height.
    cg::Point touchPoint;
    double touchRadius = 0;
    // Not read by any frame.
    double strength = 0;
    bool shouldApplyEffect = false;
    std::shared_ptr<mtl::RenderPipelineState> movePipelineState;

    void draw(mtk::View& view) override;
    // The plain texture pass of `finalTexture`.
    void encodeFinalTexture(mtl::RenderCommandEncoder& encoder);
    // The move pass reading `bufferTexture`: fragment bytes 0 the touch, 1
    // the radius, 2 the translation, 3 one byte `pushes`, 4 the aspect ratio.
    void encodeMove(mtl::RenderCommandEncoder& encoder, bool pushes);

protected:
    void setup() override;

private:
    std::shared_ptr<mtl::Texture> makeTexture(const mtl::Texture& source, mtl::TextureUsage usage) const;
    // Copies `from` into `to` in a command buffer of its own, not waited for;
    // skipped when no buffer or encoder is made.
    void copy(const std::shared_ptr<mtl::Texture>& from, const std::shared_ptr<mtl::Texture>& to) const;
    // The move pass into finalTexture, waited for; false when no buffer or
    // encoder was made.
    bool applyMove();
    void display(mtk::View& view);
};

}  // namespace quillmoren
