/*
 * Shows the photo in a zoomable scroll view and turns one-finger strokes on it into retouch
 * commands. The scroll view zooms a container that holds the image view (photo plus recorded
 * patches) and the path view (the live band). `make` builds the view tree before any layout. After
 * that, `layoutSubviews` fits the photo once for each photo size and canvas size. `handlePan`
 * collects touch points in path-view space, smooths them into `path` and shows the band or the
 * erase preview. At the end of a stroke, `strokeInPhoto` rescales the stroke to photo points and
 * the image view records it. A loupe, made of layers above the scroll view, is redrawn from the
 * image view's output on each touch event and moved away from the finger.
 */
#include "Quillmoren/Canvas/Retouch/RetouchCanvasView.h"

#include <algorithm>
#include <cmath>

#include "Quillmoren/Canvas/Retouch/RetouchLayerChanges.h"
#include "Quillmoren/Canvas/Retouch/RetouchUtility.h"
#include "platform/cg/BitmapContext.h"
#include "platform/ci/Context.h"
#include "platform/ci/Filter.h"
#include "platform/ns/Console.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/GraphicsImageContext.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/Screen.h"

namespace quillmoren {
namespace {

// The colour of the band and of the loupe's stroke.
std::optional<ui::Color> bandColor() {
    const auto color = ui::AssetCatalog::color("app_phColor");
    // Alpha 0.7 over the catalogue colour; when the catalogue has no such colour, the band and
    // loupe stroke get no colour at all.
    return color ? std::optional<ui::Color>(color->withAlphaComponent(0.7)) : std::nullopt;
}

cg::Point centre(const cg::Rect& rect) { return {rect.midX(), rect.midY()}; }

}  // namespace

std::shared_ptr<RetouchCanvasView> RetouchCanvasView::make(const cg::Rect& frame) {
    // Token is private, so only `make` can construct a canvas. The subviews are built here, after
    // construction, on an object already held by this shared_ptr.
    auto canvas = std::make_shared<RetouchCanvasView>(Token{}, frame);
    canvas->setupViews();
    return canvas;
}

RetouchCanvasView::RetouchCanvasView(const ns::Coder&) { ns::initCoderNotImplemented(); }

RetouchCanvasView::RetouchCanvasView(Token, const cg::Rect& frame) : ui::View(frame) {}

// Building

void RetouchCanvasView::setupViews() {
    // The same `self` becomes the scroll view's delegate, the image view's delegate, the pan
    // recogniser's delegate and its target.
    const auto self = ns::sharedSelf(this);

    scrollView = std::make_shared<ui::ScrollView>();
    scrollView->setDelegate(self);
    scrollView->setBackgroundColor(ui::Color::black());
    // No automatic inset, so the inset set by `centerContent` is the only one the content gets.
    scrollView->setContentInsetAdjustmentBehavior(ui::ScrollView::ContentInsetAdjustmentBehavior::never);
    scrollView->setMaximumZoomScale(5);
    scrollView->setMinimumZoomScale(1);
    scrollView->setZoomScale(1);
    scrollView->setBounces(false);
    scrollView->setAlwaysBounceHorizontal(false);
    scrollView->setAlwaysBounceVertical(false);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setShowsVerticalScrollIndicator(false);
    addSubview(scrollView);

    containerView = std::make_shared<ui::View>();
    // The container and image view take no touches, so they reach the scroll view and its pan
    // recogniser.
    containerView->setUserInteractionEnabled(false);
    scrollView->addSubview(containerView);

    imageView = std::make_shared<RetouchImageView>();
    imageView->delegate = self;
    imageView->setUserInteractionEnabled(false);
    containerView->addSubview(imageView);

    pathView = std::make_shared<RetouchPathView>();
    pathView->setStrokeColor(bandColor());
    pathView->fillColor = std::nullopt;
    // At zoom 1 the blur is 9; `updatePathLineWidth` keeps it at 9 divided by the zoom after each
    // zoom.
    pathView->blurRadius = 9 / scrollView->zoomScale();
    pathView->setLineWidth(localLineWidth);
    pathView->lineCap = ca::LineCap::round;
    pathView->lineJoin = ca::LineJoin::round;
    // Clipping keeps the band inside the displayed photo, because the path view's frame is the
    // photo's fitted rectangle.
    pathView->setClipsToBounds(true);
    pathView->setUserInteractionEnabled(false);
    containerView->addSubview(pathView);

    panGestureRecognizer = std::make_shared<ui::PanGestureRecognizer>();
    panGestureRecognizer->addTarget(self, &RetouchCanvasView::handlePanGesture);
    panGestureRecognizer->setDelegate(self);
    // Attached to the scroll view, this recogniser meets its pinch; the two delegate methods below
    // decide which gesture runs.
    scrollView->addGestureRecognizer(panGestureRecognizer);

    path = cg::Path();
    setupLoupe();
}

void RetouchCanvasView::setupLoupe() {
    mirrorRootLayer = std::make_shared<ca::Layer>();
    // A sublayer of the canvas's own layer, added after the scroll view, so the loupe draws above
    // the photo and neither scrolls nor zooms.
    layer()->addSublayer(mirrorRootLayer);

    mirrorBackgroundLayer = std::make_shared<ca::Layer>();
    mirrorBackgroundLayer->setBackgroundColor(cg::Color::black());
    mirrorBackgroundLayer->setBorderWidth(2);
    mirrorBackgroundLayer->setBorderColor(cg::Color::white());
    mirrorBackgroundLayer->setCornerRadius(8);
    // Masking clips the loupe's picture to the rounded, bordered square.
    mirrorBackgroundLayer->setMasksToBounds(true);
    mirrorBackgroundLayer->setHidden(true);
    mirrorRootLayer->addSublayer(mirrorBackgroundLayer);

    mirrorContentLayer = std::make_shared<ca::Layer>();
    mirrorBackgroundLayer->addSublayer(mirrorContentLayer);

    mirrorPathLayer = std::make_shared<ca::ShapeLayer>();
    const auto color = bandColor();
    mirrorPathLayer->setStrokeColor(color ? std::optional<cg::Color>(*color) : std::nullopt);
    mirrorPathLayer->setFillColor(std::nullopt);
    mirrorPathLayer->setLineWidth(localLineWidth);
    mirrorPathLayer->setLineCap(ca::LineCap::round);
    mirrorPathLayer->setLineJoin(ca::LineJoin::round);
    mirrorBackgroundLayer->addSublayer(mirrorPathLayer);

    mirrorTouchLayer = std::make_shared<ca::Layer>();
    mirrorBackgroundLayer->addSublayer(mirrorTouchLayer);
}

// Photo, fit and display mode

void RetouchCanvasView::setInputImage(std::shared_ptr<ui::Image> image) {
    // Patches cut from another picture must not be replayed over this one.
    imageView->removeAllCommands();
    // `removeAllCommands` runs first, so the image view's output is reset before the new photo
    // replaces it.
    inputImage_ = std::move(image);
    // Forcing layout here fits the new photo at once, with no layer animation.
    withoutLayerAnimation([&] {
        imageView->setInputImage(inputImage_);
        setNeedsLayout();
        layoutIfNeeded();
    });
    // Undo, redo and compare keep the look the editor gave them.
    if (const auto receiver = delegate.lock()) receiver->setEraseButtonEnabled(false);
}

void RetouchCanvasView::layoutSubviews() {
    ui::View::layoutSubviews();
    const cg::Rect b = bounds();
    withoutLayerAnimation([&] { scrollView->setFrame(b); });
    if (!inputImage_) return;
    const cg::Size photo = inputImage_->size();
    // A fit at no size would scale the photo to nothing: it waits for one.
    if (!(b.width() > 0 && b.height() > 0 && photo.width > 0 && photo.height > 0)) return;
    // The same photo size in the same canvas size means the fit already holds. For example, a
    // canvas resized from 390×600 to 600×390 falls through and is fitted again.
    if (didSetupInitialLayout && fittedPhotoSize_ == photo && fittedBoundsSize_ == b.size) return;
    withoutLayerAnimation([&] {
        // A photo of another size, or a canvas resized, is fitted anew, at zoom 1.
        if (didSetupInitialLayout) scrollView->setZoomScale(1, false);
        fitPhoto(photo);
    });
}

void RetouchCanvasView::fitPhoto(cg::Size photo) {
    const cg::Rect b = bounds();
    containerView->setFrame(b);
    // The image view's bounds are in photo points and its transform scales it down. Its contexts
    // and command rectangles therefore work in photo points while it shows at the fitted size.
    imageView->setBounds({0, 0, photo.width, photo.height});
    // Example: bounds 390×600 and photo 3000×4000 give min(0.15, 0.13) = 0.13. The shown photo is
    // 390×520, centred with 40 points above and below.
    const double fit = std::min(b.height() / photo.height, b.width() / photo.width);
    imageView->setTransform(cg::AffineTransform::makeScale(fit, fit));
    imageView->setCenter(centre(containerView->bounds()));
    // The path view is untransformed and has the fitted size, so touch points in it are displayed
    // photo points at zoom 1.
    pathView->setFrame({0, 0, photo.width * fit, photo.height * fit});
    pathView->setCenter(centre(containerView->bounds()));
    // Content the size of the bounds does not scroll at zoom 1, and `centerContent` then gives it
    // a zero inset.
    scrollView->setContentSize(b.size);
    centerContent();

    const cg::Rect whole{0, 0, mirrorSize.width, mirrorSize.height};
    // Loupe frames are set only while still zero, so a refit keeps the corner the loupe last moved
    // to.
    if (mirrorRootLayer->frame() == cg::Rect::zero())
        mirrorRootLayer->setFrame({mirrorInsets.left, mirrorInsets.top, mirrorSize.width, mirrorSize.height});
    for (const auto& loupeLayer : {mirrorBackgroundLayer, mirrorContentLayer, mirrorTouchLayer})
        if (loupeLayer->frame() == cg::Rect::zero()) loupeLayer->setFrame(whole);

    didSetupInitialLayout = true;
    fittedPhotoSize_ = photo;
    fittedBoundsSize_ = b.size;
}

void RetouchCanvasView::setDisplayMode(RetouchDisplayMode mode) {
    displayMode_ = mode;
    imageView->displayMode = mode;
    // Hiding the command layer leaves only the background photo; the commands stay recorded.
    withoutLayerAnimation([&] { imageView->drawCommandLayer->setHidden(mode == RetouchDisplayMode::original); });
}

void RetouchCanvasView::centerContent() {
    const cg::Rect visible = scrollView->bounds();
    const cg::Size content = scrollView->contentSize();
    // Example: visible height 600 and content height 500 give an inset of 50 above and below.
    // Content larger than the view gives 0.
    const double vertical = std::max(0.0, (visible.height() - content.height) * 0.5);
    const double horizontal = std::max(0.0, (visible.width() - content.width) * 0.5);
    scrollView->setContentInset({vertical, horizontal, vertical, horizontal});
}

void RetouchCanvasView::updatePathLineWidth() {
    // A width that is zero, negative or NaN leaves the band as it is.
    if (!(localLineWidth > 0)) return;
    const double zoom = scrollView->zoomScale();
    pathView->blurRadius = 9 / zoom;
    // The path view sits inside the zoomed container, so its width is divided by the zoom. At zoom
    // 2, a width of 30 becomes 15 path-view points, which still show as 30 screen points.
    pathView->setLineWidth(localLineWidth / zoom);
    ns::print("zoomScale:", zoom);
}

// Scrolling and zooming

void RetouchCanvasView::scrollViewDidScroll(ui::ScrollView&) {
    if (const auto receiver = delegate.lock()) receiver->retouchCanvasViewDidScroll();
}

// Zooming the container scales the image view and the path view together, so the band stays on the
// photo.
std::shared_ptr<ui::View> RetouchCanvasView::viewForZooming(ui::ScrollView&) { return containerView; }

void RetouchCanvasView::scrollViewDidZoom(ui::ScrollView&) {
    if (const auto receiver = delegate.lock()) receiver->retouchCanvasViewDidZoom();
    // The band is adjusted before re-centring, and the delegate hears of the zoom first.
    updatePathLineWidth();
    centerContent();
}

// The stroke recogniser

bool RetouchCanvasView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    // Only the canvas's own pan recogniser can begin, and only with exactly one touch, so a
    // two-finger pan never starts a stroke.
    return &recognizer == panGestureRecognizer.get() && recognizer.numberOfTouches() == 1;
}

