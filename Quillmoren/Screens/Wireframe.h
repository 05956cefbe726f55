#pragma once

#include <memory>

namespace quillmoren {

// Base of the screens' navigation objects: holds the composition root through
// which a screen gets the next one. A screen sees the root as `Root`: the
// shell's screens, which stand beside it, as the Resolver itself; the editor,
// below it, as what the editor asks of it (EditorResolver). Each screen keeps
// its wireframe for life.
template <class Root>
class Wireframe {
public:
    explicit Wireframe(std::shared_ptr<Root> resolver) : resolver(std::move(resolver)) {}
    virtual ~Wireframe() = default;

    std::shared_ptr<Root> resolver;
};

}  // namespace quillmoren
