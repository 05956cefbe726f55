#pragma once

#include <memory>
#include <vector>

#include "Quillmoren/App/OnboardContentViewA.h"
#include "Quillmoren/App/OnboardContentViewB.h"
#include "Quillmoren/App/OnboardContentViewC.h"
#include "Quillmoren/App/OnboardingViewModel.h"
#include "Quillmoren/App/OnboardingViewWireframe.h"
#include "Quillmoren/Screens/ViewController.h"

namespace ui {
class ScrollView;
}

namespace quillmoren {

class OnboardingViewController;
class Resolver;

// Whom the onboarding tells that the user went through its last page.
class OnboardingViewControllerDelegate {
public:
    virtual ~OnboardingViewControllerDelegate() = default;
    virtual void onboardingDidFinish(OnboardingViewController& controller) = 0;
};

// The first-run introduction: three full-screen pages side by side in a
// pager that does not scroll by hand. Each page's "Continue" moves the pager
// to a fixed page, animated; the last page's tells the delegate instead.
// There is no way back.
class OnboardingViewController : public ViewController,
                                 public OnboardContentViewADelegate,
                                 public OnboardContentViewBDelegate,
                                 public OnboardContentViewCDelegate {
public:
    OnboardingViewController(std::shared_ptr<OnboardingViewModel> model,
                             std::shared_ptr<OnboardingViewWireframe> wireframe);
    // Stops the program.
    explicit OnboardingViewController(const ns::Coder& coder);

    std::weak_ptr<OnboardingViewControllerDelegate> delegate;
    std::shared_ptr<OnboardingViewModel> model;
    // The onboarding asks it for nothing.
    std::shared_ptr<OnboardingViewWireframe> wireframe;
    // The pages in order; empty until the view loads.
    std::vector<std::shared_ptr<ui::View>> contentViews;
    std::shared_ptr<ui::ScrollView> scrollView;

    void viewDidLoad() override;
    // Lays the pages side by side, each the size of the pager, at every
    // pass; the offset is left where it is.
    void viewDidLayoutSubviews() override;

    void onboardContentViewADidTapContinue(OnboardContentViewA& view) override;
    void onboardContentViewBDidTapContinue(OnboardContentViewB& view) override;
    void onboardContentViewCDidTapContinue(OnboardContentViewC& view) override;

protected:
    virtual void setupViews();
    virtual void setupConstraints();

private:
    // Moves the pager to page `index`, animated, when there is such a page.
    void scrollToPage(std::size_t index);
};

// The onboarding as the composition root builds it: an empty model, a
// wireframe holding `resolver`, and `delegate` held weakly.
std::shared_ptr<OnboardingViewController> makeOnboardingViewController(
    std::shared_ptr<Resolver> resolver, const std::weak_ptr<OnboardingViewControllerDelegate>& delegate);

}  // namespace quillmoren
