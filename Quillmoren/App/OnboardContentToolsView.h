#pragma once

#include <memory>
#include <string>

#include "Quillmoren/App/OnboardContentPage.h"

namespace ui {
class Label;
}

namespace quillmoren {

// The build the onboarding's second and third pages share: a white page with
// an illustration in one bottom corner, a title, a subtitle and a list of
// tools lined up along the other side, and the "Continue" footer. The pages
// differ only in their Content.
class OnboardContentToolsView : public OnboardContentPage {
public:
    enum class Side { leading, trailing };
    struct Content {
        std::string backgroundImage;
        // The bottom corner the illustration is pinned to.
        Side backgroundSide;
        std::string title;
        std::string subtitle;
        std::string itemListImage;
        std::string pageImage;
        // The side the title, the subtitle and the list are lined up along.
        Side textSide;
    };

    static constexpr double titleTop = 69;
    static constexpr double subtitleSpacing = 4;
    static constexpr double itemListSpacing = 39;
    static constexpr double sideInset = 32;
    static constexpr double titleFontSize = 40;
    static constexpr double subtitleFontSize = 18;

    std::shared_ptr<ui::ImageView> backgroundImageView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> subtitleLabel;
    std::shared_ptr<ui::ImageView> itemListImageView;
    std::shared_ptr<ui::ImageView> pageImageView;
    std::shared_ptr<ui::Button> continuaButton;

protected:
    explicit OnboardContentToolsView(Content content);
    // Stops the program.
    explicit OnboardContentToolsView(const ns::Coder& coder);

    void setupViews() override;
    void setupConstraints() override;

private:
    // `view` lined up along `side` of the page: at the edge itself, or
    // `inset` inside it.
    std::shared_ptr<ui::LayoutConstraint> pin(const ui::View& view, Side side, double inset) const;

    Content content_;
};

}  // namespace quillmoren
