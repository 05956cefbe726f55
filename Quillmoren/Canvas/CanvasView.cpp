/*
 * Runs the editing canvas: a zoomable scroll view around a buffer view (image view, hidden
 * MTKView, Metal layer and a view marking the fitted photo), tool controls laid over it, and a
 * loupe layer. A picture becomes a texture, sometimes converted ahead on a worker queue; every
 * tool render starts from the working texture, which is the last baked one or else the converted
 * one. While a control changes, renders preview into the canvas layer and keep that preview so it
 * can be redrawn. At the end they bake a new working texture and commit a separate one, which
 * becomes an image for the delegate.
 */
#include "Quillmoren/Canvas/CanvasView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Quillmoren/Canvas/Utility.h"
#include "platform/ca/Transaction.h"
#include "platform/cg/PixelStorage.h"
#include "platform/ns/Coder.h"
#include "platform/ns/Console.h"
#include "platform/ns/FatalError.h"
#include "platform/ns/MainQueue.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace quillmoren {
namespace {

// Runs `changes` in a transaction of their own, without implicit animations.
template <class Changes>
void withoutActions(Changes&& changes) {
    ca::Transaction::begin();
    // Actions are turned off for this transaction only; the commit below ends it, so the setting
    // does not carry over to later changes.
    ca::Transaction::setDisableActions(true);
    changes();
    ca::Transaction::commit();
}

// A size as Swift prints one: "(1170.0, 1800.0)".
std::string describe(cg::Size size) {
    return "(" + ns::describe(size.width) + ", " + ns::describe(size.height) + ")";
}

std::shared_ptr<ca::MetalLayer> makeMetalLayer(std::shared_ptr<mtl::Device> device) {
    auto layer = std::make_shared<ca::MetalLayer>();
    layer->setDevice(std::move(device));
    // The same format as the buffer view's MTKView, which the shared render context's pipelines
    // are built for.
    layer->setPixelFormat(mtl::PixelFormat::bgra8Unorm);
    // With the main screen's scale, the layer's drawable follows its frame in device pixels.
    layer->setContentsScale(ui::Screen::main().scale());
    return layer;
}

// Sizes that differ by no more than arithmetic rounding.
bool sameSize(cg::Size a, cg::Size b) {
    const auto near = [](double x, double y) {
        // The tolerance is relative: a billionth of the larger magnitude, and never less than a
        // billionth. For example, 390 and 390.0000001 differ by 1e-7, under the 3.9e-7 allowed.
        return std::fabs(x - y) <= 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)});
    };
    return near(a.width, b.width) && near(a.height, b.height);
}

cg::Size sizeOf(const mtl::Texture& texture) {
    return {static_cast<double>(texture.width()), static_cast<double>(texture.height())};
}

// Where pictures are converted ahead, off the main thread.
ns::WorkerQueue& conversionQueue() {
    // Built on first use; C++ makes this initialisation run once, even when threads reach it
    // together.
    static ns::WorkerQueue queue;
    return queue;
}

std::shared_ptr<mtl::Texture> makeRenderTexture(mtl::Device& device, mtl::PixelFormat format, double width,
                                                double height) {
    // Sizes below one pixel (a factor truncating to 0), negative or not a
    // number never reach the device.
    constexpr double largest = 1u << 30;
    // Written as a negated conjunction so that NaN, which fails every comparison, is rejected too;
    // sizes of 0.5 or 2^30 + 1 give null.
    if (!(width >= 1 && height >= 1 && width <= largest && height <= largest)) return nullptr;
    auto descriptor = mtl::TextureDescriptor::texture2DDescriptor(format, static_cast<std::size_t>(width),
                                                                  static_cast<std::size_t>(height), false);
    // Every render texture here is read as a shader source and also drawn into as a pass target.
    descriptor.usage = mtl::TextureUsage::shaderRead | mtl::TextureUsage::renderTarget;
    return device.makeTexture(descriptor);
}

}  // namespace

// ---- BufferView ----

std::shared_ptr<BufferView> BufferView::make(std::shared_ptr<mtl::Device> device) {
    auto view = std::make_shared<BufferView>(std::move(device));
    // Set after construction: a view can hand out a shared pointer to itself only once make_shared
    // has finished.
    view->metalView->setDelegate(view);
    return view;
}

BufferView::BufferView() = default;

BufferView::BufferView(std::shared_ptr<mtl::Device> device) : ui::View(cg::Rect::zero()), device(std::move(device)) {
    imageView = std::make_shared<ui::ImageView>();
    imageView->setContentMode(ui::View::ContentMode::scaleAspectFit);
    addSubview(imageView);

    metalView = std::make_shared<mtk::View>(cg::Rect::zero(), this->device);
    metalView->setColorPixelFormat(mtl::PixelFormat::bgra8Unorm);
    metalView->setBackgroundColor(ui::Color::red());
    // The MTKView stays hidden and its draw does nothing; drawing goes to the Metal layer added
    // below.
    metalView->setHidden(true);
    addSubview(metalView);

    // limitView has no content: its frame is the photo's fitted rectangle, which trimContentInsets
    // measures.
    limitView = std::make_shared<ui::View>();
    addSubview(limitView);

    canvasMetalLayer = makeMetalLayer(this->device);
    // A placeholder size until the first layout gives the layer the view's bounds.
    canvasMetalLayer->setFrame({0, 0, 1000, 1000});
    // Added after the subviews, the layer lies above the image view and hides it wherever the
    // layer draws.
    layer()->addSublayer(canvasMetalLayer);
}

BufferView::BufferView(const ns::Coder& coder) : ui::View(coder) { ns::initCoderNotImplemented(); }

void BufferView::layoutSubviews() {
    withoutActions([this] {
        ui::View::layoutSubviews();
        // Only the default constructor leaves the subviews unset; such a view lays out nothing.
        if (!imageView) return;
        const cg::Rect b = bounds();
        imageView->setFrame(b);
        metalView->setFrame(b);
        canvasMetalLayer->setFrame(b);
        if (const auto& image = imageView->image()) {
            // Example: bounds 390×844 and a 4000×3000 image give a 390×292.5 rect at y 275.75;
            // with no image, the view keeps its last frame.
            const cg::Size fitted = aspectFitSize(image->size(), b.size);
            limitView->setFrame({(b.width() - fitted.width) / 2, (b.height() - fitted.height) / 2, fitted.width,
                                 fitted.height});
        }
    });
}

