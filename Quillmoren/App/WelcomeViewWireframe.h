#pragma once

#include "Quillmoren/Screens/Wireframe.h"

namespace quillmoren {

class Resolver;

// The photo-choice screen's navigation object.
class WelcomeViewWireframe : public Wireframe<Resolver> {
public:
    using Wireframe::Wireframe;
};

}  // namespace quillmoren
