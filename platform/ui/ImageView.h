#pragma once

#include <memory>
#include <optional>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

// A view that shows one picture, upright (its orientation applied), placed
// by the content mode: stretched over the bounds (the default), fitted with
// its aspect ratio kept, or filling the bounds with its aspect ratio kept and
// clipped to them. A template picture draws as its alpha filled with the
// view's tint; an automatic one draws as it is. It takes no touches unless
// user interaction is turned on (it is off by default).
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const cg::Rect& frame);
    explicit ImageView(const ns::Coder& coder);

    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);

    // The picture's size in points; 0 × 0 without one.
    cg::Size intrinsicContentSize() const override;
    void tintColorDidChange() override;

private:
    void showImage();

    std::shared_ptr<Image> image_;
    // The tint the shown template was filled with; absent for other pictures.
    std::optional<Color> shownTint_;
};

}  // namespace ui
