#pragma once

#include <memory>

#include "Quillmoren/App/OnboardContentToolsView.h"

namespace quillmoren {

class OnboardContentViewB;

class OnboardContentViewBDelegate {
public:
    virtual ~OnboardContentViewBDelegate() = default;
    virtual void onboardContentViewBDidTapContinue(OnboardContentViewB& view) = 0;
};

// The onboarding's second page: the face tools, lined up on the right, the
// illustration in the bottom-left corner.
class OnboardContentViewB : public OnboardContentToolsView {
public:
    explicit OnboardContentViewB(Token);
    // Stops the program.
    explicit OnboardContentViewB(const ns::Coder& coder);

    std::weak_ptr<OnboardContentViewBDelegate> delegate;

    void didTapContinueButton() override;
};

}  // namespace quillmoren
