#pragma once

#include "Quillmoren/Screens/Wireframe.h"

namespace quillmoren {

// The photo-choice screen's navigation object.
class WelcomeViewWireframe : public Wireframe {
public:
    using Wireframe::Wireframe;
};

}  // namespace quillmoren
