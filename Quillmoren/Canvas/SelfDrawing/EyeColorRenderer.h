#pragma once

#include "Quillmoren/Canvas/SelfDrawing/Renderer.h"

namespace quillmoren {

// The eye colour tool's self-drawing renderer: the plain frame, nothing of its own.
class EyeColorRenderer : public Renderer {
public:
    using Renderer::Renderer;
};

}  // namespace quillmoren
