#pragma once

#include <memory>

#include "Quillmoren/App/OnboardContentPage.h"

namespace ca {
class GradientLayer;
}
namespace ui {
class Label;
}

namespace quillmoren {

class OnboardContentRecapView;
class OnboardContentReviewView;
class OnboardContentViewA;

class OnboardContentViewADelegate {
public:
    virtual ~OnboardContentViewADelegate() = default;
    virtual void onboardContentViewADidTapContinue(OnboardContentViewA& view) = 0;
};

// The onboarding's first page: how many people use the app, a recap of the
// tools and a user's review, over a light grey gradient with an illustration
// along the trailing edge.
class OnboardContentViewA : public OnboardContentPage {
public:
    static constexpr double ratingTop = 79;
    static constexpr double titleSpacing = 24;
    static constexpr double subtitleSpacing = 8;
    static constexpr double recapHeight = 165;
    static constexpr double reviewBottomInset = 209;
    static constexpr double reviewHeight = 75;
    static constexpr double titleFontSize = 36;
    static constexpr double subtitleFontSize = 24;

    explicit OnboardContentViewA(Token);
    // Stops the program.
    explicit OnboardContentViewA(const ns::Coder& coder);

    std::weak_ptr<OnboardContentViewADelegate> delegate;
    std::shared_ptr<ca::GradientLayer> gradientLayer;
    std::shared_ptr<ui::ImageView> backgroundImageView;
    std::shared_ptr<ui::ImageView> ratingImageView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> subtitleLabel;
    std::shared_ptr<OnboardContentRecapView> recapView;
    std::shared_ptr<OnboardContentReviewView> reviewView;
    std::shared_ptr<ui::ImageView> pageImageView;
    std::shared_ptr<ui::Button> continuaButton;

    // Keeps the gradient over the whole page.
    void layoutSubviews() override;
    void didTapContinueButton() override;

protected:
    void setupViews() override;
    void setupConstraints() override;
};

}  // namespace quillmoren
