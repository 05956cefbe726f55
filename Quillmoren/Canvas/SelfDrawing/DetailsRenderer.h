#pragma once

#include "Quillmoren/Canvas/SelfDrawing/Renderer.h"

namespace quillmoren {

// The details tool's self-drawing renderer: the plain frame, nothing of its own.
class DetailsRenderer : public Renderer {
public:
    using Renderer::Renderer;
};

}  // namespace quillmoren
