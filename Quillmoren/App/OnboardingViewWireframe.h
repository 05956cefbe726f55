#pragma once

#include "Quillmoren/Screens/Wireframe.h"

namespace quillmoren {

class Resolver;

// The onboarding's navigation object; it navigates nowhere itself.
class OnboardingViewWireframe : public Wireframe<Resolver> {
public:
    using Wireframe::Wireframe;
};

}  // namespace quillmoren
