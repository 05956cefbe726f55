#pragma once

#include "Quillmoren/App/Wireframe.h"

namespace quillmoren {

// The splash screen's navigation object; it navigates nowhere itself.
class SplashViewWireframe : public Wireframe {
public:
    using Wireframe::Wireframe;
};

}  // namespace quillmoren
