#pragma once

#include <memory>

namespace mtl {
class Texture;
}

namespace quillmoren {

class Renderer;

// Supplies a self-drawing renderer with the texture to draw, frame by frame.
// Renderers hold it weakly.
class RendererDataSource {
public:
    virtual ~RendererDataSource() = default;
    // The texture `renderer` draws this frame, or none.
    virtual std::shared_ptr<mtl::Texture> texture(Renderer& renderer) = 0;
};

}  // namespace quillmoren
