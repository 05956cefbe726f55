#pragma once

#include <memory>

#include "Quillmoren/Canvas/Renderers/TurnedBoxRenderer.h"

namespace quillmoren {

// The hips tool: the content between the sides of a turned box is pushed
// outward from its centre line by the amount.
class HipsRendererNew : public TurnedBoxRenderer {
public:
    explicit HipsRendererNew(std::shared_ptr<ContextRenderer> context)
        : TurnedBoxRenderer(std::move(context), "hips_vertex", "hips_rotation_fragment") {}
};

}  // namespace quillmoren