bool RetouchCanvasView::shouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                      ui::GestureRecognizer& other) {
    if (&recognizer != panGestureRecognizer.get()) return false;
    const auto state = recognizer.state();
    const bool running = state == ui::GestureRecognizer::State::began || state == ui::GestureRecognizer::State::changed;
    // The scroll view's pinch may run only while a stroke is under way; the changed case then ends
    // that stroke once a second finger lands.
    return running && dynamic_cast<ui::PinchGestureRecognizer*>(&other) && other.view() == scrollView.get();
}

void RetouchCanvasView::handlePanGesture(ui::GestureRecognizer& recognizer) {
    // The cast holds because `setupViews` adds this action only to `panGestureRecognizer`.
    handlePan(static_cast<ui::PanGestureRecognizer&>(recognizer));
}

void RetouchCanvasView::handlePan(ui::PanGestureRecognizer& recognizer) {
    using State = ui::GestureRecognizer::State;
    // Path-view coordinates do not change with zoom, so every stroke point is a zoom-1 displayed
    // point.
    const cg::Point location = recognizer.location(pathView.get());
    switch (recognizer.state()) {
        case State::began:
            // Each stroke starts a fresh point list.
            pathPoints = {location};
            currentMirrorSide = MirrorSide::left;
            mirrorMovedDueToTouch = false;
            updateMirrorContent(location);
            // Not animated at the start, so the loupe is already in its corner when it appears.
            updateMirrorFrame(false, location);
            withoutLayerAnimation([&] { mirrorBackgroundLayer->setHidden(false); });
            break;
        case State::changed:
            // A second finger ends the stroke and leaves the pinch to zoom.
            if (recognizer.numberOfTouches() >= 2) {
                recognizer.setState(State::ended);
                return;
            }
            pathPoints.push_back(location);
            // The whole stroke is smoothed again from all raw points on each move.
            path = RetouchUtility::smoothPath(pathPoints);
            // Off the displayed photo the loupe has nothing to show.
            withoutLayerAnimation([&] { mirrorRootLayer->setHidden(!pathView->bounds().contains(location)); });
            updateMirrorContent(location);
            updateMirrorFrame(true, location);
            switch (renderMode) {
                case RetouchRenderMode::spotHeal:
                case RetouchRenderMode::smooth:
                case RetouchRenderMode::whiten: pathView->setPath(path); break;
                // Erase shows a mask over the command layer instead of a band.
                case RetouchRenderMode::erase: showErasePreview(); break;
                case RetouchRenderMode::none: break;
            }
            break;
        case State::ended:
        case State::cancelled:
            withoutLayerAnimation([&] { mirrorBackgroundLayer->setHidden(true); });
            switch (renderMode) {
                case RetouchRenderMode::erase:
                    // Without an output image the erase is not recorded, and the band and points
                    // are left as they are.
                    if (!commitErase(location)) return;
                    break;
                case RetouchRenderMode::spotHeal:
                    applySpotHeal();
                    // The loupe is redrawn so that it shows the newly healed output.
                    updateMirrorContent(location);
                    break;
                case RetouchRenderMode::none:
                case RetouchRenderMode::smooth:
                case RetouchRenderMode::whiten: break;
            }
            // Clearing the path view removes the band once the stroke has been handled.
            path = cg::Path();
            pathPoints.clear();
            pathView->setPath(path);
            break;
        case State::possible:
        case State::failed: break;
    }
}

