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

    // ---- Drawables in flight (for views that wait for a free drawable) ----
    // Called on the committing thread when the command buffer that presents
    // it is committed: from then on the drawable comes back only through the
    // GPU thread.
    virtual void committed() {}
    // ---- end of drawables in flight ----
};

}  // namespace mtl
