/*
 * Builds and runs the launch screen: viewDidLoad paints the root white, adds the name, icon and
 * spinner, pins them in a centred column and starts the spinner. It then reads the onboarding flag
 * from the standard user defaults once. That flag is captured in a delayed main-queue block, which
 * after handOverDelay asks the delegate for the welcome or the onboarding screen. The block holds
 * the controller weakly, so a screen released before the delay ends hands over nothing. The
 * delegate is looked up only when the block runs, so it may be set after the view loads.
 */
#include "Quillmoren/App/SplashViewController.h"

#include "Quillmoren/Services/AppConfig.h"
#include "platform/ns/Clock.h"
#include "platform/ns/Coder.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ns/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace quillmoren {

SplashViewController::SplashViewController(std::shared_ptr<SplashViewModel> model,
                                           std::shared_ptr<SplashViewWireframe> wireframe)
    : model(std::move(model)), wireframe(std::move(wireframe)) {}

SplashViewController::SplashViewController(const ns::Coder& coder) : ViewController(coder) {}

void SplashViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    setupViews();
    setupConstraints();
    // setupViews must run before this and before setupConstraints, since both use the views it
    // creates.
    indicatorView->startAnimating();
    // The hand-over is chosen now: a change during the delay does not count.
    scheduleHandOver(ns::UserDefaults::standard()->boolForKey(AppConfig::didPassOnboardingKey));
}

void SplashViewController::scheduleHandOver(bool didPassOnboarding) {
    // The weak capture keeps the pending block from extending the controller's life: with
    // handOverDelay 3.0, a controller released at 2 s turns the block into a no-op.
    const std::weak_ptr<SplashViewController> weakSelf =
        ns::weakSelf(this);
    ns::MainQueue::shared().asyncAfter(ns::Clock::now() + handOverDelay, [weakSelf, didPassOnboarding] {
        const auto self = weakSelf.lock();
        if (!self) return;
        // The delegate is read when the block fires, not when it is scheduled. If it is gone by
        // then, nothing is shown and nothing retries.
        const auto delegate = self->delegate.lock();
        if (!delegate) return;
        if (didPassOnboarding) {
            delegate->showWelcome();
        } else {
            delegate->showOnboarding();
        }
    });
}

void SplashViewController::setupViews() {
    const auto root = view();

    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText("Quillmoren");
    titleLabel->setFont(ui::Font::systemFont(titleFontSize, ui::FontWeight::semibold));
    // A missing colour leaves the label's default.
    if (const auto gray = ui::AssetCatalog::color("app_grayColor")) titleLabel->setTextColor(gray);
    titleLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(titleLabel);

    imageView = std::make_shared<ui::ImageView>();
    imageView->setImage(ui::AssetCatalog::image("AppIconSplash"));
    imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(imageView);

    indicatorView = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::medium);
    indicatorView->setColor(ui::Color::black());
    indicatorView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(indicatorView);
}

void SplashViewController::setupConstraints() {
    // Only the title is pinned on both axes. The icon's bottom sits spacing (10) points above the
    // title's top, and the spinner's top sits 10 points below the title's bottom.
    const auto root = view();
    // A column centred on the screen, the name exactly at its centre.
    ui::LayoutConstraint::activate({
        titleLabel->centerXAnchor().constraint(root->centerXAnchor()),
        titleLabel->centerYAnchor().constraint(root->centerYAnchor()),
        imageView->centerXAnchor().constraint(root->centerXAnchor()),
        imageView->bottomAnchor().constraint(titleLabel->topAnchor(), -spacing),
        indicatorView->topAnchor().constraint(titleLabel->bottomAnchor(), spacing),
        indicatorView->centerXAnchor().constraint(root->centerXAnchor()),
    });
}

}  // namespace quillmoren
