#pragma once

#include "Quillmoren/App/Wireframe.h"

namespace quillmoren {

// The editor screen's navigation object.
class EditorViewWireframe : public Wireframe {
public:
    using Wireframe::Wireframe;
};

}  // namespace quillmoren
