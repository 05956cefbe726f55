#pragma once

namespace quillmoren {

// The editor screen conforms to it beside CanvasViewDelegate. The canvas keeps
// a weak reference to it and asks it nothing, so it declares no operations;
// the editor adds none either.
class CanvasDataSource {
public:
    virtual ~CanvasDataSource() = default;
};

}  // namespace quillmoren