void BufferView::drawableSizeWillChange(mtk::View&, cg::Size size) {
    // Only logs the new size; nothing is redrawn here.
    ns::print("drawableSizeWillChange =", describe(size));
}

void BufferView::draw(mtk::View&) {}

// ---- Construction ----

std::shared_ptr<CanvasView> CanvasView::make(const cg::Rect& frame) {
    auto canvas = std::make_shared<CanvasView>(frame);
    // Both steps need a shared pointer to the canvas, so they follow make_shared. The renderers
    // come second because the context reads the buffer view's MTKView.
    canvas->setupViews();
    canvas->makeRenderers();
    return canvas;
}

CanvasView::CanvasView(const cg::Rect& frame) : ui::View(frame), device(mtl::Device::systemDefault()) {
    // Without a Metal device nothing can render, so the app stops here.
    if (!device) ns::fatalError();
}

CanvasView::CanvasView(const ns::Coder& coder) : ui::View(coder) { ns::initCoderNotImplemented(); }

// Invalidates the display link of any move frame still pending.
CanvasView::~CanvasView() { cancelMoveFrame(); }

void CanvasView::setupViews() {
    const auto self = ns::sharedSelf(this);

    scrollView = std::make_shared<ui::ScrollView>();
    scrollView->setDelegate(self);
    scrollView->setBackgroundColor(ui::Color::clear());
    // The system leaves the insets alone, so trimContentInsets is the only thing that sets them.
    scrollView->setContentInsetAdjustmentBehavior(ui::ScrollView::ContentInsetAdjustmentBehavior::never);
    // Zoom runs from 1, the fitted photo, up to 5.
    scrollView->setMaximumZoomScale(5);
    scrollView->setMinimumZoomScale(1);
    scrollView->setZoomScale(1);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setShowsVerticalScrollIndicator(false);
    // Dragging bounces on both axes, even when the content is no larger than the scroll view.
    scrollView->setAlwaysBounceHorizontal(true);
    scrollView->setAlwaysBounceVertical(true);
    addSubview(scrollView);

    bufferView = BufferView::make(device);
    // The buffer view takes no touches; they go to the scroll view and to the controls above it.
    bufferView->setUserInteractionEnabled(false);
    scrollView->addSubview(bufferView);

    mirrorMetalLayer = makeMetalLayer(device);
    mirrorMetalLayer->setBorderWidth(3);
    mirrorMetalLayer->setBorderColor(ui::Color::white());
    mirrorMetalLayer->setCornerRadius(8);
    mirrorMetalLayer->setMasksToBounds(true);
    // The loupe sits on the canvas's own layer, outside the scroll view, so zooming never scales
    // it; it stays hidden until a stroke begins.
    mirrorMetalLayer->setHidden(true);
    layer()->addSublayer(mirrorMetalLayer);

    // Each control spans the canvas and follows its size (its autoresizing
    // mask); it sits above the scroll view, so it neither zooms nor scrolls.
    using Action = void (CanvasView::*)();
    const auto install = [&](const std::shared_ptr<LimitControl>& control, Action begin, Action changed = nullptr,
                             Action end = nullptr) {
        control->setFrame(ui::View::bounds());
        // The canvas is every control's data source.
        control->dataSource = std::static_pointer_cast<LimitControlDataSource>(self);
        // Face and body controls get only a begin action; the three brushes also report value
        // changes and their end.
        control->addTarget(self, begin, ui::ControlEvents::editingDidBegin);
        if (changed) control->addTarget(self, changed, ui::ControlEvents::valueChanged);
        if (end) control->addTarget(self, end, ui::ControlEvents::editingDidEnd);
        // All controls start hidden; updateControlsVisibility shows the one that matches the
        // render type.
        control->setHidden(true);
        addSubview(control);
    };
    // Controls are installed in the order controls() lists them, and each later one lies above the
    // earlier ones.
    install(moveControl = std::make_shared<MoveControl>(), &CanvasView::editingDidBeginForMoveControl,
            &CanvasView::valueChangedForMoveControl, &CanvasView::editingDidEndForMoveControl);
    install(shrinkControl = std::make_shared<CircleForceControl>(), &CanvasView::editingDidBeginForShrinkControl,
            &CanvasView::valueChangedForShrinkControl, &CanvasView::editingDidEndForShrinkControl);
    install(growControl = std::make_shared<CircleForceControl>(), &CanvasView::editingDidBeginForGrowControl,
            &CanvasView::valueChangedForGrowControl, &CanvasView::editingDidEndForGrowControl);
    install(headControl = std::make_shared<HeadControl>(), &CanvasView::editingDidBeginForHeadControl);
    install(noseControl = std::make_shared<NoseRotationControl>(), &CanvasView::editingDidBeginForNoseControl);
    install(eyeControl = std::make_shared<EyeControl>(), &CanvasView::editingDidBeginForEyeControl);
    install(neckControl = std::make_shared<NeckControl>(), &CanvasView::editingDidBeginForNeckControl);
    install(lipsControl = std::make_shared<LipsControl>(), &CanvasView::editingDidBeginForLipsControl);
    install(tallControl = std::make_shared<TallControl>(), &CanvasView::editingDidBeginForTallControl);
    install(slimControl = std::make_shared<SlimControl>(), &CanvasView::editingDidBeginForSlimControl);
    install(breastControl = std::make_shared<BreastControl>(), &CanvasView::editingDidBeginForBreastControl);
    install(waistControl = std::make_shared<WaistRotationControl>(), &CanvasView::editingDidBeginForWaistControl);
    install(hipsControl = std::make_shared<HipsRotationControl>(), &CanvasView::editingDidBeginForHipsControl);
}

void CanvasView::makeRenderers() {
    // One context serves every renderer. It uses the MTKView's colour format and sample count, and
    // its pipelines target the bgra8Unorm format that both Metal layers use.
    context = std::make_shared<ContextRenderer>(bufferView->metalView->colorPixelFormat(),
                                                bufferView->metalView->sampleCount());
    regionRenderer = std::make_shared<RegionRenderer>(context);
    textureRenderer = std::make_shared<TextureRendererNew>(context);
    mirrorRenderer = std::make_shared<MirrorRenderer>(context);
    moveRenderer = std::make_shared<MoveRendererNew>(context);
    reshapeRenderer = std::make_shared<ReshapeRenderer>(context);
    shrinkRenderer = std::make_shared<ShrinkRendererNew>(context);
    growRenderer = std::make_shared<GrowRendererNew>(context);
    lipsRenderer = std::make_shared<LipsRenderer>(context);
    tallRenderer = std::make_shared<TallRenderer>(context);
    slimRenderer = std::make_shared<SlimRenderer>(context);
    breastRenderer = std::make_shared<BreastRendererNew>(context);
    waistRenderer = std::make_shared<WaistRendererNew>(context);
    hipsRenderer = std::make_shared<HipsRendererNew>(context);
    adjustRenderer = std::make_shared<AdjustRendererNew>(context);
}

