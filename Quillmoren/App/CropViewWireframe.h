#pragma once

#include "Quillmoren/Screens/Wireframe.h"

namespace quillmoren {

// The crop screen's navigation object.
class CropViewWireframe : public Wireframe {
public:
    using Wireframe::Wireframe;
};

}  // namespace quillmoren
