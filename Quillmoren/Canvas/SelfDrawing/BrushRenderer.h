#pragma once

#include <memory>

#include "Quillmoren/Canvas/SelfDrawing/BrushTouch.h"
#include "Quillmoren/Canvas/SelfDrawing/Renderer.h"

namespace quillmoren {

// A renderer of a brush that is drawn while the finger moves (grow, shrink):
// each frame waits on `semaphore`, checks that the data source has a
// texture, and draws the brush's effect pass when `shouldApplyEffect` is
// true, else the plain texture pass (either fetches the texture again);
// then presents and commits with a handler that signals, and returns once
// the GPU is done. Without a texture, a drawable, a pass, a command buffer
// or an encoder it presents nothing and signals at once.
class BrushRenderer : public Renderer, public BrushTouch {
public:
    using Renderer::Renderer;

    bool shouldApplyEffect = false;

    void draw(mtk::View& view) override;

protected:
    virtual void encodeEffect(mtl::RenderCommandEncoder& encoder) = 0;
};

}  // namespace quillmoren