// ---- The image ----

void CanvasView::setRelevantImage(std::shared_ptr<ui::Image> image) {
    // Forgetting the converted image makes the reload below convert this one afresh, even when it
    // is the same object.
    relevantImage_ = std::move(image);
    convertedImage_.reset();
    reloadRelevantImage();
}

void CanvasView::reloadRelevantImage() {
    bufferView->imageView->setImage(relevantImage_);
    // Without an image, only the image view is cleared; the textures, the flags and the canvas
    // layer stay as they were.
    if (!relevantImage_) return;
    // The preview on screen belongs to the image being replaced.
    shownPreview_ = nullptr;
    // Nothing writes the textures after they are made: those of this very
    // image object are still exact, and converting again would only repeat
    // the work (the editor reloads right after it assigns).
    if (relevantTexture && convertedImage_.lock() == relevantImage_) {
        displayRelevantTexture();
    } else {
        // Uses a texture prepared ahead for this image when there is one.
        relevantTexture = relevantImageTexture();
        displayRelevantTexture();
        // The second texture would be a copy of the first: it shares it, and
        // what its conversion would print is printed. A failed conversion is
        // tried again, as a second one would be.
        if (relevantTexture) {
            Utility::reportConversion(relevantImage_);
            cloneRelevantTexture = relevantTexture;
        } else {
            // Example: a failed first conversion leaves relevantTexture null and the canvas
            // cleared, and the clone is converted once more here.
            cloneRelevantTexture = Utility::makeTexture(relevantImage_, bufferView->device);
        }
        // Remembered so that the next reload of this same image skips conversion.
        convertedImage_ = relevantImage_;
    }
    if (relevantTexture) keepPictureMemoryReady(*relevantTexture);
    // A new picture starts with no baked texture, no pending preview and no stroke drawn for the
    // loupe.
    bufferTexture.reset();
    hasChanges = false;
    strokeRendered_ = false;
    fitLayoutToImage();
}

std::shared_ptr<mtl::Texture> CanvasView::relevantImageTexture() {
    std::optional<Prepared> made;
    // The prepared texture is taken out whether it matches or not, so one made for an earlier
    // image is dropped here.
    made.swap(prepared_);
    // A match can still hold a null texture when the ahead conversion failed; the clone's second
    // try then covers it.
    if (made && made->image.lock() == relevantImage_) return made->texture;
    return Utility::makeTexture(relevantImage_, bufferView->device);
}

void CanvasView::keepPictureMemoryReady(const mtl::Texture& texture) {
    // Four bytes a pixel: a 4000×3000 texture asks for 48,000,000 bytes, and the same size again
    // asks for nothing.
    const std::size_t bytes = texture.width() * texture.height() * 4;
    if (bytes == readyPictureBytes_) return;
    readyPictureBytes_ = bytes;
    // As many as are kept: a stroke's own picture, the baked and the
    // committed picture of an edit's end, and one more while the history
    // gives older ones back.
    conversionQueue().async([bytes] { cg::PixelStorage::keepReady(bytes, 4); });
}

void CanvasView::prepareRelevantImage(std::shared_ptr<ui::Image> image, std::function<void()> ready) {
    // Held weakly, so that a canvas gone before the conversion finishes is not kept alive by it.
    const std::weak_ptr<CanvasView> weak = ns::sharedSelf(this);
    // The device is read here, on the main thread, and travels with the task.
    conversionQueue().async([weak, image = std::move(image), device = bufferView->device,
                             ready = std::move(ready)]() mutable {
        // A null image gives a null texture, which is stored like any other.
        auto texture = image ? Utility::makeTexture(image, device) : nullptr;
        // The hold on the image goes back to the main thread, where the
        // history decides, by who holds a picture, whether its pixels go.
        ns::MainQueue::shared().async([weak, image = std::move(image), texture = std::move(texture), ready] {
            const auto canvas = weak.lock();
            if (!canvas) return;
            // This replaces any earlier preparation. ready runs after the store, so a reload it
            // triggers finds this texture.
            canvas->prepared_ = Prepared{image, texture};
            if (ready) ready();
        });
    });
}

void CanvasView::displayRelevantTexture() {
    // Layout comes first, so the canvas layer has the current bounds before its drawable is taken.
    setNeedsLayout();
    layoutIfNeeded();
    if (!relevantTexture) {
        // The image could not be converted: the canvas layer must not keep
        // the previous picture above the image view's.
        if (relevantImage_) presentClearFrame();
        return;
    }
    presentFitted(relevantTexture);
}

std::shared_ptr<ca::MetalDrawable> CanvasView::nextCanvasDrawable() {
    // nextDrawable can return null; only a drawable actually taken records the size it was drawn
    // at, which drawAgainAtNewDrawableSize compares against.
    auto drawable = bufferView->canvasMetalLayer->nextDrawable();
    if (drawable) shownDrawableSize_ = bufferView->canvasMetalLayer->drawableSize();
    return drawable;
}

void CanvasView::presentFitted(const std::shared_ptr<mtl::Texture>& texture) {
    if (auto drawable = nextCanvasDrawable())
        textureRenderer->drawToDrawable(drawable, texture, TextureFitMode::aspectFit);
}

void CanvasView::presentClearFrame() {
    auto drawable = nextCanvasDrawable();
    if (!drawable) return;
    auto commandBuffer = context->commandQueue->makeCommandBuffer();
    mtl::RenderPassDescriptor pass;
    pass.colorAttachments[0].texture = drawable->texture();
    // Cleared to transparent black, so the image view beneath shows through.
    pass.colorAttachments[0].loadAction = mtl::LoadAction::clear;
    pass.colorAttachments[0].storeAction = mtl::StoreAction::store;
    pass.colorAttachments[0].clearColor = {0, 0, 0, 0};
    // The encoder ends at once: the clear load action alone fills the drawable.
    if (auto encoder = commandBuffer->makeRenderCommandEncoder(pass)) encoder->endEncoding();
    commandBuffer->present(drawable);
    commandBuffer->commit();
    // Waits until the GPU has finished the clear before returning.
    commandBuffer->waitUntilCompleted();
}

