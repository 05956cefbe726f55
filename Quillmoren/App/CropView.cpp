#include "Quillmoren/App/CropView.h"

#include <algorithm>

#include "Quillmoren/Canvas/Shared/ImageHelpers.h"

namespace quillmoren {

namespace {

// Where `upright` (pixels of the upright bitmap) lies in the stored bitmap of
// width × height pixels, as normalizedOrientation turns it: a quarter turn
// clockwise (right) or anticlockwise (left), a half turn (down); up and the
// mirrored forms as stored. Whole pixels map to whole pixels, so rounding out
// before or after the map comes to the same.
cg::Rect storedRectOf(const cg::Rect& upright, ui::Image::Orientation orientation, double width, double height) {
    const double x = upright.minX(), y = upright.minY(), w = upright.width(), h = upright.height();
    switch (orientation) {
        case ui::Image::Orientation::right: return {y, height - x - w, h, w};
        case ui::Image::Orientation::left: return {width - y - h, x, h, w};
        case ui::Image::Orientation::down: return {width - x - w, height - y - h, w, h};
        default: return upright;
    }
}

}  // namespace

std::shared_ptr<CropView> CropView::make() {
    auto view = std::make_shared<CropView>(Token{});
    view->scrollView->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(view));
    view->gridView->dataSource = std::weak_ptr<GridViewViewDataSource>(view);
    return view;
}

CropView::CropView(Token) { buildViews(); }

CropView::CropView(const ns::Coder&) { ns::initCoderNotImplemented(); }

void CropView::buildViews() {
    scrollView->setMinimumZoomScale(1);
    scrollView->setMaximumZoomScale(5);
    scrollView->setBouncesZoom(true);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setDelaysContentTouches(true);
    imageView->setUserInteractionEnabled(false);
    scrollView->addSubview(imageView);
    addSubview(scrollView);
    addSubview(gridView);
    setContentHidden(true);
}

void CropView::setImage(std::shared_ptr<ui::Image> image) {
    image_ = std::move(image);
    imageView->setImage(image_);
    setNeedsLayout();
    layoutIfNeeded();
}

// ---- Layout ----

void CropView::layoutSubviews() {
    ui::View::layoutSubviews();
    if (!image_) {
        setContentHidden(true);
        return;
    }
    const cg::Size size = bounds().size;
    if (size.width == 0 || size.height == 0) return;
    if (!didFirstLayout) {
        didFirstLayout = true;
        fitImage();
    } else if (size != fittedBoundsSize_) {
        refitImage();
    }
    setContentHidden(false);
}

cg::Rect CropView::fittedArea() const {
    const cg::Size size = bounds().size;
    const double availableWidth = size.width - 2 * padding, availableHeight = size.height - 2 * padding;
    const double r = image_->size().width / image_->size().height;
    const cg::Size area = availableHeight < availableWidth / r ? cg::Size{availableHeight * r, availableHeight}
                                                              : cg::Size{availableWidth, availableWidth / r};
    return {(size.width - area.width) / 2, (size.height - area.height) / 2, area.width, area.height};
}

void CropView::fitImage() {
    const cg::Rect frame = fittedArea();
    fittedBoundsSize_ = bounds().size;
    scrollView->setFrame(frame);
    imageView->setFrame({{0, 0}, frame.size});
    placeGrid(frame);
}

void CropView::refitImage() {
    // The photo is fitted to the new size, and the zoom, the scroll position
    // and the grid keep their places on it: the same part is cut.
    const cg::Rect oldArea = scrollView->frame();
    const cg::Rect area = fittedArea();
    fittedBoundsSize_ = bounds().size;
    if (!(oldArea.width() > 0 && area.width() > 0 && area.height() > 0)) return fitImage();
    const double k = area.width() / oldArea.width();  // the same for the height: both keep the photo's shape
    const double zoom = scrollView->zoomScale();
    const cg::Point offset = scrollView->contentOffset();
    const cg::Rect grid = gridView->frame();
    scrollView->setFrame(area);
    imageView->setFrame({0, 0, area.width() * zoom, area.height() * zoom});
    scrollView->setContentSize(imageView->frame().size);
    scrollView->setContentOffset({offset.x * k, offset.y * k});
    placeGrid({area.minX() + (grid.minX() - oldArea.minX()) * k,
               area.minY() + (grid.minY() - oldArea.minY()) * k, grid.width() * k, grid.height() * k});
}

