#pragma once

namespace quillmoren {

// The onboarding's model; it holds nothing.
class OnboardingViewModel {};

}  // namespace quillmoren
