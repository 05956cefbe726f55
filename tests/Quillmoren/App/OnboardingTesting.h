#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Quillmoren/App/OnboardingViewController.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Window.h"

namespace ui {
class Button;
}

namespace qmtest {

using namespace quillmoren;

// Counts the onboarding's reports that its last page is done.
class FinishRecorder : public OnboardingViewControllerDelegate {
public:
    void onboardingDidFinish(OnboardingViewController& controller) override {
        finished.push_back(&controller);
    }
    std::vector<OnboardingViewController*> finished;
};

// The onboarding filling a window of the main screen's size, with a finger
// on that window.
class OnboardingTest : public qmtest::HarnessTest {
protected:
    void show();
    // Lets the pager's animated moves end.
    void settle() { harness.advance(1.0); }

    OnboardContentViewA& pageA() const;
    OnboardContentToolsView& toolsPage(std::size_t index) const;
    ui::Button& continueButton(std::size_t page) const;
    // Taps "Continue" on `page` where it is on screen now.
    void tapContinue(std::size_t page);
    cg::Point offset() const;

    std::shared_ptr<FinishRecorder> recorder = std::make_shared<FinishRecorder>();
    std::shared_ptr<OnboardingViewController> onboarding;
    std::shared_ptr<ui::Window> window;
    std::optional<qmtest::TouchInjector> finger;
};

}  // namespace qmtest
