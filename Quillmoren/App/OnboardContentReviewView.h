#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace ns {
class Coder;
}
namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace quillmoren {

// The first page's user review: five stars with the reviewer's name beside
// them, and the review beneath, as many lines as it takes.
class OnboardContentReviewView : public ui::View {
public:
    static constexpr double sideInset = 24;
    static constexpr double nameSpacing = 9;
    static constexpr double fontSize = 17;
    static constexpr const char* reviewerName = "Ingrid";
    static constexpr const char* reviewText =
        "Using this App for years,\nit\u2019s a wonderful one! Thanks \U0001F44D";

    explicit OnboardContentReviewView(const cg::Rect& frame = cg::Rect::zero());
    // Stops the program.
    explicit OnboardContentReviewView(const ns::Coder& coder);

    std::shared_ptr<ui::ImageView> starsImageView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> subtitleLabel;

private:
    void setupViews();
    void setupConstraints();
};

}  // namespace quillmoren