void CanvasView::fitLayoutToImage() {
    // The image view's picture may have changed; its layout moves the photo rectangle first.
    bufferView->setNeedsLayout();
    bufferView->layoutIfNeeded();
    // Until the first zoom there is no content size and no inset to trim.
    if (scrollView->contentSize() != cg::Size::zero()) trimContentInsets();
    const cg::Point offset = scrollView->contentOffset();
    const cg::Point inRange{scrollView->horizontalRange().clamp(offset.x), scrollView->verticalRange().clamp(offset.y)};
    // The offset is set only when clamping moved it.
    if (inRange != offset) scrollView->setContentOffset(inRange);
}

void CanvasView::showBakedPicture() {
    // An unflipped copy of the baked texture, at the same size, is read back as a bitmap at scale
    // 1.
    auto upright = makeTarget(*bufferTexture, {1, 1});
    if (!upright || !textureRenderer->renderToTexture(upright, bufferTexture, false)) return;
    auto bitmap = Utility::takeImage(upright);
    auto picture = bitmap ? ui::Image::make(bitmap, 1, ui::Image::Orientation::up) : nullptr;
    if (!picture) return;
    // The image view, and with it the photo rectangle, takes on the baked proportions, so the
    // layout fits a taller or slimmer photo.
    bufferView->imageView->setImage(picture);
    fitLayoutToImage();
}

// ---- Controls ----

std::array<LimitControl*, 13> CanvasView::controls() const {
    // The order matches CanvasRenderType from move to hips, so an index equals a render type minus
    // move.
    return {moveControl.get(),  shrinkControl.get(), growControl.get(),   headControl.get(), noseControl.get(),
            eyeControl.get(),   neckControl.get(),   lipsControl.get(),   tallControl.get(), slimControl.get(),
            breastControl.get(), waistControl.get(), hipsControl.get()};
}

LimitControl* CanvasView::controlOf(ToolType type) const {
    // The face and body tools, numbered in the controls' field order.
    if (type < ToolType::head || type > ToolType::hips) return nullptr;
    return controls()[static_cast<std::size_t>(static_cast<int>(type) - static_cast<int>(ToolType::move))];
}

void CanvasView::resetControls() {
    for (auto* control : controls()) control->reset();
}

void CanvasView::updateControlsVisibility() {
    const auto all = controls();
    // none gives −1 and adjust gives 19; neither matches an index, so every control hides.
    const int shown = static_cast<int>(renderType) - static_cast<int>(CanvasRenderType::move);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const bool hidden = static_cast<int>(i) != shown;
        all[i]->setHidden(hidden);
        // A control hidden in the middle of a touch lets go of it.
        if (hidden) all[i]->letGo();
    }
}

void CanvasView::showControl(ToolType type) {
    if (auto* control = controlOf(type)) control->setHidden(false);
}

void CanvasView::hideControl(ToolType type) {
    if (auto* control = controlOf(type)) control->setHidden(true);
}

void CanvasView::letGoOfTouches() {
    // The controls first: a brush stroke held past the end of its tool
    // session must not reach the history of the next one.
    for (auto* control : controls()) control->letGo();
    // Then the window cancels any touches still inside the canvas.
    if (auto* shownIn = window()) shownIn->cancelTouchesIn(*this);
}

void CanvasView::updateScrollState() {
    const bool brush = renderType == CanvasRenderType::move || renderType == CanvasRenderType::shrink ||
                       renderType == CanvasRenderType::grow;
    // Brush tools return to zoom 1 (animated) and lock scrolling, so a finger drags the brush
    // rather than the photo; other tools unlock it.
    if (brush) scrollView->setZoomScale(1, true);
    scrollView->setScrollEnabled(!brush);
}

void CanvasView::highlight(BrushControl& control) {
    // The highlight colour appears at once, without the layer's implicit fade.
    withoutActions([&] { control.highlightLayer->setBorderColor(control.borderColor); });
}

void CanvasView::highlightMoveControl() { highlight(*moveControl); }
void CanvasView::highlightShrinkControl() { highlight(*shrinkControl); }
void CanvasView::highlightGrowControl() { highlight(*growControl); }

// Only the three brushes answer; every other tool gives null.
BrushControl* CanvasView::activeBrushControl() const {
    switch (renderType) {
    case CanvasRenderType::move: return moveControl.get();
    case CanvasRenderType::shrink: return shrinkControl.get();
    case CanvasRenderType::grow: return growControl.get();
    default: return nullptr;
    }
}

// ---- Control actions ----

void CanvasView::willEditFaceControl() {
    // The delegate is held weakly; once it is gone, nothing is reported.
    if (auto reports = delegate.lock()) reports->canvasViewWillEditFaceControl();
}

void CanvasView::willEditBodyControl() {
    if (auto reports = delegate.lock()) reports->canvasViewWillEditBodyControl();
}

void CanvasView::editingDidBeginForHeadControl() { willEditFaceControl(); }
void CanvasView::editingDidBeginForNoseControl() { willEditFaceControl(); }
void CanvasView::editingDidBeginForEyeControl() { willEditFaceControl(); }
void CanvasView::editingDidBeginForNeckControl() { willEditFaceControl(); }
void CanvasView::editingDidBeginForLipsControl() { willEditFaceControl(); }
void CanvasView::editingDidBeginForTallControl() { willEditBodyControl(); }
void CanvasView::editingDidBeginForSlimControl() { willEditBodyControl(); }
void CanvasView::editingDidBeginForBreastControl() { willEditBodyControl(); }
void CanvasView::editingDidBeginForWaistControl() { willEditBodyControl(); }
void CanvasView::editingDidBeginForHipsControl() { willEditBodyControl(); }

void CanvasView::editingDidBeginForMoveControl() { strokeDidBegin(); }
void CanvasView::editingDidBeginForShrinkControl() { strokeDidBegin(); }
void CanvasView::editingDidBeginForGrowControl() { strokeDidBegin(); }
void CanvasView::valueChangedForMoveControl() {
    // Every event moves the grid at once, including events that no frame draws.
    stepMoveGrid();
    // Finger events can come faster than frames: the steps in between only
    // move the grid, and one render draws them all.
    if (moveFrame_) return;
    // A display link schedules one render for the next frame; displayMoveFrame cancels the link,
    // so it fires once.
    moveFrame_ = ca::DisplayLink::make(ns::sharedSelf(this), &CanvasView::displayMoveFrame);
    moveFrame_->add();
}

