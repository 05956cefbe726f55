#pragma once

#include <memory>

#include "Quillmoren/App/OnboardContentToolsView.h"

namespace quillmoren {

class OnboardContentViewC;

class OnboardContentViewCDelegate {
public:
    virtual ~OnboardContentViewCDelegate() = default;
    virtual void onboardContentViewCDidTapContinue(OnboardContentViewC& view) = 0;
};

// The onboarding's third and last page: the body tools, lined up on the
// left, the illustration in the bottom-right corner.
class OnboardContentViewC : public OnboardContentToolsView {
public:
    explicit OnboardContentViewC(Token);
    // Stops the program.
    explicit OnboardContentViewC(const ns::Coder& coder);

    std::weak_ptr<OnboardContentViewCDelegate> delegate;

    void didTapContinueButton() override;
};

}  // namespace quillmoren
