#pragma once

#include <array>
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

// The first page's recap of the tools: a heading along the top and four rows
// of an icon and a line of text, stacked upward from the bottom edge.
class OnboardContentRecapView : public ui::View {
public:
    static constexpr double sideInset = 24;
    static constexpr double titleHeight = 29;
    static constexpr double iconSide = 25;
    static constexpr double rowSpacing = 8.5;
    static constexpr double textSpacing = 12;
    static constexpr double titleFontSize = 18;
    static constexpr double rowFontSize = 16;

    explicit OnboardContentRecapView(const cg::Rect& frame = cg::Rect::zero());
    // Stops the program.
    explicit OnboardContentRecapView(const ns::Coder& coder);

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::ImageView> imageView1;
    std::shared_ptr<ui::ImageView> imageView2;
    std::shared_ptr<ui::ImageView> imageView3;
    std::shared_ptr<ui::ImageView> imageView4;
    std::shared_ptr<ui::Label> titleLabel1;
    std::shared_ptr<ui::Label> titleLabel2;
    std::shared_ptr<ui::Label> titleLabel3;
    std::shared_ptr<ui::Label> titleLabel4;

private:
    void setupViews();
    void setupConstraints();
    // The rows top to bottom.
    std::array<std::shared_ptr<ui::ImageView>*, 4> icons();
    std::array<std::shared_ptr<ui::Label>*, 4> texts();
};

}  // namespace quillmoren