// Applying strokes

RetouchCanvasView::PhotoStroke RetouchCanvasView::strokeInPhoto(cg::Size outputSize) const {
    const cg::Size canvas = bounds().size;
    // s is the inverse of the fit scale. Example: canvas 390×600 and output 3000×4000 give fit
    // 0.13 and s ≈ 7.69. The path-view point (195, 260) becomes (1500, 2000), the middle of the
    // photo.
    const double s = 1 / std::min(canvas.width / outputSize.width, canvas.height / outputSize.height);
    // `lineWidth` is in screen points, hence the division by the zoom. A width of 30 at zoom 2
    // with s ≈ 7.69 gives about 115 photo points.
    return {path.copy(cg::AffineTransform::makeScale(s, s)), lineWidth * s / scrollView->zoomScale()};
}

void RetouchCanvasView::showErasePreview() {
    const auto output = imageView->outputImage;
    // With no output image there is nothing to preview the erase over.
    if (!output) return;
    const PhotoStroke stroke = strokeInPhoto(output->size());
    imageView->showEraseMask(stroke.path, stroke.lineWidth);
}

bool RetouchCanvasView::commitErase(cg::Point location) {
    const auto output = imageView->outputImage;
    if (!output) return false;
    const PhotoStroke stroke = strokeInPhoto(output->size());
    imageView->addMaskCommand(stroke.path, stroke.lineWidth);
    // Removing the preview mask leaves the erase visible only through the replayed command layer.
    withoutLayerAnimation([&] { imageView->drawCommandLayer->setMask(nullptr); });
    updateMirrorContent(location);
    updateMirrorFrame(true, location);
    return true;
}

