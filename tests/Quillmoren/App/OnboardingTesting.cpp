/*
 * Fixture helpers for the onboarding tests. show builds the onboarding with a null resolver and
 * the recorder as delegate, roots it in a key window of the main screen's size, lays it out, and
 * only then puts the touch injector on that window; every other helper needs show first. Page
 * accessors use at and reference dynamic_cast, so a missing page or wrong type throws.
 */
#include "tests/Quillmoren/App/OnboardingTesting.h"

#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

namespace qmtest {

using namespace quillmoren;

void OnboardingTest::show() {
    onboarding = makeOnboardingViewController(nullptr, recorder);
    window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->setRootViewController(onboarding);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    finger.emplace(*window);
}

OnboardContentViewA& OnboardingTest::pageA() const {
    return dynamic_cast<OnboardContentViewA&>(*onboarding->contentViews.at(0));
}

OnboardContentToolsView& OnboardingTest::toolsPage(std::size_t index) const {
    return dynamic_cast<OnboardContentToolsView&>(*onboarding->contentViews.at(index));
}

ui::Button& OnboardingTest::continueButton(std::size_t page) const {
    return page == 0 ? *pageA().continuaButton : *toolsPage(page).continuaButton;
}

void OnboardingTest::tapContinue(std::size_t page) {
    const ui::Button& button = continueButton(page);
    const cg::Rect bounds = button.bounds();
    // The button's centre mapped into window coordinates (a null target view), where the injector
    // taps.
    finger->tap(button.convertTo(cg::Point{bounds.midX(), bounds.midY()}, nullptr));
}

cg::Point OnboardingTest::offset() const {
    return onboarding->scrollView->contentOffset();
}

}  // namespace qmtest
