#pragma once

#include "Quillmoren/Canvas/SelfDrawing/Renderer.h"

namespace quillmoren {

// The dark circle tool's self-drawing renderer: the plain frame, nothing of its own.
class DarkcircleRenderer : public Renderer {
public:
    using Renderer::Renderer;
};

}  // namespace quillmoren
