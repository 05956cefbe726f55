#pragma once

#include "Quillmoren/Canvas/SelfDrawing/Renderer.h"

namespace quillmoren {

// The smooth tool's self-drawing renderer: the plain frame, nothing of its own.
class SmoothRenderer : public Renderer {
public:
    using Renderer::Renderer;
};

}  // namespace quillmoren
