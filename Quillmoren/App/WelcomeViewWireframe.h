#pragma once

#include "Quillmoren/App/Wireframe.h"

namespace quillmoren {

// The photo-choice screen's navigation object.
class WelcomeViewWireframe : public Wireframe {
public:
    using Wireframe::Wireframe;
};

}  // namespace quillmoren
