/*
 * Shows the picture by setting the layer's contents. A template picture is filled with the current
 * tint, and that tint is remembered so a tint change redraws only when it differs. Other pictures
 * show their upright bitmap.
 */
#include "platform/ui/ImageView.h"

namespace ui {

ImageView::ImageView() : ImageView(cg::Rect::zero()) {}

ImageView::ImageView(const cg::Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(const ns::Coder& coder) : View(coder) { setUserInteractionEnabled(false); }

void ImageView::setImage(std::shared_ptr<Image> image) {
    if (image == image_) return;
    // Taken before the swap so the intrinsic size is invalidated only when the new picture's size
    // really differs.
    const cg::Size oldSize = intrinsicContentSize();
    image_ = std::move(image);
    showImage();
    if (intrinsicContentSize() != oldSize) invalidateIntrinsicContentSize();
}

cg::Size ImageView::intrinsicContentSize() const { return image_ ? image_->size() : cg::Size{0, 0}; }

void ImageView::tintColorDidChange() {
    if (shownTint_ && *shownTint_ != tintColor()) showImage();
}

void ImageView::showImage() {
    shownTint_.reset();
    if (!image_) {
        layer()->setContents(nullptr);
    } else if (image_->drawsAsTemplate(false)) {
        shownTint_ = tintColor();
        layer()->setContents(image_->templateBitmap(*shownTint_));
    } else {
        layer()->setContents(image_->uprightBitmap());
    }
}

}  // namespace ui
