#pragma once

namespace mtl {

// Something a command buffer presents once its work is done (a Metal layer's
// drawable).
class Drawable {
public:
    virtual ~Drawable() = default;
    // Shows the drawable's contents. A command buffer calls it on the GPU
    // thread after its passes have run and before its completion handlers.
    virtual void present() = 0;
};

}  // namespace mtl
