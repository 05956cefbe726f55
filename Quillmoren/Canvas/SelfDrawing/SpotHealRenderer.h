#pragma once

#include "Quillmoren/Canvas/SelfDrawing/Renderer.h"

namespace quillmoren {

// The spot heal tool's self-drawing renderer: the plain frame, nothing of its own.
class SpotHealRenderer : public Renderer {
public:
    using Renderer::Renderer;
};

}  // namespace quillmoren