void RetouchCanvasView::applySpotHeal() {
    const auto output = imageView->outputImage;
    // Healing starts from the output image, so earlier patches are part of what gets healed.
    const auto photo = output ? ci::Image::make(output->cgImage()) : nullptr;
    if (!photo) return;
    const auto effect = makeHealEffect(photo);
    if (!effect) return;

    const cg::Size outputSize = output->size();
    const PhotoStroke stroke = strokeInPhoto(outputSize);
    const auto mask = RetouchUtility::makeStrokeMask(stroke.path, stroke.lineWidth, outputSize);
    if (!mask) return;
    const cg::Rect box =
        stroke.path.copyStroking(stroke.lineWidth, cg::LineCap::round, cg::LineJoin::round, 10).boundingBox();
    // The image view's bounds are the photo size in photo points.
    const cg::Rect photoBounds{0, 0, imageView->bounds().width(), imageView->bounds().height()};
    // On whole photo pixels, so that the patch goes back pixel for pixel
    // and nothing outside the stroke is resampled.
    const cg::Rect area = photoBounds.intersection(box).integral().intersection(photoBounds);
    // A stroke wholly off the photo records nothing.
    if (area.isNull() || area.isEmpty()) return;

    // Core Image measures y from the bottom. With output height 4000, an area at y 100 of height
    // 50 is cropped at y 3850.
    const cg::Rect crop{area.minX(), outputSize.height - area.minY() - area.height(), area.width(), area.height()};
    const auto maskImage = ci::Image::make(mask);
    if (!maskImage) return;
    const auto patch = RetouchUtility::blendWithMask(photo->cropped(crop), effect->cropped(crop),
                                                     maskImage->cropped(crop), lineOpacity / 100);
    if (!patch) return;
    // The patch goes back at `area`, a top-down rectangle in photo points.
    imageView->addImageCommand(patch, area);
}

