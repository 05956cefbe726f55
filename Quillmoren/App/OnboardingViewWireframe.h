#pragma once

#include "Quillmoren/Screens/Wireframe.h"

namespace quillmoren {

// The onboarding's navigation object; it navigates nowhere itself.
class OnboardingViewWireframe : public Wireframe {
public:
    using Wireframe::Wireframe;
};

}  // namespace quillmoren
