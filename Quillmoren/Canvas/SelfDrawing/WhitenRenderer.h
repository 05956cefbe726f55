#pragma once

#include "Quillmoren/Canvas/SelfDrawing/Renderer.h"

namespace quillmoren {

// The whiten tool's self-drawing renderer: the plain frame, nothing of its own.
class WhitenRenderer : public Renderer {
public:
    using Renderer::Renderer;
};

}  // namespace quillmoren