std::shared_ptr<const ci::Image> RetouchCanvasView::makeHealEffect(const std::shared_ptr<const ci::Image>& photo) {
    auto blur = ci::gaussianBlurFilter();
    blur.inputImage = photo;
    blur.radius = 15;
    auto noiseBlur = ci::gaussianBlurFilter();
    // The random generator has no bounded extent; blurring it by 1 gives fine noise to use as the
    // mask.
    noiseBlur.inputImage = ci::randomGeneratorFilter().outputImage();
    noiseBlur.radius = 1;
    auto mix = ci::blendWithMaskFilter();
    mix.inputImage = blur.outputImage();
    mix.backgroundImage = photo;
    // Where the noise mask is bright the blurred photo shows, and where it is dark the photo
    // itself shows.
    mix.maskImage = noiseBlur.outputImage();
    const auto mixed = mix.outputImage();
    // Both blurring and the noise reach past the photo, so the result is cropped back to the
    // photo's extent.
    return mixed ? mixed->cropped(photo->extent()) : nullptr;
}

// The loupe

void RetouchCanvasView::updateMirrorFrame(bool animated, cg::Point location) {
    // Starting from the last frame keeps the loupe where it was while the finger is in neither
    // corner.
    cg::Rect frame = lastMirrorFrame.value_or(
        cg::Rect{mirrorInsets.left, mirrorInsets.top, mirrorSize.width, mirrorSize.height});
    // The finger is converted to canvas points, the space the corner rectangles use.
    const cg::Point onCanvas = pathView->convertTo(location, this);
    const cg::Rect left{mirrorInsets.left, mirrorInsets.top, mirrorSize.width, mirrorSize.height};
    // Example: bounds 390 wide give x = 390 − 140 − 12 = 238.
    const cg::Rect right{bounds().width() - mirrorSize.width - mirrorInsets.right, mirrorInsets.top, mirrorSize.width,
                         mirrorSize.height};
    // A finger inside one corner's loupe sends the loupe to the other corner.
    if (left.contains(onCanvas)) {
        frame = right;
    } else if (right.contains(onCanvas)) {
        frame = left;
    }
    lastMirrorFrame = frame;
    // The animation holds only a weak reference, so a canvas released meanwhile is left alone.
    const std::weak_ptr<View> weak = weak_from_this();
    // A duration of 0 applies the frame at once.
    ui::View::animate(animated ? 0.3 : 0, [weak, frame] {
        if (const auto canvas = std::static_pointer_cast<RetouchCanvasView>(weak.lock()))
            canvas->mirrorRootLayer->setFrame(frame);
    });
}

