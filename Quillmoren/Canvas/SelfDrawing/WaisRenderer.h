#pragma once

#include "Quillmoren/Canvas/SelfDrawing/Renderer.h"

namespace quillmoren {

// The waist tool's self-drawing renderer: the plain frame. Its two fields
// are kept for whoever sets them; no frame reads them.
class WaisRenderer : public Renderer {
public:
    using Renderer::Renderer;

    double strength = 0;
    bool hasChanges = false;
};

}  // namespace quillmoren
