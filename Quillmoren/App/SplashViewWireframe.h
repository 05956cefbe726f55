#pragma once

#include "Quillmoren/Screens/Wireframe.h"

namespace quillmoren {

// The splash screen's navigation object; it navigates nowhere itself.
class SplashViewWireframe : public Wireframe {
public:
    using Wireframe::Wireframe;
};

}  // namespace quillmoren