void RetouchCanvasView::updateMirrorContent(cg::Point location) {
    // Off the displayed photo, the loupe keeps its last picture.
    if (!pathView->bounds().contains(location)) return;
    const double zoom = scrollView->zoomScale();
    // The displayed photo's size at the current zoom, in screen points.
    const double shownWidth = zoom * pathView->bounds().width(), shownHeight = zoom * pathView->bounds().height();
    const double side = mirrorSize.width, half = side / 2;

    // The window on the displayed photo, centred on the finger but kept
    // inside the photo; a and b stay where the finger is.
    const double a = location.x * zoom - half, b = location.y * zoom - half;
    double left = std::max(0.0, a);
    if (left + side > shownWidth) left = shownWidth - side;
    double top = std::max(0.0, b);
    if (top + side > shownHeight) top = shownHeight - side;

    // The bitmap is 140 by 140 pixels, with no screen scale applied.
    const auto context = cg::BitmapContext::make(nullptr, static_cast<std::size_t>(side),
                                                 static_cast<std::size_t>(side), 8, 0, cg::ColorSpace::deviceRGB(),
                                                 cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedLast, 0));
    if (!context) return;
    auto picture = imageView->outputMirrorCGImage;
    // When the image view has no loupe-sized copy, the full output image is drawn instead, scaled
    // to the shown size.
    if (!picture && imageView->outputImage) picture = imageView->outputImage->cgImage();
    if (picture) {
        context->translateBy(half, half);
        // In this bottom-up context these shifts put the displayed photo's top-down row `top` at
        // the context's top edge and column `left` at its left edge.
        context->translateBy(-(left + half), (top + half) - shownHeight);
        context->draw(picture, {0, 0, shownWidth, shownHeight});
    }

    // The band, in the displayed photo's top-down space.
    context->translateBy(0, shownHeight);
    // From here, y runs downward in displayed-photo space, the same space as `a` and `b`.
    context->scaleBy(1, -1);
    context->saveGState();
    // The path view's points are zoom-1 points, so scaling by the zoom lays the band over the
    // zoomed photo.
    context->scaleBy(zoom, zoom);
    pathView->layer()->render(*context);
    context->restoreGState();

    // The dot marks the finger, also where the window stopped at an edge.
    const auto dot = makeBrushDotImage(localLineWidth * 0.25, localLineWidth / 10);
    if (!dot) return;
    const auto dotWidth = static_cast<std::int64_t>(dot->width()), dotHeight = static_cast<std::int64_t>(dot->height());
    context->translateBy(static_cast<double>(-(dotWidth / 2)), static_cast<double>(-(dotHeight / 2)));
    // The dot is centred at `location` × zoom, which stays under the finger even when the window
    // was clamped at a photo edge.
    context->translateBy(a + half, b + half);
    context->draw(dot, {0, 0, static_cast<double>(dotWidth), static_cast<double>(dotHeight)});

    const auto content = context->makeImage();
    withoutLayerAnimation([&] { mirrorContentLayer->setContents(content); });
}