void CanvasView::displayMoveFrame() {
    // Guards against a callback that arrives after the link was cancelled.
    if (!moveFrame_) return;
    // Cancelled before rendering, so the next value change schedules a fresh frame.
    cancelMoveFrame();
    // Another tool chosen since the steps: nothing of the stroke to show.
    if (renderType != CanvasRenderType::move) return;
    // Renders a preview of the whole grid so far and moves the loupe.
    strokeValueDidChange(&CanvasView::renderMove);
}

void CanvasView::cancelMoveFrame() {
    if (!moveFrame_) return;
    moveFrame_->invalidate();
    moveFrame_.reset();
}
void CanvasView::valueChangedForShrinkControl() { strokeValueDidChange(&CanvasView::renderShrink); }
void CanvasView::valueChangedForGrowControl() { strokeValueDidChange(&CanvasView::renderGrow); }

void CanvasView::editingDidEndForMoveControl() {
    // The end renders the grid with every step, the undrawn ones too.
    cancelMoveFrame();
    strokeDidEnd(*moveControl, &CanvasView::renderMove, &CanvasViewDelegate::canvasViewDidEndMove);
}

void CanvasView::editingDidEndForShrinkControl() {
    strokeDidEnd(*shrinkControl, &CanvasView::renderShrink, &CanvasViewDelegate::canvasViewDidEndShrink);
}

void CanvasView::editingDidEndForGrowControl() {
    strokeDidEnd(*growControl, &CanvasView::renderGrow, &CanvasViewDelegate::canvasViewDidEndGrow);
}

void CanvasView::strokeDidBegin() {
    // Until this stroke draws, the loupe reads the working texture, not a stroke texture left over
    // from before.
    strokeRendered_ = false;
    // The loupe is placed without animation and drawn before it shows, so it does not flash an old
    // picture.
    updateMirrorFrame(false);
    renderMirror();
    setMirrorHidden(false);
}

void CanvasView::strokeValueDidChange(void (CanvasView::*render)(bool, bool)) {
    (this->*render)(false, false);
    // The loupe follows the brush with animation and redraws.
    updateMirrorFrame(true);
    renderMirror();
}

void CanvasView::strokeDidEnd(const BrushControl& brush, void (CanvasView::*render)(bool, bool),
                              void (CanvasViewDelegate::*report)()) {
    // The loupe hides first, however the stroke ends.
    setMirrorHidden(true);
    if (brush.strokeWasDropped()) {
        discardStroke();
    } else {
        (this->*render)(true, true);
        commitChanges(true);
        if (auto reports = delegate.lock()) ((*reports).*report)();
    }
    // Whichever brush ended, the next move stroke starts from an undeformed grid.
    reshapeRenderer->resetGrid();
}

void CanvasView::discardStroke() {
    // Nothing of a dropped stroke is baked, committed or reported: the
    // canvas shows the working texture again.
    if (!hasChanges) return;
    hasChanges = false;
    shownPreview_ = nullptr;
    // The stored preview is dropped, so a resize redraws the working texture instead.
    if (const auto working = workingTexture()) presentFitted(working);
}

void CanvasView::setMirrorHidden(bool hidden) {
    withoutActions([&] { mirrorMetalLayer->setHidden(hidden); });
}

void CanvasView::updateMirrorFrame(bool animated) {
    const cg::Size canvas = ui::View::bounds().size;
    cg::Point centre{0, 0};
    if (const auto* brush = activeBrushControl()) {
        // Brush positions are fractions of the canvas, and this turns them into points; with no
        // brush, the centre stays at the origin.
        centre = {brush->position.x * canvas.width, brush->position.y * canvas.height};
    }
    const cg::Rect frame = loupeFrame(centre, canvas.width, mirrorInsets, mirrorSize);
    // A duration of 0 moves the frame at once.
    ui::View::animate(animated ? mirrorMoveDuration : 0, [&] { mirrorMetalLayer->setFrame(frame); });
}

// ---- Zoom, scroll and layout ----

void CanvasView::layoutSubviews() {
    ui::View::layoutSubviews();
    const cg::Rect b = ui::View::bounds();
    scrollView->setFrame(b);
    // Only the first layout places the loupe; later frames come from updateMirrorFrame.
    if (mirrorMetalLayer->frame() == cg::Rect::zero()) {
        mirrorMetalLayer->setFrame({mirrorInsets.left, mirrorInsets.top, mirrorSize.width, mirrorSize.height});
    }
    const cg::Size content = scrollView->contentSize();
    // A zero content size means no zoom has happened yet, so the buffer view simply fills the
    // canvas.
    if (content == cg::Size::zero()) {
        bufferView->setFrame(b);
    } else if (!sameSize(bufferView->bounds().size, b.size)) {
        followCanvasSizeWhileZoomed();
    } else {
        // Otherwise the buffer view spans the zoomed content.
        bufferView->setFrame({0, 0, content.width, content.height});
    }
    bufferView->layoutIfNeeded();
    // Runs after layout, so the new drawable size is known.
    drawAgainAtNewDrawableSize();
}

void CanvasView::followCanvasSizeWhileZoomed() {
    // The buffer view takes the canvas's new size at the zoom kept, the
    // content follows it, and the middle of what was in view stays there.
    const cg::Size box = scrollView->bounds().size;
    const cg::Size oldBox = bufferView->bounds().size;
    const cg::Size oldContent = scrollView->contentSize();
    const cg::Point offset = scrollView->contentOffset();
    const double zoom = scrollView->zoomScale();
    const cg::Size content{box.width * zoom, box.height * zoom};
    bufferView->setFrame({0, 0, content.width, content.height});
    scrollView->setContentSize(content);
    // Example: zoom 2, old box 390×844, content 780×1688 and offset (195, 422) give a middle of
    // (0.5, 0.5); a new 844×390 box then gives content 1688×780 and offset (422, 195).
    const cg::Point middle{(offset.x + oldBox.width / 2) / oldContent.width,
                           (offset.y + oldBox.height / 2) / oldContent.height};
    scrollView->setContentOffset(
        {middle.x * content.width - box.width / 2, middle.y * content.height - box.height / 2});
    fitLayoutToImage();
}

void CanvasView::drawAgainAtNewDrawableSize() {
    // The canvas layer shows its last frame stretched over its new size
    // until something draws into it: draw what it showed again, fitted anew.
    if (shownDrawableSize_ == cg::Size::zero() ||
        bufferView->canvasMetalLayer->drawableSize() == shownDrawableSize_) {
        return;
    }
    // In this order: the stored preview of pending changes, then the working texture, then a clear
    // frame when the image failed to convert.
    if (hasChanges && shownPreview_) {
        preview(shownPreview_);
    } else if (const auto working = workingTexture()) {
        presentFitted(working);
    } else if (relevantImage_) {
        presentClearFrame();
    }
}