void CropView::setContentHidden(bool hidden) {
    scrollView->setHidden(hidden);
    imageView->setHidden(hidden);
    gridView->setHidden(hidden);
}

void CropView::placeGrid(const cg::Rect& frame) {
    gridView->setFrame(frame);
    gridView->setNeedsLayout();
}

// ---- Formats ----

void CropView::updateCropFrame() {
    const std::optional<double> k = ratio(cropType);
    gridView->draggingMode = k ? DragginMode::aspectForm : DragginMode::freeForm;
    gridView->setNeedsLayout();
    gridView->layoutIfNeeded();
    if (!k) return;
    const cg::Rect area = imageFrame();
    const double w = area.width(), h = area.height();
    const cg::Size size = *k * h < w ? cg::Size{*k * h, h} : cg::Size{w, std::min(h, w / *k)};
    placeGrid({area.midX() - size.width / 2, area.midY() - size.height / 2, size.width, size.height});
}

// ---- Zooming ----

std::shared_ptr<ui::View> CropView::viewForZooming(ui::ScrollView&) { return imageView; }

void CropView::scrollViewDidZoom(ui::ScrollView& zoomed) {
    const cg::Size bounds = zoomed.bounds().size, content = zoomed.contentSize();
    zoomed.setContentInset({std::max(0.0, (bounds.height - content.height) / 2),
                            std::max(0.0, (bounds.width - content.width) / 2), 0, 0});
}

cg::Rect CropView::imageFrame() { return scrollView->frame(); }

// ---- The cut ----

std::shared_ptr<ui::Image> CropView::croppedImage() {
    if (!image_) return nullptr;
    const double z = scrollView->zoomScale();
    const cg::Point offset = scrollView->contentOffset();
    const cg::Size visible = scrollView->bounds().size;
    const cg::Rect grid = gridView->frame();
    const cg::Point area = scrollView->frame().origin;
    // The rectangle in the unzoomed image view, whose size is the scroll
    // view's bounds size, as fractions of it.
    const double x = (offset.x + grid.origin.x - area.x) / z, y = (offset.y + grid.origin.y - area.y) / z;
    const double width = grid.size.width / z, height = grid.size.height / z;
    return cropImage(image_, {x / visible.width, y / visible.height, width / visible.width, height / visible.height});
}

std::shared_ptr<ui::Image> CropView::cropImage(const std::shared_ptr<ui::Image>& image, const cg::Rect& normalizedRect) {
    if (!image || !image->cgImage()) return nullptr;
    const cg::Image& stored = *image->cgImage();
    const ui::Image::Orientation orientation = image->imageOrientation();
    const auto storedWidth = static_cast<double>(stored.width()), storedHeight = static_cast<double>(stored.height());
    // The upright bitmap's size: quarter turns swap the sides.
    const bool quarterTurn = orientation == ui::Image::Orientation::left || orientation == ui::Image::Orientation::right;
    const double p = quarterTurn ? storedHeight : storedWidth, q = quarterTurn ? storedWidth : storedHeight;
    const cg::Rect pixels(normalizedRect.origin.x * p, normalizedRect.origin.y * q, normalizedRect.size.width * p,
                          normalizedRect.size.height * q);
    // Making the bitmap upright moves whole pixels only, so turning the cut
    // piece gives the same pixels as cutting the turned whole, at a fraction
    // of the cost: cut the stored bitmap where the rectangle comes from, then
    // make that piece upright.
    const auto piece = stored.cropping(storedRectOf(pixels, orientation, storedWidth, storedHeight));
    if (!piece) return nullptr;
    const auto upright = normalizedOrientation(ui::Image::make(piece, 1, orientation));
    return ui::Image::make(upright, 1, ui::Image::Orientation::up);
}

}  // namespace quillmoren
