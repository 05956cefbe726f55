/*
 * Lays out the export preview's two image layers by hand in layoutSubviews. Both constructors add
 * the layers once. The image setters only swap layer contents, while style picks, at each layout
 * pass, between one centred frame shared by both layers and two frames that meet at the centre.
 * All sizes derive from the original image's aspect through fit.
 */
#include "Quillmoren/App/ExportContentView.h"

namespace quillmoren {

namespace {

// The largest size of aspect `a` (width / height) in a box; a tie goes to
// the height.
cg::Size fit(double a, double boxWidth, double boxHeight) {
    // Example: box 300 by 400 and a = 1.5: 0.75 < 1.5, so the width binds, giving {300, 200}; with
    // a = 0.5 the height binds, giving {200, 400}.
    if (boxWidth / boxHeight < a) return {boxWidth, boxWidth / a};
    return {boxHeight * a, boxHeight};
}

std::shared_ptr<const cg::Image> bitmapOf(const std::shared_ptr<ui::Image>& image) {
    // A missing image gives empty layer contents.
    return image ? image->cgImage() : nullptr;
}

}  // namespace

ExportContentView::ExportContentView(const cg::Rect& frame) : ui::View(frame) {
    setupLayers();
}

ExportContentView::ExportContentView(const ns::Coder& coder) : ui::View(coder) {
    setupLayers();
}

void ExportContentView::setupLayers() {
    // resizeAspect keeps a bitmap of another aspect inside its frame without stretching it.
    originalLayer->setContentsGravity(ca::ContentsGravity::resizeAspect);
    relevantLayer->setContentsGravity(ca::ContentsGravity::resizeAspect);
    layer()->addSublayer(originalLayer);
    layer()->addSublayer(relevantLayer);
}

void ExportContentView::setOriginalImage(std::shared_ptr<ui::Image> image) {
    originalImage_ = std::move(image);
    originalLayer->setContents(bitmapOf(originalImage_));
}

void ExportContentView::setRelevantImage(std::shared_ptr<ui::Image> image) {
    relevantImage_ = std::move(image);
    relevantLayer->setContents(bitmapOf(relevantImage_));
}

void ExportContentView::layoutSubviews() {
    ui::View::layoutSubviews();
    if (style == ExportContentViewStyle::doubleLayout) {
        layoutDouble();
    } else {
        layoutSingle();
    }
}

void ExportContentView::layoutSingle() {
    if (!originalImage_) return;
    const double W = bounds().width(), H = bounds().height();
    const cg::Size size = originalImage_->size();
    const cg::Size fitted = fit(size.width / size.height, W, H);
    const cg::Rect frame(W / 2 - fitted.width / 2, H / 2 - fitted.height / 2, fitted.width, fitted.height);
    originalLayer->setFrame(frame);
    relevantLayer->setFrame(frame);
    // Both layers share one frame; opacity hides the original, so the relevant image shows alone.
    originalLayer->setOpacity(0);
    relevantLayer->setOpacity(1);
}

void ExportContentView::layoutDouble() {
    if (!originalImage_) return;
    const double W = bounds().width(), H = bounds().height();
    const cg::Size size = originalImage_->size();
    const double a = size.width / size.height;
    if (size.width <= size.height) {
        // Portrait or square: side by side, meeting at the vertical centre line.
        const cg::Size fitted = fit(a, W / 2, H);
        const double y = H / 2 - fitted.height / 2;
        // Example: bounds 400 by 600 and a photo of 300 by 400 (a = 0.75). Fitting into 200 by 600
        // gives about 200 by 266.7 and y of about 166.7. The original then spans x 0 to 200 and
        // the relevant image 200 to 400.
        originalLayer->setFrame({W / 2 - fitted.width, y, fitted.width, fitted.height});
        relevantLayer->setFrame({W / 2, y, fitted.width, fitted.height});
    } else {
        // Landscape: one above the other, meeting at the horizontal centre line.
        const cg::Size fitted = fit(a, W, H / 2);
        const double x = W / 2 - fitted.width / 2;
        originalLayer->setFrame({x, H / 2 - fitted.height, fitted.width, fitted.height});
        relevantLayer->setFrame({x, H / 2, fitted.width, fitted.height});
    }
    originalLayer->setOpacity(1);
    relevantLayer->setOpacity(1);
}

}  // namespace quillmoren