cg::Rect CanvasView::limitFrame() {
    const auto& image = bufferView->imageView->image();
    // With no picture, the whole canvas stands in for the photo.
    if (!image) return bounds();
    return visibleImageRect(bounds().size, image->size(), scrollView->zoomScale(), scrollView->contentOffset(),
                            scrollView->contentInset());
}

void CanvasView::scrollViewDidScroll(ui::ScrollView&) {}

void CanvasView::scrollViewWillBeginDragging(ui::ScrollView&) { commitPendingChanges(); }

// Zooming scales the buffer view, so the image view, the Metal layer and the photo rectangle scale
// together.
std::shared_ptr<ui::View> CanvasView::viewForZooming(ui::ScrollView&) { return bufferView; }

void CanvasView::scrollViewWillBeginZooming(ui::ScrollView&, ui::View*) { commitPendingChanges(); }

void CanvasView::scrollViewDidZoom(ui::ScrollView& zooming) {
    const cg::Size zoomed = bufferView->frame().size;
    const cg::Size box = zooming.bounds().size;
    // Centres the zoomed buffer view along an axis where it is smaller than the scroll view, and
    // otherwise pins it to the origin.
    bufferView->setFrame({std::max(0.0, (box.width - zoomed.width) / 2), std::max(0.0, (box.height - zoomed.height) / 2),
                          zoomed.width, zoomed.height});
    trimContentInsets();
}

void CanvasView::trimContentInsets() {
    // The content keeps the bands beside the photo; negative insets cut them
    // away, so that panning stops at the photo's edges, and hold a photo
    // smaller than the canvas centred.
    const double zoom = scrollView->zoomScale();
    const cg::Size box = scrollView->bounds().size;
    const cg::Size content = scrollView->contentSize();
    const cg::Size photo = bufferView->limitView->bounds().size;
    double width = photo.width * zoom;
    // Along an axis where the zoomed photo fits, the canvas's length counts instead, which leaves
    // no panning along that axis.
    if (width <= box.width) width = box.width;
    double height = photo.height * zoom;
    if (height <= box.height) height = box.height;
    // Example: zoom 2, box 390×844, content 780×1688 and photo 390×292.5 give a width of 780 and a
    // height of 844, so the insets are −422 at top and bottom and 0 at the sides.
    const double vertical = -(content.height - height) / 2;
    const double horizontal = -(content.width - width) / 2;
    scrollView->setContentInset({vertical, horizontal, vertical, horizontal});
}

// The body controls read the zoomed geometry again once zooming ends.
void CanvasView::scrollViewDidEndZooming(ui::ScrollView&, ui::View*, double) { reloadBodyControls(); }

void CanvasView::commitPendingChanges() {
    if (!hasChanges) return;
    // With a preview pending, both will-edit reports go out, face then body; with nothing pending,
    // nothing is sent.
    if (auto reports = delegate.lock()) reports->canvasViewWillEditFaceControl();
    if (auto reports = delegate.lock()) reports->canvasViewWillEditBodyControl();
}

void CanvasView::reloadBodyControls() {
    tallControl->reload();
    slimControl->reload();
    breastControl->reload();
    waistControl->reload();
    hipsControl->reload();
}

// ---- Rendering: the shared steps ----

std::shared_ptr<mtl::Texture> CanvasView::workingTexture() const {
    // The last baked result when there is one, else the converted picture.
    return bufferTexture ? bufferTexture : relevantTexture;
}

VisibleImage CanvasView::visibleImage() { return {ui::View::bounds().size, limitFrame()}; }

std::shared_ptr<mtl::Texture> CanvasView::beginRender(bool commit, VisibleImage& visible) {
    // Dropped before anything else, so a render that fails cannot leave an older commit behind for
    // commitChanges.
    if (commit) commitTexture.reset();
    if (!relevantTexture) return nullptr;
    visible = visibleImage();
    // A canvas not laid out yet, or of zero size, renders nothing.
    if (visible.isEmpty()) return nullptr;
    return workingTexture();
}

std::shared_ptr<mtl::Texture> CanvasView::makeTarget(const mtl::Texture& source, cg::Size sizeFactor) const {
    // Sizes are truncated: a 1000-pixel side at factor 1.15 gives 1150, and a factor small enough
    // to truncate to 0 makes no texture.
    return makeRenderTexture(*device, source.pixelFormat(), std::trunc(source.width() * sizeFactor.width),
                             std::trunc(source.height() * sizeFactor.height));
}

void CanvasView::preview(PreviewPass pass) {
    // A preview draws only when the canvas layer has a drawable free.
    if (auto drawable = nextCanvasDrawable()) pass(drawable);
    // Stored even when no drawable was free, so a resize can draw it again.
    shownPreview_ = std::move(pass);
    hasChanges = true;
}

void CanvasView::bakeAndCommit(const std::shared_ptr<mtl::Texture>& source, bool bake, bool commit,
                               cg::Size sizeFactor, const TexturePass& render) {
    if (bake) {
        auto target = makeTarget(*source, sizeFactor);
        // Without a target, the call returns before changing anything, and the commit is skipped
        // too.
        if (!target) return;
        // A pass that drew nothing keeps the working texture; nothing is left
        // to bake either way.
        if (render(target, true)) {
            // Tall and slim passes can change the texture's size; only then must the image view
            // take on the new proportions.
            const bool resized = target->width() != source->width() || target->height() != source->height();
            bufferTexture = std::move(target);
            if (resized) showBakedPicture();
        }
        // Cleared whether or not the pass drew.
        hasChanges = false;
        shownPreview_ = nullptr;
    }
    if (commit) {
        // The commit renders from the same source as the bake, not from the baked texture, into a
        // target of its own, with flip false where the bake used true.
        auto target = makeTarget(*source, sizeFactor);
        if (!target) return;
        // Only a pass that drew becomes the commit.
        if (render(target, false)) commitTexture = std::move(target);
    }
}

void CanvasView::renderTool(const std::shared_ptr<mtl::Texture>& source, bool bake, bool commit,
                            cg::Size sizeFactor, PreviewPass previewPass, const TexturePass& render) {
    // A bake replaces the preview, so none is drawn.
    if (!bake) preview(std::move(previewPass));
    bakeAndCommit(source, bake, commit, sizeFactor, render);
}

// ---- Face, body and colour tools ----

