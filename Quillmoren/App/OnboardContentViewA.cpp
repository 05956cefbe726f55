/*
 * Builds the first onboarding page: a gradient layer behind everything, an illustration on the
 * trailing side, and a rating image with two centred headline labels. Below these come the recap
 * and review blocks and the shared footer. setupConstraints dereferences the views setupViews
 * creates, so it must come second. layoutSubviews then sets the gradient layer's frame to the
 * bounds on each pass, because a layer is not placed by constraints. A tap on Continue goes to the
 * weakly held delegate if it still exists.
 */
#include "Quillmoren/App/OnboardContentViewA.h"

#include "Quillmoren/App/OnboardContentParts.h"
#include "Quillmoren/App/OnboardContentRecapView.h"
#include "Quillmoren/App/OnboardContentReviewView.h"
#include "Quillmoren/Canvas/Shared/ColorHelpers.h"
#include "Quillmoren/Canvas/Shared/SharedFonts.h"
#include "platform/ca/GradientLayer.h"
#include "platform/ca/Transaction.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace quillmoren {

OnboardContentViewA::OnboardContentViewA(Token) {
    // The gradient covers it once laid out.
    setBackgroundColor(ui::Color::black());
}

OnboardContentViewA::OnboardContentViewA(const ns::Coder& coder) : OnboardContentPage(coder) {}

void OnboardContentViewA::setupViews() {
    // Beneath every subview: added to the layer before any of them.
    gradientLayer = std::make_shared<ca::GradientLayer>();
    gradientLayer->setColors({ui::Color::white(), colorFromHex("#ECECEC")});
    layer()->addSublayer(gradientLayer);

    backgroundImageView = makeOnboardImageView("background_image_1");
    addSubview(backgroundImageView);
    ratingImageView = makeOnboardImageView("rating");
    addSubview(ratingImageView);
    titleLabel = makeOnboardLabel("7,5 million users", ui::AssetCatalog::color("app_acColor"),
                                  interBold()->withSize(titleFontSize));
    addSubview(titleLabel);
    subtitleLabel = makeOnboardLabel("30 million photos edited", ui::AssetCatalog::color("app_acDarkColor"),
                                     interBold()->withSize(subtitleFontSize));
    addSubview(subtitleLabel);
    // The recap and review views build their own subviews in their constructors with a zero frame.
    // Turning off autoresizing translation lets this page size them by constraints only.
    recapView = std::make_shared<OnboardContentRecapView>();
    recapView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(recapView);
    reviewView = std::make_shared<OnboardContentReviewView>();
    reviewView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(reviewView);
    pageImageView = makeOnboardImageView("horizontal_1");
    addSubview(pageImageView);
    continuaButton = makeContinueButton();
    addSubview(continuaButton);
}

void OnboardContentViewA::setupConstraints() {
    // Each block is anchored to the page, not to its neighbours: rating 79 from the top, title 24
    // below it, subtitle 8 below that. The 165-point recap is centred vertically, and the 75-point
    // review ends 209 above the bottom. The recap's inner layout needs 29 for its heading plus
    // 125.5 for its rows, which is 154.5 and fits in 165.
    std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints{
        // The illustration runs the page's full height along its trailing
        // edge, as wide as the image.
        backgroundImageView->topAnchor().constraint(topAnchor()),
        backgroundImageView->bottomAnchor().constraint(bottomAnchor()),
        backgroundImageView->trailingAnchor().constraint(trailingAnchor()),
        ratingImageView->topAnchor().constraint(topAnchor(), ratingTop),
        ratingImageView->centerXAnchor().constraint(centerXAnchor()),
        titleLabel->topAnchor().constraint(ratingImageView->bottomAnchor(), titleSpacing),
        titleLabel->centerXAnchor().constraint(centerXAnchor()),
        subtitleLabel->topAnchor().constraint(titleLabel->bottomAnchor(), subtitleSpacing),
        subtitleLabel->centerXAnchor().constraint(centerXAnchor()),
        recapView->leadingAnchor().constraint(leadingAnchor()),
        recapView->trailingAnchor().constraint(trailingAnchor()),
        recapView->centerYAnchor().constraint(centerYAnchor()),
        recapView->heightAnchor().constraint(recapHeight),
        reviewView->leadingAnchor().constraint(leadingAnchor()),
        reviewView->trailingAnchor().constraint(trailingAnchor()),
        reviewView->bottomAnchor().constraint(bottomAnchor(), -reviewBottomInset),
        reviewView->heightAnchor().constraint(reviewHeight),
    };
    const auto footer = footerConstraints(*pageImageView, *continuaButton);
    constraints.insert(constraints.end(), footer.begin(), footer.end());
    ui::LayoutConstraint::activate(constraints);
}

void OnboardContentViewA::layoutSubviews() {
    // The base layout runs first and unchanged; the gradient only needs the bounds, which are
    // final by then.
    OnboardContentPage::layoutSubviews();
    // Follows the page at once: a gradient growing into place would show.
    ca::Transaction::begin();
    ca::Transaction::setDisableActions(true);
    gradientLayer->setFrame(bounds());
    ca::Transaction::commit();
}

void OnboardContentViewA::didTapContinueButton() {
    // lock() yields null once the delegate has been released, and then the tap does nothing.
    if (const auto listener = delegate.lock()) listener->onboardContentViewADidTapContinue(*this);
}

}  // namespace quillmoren
