#pragma once

#include <memory>

namespace quillmoren {

class Resolver;

// Base of the screens' navigation objects: holds the composition root through
// which a screen gets the next one. Each screen keeps its wireframe for life.
class Wireframe {
public:
    explicit Wireframe(std::shared_ptr<Resolver> resolver) : resolver(std::move(resolver)) {}
    virtual ~Wireframe() = default;

    std::shared_ptr<Resolver> resolver;
};

}  // namespace quillmoren