void CanvasView::renderCircle(const CircleTool& tool, bool bake, bool commit, double amount) {
    VisibleImage visible;
    // beginRender fills visible and hands back the working texture, or null when nothing can
    // render.
    const auto source = beginRender(commit, visible);
    if (!source) return;
    const cg::Point centre = visible.fraction(tool.position);
    const double radius = visible.radiusFraction(tool.radius);
    // The preview copies its values because it is stored and may run again later; the texture pass
    // runs at once, inside this call, and borrows them.
    renderTool(
        source, bake, commit, {1, 1},
        [=, this](const auto& drawable) {
            breastRenderer->drawToDrawable(drawable, source, centre, radius, amount);
        },
        [&](const auto& target, bool flip) {
            return breastRenderer->renderToTexture(target, source, flip, centre, radius, amount);
        });
}

void CanvasView::renderHead(bool bake, bool commit, double amount) {
    // Head, eye and breast share the circle renderer and differ only in which control they read.
    renderCircle({headControl->position, headControl->radius}, bake, commit, amount);
}

void CanvasView::renderEye(bool bake, bool commit, double amount) {
    renderCircle({eyeControl->position, eyeControl->radius}, bake, commit, amount);
}

void CanvasView::renderBreast(bool bake, bool commit, double amount) {
    renderCircle({breastControl->position, breastControl->radius}, bake, commit, amount);
}

void CanvasView::renderTurnedBox(TurnedBoxRenderer& renderer, const RotatingOutlineControl& control, double curve,
                                 bool bake, bool commit, double amount) {
    VisibleImage visible;
    const auto source = beginRender(commit, visible);
    if (!source) return;
    const cg::Point centre = visible.fraction(control.position);
    const cg::Size size = visible.sizeFraction(control.contentSize);
    const double rotation = control.rotationAngle;
    // The zoom scale goes to the renderer along with the outline's geometry.
    const double zoom = scrollView->zoomScale();
    renderTool(
        source, bake, commit, {1, 1},
        [=, this, &renderer](const auto& drawable) {
            renderer.drawToDrawable(drawable, source, centre, size, rotation, amount, curve, zoom);
        },
        [&](const auto& target, bool flip) {
            return renderer.renderToTexture(target, source, flip, centre, size, rotation, amount, curve, zoom);
        });
}

void CanvasView::renderNose(bool bake, bool commit, double amount) {
    // The nose reuses the waist renderer with the nose outline and its curve.
    renderTurnedBox(*waistRenderer, *noseControl, noseControl->curveOffset, bake, commit, amount);
}

void CanvasView::renderWaist(bool bake, bool commit, double amount) {
    renderTurnedBox(*waistRenderer, *waistControl, waistControl->curveOffset, bake, commit, amount);
}

void CanvasView::renderHips(bool bake, bool commit, double amount) {
    // The hips pass no curve offset.
    renderTurnedBox(*hipsRenderer, *hipsControl, 0, bake, commit, amount);
}

void CanvasView::renderLips(bool bake, bool commit, double amount) {
    VisibleImage visible;
    const auto source = beginRender(commit, visible);
    if (!source) return;
    const cg::Point centre = visible.fraction(lipsControl->position);
    // The lips effect measures its centre from the image's bottom edge.
    const cg::Point fromBottom{centre.x, 1 - centre.y};
    const cg::Size size = visible.sizeFraction(lipsControl->contentSize);
    const double curve = lipsControl->curveOffset;
    const double zoom = scrollView->zoomScale();
    renderTool(
        source, bake, commit, {1, 1},
        [=, this](const auto& drawable) {
            lipsRenderer->drawToDrawable(drawable, source, fromBottom, size, amount, curve, zoom);
        },
        [&](const auto& target, bool flip) {
            return lipsRenderer->renderToTexture(target, source, flip, fromBottom, size, amount, curve, zoom);
        });
}

void CanvasView::renderBand(const std::shared_ptr<mtl::Texture>& source, double top, double bottom, bool bake,
                            bool commit, double amount) {
    renderTool(
        source, bake, commit, {1, amount},
        [=, this](const auto& drawable) {
            tallRenderer->drawToDrawable(drawable, source, top, bottom, amount);
        },
        [&](const auto& target, bool flip) {
            return tallRenderer->renderToTexture(target, source, flip, top, bottom, amount);
        });
}

void CanvasView::renderNeck(bool bake, bool commit, double amount) {
    VisibleImage visible;
    const auto source = beginRender(commit, visible);
    if (!source) return;
    // Only the outline's top and bottom edges count, as heights of the image.
    const cg::Rect outline = neckControl->contentLayer->frame();
    // Example: an outline top at 300 points, on a photo rectangle at 275.75 and 292.5 high, gives
    // 0.083.
    renderBand(source, visible.heightFraction(outline.minY()), visible.heightFraction(outline.maxY()), bake, commit,
               amount);
}

void CanvasView::renderTall(bool bake, bool commit, double amount) {
    VisibleImage visible;
    const auto source = beginRender(commit, visible);
    if (!source) return;
    // The lines are fractions of the part of the photo on the canvas; the
    // renderer takes fractions of the whole photo (they differ when zoomed in).
    const cg::Rect limit = tallControl->limitRect();
    // Example: when the limit covers the upper half of the photo, its 0.5 becomes 0.25 of the
    // whole photo; a limit covering the whole photo passes the fractions through unchanged.
    renderBand(source, visible.fractionDown(tallControl->topPosition, limit),
               visible.fractionDown(tallControl->bottomPosition, limit), bake, commit, amount);
}

void CanvasView::renderSlim(bool bake, bool commit, double amount) {
    VisibleImage visible;
    const auto source = beginRender(commit, visible);
    if (!source) return;
    const cg::Rect limit = slimControl->limitRect();
    const double left = visible.fractionAcross(slimControl->leftPosition, limit);
    const double right = visible.fractionAcross(slimControl->rightPosition, limit);
    renderTool(
        source, bake, commit, {amount, 1},
        [=, this](const auto& drawable) {
            slimRenderer->drawToDrawable(drawable, source, left, right, amount);
        },
        [&](const auto& target, bool flip) {
            return slimRenderer->renderToTexture(target, source, flip, left, right, amount);
        });
}

void CanvasView::renderAdjust(const AdjustValues& values, bool bake, bool commit) {
    VisibleImage visible;
    const auto source = beginRender(commit, visible);
    if (!source) return;
    // Colour adjustments keep the size, and their values are copied into the stored preview.
    renderTool(
        source, bake, commit, {1, 1},
        [=, this](const auto& drawable) { adjustRenderer->drawToDrawable(drawable, source, values); },
        [&](const auto& target, bool flip) { return adjustRenderer->renderToTexture(target, source, values, flip); });
}

