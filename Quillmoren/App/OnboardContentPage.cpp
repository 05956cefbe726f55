/*
 * Builds the "Continue" button that every onboarding page shares, and the constraints that centre
 * it near the page's bottom with the page mark above it.
 */
#include "Quillmoren/App/OnboardContentPage.h"

#include "Quillmoren/Canvas/Shared/SharedFonts.h"
#include "platform/ns/Coder.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace quillmoren {

OnboardContentPage::OnboardContentPage() = default;

// The base is built from the archive first; then the program stops.
OnboardContentPage::OnboardContentPage(const ns::Coder& coder) : ui::View(coder) {
    ns::initCoderNotImplemented();
}

std::shared_ptr<ui::Button> OnboardContentPage::makeContinueButton() {
    auto button = std::make_shared<ui::Button>(ui::Button::ButtonType::system);
    button->layer()->setCornerRadius(continueButtonCornerRadius);
    button->setBackgroundColor(ui::AssetCatalog::color("app_acColor"));
    // The page is the button's target, so a touch-up inside calls the subclass's
    // didTapContinueButton.
    button->addTarget(ns::sharedSelf(this),
                      &OnboardContentPage::didTapContinueButton, ui::ControlEvents::touchUpInside);
    button->setTitle("Continue", ui::ControlState::normal);
    button->setTitleColor(ui::Color::white(), ui::ControlState::normal);
    button->titleLabel()->setFont(interSemiBold()->withSize(continueFontSize));
    // Turned off so that the anchors from footerConstraints alone place the button.
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    return button;
}

std::vector<std::shared_ptr<ui::LayoutConstraint>> OnboardContentPage::footerConstraints(
    const ui::ImageView& pageImageView, const ui::Button& continuaButton) const {
    // With these constants, the button's bottom sits 78 above the page's bottom and its top 138
    // above it (78 + 60). The page mark's bottom is 24 higher, at 162.
    return {
        pageImageView.centerXAnchor().constraint(centerXAnchor()),
        pageImageView.bottomAnchor().constraint(continuaButton.topAnchor(), -pageMarkSpacing),
        continuaButton.centerXAnchor().constraint(centerXAnchor()),
        continuaButton.bottomAnchor().constraint(bottomAnchor(), -continueButtonBottomInset),
        continuaButton.widthAnchor().constraint(continueButtonWidth),
        continuaButton.heightAnchor().constraint(continueButtonHeight),
    };
}

}  // namespace quillmoren
