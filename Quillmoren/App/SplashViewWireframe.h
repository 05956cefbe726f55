#pragma once

#include "Quillmoren/Screens/Wireframe.h"

namespace quillmoren {

class Resolver;

// The splash screen's navigation object; it navigates nowhere itself.
class SplashViewWireframe : public Wireframe<Resolver> {
public:
    using Wireframe::Wireframe;
};

}  // namespace quillmoren
