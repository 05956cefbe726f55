#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace ca {
class GradientLayer;
}

namespace quillmoren {

// A view filled by a gradient layer that covers its bounds after every
// layout pass: system red to system blue along the diagonal unless its
// owner sets other colours or points.
class GradientView : public ui::View {
public:
    explicit GradientView(const cg::Rect& frame = cg::Rect::zero());

    // Made before the view.
    const std::shared_ptr<ca::GradientLayer> gradientLayer;

    // Replaces the gradient's colours, in order.
    void setColors(const std::vector<ui::Color>& colors);

    void layoutSubviews() override;

private:
    GradientView(std::shared_ptr<ca::GradientLayer> layer, const cg::Rect& frame);
};

}  // namespace quillmoren
