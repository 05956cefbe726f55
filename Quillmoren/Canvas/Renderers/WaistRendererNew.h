#pragma once

#include <memory>

#include "Quillmoren/Canvas/Renderers/TurnedBoxRenderer.h"

namespace quillmoren {

// The nose and waist tools: the content between the sides of a turned box is
// drawn toward its centre line by the amount.
class WaistRendererNew : public TurnedBoxRenderer {
public:
    explicit WaistRendererNew(std::shared_ptr<ContextRenderer> context)
        : TurnedBoxRenderer(std::move(context), "waist_vertex", "waist_rotation_fragment") {}
};

}  // namespace quillmoren
