/*
 * Runs the onboarding. viewDidLoad builds a scroll view covering the whole root view and puts
 * three pages inside it, each with this controller as its delegate. viewDidLayoutSubviews places
 * the pages by frame, side by side in the scroll content. Continue on pages A and B scrolls to
 * indices 1 and 2, while page C's Continue reports to this controller's own delegate.
 */
#include "Quillmoren/App/OnboardingViewController.h"

#include "platform/ns/Coder.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ui/ScrollView.h"

namespace quillmoren {

OnboardingViewController::OnboardingViewController(std::shared_ptr<OnboardingViewModel> model,
                                                   std::shared_ptr<OnboardingViewWireframe> wireframe)
    : model(std::move(model)), wireframe(std::move(wireframe)) {}

OnboardingViewController::OnboardingViewController(const ns::Coder& coder) : ViewController(coder) {}

void OnboardingViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    setupViews();
    setupConstraints();
}

void OnboardingViewController::setupViews() {
    scrollView = std::make_shared<ui::ScrollView>();
    // "Continue" is the only way forward: no dragging, indicators or bouncing.
    scrollView->setScrollEnabled(false);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setBounces(false);
    scrollView->setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(scrollView);

    // Each page holds its delegate as a weak_ptr, so the controller is handed over as a shared
    // pointer obtained from its weak self.
    const auto self = ns::weakSelf(this).lock();
    auto first = OnboardContentPage::make<OnboardContentViewA>();
    first->delegate = self;
    auto second = OnboardContentPage::make<OnboardContentViewB>();
    second->delegate = self;
    auto third = OnboardContentPage::make<OnboardContentViewC>();
    third->delegate = self;

    contentViews = {first, second, third};
    // The pages get no constraints; viewDidLayoutSubviews sets their frames.
    for (const auto& page : contentViews) scrollView->addSubview(page);
}

void OnboardingViewController::setupConstraints() {
    // The whole view, not its safe area.
    const auto root = view();
    ui::LayoutConstraint::activate({
        scrollView->leadingAnchor().constraint(root->leadingAnchor()),
        scrollView->trailingAnchor().constraint(root->trailingAnchor()),
        scrollView->topAnchor().constraint(root->topAnchor()),
        scrollView->bottomAnchor().constraint(root->bottomAnchor()),
    });
}

void OnboardingViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    const cg::Size page = scrollView->frame().size;
    // On a 390×844 pager the content becomes 1170×844, and the pages sit at x = 0, 390 and 780.
    scrollView->setContentSize({page.width * double(contentViews.size()), page.height});
    for (std::size_t i = 0; i < contentViews.size(); ++i)
        contentViews[i]->setFrame({page.width * double(i), 0, page.width, page.height});
}

void OnboardingViewController::scrollToPage(std::size_t index) {
    // An index past the last page returns without scrolling. Otherwise the offset is the index
    // times the pager width, so page 2 on a 390-wide pager scrolls to x = 780.
    if (contentViews.size() <= index) return;
    scrollView->setContentOffset({scrollView->frame().width() * double(index), 0}, true);
}

void OnboardingViewController::onboardContentViewADidTapContinue(OnboardContentViewA&) {
    scrollToPage(1);
}

void OnboardingViewController::onboardContentViewBDidTapContinue(OnboardContentViewB&) {
    scrollToPage(2);
}

void OnboardingViewController::onboardContentViewCDidTapContinue(OnboardContentViewC&) {
    // The last page: the delegate ends the onboarding; nothing scrolls.
    if (const auto listener = delegate.lock()) listener->onboardingDidFinish(*this);
}

// The delegate is only stored here, so nothing reaches it before the onboarding's last Continue.
std::shared_ptr<OnboardingViewController> makeOnboardingViewController(
    std::shared_ptr<Resolver> resolver, const std::weak_ptr<OnboardingViewControllerDelegate>& delegate) {
    auto controller = std::make_shared<OnboardingViewController>(
        std::make_shared<OnboardingViewModel>(),
        std::make_shared<OnboardingViewWireframe>(std::move(resolver)));
    controller->delegate = delegate;
    return controller;
}

}  // namespace quillmoren