void CanvasView::commitChanges(bool keepImage) {
    // No commit was rendered, so there is nothing to turn into an image.
    if (!commitTexture) return;
    // Nothing draws into a finished commit again: the bitmap is made of its
    // memory, not of a copy (two commits of one render share it).
    auto bitmap = Utility::takeImage(commitTexture);
    auto image = bitmap ? ui::Image::make(bitmap, 1, ui::Image::Orientation::up) : nullptr;
    if (!image) return;
    // With keepImage false, the committed image becomes the new picture, which converts it and
    // resets the baked state.
    if (!keepImage) setRelevantImage(image);
    if (auto reports = delegate.lock()) reports->canvasViewDidCommit(image);
}

// ---- Brushes and the loupe ----

std::shared_ptr<mtl::Texture> CanvasView::strokeTexture(const mtl::Texture& source) {
    if (tempTextureForManual && tempTextureForManual->width() == source.width() &&
        tempTextureForManual->height() == source.height()) {
        return tempTextureForManual;
    }
    // The first stroke texture takes the context's device and format; a replacement for a new size
    // takes the canvas's device and the source's format.
    auto made = tempTextureForManual
                    ? makeRenderTexture(*device, source.pixelFormat(), source.width(), source.height())
                    : makeRenderTexture(*context->device, context->pixelFormat, source.width(), source.height());
    // A failed make keeps the old texture and returns null, which skips the render.
    if (made) tempTextureForManual = made;
    return made;
}

void CanvasView::renderStroke(const std::shared_ptr<mtl::Texture>& source, bool bake, bool commit,
                              const StrokePass& pass) {
    const auto stroke = strokeTexture(*source);
    // The pass must draw into the stroke texture before anything is shown.
    if (!stroke || !pass(stroke)) return;
    // From here on, the loupe reads the stroke texture.
    strokeRendered_ = true;
    preview([this, stroke](const auto& drawable) {
        textureRenderer->drawToDrawable(drawable, stroke, TextureFitMode::aspectFit);
    });
    // Baking and committing copy the stroke texture, not the working one, into new targets.
    bakeAndCommit(source, bake, commit, {1, 1}, [&](const auto& target, bool flip) {
        return textureRenderer->renderToTexture(target, stroke, flip);
    });
}

void CanvasView::stepMoveGrid() {
    VisibleImage visible;
    // Each step measures against the working texture, and no commit is dropped.
    const auto source = beginRender(false, visible);
    if (!source) return;
    const cg::Size size = sizeOf(*source);
    // Example: a 390×844 canvas with a 4000×3000 photo fitted at y 275.75 and 292.5 high; a touch
    // at (0.5, 0.5) gives the pixel (2000, 1497.4), and a 40-point radius gives 410 pixels.
    const cg::Point touch = visible.pixel(moveControl->touchPoint, size);
    const cg::Point move = visible.pixel(moveControl->movePoint, size);
    reshapeRenderer->configureGrid(size.width, size.height, size.width, size.height);
    reshapeRenderer->updateGrid(touch.x, touch.y, move.x, move.y, visible.pixels(moveControl->radius, size));
}

void CanvasView::renderMove(bool bake, bool commit) {
    VisibleImage visible;
    const auto source = beginRender(commit, visible);
    if (!source) return;
    const cg::Size size = sizeOf(*source);
    // The grid holds every step of the stroke: each value change applied its own.
    renderStroke(source, bake, commit, [&](const auto& stroke) {
        reshapeRenderer->configureGrid(size.width, size.height, size.width, size.height);
        // Renders the deformed source into the stroke texture; the grid is reset only when a brush
        // stroke ends.
        return reshapeRenderer->renderToTexture(stroke, source);
    });
}

void CanvasView::renderCircleBrush(const CircleForceControl& control, BrushWarpRenderer& renderer, bool bake,
                                   bool commit) {
    VisibleImage visible;
    const auto source = beginRender(commit, visible);
    if (!source) return;
    const cg::Point centre = visible.fraction(control.position);
    const double radius = visible.radiusFraction(control.radius);
    const double strength = control.strength;
    // Every event starts again from the working texture: the control's
    // current place and strength, not a pile of earlier events.
    renderStroke(source, bake, commit, [&](const auto& stroke) {
        return renderer.renderToTexture(stroke, source, true, centre, radius, strength);
    });
}

void CanvasView::renderShrink(bool bake, bool commit) { renderCircleBrush(*shrinkControl, *shrinkRenderer, bake, commit); }

void CanvasView::renderGrow(bool bake, bool commit) { renderCircleBrush(*growControl, *growRenderer, bake, commit); }

void CanvasView::renderMirror() {
    // No picture, or a tool without a brush, leaves the loupe untouched.
    if (!relevantTexture) return;
    const auto* brush = activeBrushControl();
    if (!brush) return;
    const cg::Size canvas = ui::View::bounds().size;
    const cg::Point centre{brush->position.x * canvas.width, brush->position.y * canvas.height};
    // A brush at the canvas origin counts as not yet placed.
    if (centre == cg::Point::zero()) return;
    const VisibleImage visible = visibleImage();
    if (visible.isEmpty()) return;
    // A square the loupe's width in points, around the brush, as fractions of the photo.
    const cg::Rect region = visible.regionAround(centre, mirrorSize.width);
    if (!mirrorTexture) {
        // Made once, at the loupe's width in device pixels: 120 points on a scale-3 screen give
        // 360.
        const double side = std::trunc(mirrorSize.width * ui::Screen::main().scale());
        mirrorTexture = makeRenderTexture(*context->device, context->pixelFormat, side, side);
        if (!mirrorTexture) return;
    }
    // Until the stroke under way has drawn, the stroke texture holds an older
    // stroke (from before an undo, say): the loupe shows the working texture.
    const auto& shown = tempTextureForManual && strokeRendered_ ? tempTextureForManual : workingTexture();
    // A failed region pass leaves the loupe showing its last picture.
    if (!regionRenderer->renderRegion(mirrorTexture, shown, region)) return;
    if (auto drawable = mirrorMetalLayer->nextDrawable()) {
        // The magnified region fills the loupe's drawable.
        textureRenderer->drawToDrawable(drawable, mirrorTexture, TextureFitMode::stretch);
    }
}

}  // namespace quillmoren
