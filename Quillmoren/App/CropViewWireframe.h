#pragma once

#include "Quillmoren/Screens/Wireframe.h"

namespace quillmoren {

class Resolver;

// The crop screen's navigation object.
class CropViewWireframe : public Wireframe<Resolver> {
public:
    using Wireframe::Wireframe;
};

}  // namespace quillmoren
