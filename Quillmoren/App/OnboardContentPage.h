#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace ns {
class Coder;
}
namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace quillmoren {

// What the onboarding's three pages share: the "Continue" button, alike on
// every page, and its place near the bottom edge with the page mark (the
// dots that tell which page this is) centred above it. Each page tells its
// own delegate of a tap on "Continue", with itself, if that delegate is
// still alive.
//
// Built with make(): the page, then setupViews and setupConstraints. Pages
// are made with a zero frame; the pager gives them theirs. Building a page
// from an archive stops the program.
class OnboardContentPage : public ui::View {
protected:
    // Only make() builds pages.
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr double continueButtonWidth = 320;
    static constexpr double continueButtonHeight = 60;
    static constexpr double continueButtonBottomInset = 78;
    static constexpr double continueButtonCornerRadius = 16;
    static constexpr double continueFontSize = 16;
    // Between the page mark's bottom and the button's top.
    static constexpr double pageMarkSpacing = 24;

    template <class Page>
    static std::shared_ptr<Page> make() {
        auto page = std::make_shared<Page>(Token{});
        OnboardContentPage& built = *page;
        built.setupViews();
        built.setupConstraints();
        return page;
    }

    // The "Continue" button's action (touch-up inside).
    virtual void didTapContinueButton() = 0;

protected:
    OnboardContentPage();
    // Stops the program.
    explicit OnboardContentPage(const ns::Coder& coder);

    virtual void setupViews() = 0;
    virtual void setupConstraints() = 0;

    // The "Continue" button, sending didTapContinueButton to this page.
    std::shared_ptr<ui::Button> makeContinueButton();
    // The button near the bottom edge and the page mark above it.
    std::vector<std::shared_ptr<ui::LayoutConstraint>> footerConstraints(
        const ui::ImageView& pageImageView, const ui::Button& continuaButton) const;
};

}  // namespace quillmoren