std::shared_ptr<const cg::Image> RetouchCanvasView::makeBrushDotImage(double diameter, double blur) {
    // Example: diameter 10 and blur 4 give an 18-point square, so the blur has room on each side.
    const double side = 2 * blur + diameter;
    // Drawn at the screen's scale, so the bitmap has `side` × scale pixels.
    ui::graphicsBeginImageContext({side, side}, false, ui::Screen::main().scale());
    std::shared_ptr<ui::Image> disc;
    if (const auto context = ui::graphicsGetCurrentContext()) {
        context->setFillColor(cg::Color::white());
        context->fillEllipse({blur, blur, diameter, diameter});
        disc = ui::graphicsGetImageFromCurrentImageContext();
    }
    ui::graphicsEndImageContext();
    const auto image = disc ? ci::Image::make(disc->cgImage()) : nullptr;
    if (!image) return nullptr;

    const auto soften = ci::Filter::make("CIGaussianBlur");
    const auto grow = ci::Filter::make("CIAffineTransform");
    if (!soften || !grow) return nullptr;
    soften->setValue(image, ci::Filter::inputImageKey);
    soften->setValue(blur, ci::Filter::inputRadiusKey);
    const auto softened = soften->outputImage();
    if (!softened) return nullptr;
    // Example: blur 4 and diameter 10 give a scale of 1.4.
    const double scale = blur / diameter + 1;
    grow->setValue(softened, ci::Filter::inputImageKey);
    grow->setValue(cg::AffineTransform::makeScale(scale, scale), ci::Filter::inputTransformKey);
    const auto grown = grow->outputImage();
    if (!grown) return nullptr;
    // The blur's spread is kept by using the grown image's own extent.
    return ci::Context::make()->createCGImage(grown, grown->extent());
}

// The image view's reports

void RetouchCanvasView::setUndoButtonEnabled(bool enabled) {
    // The image view's history reports reach the editor through the canvas's delegate, if one is
    // still alive.
    if (const auto receiver = delegate.lock()) receiver->setUndoButtonEnabled(enabled);
}

void RetouchCanvasView::setRedoButtonEnabled(bool enabled) {
    if (const auto receiver = delegate.lock()) receiver->setRedoButtonEnabled(enabled);
}

void RetouchCanvasView::setRecoverButtonEnabled(bool enabled) {
    if (const auto receiver = delegate.lock()) receiver->setRecoverButtonEnabled(enabled);
}

void RetouchCanvasView::setEraseButtonEnabled(bool enabled) {
    if (const auto receiver = delegate.lock()) receiver->setEraseButtonEnabled(enabled);
}

}  // namespace quillmoren
